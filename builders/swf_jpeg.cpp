/*
 * Encodes a Picture with libjpeg into memory, either as one complete JPEG stream or as a
 * tables-only stream plus an abbreviated image stream. Each call uses one JpegCompressor that
 * holds the settings. StartOutput points libjpeg at a fresh memory buffer before each write, and
 * Output copies that buffer into a string. In the split case both streams come from the same
 * compressor, so the image uses the tables that were written.
 */
#include "builders/swf_jpeg.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace swfbuild {

namespace {

// A libjpeg compressor writing into memory; freed with the object.
class JpegCompressor {
public:
    explicit JpegCompressor(const Picture& picture, int quality) {
        info_.err = jpeg_std_error(&err_);
        jpeg_create_compress(&info_);
        info_.image_width = picture.width;
        info_.image_height = picture.height;
        info_.input_components = 3;
        info_.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info_);
        // Passing TRUE limits the quantization values to the baseline 8-bit range.
        jpeg_set_quality(&info_, quality, TRUE);
    }
    ~JpegCompressor() {
        jpeg_destroy_compress(&info_);
        std::free(buffer_);
    }
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;

    void StartOutput() {
        // Freeing the previous output lets Tables and then Image reuse one object. jpeg_mem_dest
        // then allocates the new buffer, which the destructor frees.
        std::free(buffer_);
        buffer_ = nullptr;
        size_ = 0;
        jpeg_mem_dest(&info_, &buffer_, &size_);
    }
    std::string Output() const { return std::string(reinterpret_cast<char*>(buffer_), size_); }

    std::string Tables() {
        StartOutput();
        jpeg_write_tables(&info_);
        return Output();
    }

    std::string Image(const Picture& picture, bool withTables) {
        StartOutput();
        // With tables suppressed, the stream is abbreviated and can only be decoded together with
        // the tables stream.
        if (!withTables) jpeg_suppress_tables(&info_, TRUE);
        jpeg_start_compress(&info_, withTables ? TRUE : FALSE);
        // Only RGB goes in, so the alpha channel is dropped.
        std::vector<JSAMPLE> row(static_cast<size_t>(picture.width) * 3);
        while (info_.next_scanline < info_.image_height) {
            for (int x = 0; x < picture.width; ++x) {
                const Rgba& p = picture.At(x, static_cast<int>(info_.next_scanline));
                row[x * 3] = p.r;
                row[x * 3 + 1] = p.g;
                row[x * 3 + 2] = p.b;
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&info_, rows, 1);
        }
        jpeg_finish_compress(&info_);
        return Output();
    }

private:
    jpeg_compress_struct info_{};
    jpeg_error_mgr err_{};
    unsigned char* buffer_ = nullptr;
    unsigned long size_ = 0;
};

}  // namespace

std::string EncodeJpeg(const Picture& picture, int quality) {
    JpegCompressor c(picture, quality);
    return c.Image(picture, true);
}

SplitJpeg EncodeJpegSplit(const Picture& picture, int quality) {
    JpegCompressor c(picture, quality);
    SplitJpeg out;
    out.tables = c.Tables();
    out.image = c.Image(picture, false);
    return out;
}

}  // namespace swfbuild
