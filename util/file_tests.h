#pragma once
#include <cstdint>
#include <string>

// Something exists at `path` and it is not a folder.
bool FileExists(const std::string& path);
// A folder exists at `path`.
bool FolderExists(const std::string& path);
// Anything (file, folder, link, even a dangling one) exists at `path`.
bool PathExists(const std::string& path);
// Size in bytes; 0 when the file cannot be opened. Files of 2 GiB and more are
// outside the supported range and report INT32_MAX.
std::int32_t FileSize(const std::string& path);

// One search at a time, process-wide, over the entries of `folder` whose name ends in
// "." + extension (case ignored; every entry when the extension is empty). Returns
// folder + "/" + the first entry's name when that entry is a file, an empty text when
// it is not a file or there is no entry.
std::string FindFirstByExtension(const std::string& folder, const std::string& extension);
// Moves to the next entry: returns its path when it is a file, an empty text otherwise;
// sets `finished` and ends the search when no entry is left.
std::string FindNextByExtension(bool& finished);
