#pragma once
#include "images/decoded_image.h"

// The decoder that recognises a file by its content rather than by its name: JPEG,
// PNG, GIF (first frame), BMP, TIFF (first page) and ICO (first image). It draws the
// picture onto a transparent canvas, so fully transparent pixels come out black.
enum class ImageFormat { Unknown, Jpeg, Png, Gif, Bmp, Tiff, Ico };

ImageFormat SniffImageFormat(ByteView data);
bool DecodeByContent(ByteView data, DecodedImage& out);
// The pixel size from the header of whatever format the content is; false when no
// decoder recognises it.
bool SizeByContent(ByteView data, int& width, int& height);
