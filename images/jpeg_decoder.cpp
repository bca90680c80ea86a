/*
 * Decodes JPEG through libjpeg and routes its fatal errors to a longjmp back into DecodeJpeg or
 * JpegSize instead of letting the library exit. JpegSource installs the error handlers, a progress
 * hook that fails after too many scans, and a memory source. The caller must arm the jump buffer
 * with setjmp before any library call that can fail. A warning that the data ended early only sets
 * a flag. DecodeJpeg checks that flag after every row and after finishing, so cut-off files fail
 * instead of succeeding.
 */
#include "images/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "images/image_limits.h"

namespace {

// A progressive file can announce thousands of scans over the same pixels; more
// than this is damage, not a picture.
constexpr int kMaxJpegScans = 1000;

// pub must stay the first member: libjpeg hands back &pub as info->err, and the handlers cast that
// pointer to the whole struct.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool truncated = false;
};

[[noreturn]] void FailJpeg(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegErrorManager*>(info->err);
    std::longjmp(err->jump, 1);
}

// Warnings stay silent; running out of data counts as a failure afterwards.
void NoteJpegWarning(j_common_ptr info, int level) {
    auto* err = reinterpret_cast<JpegErrorManager*>(info->err);
    // A negative level marks a warning. JWRN_JPEG_EOF is the warning libjpeg raises when the data
    // ends before the image does.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

void LimitScans(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    // libjpeg calls this as decoding progresses. input_scan_number counts the scans read so far,
    // so a 1001st scan ends the decode through the error jump.
    if (d->input_scan_number > kMaxJpegScans) FailJpeg(info);
}

// Owns the decompressor; the jump target must be set by the caller's frame.
class JpegSource {
public:
    explicit JpegSource(ByteView data) {
        info_.err = jpeg_std_error(&err_.pub);
        err_.pub.error_exit = FailJpeg;
        err_.pub.emit_message = NoteJpegWarning;
        progress_.progress_monitor = LimitScans;
        jpeg_create_decompress(&info_);
        // progress is attached after jpeg_create_decompress, because that call clears the struct
        // apart from its error manager.
        info_.progress = &progress_;
        jpeg_mem_src(&info_, data.data(), static_cast<unsigned long>(data.size()));
    }
    ~JpegSource() { jpeg_destroy_decompress(&info_); }
    JpegSource(const JpegSource&) = delete;
    JpegSource& operator=(const JpegSource&) = delete;

    jpeg_decompress_struct& Info() { return info_; }
    JpegErrorManager& Errors() { return err_; }

private:
    JpegErrorManager err_;
    jpeg_progress_mgr progress_{};
    jpeg_decompress_struct info_{};
};

// Adobe writes CMYK inverted; the product with K gives the colour.
void CmykRowToRgb(const uint8_t* cmyk, uint8_t* rgb, int width) {
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        int k = cmyk[3];
        // Example: a stored C of 200 with K of 128 gives red 200 * 128 / 255 = 100.
        rgb[0] = static_cast<uint8_t>(cmyk[0] * k / 255);
        rgb[1] = static_cast<uint8_t>(cmyk[1] * k / 255);
        rgb[2] = static_cast<uint8_t>(cmyk[2] * k / 255);
    }
}

}  // namespace

bool HasJpegSignature(ByteView data) {
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool DecodeJpeg(ByteView data, DecodedImage& out) {
    if (!HasJpegSignature(data)) return false;
    JpegSource source(data);
    auto& info = source.Info();
    std::vector<uint8_t> cmykRow;
    // setjmp returns nonzero when FailJpeg jumps back. out is reset there because rows may already
    // have been written into it.
    if (setjmp(source.Errors().jump)) {
        out = DecodedImage{};
        return false;
    }
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // YCCK is requested as CMYK so that libjpeg converts it, and grey is widened to RGB. Any other
    // component count is refused below.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // The size is checked before jpeg_start_decompress, which allocates buffers for the size the
    // file announces.
    if (!PictureSizeAllowed(info.image_width, info.image_height)) return false;
    jpeg_start_decompress(&info);
    if (info.output_components != (cmyk ? 4 : 3) ||
        !out.StartSingleFrame(info.output_width, info.output_height))
        return false;
    if (cmyk) cmykRow.resize(static_cast<size_t>(out.width) * 4);
    while (info.output_scanline < info.output_height) {
        int y = static_cast<int>(info.output_scanline);
        JSAMPROW row = cmyk ? cmykRow.data() : out.Row(y);
        // If anything other than one row comes back, the loop stops, and the scanline test below
        // turns that into failure.
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
        if (cmyk) CmykRowToRgb(cmykRow.data(), out.Row(y), out.width);
        if (source.Errors().truncated) break;
    }
    if (source.Errors().truncated || info.output_scanline < info.output_height) {
        out = DecodedImage{};
        return false;
    }
    // Finishing can still run into the end of the data, so the flag is checked once more
    // afterwards.
    jpeg_finish_decompress(&info);
    if (source.Errors().truncated) {
        out = DecodedImage{};
        return false;
    }
    return true;
}

bool JpegSize(ByteView data, int& width, int& height) {
    if (!HasJpegSignature(data)) return false;
    JpegSource source(data);
    auto& info = source.Info();
    if (setjmp(source.Errors().jump)) return false;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
    return width > 0 && height > 0;
}
