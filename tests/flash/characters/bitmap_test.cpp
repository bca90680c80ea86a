// The data of the JPEG bitmap tags as the renderer draws it: PNG and GIF pictures with
// their transparency, the alpha plane of DefineBitsJPEG3 and DefineBitsJPEG4 blended
// over the background, and damaged data drawing nothing or what it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <zlib.h>

#include "builders/picture_writer.h"
#include "builders/swf_jpeg.h"
#include "tests/flash/movie_under_test.h"

using namespace swfbuild;

namespace {

// The colour expected at one place of the 40 x 40 white stage.
struct Probe {
    int x, y;
    int r, g, b;
};

struct BitmapCase {
    std::string name;
    // Writes the bitmap tag and gives its id.
    std::function<uint16_t(SwfBuilder&)> define;
    // Each bitmap pixel covers scale x scale stage pixels, from the top left corner.
    double scale;
    std::vector<Probe> probes;
    int tolerance = 3;
};

void PrintTo(const BitmapCase& c, std::ostream* out) { *out << c.name; }

// A 2 x 2 picture: red, half-transparent blue / transparent green, opaque black.
constexpr int kQuadScale = 20;
const std::vector<Probe> kQuadProbes{
    {10, 10, 255, 0, 0}, {30, 10, 127, 127, 255}, {10, 30, 255, 255, 255}, {30, 30, 0, 0, 0}};
const std::vector<uint8_t> kQuadAlpha{255, 128, 0, 255};

RgbImage QuadColours() {
    RgbImage image = RgbImage::Solid(2, 2, 255, 0, 0);
    image.Set(1, 0, 0, 0, 255);
    image.Set(0, 1, 0, 200, 0);
    image.Set(1, 1, 0, 0, 0);
    return image;
}

// The quad as a 16 x 16 picture for the JPEG encoder, each colour filling an 8 x 8
// block so that the encoder keeps it; JPEG drops the opacity.
constexpr int kJpegSide = 16;
constexpr double kJpegScale = 40.0 / kJpegSide;
Picture QuadPicture() {
    RgbImage rgb = QuadColours();
    Picture picture = Picture::Filled(kJpegSide, kJpegSide, {});
    for (int y = 0; y < kJpegSide; ++y)
        for (int x = 0; x < kJpegSide; ++x) {
            const uint8_t* c = rgb.At(x / 8, y / 8);
            picture.At(x, y) = {c[0], c[1], c[2], 255};
        }
    return picture;
}

// The quad's opacities as the JPEG picture's alpha plane.
std::string QuadPlane() {
    std::string plane;
    for (int y = 0; y < kJpegSide; ++y)
        for (int x = 0; x < kJpegSide; ++x) plane.push_back(char(kQuadAlpha[(y / 8) * 2 + x / 8]));
    return ZlibCompress(plane);
}

// The quad as a GIF: palette red, blue, green, black; green is the transparent colour,
// blue has no half transparency in GIF and stays opaque.
std::string QuadGif() {
    GifFrame frame{
        .left = 0, .top = 0, .width = 2, .height = 2, .indices = {0, 1, 2, 3}, .transparentIndex = 2};
    return WriteGif(2, 2, {255, 0, 0, 0, 0, 255, 0, 200, 0, 0, 0, 0}, {frame});
}

// A zlib stream of stored (uncompressed) blocks, so that cutting it after n bytes of
// data leaves exactly those n bytes readable.
std::string StoredZlib(const std::string& data) {
    std::string out{'\x78', '\x01'};
    for (std::size_t pos = 0; pos < data.size() || pos == 0; pos += 65535) {
        std::size_t n = std::min<std::size_t>(65535, data.size() - pos);
        out.push_back(pos + n >= data.size() ? 1 : 0);
        out.push_back(char(n & 0xFF));
        out.push_back(char(n >> 8));
        out.push_back(char(~n & 0xFF));
        out.push_back(char((~n >> 8) & 0xFF));
        out.append(data, pos, n);
        if (n == 0) break;
    }
    uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    uint32_t adler = (b << 16) | a;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((adler >> shift) & 0xFF));
    return out;
}

// A 40 x 40 blue JPEG whose alpha plane makes every pixel transparent, cut after the
// first `rows` rows of the plane.
uint16_t BlueWithPlaneCut(SwfBuilder& swf, int rows) {
    std::string plane = StoredZlib(std::string(40 * 40, '\0'));
    std::size_t headerBytes = 2 + 5;  // zlib header, stored block header
    return swf.DefineBitsJpegData(3, EncodeJpeg(Picture::Filled(40, 40, {0, 0, 255})),
                                  plane.substr(0, headerBytes + 40 * rows));
}

const std::vector<Probe> kNothingDrawn{{10, 10, 255, 255, 255}, {30, 30, 255, 255, 255}};

std::vector<BitmapCase> Cases() {
    return {
        {.name = "PngInJpeg2KeepsItsAlpha",
         .define =
             [](SwfBuilder& swf) { return swf.DefineBitsJpegData(2, WritePng(QuadColours(), kQuadAlpha)); },
         .scale = kQuadScale,
         .probes = kQuadProbes},
        {.name = "PngInJpeg3IgnoresTheAlphaPlane",
         .define =
             [](SwfBuilder& swf) {
                 return swf.DefineBitsJpegData(3, WritePng(QuadColours(), kQuadAlpha),
                                               ZlibCompress(std::string(4, '\0')));
             },
         .scale = kQuadScale,
         .probes = kQuadProbes},
        {.name = "GifInJpeg2HasItsTransparentColour",
         .define = [](SwfBuilder& swf) { return swf.DefineBitsJpegData(2, QuadGif()); },
         .scale = kQuadScale,
         .probes = {{10, 10, 255, 0, 0}, {30, 10, 0, 0, 255}, {10, 30, 255, 255, 255}, {30, 30, 0, 0, 0}}},
        {.name = "Jpeg3AlphaPlaneBlendsOverTheBackground",
         .define =
             [](SwfBuilder& swf) {
                 return swf.DefineBitsJpegData(3, EncodeJpeg(QuadPicture()), QuadPlane());
             },
         .scale = kJpegScale,
         .probes = kQuadProbes,
         .tolerance = 24},
        {.name = "Jpeg4ReadsPastTheDeblockingValue",
         .define =
             [](SwfBuilder& swf) {
                 return swf.DefineBitsJpegData(4, EncodeJpeg(QuadPicture()), QuadPlane(), 0x0100);
             },
         .scale = kJpegScale,
         .probes = kQuadProbes,
         .tolerance = 24},
        {.name = "Jpeg3WithoutPlaneIsOpaque",
         .define = [](SwfBuilder& swf) { return swf.DefineBitsJpegData(3, EncodeJpeg(QuadPicture())); },
         .scale = kJpegScale,
         .probes = {{10, 10, 255, 0, 0}, {30, 10, 0, 0, 255}, {10, 30, 0, 200, 0}, {30, 30, 0, 0, 0}},
         .tolerance = 24},
        {.name = "TruncatedPlaneAppliesTheRowsItHolds",
         .define = [](SwfBuilder& swf) { return BlueWithPlaneCut(swf, 20); },
         .scale = 1,
         .probes =
             {{10, 5, 255, 255, 255}, {30, 19, 255, 255, 255}, {10, 21, 0, 0, 255}, {30, 35, 0, 0, 255}},
         .tolerance = 24},
        {.name = "PlaneThatIsNoZlibStreamLeavesThePictureOpaque",
         .define =
             [](SwfBuilder& swf) {
                 return swf.DefineBitsJpegData(3, EncodeJpeg(Picture::Filled(40, 40, {0, 0, 255})),
                                               std::string(64, '\x55'));
             },
         .scale = 1,
         .probes = {{10, 10, 0, 0, 255}, {30, 30, 0, 0, 255}},
         .tolerance = 24},
        {.name = "ImageSizeBeyondTheTagDrawsNothing",
         .define =
             [](SwfBuilder& swf) {
                 // The JPEG3 size field claims more bytes than the tag holds.
                 SwfWriter w;
                 uint16_t id = swf.ReserveId();
                 std::string jpeg = EncodeJpeg(Picture::Filled(2, 2, {0, 0, 255}));
                 w.UI16(id);
                 w.UI32(static_cast<uint32_t>(jpeg.size() + 100));
                 w.Bytes(jpeg);
                 swf.Tag(TagCode::DefineBitsJPEG3, w.Data(), true);
                 return id;
             },
         .scale = kQuadScale,
         .probes = kNothingDrawn},
        {.name = "TruncatedPngDrawsNothing",
         .define =
             [](SwfBuilder& swf) {
                 std::string png = WritePng(RgbImage::Solid(40, 40, 0, 0, 255));
                 return swf.DefineBitsJpegData(2, png.substr(0, png.size() / 2));
             },
         .scale = 1,
         .probes = kNothingDrawn},
        {.name = "TruncatedGifDrawsNothing",
         .define =
             [](SwfBuilder& swf) {
                 std::string gif = QuadGif();
                 return swf.DefineBitsJpegData(2, gif.substr(0, 20));
             },
         .scale = kQuadScale,
         .probes = kNothingDrawn},
        {.name = "PngSizeBeyondTheBitmapCapDrawsNothing",
         .define =
             [](SwfBuilder& swf) {
                 // 5000 x 4000 pixels announced (with a valid header checksum), more
                 // than one bitmap may hold.
                 std::string png = WritePng(RgbImage::Solid(40, 40, 0, 0, 255));
                 auto put32 = [&](std::size_t at, uint32_t v) {
                     for (int i = 0; i < 4; ++i) png[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
                 };
                 put32(16, 5000);
                 put32(20, 4000);
                 auto* header = reinterpret_cast<const Bytef*>(png.data() + 12);
                 put32(29, static_cast<uint32_t>(crc32(0, header, 17)));
                 return swf.DefineBitsJpegData(2, png);
             },
         .scale = 1,
         .probes = kNothingDrawn},
    };
}

class BitmapDataTest : public testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapDataTest, DrawsTheExpectedPixels) {
    const BitmapCase& c = GetParam();
    SwfBuilder swf(8, 40, 40, 12);
    FillStyle fill = FillStyle::Bitmap(c.define(swf), 0, 0, false, false);
    fill.bitmapMatrix.a *= c.scale;
    fill.bitmapMatrix.d *= c.scale;
    swf.Place(DefineRect(swf, 0, 0, 40, 40, fill), 1);
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    RenderedFrame frame = movie.Render(40, 40);
    for (const Probe& p : c.probes)
        EXPECT_TRUE(Near(frame.At(p.x, p.y), p.r, p.g, p.b, c.tolerance))
            << "at (" << p.x << ", " << p.y << "): " << frame.At(p.x, p.y);
}

INSTANTIATE_TEST_SUITE_P(JpegTagData, BitmapDataTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
