/*
 * Decodes TIFF data from memory through libtiff, either the first page or every page as frames,
 * and reads the first page's size. libtiff reads through read, seek and size callbacks over a
 * MemoryFile, while writing and mapping are refused and its messages silenced. Each page goes
 * through libtiff's RGBA reader into a 32-bit raster and is copied into the frame as RGB; on any
 * failure DecodeTiff leaves the output empty.
 */
#include "images/tiff_decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <tiffio.h>

#include "images/image_limits.h"

namespace {

constexpr int kTiffPageDelay = 20;
constexpr int64_t kTiffAllPagesMegabytes = 100;
// 256 << 20 bytes (256 MiB) is the largest single allocation libtiff may make for one of these
// files.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t{256} << 20;

struct MemoryFile {
    ByteView data;
    toff_t pos = 0;
};

tmsize_t ReadMemory(thandle_t handle, void* target, tmsize_t size) {
    auto* f = static_cast<MemoryFile*>(handle);
    // A read at or past the end returns 0 bytes; near the end it returns only what is left.
    if (size <= 0 || f->pos >= f->data.size()) return 0;
    size_t n = std::min(static_cast<size_t>(size), static_cast<size_t>(f->data.size() - f->pos));
    std::memcpy(target, f->data.data() + f->pos, n);
    f->pos += n;
    return static_cast<tmsize_t>(n);
}
tmsize_t WriteMemory(thandle_t, void*, tmsize_t) { return 0; }
toff_t SeekMemory(thandle_t handle, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(handle);
    // Offsets are unsigned and may move pos past the end; the next read then returns 0.
    toff_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->data.size() : 0;
    f->pos = base + offset;
    return f->pos;
}
int CloseMemory(thandle_t) { return 0; }
toff_t SizeMemory(thandle_t handle) { return static_cast<MemoryFile*>(handle)->data.size(); }
int NoMap(thandle_t, void**, toff_t*) { return 0; }
void NoUnmap(thandle_t, void*, toff_t) {}
int Silence(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

TiffHandle OpenTiff(MemoryFile& file) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, Silence, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Silence, nullptr);
    // Mode "rm" opens read-only and without memory mapping.
    TIFF* tif = TIFFClientOpenExt("picture", "rm", &file, ReadMemory, WriteMemory, SeekMemory, CloseMemory,
                                  SizeMemory, NoMap, NoUnmap, options);
    TIFFOpenOptionsFree(options);
    return TiffHandle(tif);
}

bool PageSize(TIFF* tif, uint32_t& width, uint32_t& height) {
    return TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) == 1 &&
           TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) == 1 && width > 0 && height > 0;
}

// Decodes the current page into frame (frameWidth wide) at the top left.
bool ReadPage(TIFF* tif, uint8_t* frame, int frameWidth, AlphaRule alpha) {
    uint32_t width = 0, height = 0;
    if (!PageSize(tif, width, height) || !PictureSizeAllowed(width, height)) return false;
    char message[1024];
    // Refuses pages the RGBA reader cannot convert, before the raster is allocated.
    if (!TIFFRGBAImageOK(tif, message)) return false;
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    // ORIENTATION_TOPLEFT makes raster row 0 the top row, so rows copy in order.
    if (!TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) return false;
    for (uint32_t y = 0; y < height; ++y) {
        // Rows are frameWidth pixels apart, which may exceed this page's width when all pages
        // share the largest size.
        uint8_t* to = frame + static_cast<size_t>(y) * frameWidth * 3;
        const uint32_t* from = raster.data() + static_cast<size_t>(y) * width;
        for (uint32_t x = 0; x < width; ++x, to += 3) {
            uint32_t p = from[x];
            bool clear = alpha == AlphaRule::TransparentToBlack && TIFFGetA(p) == 0;
            to[0] = clear ? 0 : static_cast<uint8_t>(TIFFGetR(p));
            to[1] = clear ? 0 : static_cast<uint8_t>(TIFFGetG(p));
            to[2] = clear ? 0 : static_cast<uint8_t>(TIFFGetB(p));
        }
    }
    return true;
}

bool OverPageLimit(int64_t width, int64_t height, int64_t pages) {
    // Example: 1000 x 1000 pages take 3 megabytes each; 33 pages make 99 and pass, 34 make 102 and
    // are refused.
    return width * height * pages * 3 / 1000000 > kTiffAllPagesMegabytes;
}

bool DecodeFirstPage(TIFF* tif, DecodedImage& out, AlphaRule alpha) {
    uint32_t width = 0, height = 0;
    if (!PageSize(tif, width, height) || !out.StartSingleFrame(width, height)) return false;
    return ReadPage(tif, out.frames.data(), out.width, alpha);
}

bool DecodeAllPages(TIFF* tif, DecodedImage& out, AlphaRule alpha) {
    uint32_t firstWidth = 0, firstHeight = 0;
    if (!PageSize(tif, firstWidth, firstHeight)) return false;
    // Count the pages and find the largest extent, stopping at the cap.
    int pages = 0;
    uint32_t maxWidth = 0, maxHeight = 0;
    // A chain of directories that points past the data is damage, not its end.
    while (true) {
        uint32_t w = 0, h = 0;
        if (!PageSize(tif, w, h)) return false;
        maxWidth = std::max(maxWidth, w);
        maxHeight = std::max(maxHeight, h);
        // Counting stops as soon as the count passes kMaxPictureFrames, so an overlong chain is
        // refused before more directories are read.
        if (++pages > kMaxPictureFrames) return false;
        if (TIFFLastDirectory(tif)) break;
        if (!TIFFReadDirectory(tif)) return false;
    }
    if (OverPageLimit(firstWidth, firstHeight, pages) || OverPageLimit(maxWidth, maxHeight, pages))
        return false;
    if (!PictureSizeAllowed(maxWidth, maxHeight)) return false;

    size_t frameBytes = static_cast<size_t>(maxWidth) * maxHeight * 3;
    out.width = static_cast<int>(maxWidth);
    out.height = static_cast<int>(maxHeight);
    out.frameCount = pages;
    out.frames.assign(frameBytes * pages, 0);
    // A single page gets no delays, as a still picture has none.
    out.delays.assign(pages >= 2 ? pages : 0, kTiffPageDelay);
    for (int page = 0; page < pages; ++page) {
        // The counting loop left libtiff on the last directory, so each page is selected again by
        // index from 0.
        if (!TIFFSetDirectory(tif, static_cast<tdir_t>(page))) return false;
        if (!ReadPage(tif, out.frames.data() + frameBytes * page, out.width, alpha)) return false;
    }
    return true;
}

}  // namespace

bool HasTiffSignature(ByteView data) {
    // II with 42 stored little-endian, or MM with 42 stored big-endian: the two byte orders a TIFF
    // header may have.
    return data.size() >= 4 && ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
                                (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42));
}

bool DecodeTiff(ByteView data, DecodedImage& out, TiffPages pages, AlphaRule alpha) {
    out = DecodedImage{};
    if (!HasTiffSignature(data)) return false;
    MemoryFile file{data, 0};
    TiffHandle tif = OpenTiff(file);
    if (!tif) return false;
    bool ok = pages == TiffPages::All ? DecodeAllPages(tif.get(), out, alpha)
                                      : DecodeFirstPage(tif.get(), out, alpha);
    // A partly filled result is cleared so that a failure never hands back some of the pages.
    if (!ok) out = DecodedImage{};
    return ok;
}

bool TiffSize(ByteView data, int& width, int& height) {
    if (!HasTiffSignature(data)) return false;
    MemoryFile file{data, 0};
    TiffHandle tif = OpenTiff(file);
    uint32_t w = 0, h = 0;
    // Only the first directory is read; no pixel data is decoded.
    if (!tif || !PageSize(tif.get(), w, h) || w > 0x7fffffff || h > 0x7fffffff) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
