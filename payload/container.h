#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "payload/archive_reader.h"
#include "payload/archive_writer.h"
#include "payload/run_type.h"

// The payload appended to a program file:
//
//   program | container (L bytes) | L (32-bit integer) | signature 0x00221AF5
//
// The container, in the archive encoding: header word 1 (not interpreted, 1 as
// written), run type, entry count N, then N entries of a name (string, a plain file
// name) and a blob (byte block: uncompressed size S as 32-bit unsigned, then a zlib
// stream of the file's S bytes).

inline constexpr std::uint32_t kPayloadSignature = 0x00221AF5;
inline constexpr std::uint64_t kTrailerSize = 8;
// The file name of the project file inside the container.
inline constexpr const char* kProjectFileName = "tempArc.arc";

// Where the container lies inside a program file.
struct PayloadLocation {
    std::uint64_t fileSize = 0;
    std::uint64_t containerStart = 0;   // B = fileSize - L - 8
    std::uint64_t containerLength = 0;  // L
};

// Reads the trailer of `programPath`. False when the file is absent, does not end in
// the signature, or announces a length that is not positive or does not fit.
bool LocatePayload(const std::string& programPath, PayloadLocation& location);

struct ContainerHeader {
    std::int32_t headerWord = 1;
    RunType runType = RunType::Player;
    std::int32_t entryCount = 0;
};

// Reads the three header items; false (and a failed reader) when they are not there.
bool ReadContainerHeader(ArchiveReader& in, ContainerHeader& header);
void WriteContainerHeader(ArchiveWriter& out, const ContainerHeader& header);

// A name that stays inside the target folder: not empty, not "." or "..", no "/" or
// "\" and no NUL character.
bool IsPlainFileName(const std::string& name);

// How one entry's blob fared.
enum class BlobOutcome {
    Written,          // the file holds the decompressed bytes
    NotDecompressed,  // the data is no zlib stream within the announced size
    NotWritable,      // the file could not be created or written
    Damaged,          // the container ended inside the blob: nothing after it can be read
};

// Reads the blob that follows in `in` and writes its decompressed bytes to `path`
// (created or overwritten). Nothing is left at `path` unless the whole blob
// decompressed; the file appears under its name only when complete. Memory stays
// bounded by a fixed amount whatever the entry's size: small entries are inflated in
// one piece, large ones streamed.
BlobOutcome ExtractBlob(ArchiveReader& in, const std::string& path);

// Reads the blob that follows in `in` without decompressing it and gives its announced
// uncompressed size; false when the container ends inside it.
bool SkipBlob(ArchiveReader& in, std::uint32_t& uncompressedSize);

// Replaces the content of a blob as read (S, then the zlib stream) with the
// decompressed bytes; false, leaving the block unchanged, when the data does not
// decompress into at most S bytes.
bool DecompressBlob(std::vector<std::uint8_t>& block);

// Writes a blob of `data`: its size, then its zlib stream.
void WriteBlob(ArchiveWriter& out, std::span<const std::uint8_t> data);

// Extracts every entry of the container that `in` is positioned at into `folder`.
// `runType` is set as soon as the header is read. Entries whose name is not a plain
// file name, whose blob does not decompress or whose file cannot be written make the
// result false; the other entries are still written. A container that ends early is a
// failure at the point where it ends.
bool ExtractContainer(ArchiveReader& in, const std::string& folder, RunType& runType);

// One entry as listed without extracting it.
struct ContainerEntry {
    std::string name;
    std::uint32_t size = 0;        // announced uncompressed size
    std::uint64_t storedSize = 0;  // bytes of the blob
};

// Reads the header and the entry list; false when the container is damaged.
bool ListContainer(ArchiveReader& in, ContainerHeader& header, std::vector<ContainerEntry>& entries);
