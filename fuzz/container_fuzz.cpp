// Extracts arbitrary bytes as a projector file: the container reader, the blob
// decompression and the name checks must fail cleanly, write nothing outside the
// target folder, and stay bounded in memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "payload/archive_reader.h"
#include "payload/container.h"
#include "payload/payload_extractor.h"

namespace fs = std::filesystem;

namespace {

// A private folder for this fuzzing process, holding the program file and the target.
const fs::path& Workspace() {
    static const fs::path path = [] {
        std::string pattern = (fs::temp_directory_path() / "container-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& root = Workspace();
    fs::path program = root / "program";
    fs::path target = root / "target";
    fs::remove_all(target);
    fs::create_directories(target);

    // The input is the container; the trailer is added so that most inputs get past
    // the signature check. An input that ends with its own trailer is also tried as is.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::uint32_t length = static_cast<std::uint32_t>(size);
    std::string withTrailer = "prog" + bytes;
    for (std::uint32_t v : {length, 0x00221AF5u})
        for (int i = 0; i < 4; ++i) withTrailer += static_cast<char>((v >> (8 * i)) & 0xFF);

    for (const std::string* file : {&withTrailer, &bytes}) {
        if (std::FILE* f = std::fopen(program.c_str(), "wb")) {
            std::fwrite(file->data(), 1, file->size(), f);
            std::fclose(f);
        }
        RunType runType = RunType::Player;
        CPayloadExtractor().Extract(program.string(), target.string(), runType);
        // Nothing may appear next to the target folder.
        for (const auto& entry : fs::directory_iterator(root)) {
            auto name = entry.path().filename();
            if (name != "program" && name != "target") std::abort();
        }
    }

    // The in-memory listing must agree that the data is readable or not, without crashing.
    ArchiveReader in(std::span<const std::uint8_t>(data, size));
    ContainerHeader header;
    std::vector<ContainerEntry> entries;
    ListContainer(in, header, entries);
    return 0;
}
