/*
 * Turns a path into decoded pixels in three steps that a caller runs in order. It takes the
 * extension from the path, reads the whole file under the file-size cap, then decodes with the
 * decoder that extension selects. Only "jpg", "jif" and "jpeg" go through recognition by content.
 * Each other extension is bound to one format.
 */
#include "images/image_loader.h"

#include <fstream>

#include "images/bmp_decoder.h"
#include "images/content_decoder.h"
#include "images/gif_decoder.h"
#include "images/ico_decoder.h"
#include "images/image_limits.h"
#include "images/pcx_decoder.h"
#include "images/png_decoder.h"
#include "images/tga_decoder.h"
#include "images/tiff_decoder.h"
#include "util/text_case.h"

std::string PictureExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    // A name such as ".png" has its only dot at position 0 and so gets an empty extension. Only
    // the part after the last slash is searched, so dots in directory names are ignored.
    if (dot == std::string::npos || dot == 0) return {};
    return LowerAscii(name.substr(dot + 1));
}

bool ReadPictureFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff size = in.tellg();
    // The stream is opened at its end, so tellg gives the size. A negative value means the query
    // failed. The cap is checked before the buffer is resized.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxPictureFileBytes) return false;
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

bool DecodeByExtension(const std::string& ext, ByteView data, DecodedImage& out) {
    // The image is reset first, so an unknown extension or a failed decoder leaves an empty image
    // instead of stale data.
    out = DecodedImage{};
    if (ext == "jpg" || ext == "jif" || ext == "jpeg") return DecodeByContent(data, out);
    if (ext == "png") return DecodePng(data, out, AlphaRule::Ignore);
    if (ext == "bmp") return DecodeBmp(data, out);
    if (ext == "gif") return DecodeGif(data, out, GifOptions{.allFrames = true, .markBlack = true});
    if (ext == "tiff") return DecodeTiff(data, out, TiffPages::All, AlphaRule::Ignore);
    if (ext == "tif") return DecodeTiff(data, out, TiffPages::First, AlphaRule::Ignore);
    if (ext == "pcx") return DecodePcx(data, out);
    if (ext == "tga") return DecodeTga(data, out);
    if (ext == "ico") return DecodeIco(data, out, AlphaRule::Ignore);
    return false;
}
