/*
 * Assembles a projector file. First comes the bare player program, copied in 1 MiB chunks, then a
 * container header with the run type and entry count, and each entry as its name and blob. Last
 * comes a trailer holding the container length and the payload signature. Each entry's bytes come
 * either from a file read whole or from bytes given in memory. CheckPlayer settles the player
 * beforehand: it picks the default when none is given and refuses one that already has a payload
 * or is the output itself.
 */
#include "tools/projector_writer.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <span>
#include <sys/stat.h>

#include "payload/archive_writer.h"
#include "payload/container.h"
#include "util/work_folders.h"

namespace fs = std::filesystem;

namespace {

// 1 MiB per read while copying the player.
constexpr std::size_t kCopyChunk = 1 << 20;

// Looks beside this tool, then in the sibling app folder of a build tree. Returns empty when
// neither exists.
std::string DefaultPlayer() {
    fs::path folder = ProgramFolder();
    for (const fs::path& candidate : {folder / "projector", folder / ".." / "app" / "projector"})
        if (fs::is_regular_file(candidate)) return fs::weakly_canonical(candidate).string();
    return {};
}

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool CopyPlayer(const std::string& player, ArchiveWriter& out) {
    std::ifstream in(player, std::ios::binary);
    if (!in) return false;
    std::vector<std::uint8_t> chunk(kCopyChunk);
    // The final read is short and sets failbit, ending the loop after its gcount bytes are
    // written. A read exactly at end of file writes an empty span.
    while (in) {
        in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
        out.Write(std::span(chunk.data(), static_cast<std::size_t>(in.gcount())));
    }
    return !in.bad() && out;
}

}  // namespace

bool WriteProjector(const std::string& player, const std::vector<PackEntry>& entries, RunType runType,
                    const std::string& output, std::string& error) {
    ArchiveWriter out(output);
    if (!out) {
        error = "cannot create " + output;
        return false;
    }
    if (!CopyPlayer(player, out)) {
        error = "cannot copy the player " + player + " into " + output;
        return false;
    }
    // The container length counts from here, after the player's bytes, so it covers the header and
    // entries but not the trailer.
    std::uint64_t start = out.Position();
    WriteContainerHeader(out, {1, runType, static_cast<std::int32_t>(entries.size())});
    for (const auto& entry : entries) {
        std::vector<std::uint8_t> bytes;
        if (!entry.file.empty() && !ReadWholeFile(entry.file, bytes)) {
            error = "cannot read " + entry.file.string();
            return false;
        }
        // A non-empty file name takes precedence over the in-memory bytes.
        const auto& data = entry.file.empty() ? entry.bytes : bytes;
        // Each entry's size must fit in 32 bits.
        if (data.size() > std::numeric_limits<std::uint32_t>::max()) {
            error = "entry \"" + entry.name + "\" is larger than 4 GiB";
            return false;
        }
        out.String(entry.name);
        WriteBlob(out, data);
    }
    std::uint64_t length = out.Position() - start;
    // The length is stored as a signed 32-bit value, so it must stay below 2 GiB.
    if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        error = "the container is larger than 2 GiB";
        return false;
    }
    out.Int32(static_cast<std::int32_t>(length));
    out.Int32(static_cast<std::int32_t>(kPayloadSignature));
    if (!out.Close()) {
        error = "cannot write " + output;
        return false;
    }
    struct stat info {};
    // The output gets the player's permission bits masked to 0777, so it is executable like the
    // player. If stat fails, it keeps the mode it was created with.
    if (stat(player.c_str(), &info) == 0) chmod(output.c_str(), info.st_mode & 0777);
    return true;
}

bool CheckPlayer(std::string& player, const std::string& output, std::string& error) {
    if (player.empty()) player = DefaultPlayer();
    if (player.empty()) {
        error = "no projector program found next to projector-tool; give one with --player PATH";
        return false;
    }
    if (!fs::is_regular_file(player)) {
        error = "player " + player + " is not a file";
        return false;
    }
    PayloadLocation existing;
    if (LocatePayload(player, existing)) {
        error = "player " + player + " already carries a payload; give the bare player program";
        return false;
    }
    std::error_code ignored;
    // fs::equivalent needs both paths to exist, so it is only asked when the output is already
    // there. An error makes it return false.
    if (fs::exists(output) && fs::equivalent(player, output, ignored)) {
        error = "the output must not be the player program itself";
        return false;
    }
    return true;
}
