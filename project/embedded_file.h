#pragma once
#include <string>

class ArchiveReader;

// The byte block that follows a file path in a project file. Its content goes into
// the Workspace folder under the file-name part of `storedPath`, made unique when a
// file of that name is already there; the planned path is returned (also when the
// file could not be written, so that its absence shows later). A stored path that is
// empty, or whose file-name part is "." or ".." or holds a NUL byte, names no file: the block is read and
// discarded and the result is empty.
std::string ExtractEmbeddedFile(ArchiveReader& in, const std::string& storedPath);

// A block written without renaming to `folder` under the file-name part of `name`
// (plug-in libraries, skin bitmaps beside the main one). A name whose file-name part
// is empty, "." or ".." or holds a NUL byte writes nothing and the block is discarded. Returns the path
// written, or empty.
std::string ExtractBlockAs(ArchiveReader& in, const std::string& folder, const std::string& name);

// Reads and discards one byte block without holding it in memory.
void SkipBlock(ArchiveReader& in);
