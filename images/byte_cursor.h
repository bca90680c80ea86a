#pragma once
#include <cstddef>
#include <cstdint>

#include "images/decoded_image.h"

// Bounds-checked little-endian reading over a byte view. Reading past the end yields
// zeros and marks the cursor damaged; callers check once, after a group of reads.
class ByteCursor {
public:
    explicit ByteCursor(ByteView data, size_t position = 0) : data_(data), pos_(position) {
        if (position > data.size()) ok_ = false;
    }

    uint8_t U8() {
        if (!Need(1)) return 0;
        return data_[pos_++];
    }
    uint16_t U16() {
        if (!Need(2)) return 0;
        uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        if (!Need(4)) return 0;
        uint32_t v = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
                     (static_cast<uint32_t>(data_[pos_ + 2]) << 16) |
                     (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
        pos_ += 4;
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    void Skip(size_t count) {
        if (Need(count)) pos_ += count;
    }
    // The next count bytes; an empty view (and a damaged cursor) when fewer remain.
    ByteView Take(size_t count) {
        if (!Need(count)) return {};
        ByteView v = data_.subspan(pos_, count);
        pos_ += count;
        return v;
    }
    void Seek(size_t position) {
        if (position > data_.size())
            ok_ = false;
        else
            pos_ = position;
    }

    size_t Position() const { return pos_; }
    size_t Remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ >= data_.size(); }
    explicit operator bool() const { return ok_; }

private:
    bool Need(size_t count) {
        if (!ok_ || count > data_.size() - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }

    ByteView data_;
    size_t pos_;
    bool ok_ = true;
};
