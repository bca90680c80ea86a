#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>

// Writes a whole file so that readers see either its old content or the new one,
// never a part: the bytes go to a temporary file beside it, which then takes the
// file's name. An existing file keeps its permissions (else `newFileMode` applies);
// a symbolic link is followed, so the file it names is the one replaced. On failure
// the temporary file is removed and the old file is untouched.
bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t newFileMode = 0644);

// Writes `content` the same way unless the file already holds exactly it, creating
// missing parent folders; `changed` tells whether it wrote. True when the file holds
// the content afterwards.
bool EnsureFileContent(const std::string& path, std::string_view content, bool& changed);

// Copies `source` to `destination` the same way; the copy gets `mode`.
bool ReplaceFileWithCopy(const std::string& source, const std::string& destination, mode_t mode);

// The whole content of a file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
