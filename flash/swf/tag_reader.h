#pragma once
// Walks a tag stream: each tag's code and its body, with the announced length
// checked against the bytes present. A tag that overruns the stream ends it.
#include <cstdint>
#include <optional>
#include <span>

#include "flash/swf/tag_codes.h"

namespace flash::swf {

struct Tag {
    int code = 0;
    std::span<const uint8_t> body;
    TagCode Code() const { return static_cast<TagCode>(code); }
};

class TagReader {
public:
    explicit TagReader(std::span<const uint8_t> stream) : stream_(stream) {}
    // The next tag; nothing at an End tag, at the end of the bytes or at a damaged header.
    std::optional<Tag> Next();
    bool Damaged() const { return damaged_; }

private:
    std::span<const uint8_t> stream_;
    std::size_t pos_ = 0;
    bool done_ = false;
    bool damaged_ = false;
};

}  // namespace flash::swf
