#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Builds payload containers and whole projector files for tests, with an encoding of
// its own (independent of payload/), so that tests check the real code against the
// byte layout and not against itself.
//
//   std::string file = PayloadBuilder().RunType(2).Entry("tempArc.arc", bytes).Projector();

// Little-endian 32-bit integer.
std::string Int32Bytes(std::int32_t value);
// A string item: length prefix (1, 3 or 7 bytes), then the bytes as given.
std::string StringItem(const std::string& bytes);
// A byte-block item: count prefix (2 or 6 bytes), then the data.
std::string BlockItem(const std::string& data);
// The data of an entry's blob: uncompressed size, then the zlib stream of `data`.
std::string BlobData(const std::string& data);
// The 8-byte trailer: payload length, then the signature.
std::string Trailer(std::int32_t payloadLength);

class PayloadBuilder {
public:
    PayloadBuilder& HeaderWord(std::int32_t value);
    PayloadBuilder& RunType(std::int32_t value);
    // Announces this entry count instead of the number of entries added.
    PayloadBuilder& AnnouncedCount(std::int32_t count);
    // An entry holding `data`, compressed; the name is stored exactly as given (8-bit).
    PayloadBuilder& Entry(const std::string& name, const std::string& data);
    // An entry whose blob data is given as it is (damaged blobs).
    PayloadBuilder& RawEntry(const std::string& name, const std::string& blobData);

    // The container bytes.
    std::string Container() const;
    // `player` followed by the container and the trailer.
    std::string Projector(const std::string& player = "#!player program bytes\n") const;

private:
    std::int32_t headerWord_ = 1;
    std::int32_t runType_ = 0;
    std::optional<std::int32_t> announcedCount_;
    std::vector<std::pair<std::string, std::string>> entries_;  // name, blob data
};
