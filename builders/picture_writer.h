#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writers for picture fixtures: every format the picture loader reads, built from
// plain RGB pixels. PNG, JPEG, GIF and TIFF go through their libraries' encoders; BMP,
// PCX, TGA and ICO are written here.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows top to bottom, width * 3 bytes each

    static RgbImage Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b);
    // A picture whose colours are all different and come from a small fixed set
    // (up to 16 colours) so that palette formats can hold it too.
    static RgbImage Pattern(int width, int height, int colours = 16);
    // Smoothly varying colours (for lossy formats and resampling).
    static RgbImage Gradient(int width, int height);
    const uint8_t* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b);
};

// PNG; with alpha (one byte per pixel) written as RGBA.
std::string WritePng(const RgbImage& image, const std::vector<uint8_t>& alpha = {});
std::string WriteJpeg(const RgbImage& image, int quality = 95);

// One GIF frame: palette indices over a rectangle of the logical screen.
struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;
    int delay = 0;              // hundredths of a second
    int transparentIndex = -1;  // -1: none
    int disposal = 0;           // 0 unspecified, 1 keep, 2 background, 3 previous
    bool interlaced = false;
};
// palette: up to 256 colours as red, green, blue triples (padded to a power of two).
std::string WriteGif(int screenWidth, int screenHeight, const std::vector<uint8_t>& palette,
                     const std::vector<GifFrame>& frames);

// TIFF with one page per image (RGB, uncompressed or with LZW).
std::string WriteTiff(const std::vector<RgbImage>& pages, bool lzw = false);

struct BmpOptions {
    int bitsPerPixel = 24;  // 1, 4, 8 (palette from the picture's colours), 16 (5-5-5), 24, 32
    bool rle = false;       // RLE8 for 8 bits, RLE4 for 4 bits
    bool topDown = false;
    bool bitFields = false;   // 16 and 32 bits: explicit masks (5-6-5 for 16 bits)
    bool coreHeader = false;  // 12-byte header (1, 4, 8, 24 bits)
};
std::string WriteBmp(const RgbImage& image, const BmpOptions& options = {});
// The device-independent bitmap of an icon: header with doubled height, pixels, mask.
std::string WriteIconDib(const RgbImage& image, int bitsPerPixel = 32);

enum class PcxKind { Palette8, Rgb24, Mono, Ega16 };
std::string WritePcx(const RgbImage& image, PcxKind kind, bool rle = true);

struct TgaOptions {
    int bitsPerPixel = 24;  // 16, 24, 32 true colour; 8 with colour map or grey
    bool rle = false;
    bool topOrigin = false;
    bool colorMapped = false;
    bool grey = false;
};
std::string WriteTga(const RgbImage& image, const TgaOptions& options = {});

struct IcoEntry {
    RgbImage image;
    bool png = false;
};
std::string WriteIco(const std::vector<IcoEntry>& entries);

// A 16-bit colour channel written with 5 bits reads back as this.
inline uint8_t Through5Bits(uint8_t v) { return static_cast<uint8_t>((v >> 3) * 255 / 31); }
inline uint8_t Through6Bits(uint8_t v) { return static_cast<uint8_t>((v >> 2) * 255 / 63); }
