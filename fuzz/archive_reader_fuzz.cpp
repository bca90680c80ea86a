// Feeds arbitrary bytes to the archive reader: a script in the first bytes chooses the
// items to read, the rest is the data. The reader must never read out of bounds,
// allocate beyond the data, or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "payload/archive_reader.h"
#include "payload/block_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::size_t scriptLength = data[0] % 16;
    if (size < 1 + scriptLength) return 0;
    std::span<const std::uint8_t> script(data + 1, scriptLength);
    ArchiveReader in(std::span<const std::uint8_t>(data + 1 + scriptLength, size - 1 - scriptLength));
    std::size_t checksum = 0;
    for (int round = 0; round < 64 && in; ++round) {
        std::uint8_t op = script.empty() ? static_cast<std::uint8_t>(round) : script[round % script.size()];
        switch (op % 9) {
        case 0: checksum += static_cast<std::size_t>(in.Int32()); break;
        case 1: checksum += static_cast<std::size_t>(in.Real32() == 0.0f); break;
        case 2: checksum += static_cast<std::size_t>(in.TimeStamp()); break;
        case 3: checksum += in.Word(); break;
        case 4: checksum += in.Byte(); break;
        case 5: checksum += in.String().size(); break;
        case 6: checksum += in.RawString().size(); break;
        case 7: checksum += in.Block().size(); break;
        case 8: checksum += static_cast<std::size_t>(in.Skip(in.BlockCount())); break;
        }
    }
    return static_cast<int>(checksum & 0);
}
