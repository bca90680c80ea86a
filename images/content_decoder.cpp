#include "images/content_decoder.h"

#include "images/bmp_decoder.h"
#include "images/gif_decoder.h"
#include "images/ico_decoder.h"
#include "images/jpeg_decoder.h"
#include "images/png_decoder.h"
#include "images/tiff_decoder.h"

ImageFormat SniffImageFormat(ByteView data) {
    if (HasJpegSignature(data)) return ImageFormat::Jpeg;
    if (HasPngSignature(data)) return ImageFormat::Png;
    if (HasGifSignature(data)) return ImageFormat::Gif;
    if (HasBmpSignature(data)) return ImageFormat::Bmp;
    if (HasTiffSignature(data)) return ImageFormat::Tiff;
    if (HasIcoSignature(data)) return ImageFormat::Ico;
    return ImageFormat::Unknown;
}

bool DecodeByContent(ByteView data, DecodedImage& out) {
    switch (SniffImageFormat(data)) {
    case ImageFormat::Jpeg: return DecodeJpeg(data, out);
    case ImageFormat::Png: return DecodePng(data, out, AlphaRule::TransparentToBlack);
    case ImageFormat::Gif: return DecodeGif(data, out, GifOptions{.allFrames = false, .markBlack = false});
    case ImageFormat::Bmp: return DecodeBmp(data, out);
    case ImageFormat::Tiff: return DecodeTiff(data, out, TiffPages::First, AlphaRule::TransparentToBlack);
    case ImageFormat::Ico: return DecodeIco(data, out, AlphaRule::TransparentToBlack);
    case ImageFormat::Unknown: break;
    }
    out = DecodedImage{};
    return false;
}

bool SizeByContent(ByteView data, int& width, int& height) {
    switch (SniffImageFormat(data)) {
    case ImageFormat::Jpeg: return JpegSize(data, width, height);
    case ImageFormat::Png: return PngSize(data, width, height);
    case ImageFormat::Gif: return GifSize(data, width, height);
    case ImageFormat::Bmp: return BmpSize(data, width, height);
    case ImageFormat::Tiff: return TiffSize(data, width, height);
    case ImageFormat::Ico: return IcoSize(data, width, height);
    case ImageFormat::Unknown: break;
    }
    return false;
}
