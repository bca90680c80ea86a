#pragma once
// JPEG encoding for the bitmap tags: a whole JPEG file (DefineBitsJPEG2/3), or the
// same picture split into a tables-only stream (JPEGTables) and an abbreviated image
// stream (DefineBits).
#include <string>

#include "builders/swf_records.h"

namespace swfbuild {

std::string EncodeJpeg(const Picture& picture, int quality = 95);

struct SplitJpeg {
    std::string tables;  // SOI, DQT, DHT, EOI
    std::string image;   // SOI, SOF, SOS ... EOI, without tables
};
SplitJpeg EncodeJpegSplit(const Picture& picture, int quality = 95);

}  // namespace swfbuild
