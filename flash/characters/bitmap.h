#pragma once
// Bitmap characters: DefineBits (with the movie's JPEGTables), DefineBitsJPEG2/3/4
// (JPEG, or PNG/GIF data, plus a zlib alpha plane in 3/4), DefineBitsLossless/2.
// Pixels are kept as cairo wants them: premultiplied ARGB in native 32-bit words.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "flash/characters/character.h"

namespace flash {

class BitmapDefinition : public Character {
public:
    BitmapDefinition(uint16_t id, int width, int height)
        : Character(id, CharacterKind::Bitmap),
          width_(width),
          height_(height),
          pixels_(std::size_t(width) * std::size_t(height), 0) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::vector<uint32_t>& Pixels() { return pixels_; }
    const std::vector<uint32_t>& Pixels() const { return pixels_; }

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};

// Each returns nothing when the data cannot be decoded or is over the size caps.
std::unique_ptr<BitmapDefinition> ReadDefineBits(std::span<const uint8_t> body,
                                                 std::span<const uint8_t> jpegTables);
std::unique_ptr<BitmapDefinition> ReadDefineBitsJpeg(std::span<const uint8_t> body, int version);
std::unique_ptr<BitmapDefinition> ReadDefineBitsLossless(std::span<const uint8_t> body, int version);

// A whole picture file's bytes (JPEG, PNG or GIF), e.g. a picture loaded as a movie.
std::unique_ptr<BitmapDefinition> DecodePictureBytes(uint16_t id, std::span<const uint8_t> bytes);

}  // namespace flash
