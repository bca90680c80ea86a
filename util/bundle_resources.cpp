/*
 * Keeps a process-wide map from id to a borrowed byte span. Registration fills it and lookups read
 * it. WriteResourceToFile writes a found span to disk and deletes the partial file when the write
 * or the close fails.
 */
#include "util/bundle_resources.h"

#include <cstdio>
#include <map>

namespace {

// The map is a function-local static, so registrations made by static initializers in other files
// find it already constructed, whatever order those files initialize in.
std::map<int, std::span<const std::uint8_t>>& Bundles() {
    static std::map<int, std::span<const std::uint8_t>> bundles;
    return bundles;
}

}  // namespace

void RegisterBundle(int id, std::span<const std::uint8_t> bytes) { Bundles()[id] = bytes; }

bool HasBundle(int id) { return Bundles().count(id) != 0; }

std::span<const std::uint8_t> FindBundle(int id) {
    auto found = Bundles().find(id);
    return found == Bundles().end() ? std::span<const std::uint8_t>() : found->second;
}

bool WriteResourceToFile(int id, const std::string& path) {
    if (!HasBundle(id)) return false;
    std::span<const std::uint8_t> bytes = FindBundle(id);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0) ok = false;
    if (!ok) std::remove(path.c_str());
    return ok;
}
