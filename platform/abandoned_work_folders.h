#pragma once
#include <string>

// Removes the work folders of earlier runs that ended without removing their own
// (a crash, SIGKILL, a power cut): every sub-folder of `baseFolder` named like a
// run (decimal digits only) other than `ownFolder` whose lock (FolderLock) nobody
// holds. Folders of runs still going hold their lock and are left alone; so are
// entries that are not plain folders. The caller holds the base folder's lock, so
// that no instance is between creating its folder and locking it. Returns the
// number of folders removed.
int RemoveAbandonedWorkFolders(const std::string& baseFolder, const std::string& ownFolder);

// True for a run name: one or more decimal digits and nothing else.
bool IsRunFolderName(const std::string& name);
