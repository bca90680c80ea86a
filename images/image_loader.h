#pragma once
#include <string>
#include <vector>

#include "images/decoded_image.h"

// The extension that picks a picture's decoder: the text after the last "." of the
// file name, in lower case; empty when the name has no "." or only one at its start.
std::string PictureExtension(const std::string& path);

// Reads a whole picture file; false when it cannot be read or exceeds the file cap.
bool ReadPictureFile(const std::string& path, std::vector<uint8_t>& bytes);

// Decodes file bytes the way the file's extension says:
//   "jpg", "jif", "jpeg"     content decoder (recognises the format by its bytes)
//   "png", "bmp"             that format only
//   "gif"                    GIF only, every frame with its delays
//   "tiff"                   TIFF, every page a frame
//   "tif", "pcx", "tga", "ico"  that format, first frame or page only
// Anything else fails.
bool DecodeByExtension(const std::string& extension, ByteView data, DecodedImage& out);
