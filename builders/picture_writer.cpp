/*
 * Encodes RgbImage pixel buffers as PNG, JPEG, GIF, TIFF, BMP, icon DIB, PCX, TGA and ICO files
 * and returns the bytes as a string. PNG, GIF and TIFF go through libpng, giflib and libtiff: the
 * first two write through callbacks that append to a string, and libtiff writes to a scratch file
 * that is read back. JPEG is handed to swfbuild::EncodeJpeg. BMP, PCX, TGA and ICO are laid out by
 * hand with ByteSink in little-endian order. Every palette format gets its table from
 * IndexColours, so palette index 0 is always the colour of the top-left pixel.
 */
#include "builders/picture_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include "builders/swf_jpeg.h"

namespace {

// Collects output bytes in a std::string; multi-byte values are written low byte first, so
// U16(0x1234) appends 0x34 then 0x12, and U32 is two such halves.
class ByteSink {
public:
    void U8(unsigned v) { bytes_.push_back(static_cast<char>(v & 0xFF)); }
    void U16(unsigned v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Bytes(const std::string& s) { bytes_ += s; }
    void Zeros(size_t n) { bytes_.append(n, '\0'); }
    size_t Size() const { return bytes_.size(); }
    std::string& Str() { return bytes_; }
    // Overwrites four bytes that are already written, so at + 4 must not exceed Size().
    void Patch32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }

private:
    std::string bytes_;
};

// The distinct colours of a picture in first-seen order and each pixel's index.
struct Indexed {
    // Each colour is packed as 0xRRGGBB; writers that need BGR order emit the low byte first.
    std::vector<uint32_t> colours;  // 0xRRGGBB
    // One palette index per pixel, in row-major order.
    std::vector<uint8_t> indices;
};

// Scans the pixels in order, maps each new colour to the next free index, and throws once a new
// colour would go past maxColours. For example, pixels red, blue, red give colours {0xFF0000,
// 0x0000FF} and indices {0, 1, 0}.
Indexed IndexColours(const RgbImage& image, size_t maxColours) {
    Indexed out;
    std::map<uint32_t, uint8_t> seen;
    for (size_t i = 0; i < image.rgb.size(); i += 3) {
        // Only the first byte needs the uint32_t widening, because a red value shifted left by 16
        // could reach the sign bit of int; the other two bytes fit after the usual promotion.
        uint32_t c = (uint32_t{image.rgb[i]} << 16) | (image.rgb[i + 1] << 8) | image.rgb[i + 2];
        auto it = seen.find(c);
        if (it == seen.end()) {
            if (out.colours.size() >= maxColours)
                throw std::invalid_argument("picture has too many colours for a palette");
            it = seen.emplace(c, static_cast<uint8_t>(out.colours.size())).first;
            out.colours.push_back(c);
        }
        out.indices.push_back(it->second);
    }
    return out;
}

// libpng write callback: the io pointer is the std::string passed to png_set_write_fn in WritePng.
void PngWriteToString(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

RgbImage RgbImage::Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    RgbImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.Set(x, y, r, g, b);
    return image;
}

// Pixel (x, y) takes table entry (x + 3y) mod colours, so each row is shifted three entries from
// the row above. colours must be between 1 and 16. With colours 4, pixel (1, 1) gives 4 mod 4 = 0,
// which is red.
RgbImage RgbImage::Pattern(int width, int height, int colours) {
    static const uint8_t kColours[16][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},     {255, 255, 0},
                                            {0, 255, 255}, {255, 0, 255}, {0, 0, 0},       {255, 255, 255},
                                            {128, 0, 0},   {0, 128, 0},   {0, 0, 128},     {128, 128, 0},
                                            {0, 128, 128}, {128, 0, 128}, {192, 192, 192}, {64, 64, 64}};
    RgbImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* c = kColours[(x + 3 * y) % colours];
            image.Set(x, y, c[0], c[1], c[2]);
        }
    return image;
}

// Red rises from 0 at the left edge to 255 at the right, green from top to bottom, and blue along
// the diagonal. std::max(1, ...) keeps a one-pixel-wide or one-pixel-high image from dividing by
// zero. With width 5, x = 2 gives red 2*255/4 = 127.
RgbImage RgbImage::Gradient(int width, int height) {
    RgbImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y, static_cast<uint8_t>(x * 255 / std::max(1, width - 1)),
                      static_cast<uint8_t>(y * 255 / std::max(1, height - 1)),
                      static_cast<uint8_t>((x + y) * 255 / std::max(1, width + height - 2)));
    return image;
}

// Row-major with three bytes per pixel; there is no bounds check, so x and y must lie inside the
// image.
void RgbImage::Set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

// An empty alpha gives an RGB PNG. Otherwise alpha holds one byte per pixel in row-major order and
// the PNG is RGBA.
std::string WritePng(const RgbImage& image, const std::vector<uint8_t>& alpha) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp to this point. The structs are freed here and the failure
    // becomes an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG writer failed");
    }
    png_set_write_fn(png, &out, PngWriteToString, nullptr);
    bool withAlpha = !alpha.empty();
    png_set_IHDR(png, info, image.width, image.height, 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Sized for four bytes per pixel so the same buffer serves both colour types; RGB rows use
    // only the first 3*width bytes.
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            if (withAlpha) {
                std::memcpy(&row[x * 4], p, 3);
                row[x * 4 + 3] = alpha[static_cast<size_t>(y) * image.width + x];
            } else {
                std::memcpy(&row[x * 3], p, 3);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string WriteJpeg(const RgbImage& image, int quality) {
    // The Rgba pixels get alpha 255, so the encoder sees a fully opaque picture.
    swfbuild::Picture picture{image.width, image.height, std::vector<swfbuild::Rgba>(image.rgb.size() / 3)};
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = {image.rgb[i * 3], image.rgb[i * 3 + 1], image.rgb[i * 3 + 2], 255};
    return swfbuild::EncodeJpeg(picture, quality);
}

namespace {

// Returning length tells giflib that every byte was taken.
int GifWriteToString(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

}  // namespace

// palette is a list of RGB triples. The colour table must have a power-of-two size of at least
// two, so bits grows until 2^bits covers the colours and the extra entries stay black. For
// example, 5 colours give bits 3 and an 8-entry table with 3 unused black entries.
std::string WriteGif(int screenWidth, int screenHeight, const std::vector<uint8_t>& palette,
                     const std::vector<GifFrame>& frames) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWriteToString, &error);
    int colours = static_cast<int>(palette.size() / 3);
    int bits = 1;
    while ((1 << bits) < colours) ++bits;
    std::vector<GifColorType> table(static_cast<size_t>(1) << bits, GifColorType{0, 0, 0});
    for (int i = 0; i < colours; ++i) table[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
    ColorMapObject* map = GifMakeMapObject(1 << bits, table.data());
    // true selects the GIF89 header, which the extension blocks written below require.
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, screenWidth, screenHeight, bits, 0, map) != GIF_OK)
        throw std::runtime_error("GIF screen descriptor refused");
    // A NETSCAPE2.0 application block with sub-block id 1 and loop count 0, which means the
    // animation loops forever. It is written only when there is more than one frame.
    if (frames.size() > 1) {
        // Looping animation block, as animations carry it.
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        const uint8_t loop[3] = {1, 0, 0};
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
    }
    for (const GifFrame& f : frames) {
        // Each frame gets its own graphics control extension carrying disposal, delay and
        // transparent index, written before its image descriptor.
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = f.disposal;
        gcb.DelayTime = f.delay;
        gcb.TransparentColor = f.transparentIndex;
        GifByteType ext[4];
        size_t len = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
        if (EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, nullptr) != GIF_OK)
            throw std::runtime_error("GIF image descriptor refused");
        std::vector<int> rows;
        // For an interlaced image the lines must reach giflib in file order: every 8th row from 0,
        // every 8th from 4, every 4th from 2, then every 2nd from 1. With height 5 the order is 0,
        // 4, 2, 1, 3.
        if (f.interlaced) {
            static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = kStart[pass]; y < f.height; y += kStep[pass]) rows.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y) rows.push_back(y);
        }
        for (int y : rows) {
            // f.indices holds f.width * f.height palette indices in row-major order, counted
            // within the frame and not the screen.
            std::vector<GifPixelType> line(f.indices.begin() + static_cast<ptrdiff_t>(y) * f.width,
                                           f.indices.begin() + static_cast<ptrdiff_t>(y + 1) * f.width);
            EGifPutLine(gif, line.data(), f.width);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

namespace {

// A temporary file, removed with the object.
class TiffScratchFile {
public:
    // mkstemp replaces the trailing XXXXXX inside path_ in place, which is why the string's own
    // buffer is passed. The constructor throws if no file could be created.
    TiffScratchFile() {
        path_ = (std::filesystem::temp_directory_path() / "pj-tiff-XXXXXX").string();
        fd_ = mkstemp(path_.data());
        if (fd_ < 0) throw std::runtime_error("cannot create a temporary file");
    }
    // Closes the descriptor and deletes the file, so the bytes must be read with Contents() before
    // the object goes away.
    ~TiffScratchFile() {
        close(fd_);
        std::remove(path_.c_str());
    }
    TiffScratchFile(const TiffScratchFile&) = delete;
    TiffScratchFile& operator=(const TiffScratchFile&) = delete;

    int Descriptor() const { return fd_; }
    const std::string& Path() const { return path_; }
    std::string Contents() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace

// Each page becomes one TIFF directory with contiguous 8-bit RGB samples. ROWSPERSTRIP equal to
// the height puts each page in a single strip.
std::string WriteTiff(const std::vector<RgbImage>& pages, bool lzw) {
    // libtiff writes through a file it can seek in and read back: a private temporary one.
    TiffScratchFile file;
    TIFF* tif = TIFFFdOpen(file.Descriptor(), file.Path().c_str(), "w");
    if (!tif) throw std::runtime_error("TIFF writer failed");
    for (const RgbImage& page : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.height);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, page.height);
        // The page subfile type is set only when there is more than one page.
        if (pages.size() > 1) {
            TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        }
        // Rows are written in order from 0; libtiff's scanline call takes a non-const buffer even
        // though it only reads it.
        for (int y = 0; y < page.height; ++y)
            TIFFWriteScanline(tif, const_cast<uint8_t*>(page.At(0, y)), static_cast<uint32_t>(y), 0);
        // Closes the current page's directory, so the next loop turn starts a new page.
        TIFFWriteDirectory(tif);
    }
    TIFFCleanup(tif);  // flushes and frees; the descriptor stays with the scratch file
    return file.Contents();
}

namespace {

// Rows of a palette picture packed at bits per pixel, bottom row first unless topDown,
// each padded to 4 bytes.
std::string PackRows(const RgbImage& image, const std::vector<uint8_t>& indices, int bits, bool topDown) {
    // Row bytes are the bit count rounded up to a multiple of 32 bits. For example, width 10 at 4
    // bits is 40 bits, which becomes 64 bits or 8 bytes.
    size_t stride = (static_cast<size_t>(image.width) * bits + 31) / 32 * 4;
    std::string out;
    for (int i = 0; i < image.height; ++i) {
        // Writes the output row i from source row y, so a bottom-up file starts with the last
        // image row.
        int y = topDown ? i : image.height - 1 - i;
        std::string row(stride, '\0');
        for (int x = 0; x < image.width; ++x) {
            size_t at = static_cast<size_t>(y) * image.width + x;
            const uint8_t* p = image.At(x, y);
            switch (bits) {
            // At 1 bit the leftmost pixel goes in the high bit of each byte; at 4 bits in the high
            // nibble.
            case 1: row[x / 8] = static_cast<char>(row[x / 8] | (indices[at] << (7 - x % 8))); break;
            case 4: row[x / 2] = static_cast<char>(row[x / 2] | (indices[at] << ((x % 2) ? 0 : 4))); break;
            case 8: row[x] = static_cast<char>(indices[at]); break;
            // The 24- and 32-bit cases read the RGB pixel and write BGR, with alpha 0xFF at 32
            // bits. They never touch indices, so callers may pass it empty.
            case 24:
                row[x * 3] = static_cast<char>(p[2]);
                row[x * 3 + 1] = static_cast<char>(p[1]);
                row[x * 3 + 2] = static_cast<char>(p[0]);
                break;
            case 32:
                row[x * 4] = static_cast<char>(p[2]);
                row[x * 4 + 1] = static_cast<char>(p[1]);
                row[x * 4 + 2] = static_cast<char>(p[0]);
                row[x * 4 + 3] = static_cast<char>(0xFF);
                break;
            }
        }
        out += row;
    }
    return out;
}

// RLE8 / RLE4: runs of equal indices as (count, value), stretches of three or more
// single pixels in absolute mode, end of line after each row, end of bitmap last.
std::string RleRows(const RgbImage& image, const std::vector<uint8_t>& indices, bool four) {
    std::string out;
    auto put = [&](unsigned v) { out.push_back(static_cast<char>(v)); };
    // Rows are always emitted bottom row first.
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = indices.data() + static_cast<size_t>(y) * image.width;
        int x = 0;
        while (x < image.width) {
            int run = 1;
            while (x + run < image.width && row[x + run] == row[x] && run < 255) ++run;
            // A run of two or more equal pixels becomes (count, value). In RLE4 the index is
            // placed in both nibbles, and count still counts pixels.
            if (run >= 2) {
                put(run);
                put(four ? (row[x] << 4) | row[x] : row[x]);
                x += run;
                continue;
            }
            // Counts a stretch in which each pixel differs from the next one, so the stretch stops
            // right before a pair that can start a run.
            int single = 1;
            while (x + single < image.width && single < 255 &&
                   (x + single + 1 >= image.width || row[x + single] != row[x + single + 1]))
                ++single;
            // Absolute mode needs at least three pixels, because 0 followed by 0, 1 or 2 are the
            // end-of-line, end-of-bitmap and delta escapes. For the row 5 5 7 8 9 the output is
            // (2, 5), then 0, 3, 7, 8, 9 and one pad byte, then 0, 0.
            if (single >= 3) {
                put(0);
                put(single);
                size_t start = out.size();
                for (int i = 0; i < single; i += four ? 2 : 1) {
                    if (four)
                        put((row[x + i] << 4) | (i + 1 < single ? row[x + i + 1] : 0));
                    else
                        put(row[x + i]);
                }
                // Absolute data is padded to an even number of bytes.
                if ((out.size() - start) & 1) put(0);
                x += single;
            } else {
                put(1);
                put(four ? (row[x] << 4) : row[x]);
                x += 1;
            }
        }
        put(0);
        put(0);
    }
    put(0);
    put(1);
    return out;
}

}  // namespace

std::string WriteBmp(const RgbImage& image, const BmpOptions& o) {
    Indexed indexed;
    // Only formats of 8 bits or fewer get a palette, sized at most 2^bits; IndexColours throws if
    // the picture has more colours.
    if (o.bitsPerPixel <= 8) indexed = IndexColours(image, size_t{1} << o.bitsPerPixel);
    std::string pixels;
    uint32_t compression = 0;
    if (o.rle) {
        pixels = RleRows(image, indexed.indices, o.bitsPerPixel == 4);
        // BMP compression codes: 0 none, 1 RLE8, 2 RLE4, 3 bit fields.
        compression = o.bitsPerPixel == 4 ? 2 : 1;
    } else if (o.bitsPerPixel == 16) {
        size_t stride = (static_cast<size_t>(image.width) * 16 + 31) / 32 * 4;
        for (int i = 0; i < image.height; ++i) {
            int y = o.topDown ? i : image.height - 1 - i;
            std::string row(stride, '\0');
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = image.At(x, y);
                // Bit fields select 5-6-5 packing, otherwise 5-5-5 with the top bit clear. White
                // gives 0xFFFF in the first case and 0x7FFF in the second.
                unsigned v = o.bitFields ? ((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3)
                                         : ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3);
                row[x * 2] = static_cast<char>(v & 0xFF);
                row[x * 2 + 1] = static_cast<char>(v >> 8);
            }
            pixels += row;
        }
        if (o.bitFields) compression = 3;
    } else {
        pixels = PackRows(image, indexed.indices, o.bitsPerPixel, o.topDown);
        if (o.bitsPerPixel == 32 && o.bitFields) compression = 3;
    }
    ByteSink dib;
    size_t paletteEntries = o.bitsPerPixel <= 8 ? indexed.colours.size() : 0;
    // The 12-byte core header stores width and height in 16 bits and uses 3-byte BGR palette
    // entries.
    if (o.coreHeader) {
        dib.U32(12);
        dib.U16(image.width);
        dib.U16(image.height);
        dib.U16(1);
        dib.U16(o.bitsPerPixel);
        // The core header has no colour count: the table always has 2^bits entries.
        for (size_t i = 0; i < (o.bitsPerPixel <= 8 ? size_t{1} << o.bitsPerPixel : 0); ++i) {
            uint32_t c = i < indexed.colours.size() ? indexed.colours[i] : 0;
            // 0xRRGGBB written low byte first comes out as B, G, R.
            dib.U8(c);
            dib.U8(c >> 8);
            dib.U8(c >> 16);
        }
    } else {
        // The 40-byte info header: a negative height marks a top-down image, and 2835 pixels per
        // metre is about 72 dpi.
        dib.U32(40);
        dib.U32(static_cast<uint32_t>(image.width));
        dib.U32(static_cast<uint32_t>(o.topDown ? -image.height : image.height));
        dib.U16(1);
        dib.U16(o.bitsPerPixel);
        dib.U32(compression);
        dib.U32(static_cast<uint32_t>(pixels.size()));
        dib.U32(2835);
        dib.U32(2835);
        dib.U32(static_cast<uint32_t>(paletteEntries));
        dib.U32(0);
        // With compression 3 the red, green and blue masks follow the header, matching the 5-6-5
        // packing or the BGR byte order of PackRows.
        if (compression == 3) {
            if (o.bitsPerPixel == 16) {
                dib.U32(0xF800);
                dib.U32(0x07E0);
                dib.U32(0x001F);
            } else {
                dib.U32(0x00FF0000);
                dib.U32(0x0000FF00);
                dib.U32(0x000000FF);
            }
        }
        // Info-header palette entries are B, G, R and a zero byte, one per colour actually used.
        for (size_t i = 0; i < paletteEntries; ++i) {
            uint32_t c = indexed.colours[i];
            dib.U8(c);
            dib.U8(c >> 8);
            dib.U8(c >> 16);
            dib.U8(0);
        }
    }
    // The 14-byte file header: "BM", the total file size, four reserved zero bytes, and the offset
    // of the pixel data.
    ByteSink file;
    file.Bytes("BM");
    file.U32(static_cast<uint32_t>(14 + dib.Size() + pixels.size()));
    file.U32(0);
    file.U32(static_cast<uint32_t>(14 + dib.Size()));
    file.Bytes(dib.Str());
    file.Bytes(pixels);
    return file.Str();
}

// An icon DIB header with doubled height, because the colour image is followed by a 1-bit AND mask
// of the same size. The 24 zero bytes fill the rest of the 40-byte header. No palette is written
// and PackRows gets no indices, so this suits 24 or 32 bits only.
std::string WriteIconDib(const RgbImage& image, int bitsPerPixel) {
    ByteSink dib;
    dib.U32(40);
    dib.U32(static_cast<uint32_t>(image.width));
    dib.U32(static_cast<uint32_t>(image.height * 2));
    dib.U16(1);
    dib.U16(bitsPerPixel);
    dib.Zeros(24);
    dib.Bytes(PackRows(image, {}, bitsPerPixel, false));
    // The mask is all zeros, padded per row to 4 bytes, so the mask marks every pixel as shown.
    size_t maskStride = (static_cast<size_t>(image.width) + 31) / 32 * 4;
    dib.Zeros(maskStride * image.height);
    return dib.Str();
}

std::string WritePcx(const RgbImage& image, PcxKind kind, bool rle) {
    // Mono uses 1 bit in 1 plane, Ega16 1 bit in 4 planes, Palette8 8 bits in 1 plane, and Rgb24 8
    // bits in 3 planes.
    int bits = kind == PcxKind::Mono || kind == PcxKind::Ega16 ? 1 : 8;
    int planes = kind == PcxKind::Rgb24 ? 3 : kind == PcxKind::Ega16 ? 4 : 1;
    Indexed indexed;
    if (kind != PcxKind::Rgb24)
        indexed = IndexColours(image, kind == PcxKind::Mono ? 2 : kind == PcxKind::Ega16 ? 16 : 256);
    int bytesPerLine = (image.width * bits + 7) / 8;
    // Bytes per plane line are rounded up to an even number.
    bytesPerLine += bytesPerLine & 1;
    ByteSink out;
    // Header fields in order: manufacturer 0x0A, version 5, encoding, bits per plane, window
    // corners, 72 dpi, a 16-entry palette, a reserved byte, planes, bytes per line and palette
    // info 1. Zeros pad the header to 128 bytes.
    out.U8(0x0A);
    out.U8(5);
    out.U8(rle ? 1 : 0);
    out.U8(bits);
    out.U16(0);
    out.U16(0);
    out.U16(image.width - 1);
    out.U16(image.height - 1);
    out.U16(72);
    out.U16(72);
    for (int i = 0; i < 16; ++i) {  // header palette
        uint32_t c = kind == PcxKind::Ega16 && static_cast<size_t>(i) < indexed.colours.size()
                         ? indexed.colours[i]
                         : 0;
        out.U8(c >> 16);
        out.U8(c >> 8);
        out.U8(c);
    }
    out.U8(0);
    out.U8(planes);
    out.U16(bytesPerLine);
    out.U16(1);
    out.Zeros(128 - out.Size());
    std::string body;
    for (int y = 0; y < image.height; ++y) {
        std::string line;
        for (int p = 0; p < planes; ++p) {
            std::string plane(bytesPerLine, '\0');
            for (int x = 0; x < image.width; ++x) {
                size_t at = static_cast<size_t>(y) * image.width + x;
                if (kind == PcxKind::Rgb24) {
                    plane[x] = static_cast<char>(image.At(x, y)[p]);
                } else if (bits == 8) {
                    plane[x] = static_cast<char>(indexed.indices[at]);
                } else {
                    // Mono: palette index 0 black, 1 white.
                    unsigned index =
                        kind == PcxKind::Mono ? (image.At(x, y)[0] ? 1 : 0) : indexed.indices[at];
                    // Bit p of the index goes to plane p, with the leftmost pixel in the high bit.
                    // For example, index 5 (binary 0101) sets the pixel's bit in planes 0 and 2.
                    if ((index >> p) & 1) plane[x / 8] = static_cast<char>(plane[x / 8] | (0x80 >> (x % 8)));
                }
            }
            line += plane;
        }
        if (!rle) {
            body += line;
            continue;
        }
        // Runs are encoded per scan line, a line holding every plane, and are at most 63 bytes
        // long. A single byte whose two top bits are set would read as a count, so it goes out as
        // a run of one: 0xC5 becomes 0xC1 0xC5.
        for (size_t i = 0; i < line.size();) {
            size_t run = 1;
            while (i + run < line.size() && line[i + run] == line[i] && run < 63) ++run;
            uint8_t v = static_cast<uint8_t>(line[i]);
            if (run > 1 || (v & 0xC0) == 0xC0) body.push_back(static_cast<char>(0xC0 | run));
            body.push_back(static_cast<char>(v));
            i += run;
        }
    }
    out.Bytes(body);
    // A 256-colour file ends with marker 0x0C and 256 RGB entries, padded with black.
    if (kind == PcxKind::Palette8) {
        out.U8(0x0C);
        for (int i = 0; i < 256; ++i) {
            uint32_t c = static_cast<size_t>(i) < indexed.colours.size() ? indexed.colours[i] : 0;
            out.U8(c >> 16);
            out.U8(c >> 8);
            out.U8(c);
        }
    }
    return out.Str();
}

std::string WriteTga(const RgbImage& image, const TgaOptions& o) {
    Indexed indexed;
    if (o.colorMapped) indexed = IndexColours(image, 256);
    ByteSink out;
    // 18-byte header: id length 0, colour map type, image type (1 mapped, 2 true colour, 3 grey,
    // plus 8 for RLE), map start and length, 24-bit map entries, origin, size, and bits per pixel.
    // The descriptor sets 0x20 for a top-left origin and 8 alpha bits at 32 bpp.
    out.U8(0);
    out.U8(o.colorMapped ? 1 : 0);
    int type = o.colorMapped ? 1 : o.grey ? 3 : 2;
    out.U8(type | (o.rle ? 8 : 0));
    out.U16(0);
    out.U16(o.colorMapped ? static_cast<unsigned>(indexed.colours.size()) : 0);
    out.U8(o.colorMapped ? 24 : 0);
    out.U16(0);
    out.U16(0);
    out.U16(image.width);
    out.U16(image.height);
    out.U8(o.bitsPerPixel);
    out.U8((o.topOrigin ? 0x20 : 0) | (o.bitsPerPixel == 32 ? 8 : 0));
    // Colour map entries are B, G, R.
    for (uint32_t c : indexed.colours) {
        out.U8(c);
        out.U8(c >> 8);
        out.U8(c >> 16);
    }
    std::vector<std::string> pixels;
    for (int i = 0; i < image.height; ++i) {
        int y = o.topOrigin ? i : image.height - 1 - i;
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            // Each pixel is kept as its own byte string so the RLE pass compares whole pixels.
            // Grey uses the red channel, 16 bits use 5-5-5, and 32 bits add alpha 0x80.
            ByteSink px;
            if (o.colorMapped) {
                px.U8(indexed.indices[static_cast<size_t>(y) * image.width + x]);
            } else if (o.grey) {
                px.U8(p[0]);
            } else if (o.bitsPerPixel == 16) {
                px.U16(((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3));
            } else {
                px.U8(p[2]);
                px.U8(p[1]);
                px.U8(p[0]);
                if (o.bitsPerPixel == 32) px.U8(0x80);
            }
            pixels.push_back(px.Str());
        }
    }
    if (!o.rle) {
        for (const auto& p : pixels) out.Bytes(p);
        return out.Str();
    }
    // Run packets for repeats, raw packets otherwise; packets cross row ends.
    for (size_t i = 0; i < pixels.size();) {
        size_t run = 1;
        while (i + run < pixels.size() && pixels[i + run] == pixels[i] && run < 128) ++run;
        // A run packet's header is 0x80 | (n - 1) and is followed by one pixel, with n up to 128.
        // Three equal pixels give 0x82 and the pixel once.
        if (run > 1) {
            out.U8(0x80 | (run - 1));
            out.Bytes(pixels[i]);
            i += run;
            continue;
        }
        // A raw packet, header n - 1, stops before a pixel that equals the one after it, so that
        // pair opens the next run packet.
        size_t raw = 1;
        while (i + raw < pixels.size() && raw < 128 &&
               (i + raw + 1 >= pixels.size() || pixels[i + raw] != pixels[i + raw + 1]))
            ++raw;
        out.U8(raw - 1);
        for (size_t k = 0; k < raw; ++k) out.Bytes(pixels[i + k]);
        i += raw;
    }
    return out.Str();
}

std::string WriteIco(const std::vector<IcoEntry>& entries) {
    std::vector<std::string> images;
    // Each entry is stored either as a PNG without alpha or as an icon DIB.
    for (const auto& e : entries) images.push_back(e.png ? WritePng(e.image) : WriteIconDib(e.image));
    ByteSink out;
    // Header: reserved 0, type 1 for icons, and the entry count, followed by one 16-byte directory
    // entry per image.
    out.U16(0);
    out.U16(1);
    out.U16(static_cast<unsigned>(entries.size()));
    // Image data starts after the header and the directory; with two entries the first image sits
    // at 6 + 32 = 38.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        // The one-byte width and height fields store 256 or more as 0. Each entry records 0
        // colours, 1 plane and 32 bits per pixel.
        out.U8(entries[i].image.width >= 256 ? 0 : entries[i].image.width);
        out.U8(entries[i].image.height >= 256 ? 0 : entries[i].image.height);
        out.U8(0);
        out.U8(0);
        out.U16(1);
        out.U16(32);
        out.U32(static_cast<uint32_t>(images[i].size()));
        out.U32(offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& img : images) out.Bytes(img);
    return out.Str();
}
