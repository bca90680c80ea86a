/*
 * Copies one byte block from an archive into a file through a buffer of at most kCopyChunk bytes,
 * and removes the file again when any read, write or close fails.
 */
#include "payload/block_file.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr std::size_t kCopyChunk = 256 * 1024;
}

bool WriteBlockToFile(const std::string& path, ArchiveReader& archive) {
    std::uint64_t count = archive.BlockCount();
    if (!archive || count == 0) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        archive.Skip(count);
        return false;
    }
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(count, kCopyChunk)));
    bool ok = true;
    while (count > 0) {
        std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(count, chunk.size()));
        if (!archive.Read(std::span(chunk.data(), take))) {
            ok = false;
            break;
        }
        count -= take;
        // Once a write has failed, the loop keeps reading, so the whole block is still consumed
        // from the archive.
        if (ok && std::fwrite(chunk.data(), 1, take, file) != take) ok = false;
    }
    if (std::fclose(file) != 0) ok = false;
    if (!ok) std::remove(path.c_str());
    return ok;
}
