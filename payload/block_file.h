#pragma once
#include <string>

#include "payload/archive_reader.h"

// Reads one byte block from the archive and, when it holds at least one byte, writes
// it to `path` (created or overwritten). False when the archive is damaged, the block
// is empty, or the file cannot be written. The block is copied through a fixed buffer,
// so a large embedded file never sits in memory whole.
bool WriteBlockToFile(const std::string& path, ArchiveReader& archive);
