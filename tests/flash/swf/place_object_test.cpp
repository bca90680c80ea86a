// PlaceObject3's filter list and blend mode: every filter kind read field by field,
// unknown blend modes drawn as normal, and damaged lists ending the record cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "flash/swf/place_object.h"

using flash::swf::BlendMode;
using flash::swf::FilterKind;
using Bytes = std::vector<uint8_t>;

namespace {

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
// Encodes 16.16 fixed point low byte first: 1.5 becomes 0x00018000, written as 00 80 01 00. Going
// through int32_t keeps negative values in two's complement.
Bytes Fixed(double v) {
    auto n = static_cast<uint32_t>(static_cast<int32_t>(v * 65536));
    return {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
}
// Encodes 8.8 fixed point low byte first: 1.5 becomes 0x0180, written as 80 01.
Bytes Fixed8(double v) {
    auto n = static_cast<uint16_t>(static_cast<int16_t>(v * 256));
    return {uint8_t(n), uint8_t(n >> 8)};
}
// Writes the float's bit pattern low byte first.
Bytes Float(float v) {
    uint32_t n;
    std::memcpy(&n, &v, 4);
    return {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
}

// PlaceObject3 placing character 7 at depth 3 with the given filter records (and
// blend mode byte when `blend` >= 0).
Bytes Place3(const std::vector<Bytes>& filters, int blend = -1) {
    // The first flags byte 0x02 announces a character. The second flags byte sets 0x01 for a
    // filter list and 0x02 for a blend byte. Depth 3 and character 7 follow as 16-bit
    // little-endian values.
    Bytes body{0x02, uint8_t((filters.empty() ? 0 : 0x01) | (blend >= 0 ? 0x02 : 0)), 3, 0, 7, 0};
    if (!filters.empty()) {
        // The filter count is a single byte ahead of the filter records.
        body.push_back(uint8_t(filters.size()));
        for (const auto& f : filters) Append(body, f);
    }
    // The blend byte comes after the whole filter list.
    if (blend >= 0) body.push_back(uint8_t(blend));
    return body;
}

Bytes DropShadow() {
    // Kind 0 is followed by the RGBA colour 10,20,30,200. Blur X, blur Y, angle and distance then
    // follow in 16.16, and strength follows in 8.8.
    Bytes f{0, 10, 20, 30, 200};
    for (double v : {4.0, 6.0, 0.5, 3.0}) Append(f, Fixed(v));
    Append(f, Fixed8(1.5));
    f.push_back(0x80 | 0x20 | 3);  // inner, composite source, 3 passes
    return f;
}

Bytes Blur() {
    // Kind 1 is followed by blur X 2 and blur Y 8 in 16.16. The last byte keeps the pass count in
    // its top five bits, so 2 << 3 means 2 passes.
    Bytes f{1};
    Append(f, Fixed(2));
    Append(f, Fixed(8));
    f.push_back(2 << 3);
    return f;
}

Bytes GradientBevel() {
    // Kind 7 with 2 gradient entries: both colours come first (opaque red, then blue at alpha
    // 128), and only after them both ratios, 0 and 255.
    Bytes f{7, 2, 255, 0, 0, 255, 0, 0, 255, 128, 0, 255};
    for (double v : {5.0, 5.0, 1.0, 2.0}) Append(f, Fixed(v));
    Append(f, Fixed8(2));
    f.push_back(0x10 | 1);  // on top, 1 pass
    return f;
}

Bytes Convolution() {
    // Kind 5 with a 3-column, 1-row matrix, so exactly three floats follow the divisor 2 and the
    // bias 0.5.
    Bytes f{5, 3, 1};
    Append(f, Float(2));
    Append(f, Float(0.5f));
    for (float v : {1.0f, -1.0f, 3.0f}) Append(f, Float(v));
    Append(f, {1, 2, 3, 4, 0x01});  // default colour, preserve alpha
    return f;
}

}  // namespace

TEST(PlaceObject3, ReadsEveryFieldOfItsFilters) {
    // Four different kinds in one list check that each filter consumes exactly its own bytes. A
    // misread length would shift every later record.
    auto r =
        flash::swf::ReadPlaceObject(Place3({DropShadow(), Blur(), GradientBevel(), Convolution()}), 3, 8);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->filters);
    const auto& f = *r->filters;
    ASSERT_EQ(f.size(), 4u);

    EXPECT_EQ(f[0].kind, FilterKind::DropShadow);
    EXPECT_EQ(f[0].color, (flash::swf::Rgba{10, 20, 30, 200}));
    EXPECT_EQ(f[0].blurX, 4);
    EXPECT_EQ(f[0].blurY, 6);
    EXPECT_EQ(f[0].angle, 0.5);
    // 0.5 and 1.5 are exact in fixed point, so plain equality holds.
    EXPECT_EQ(f[0].distance, 3);
    EXPECT_EQ(f[0].strength, 1.5);
    EXPECT_TRUE(f[0].inner);
    // The knockout bit 0x40 was left clear in the flags byte.
    EXPECT_FALSE(f[0].knockout);
    EXPECT_TRUE(f[0].compositeSource);
    EXPECT_EQ(f[0].passes, 3);

    EXPECT_EQ(f[1].kind, FilterKind::Blur);
    EXPECT_EQ(f[1].blurX, 2);
    EXPECT_EQ(f[1].blurY, 8);
    // 16 >> 3 gives the 2 passes encoded in the blur's last byte.
    EXPECT_EQ(f[1].passes, 2);

    EXPECT_EQ(f[2].kind, FilterKind::GradientBevel);
    ASSERT_EQ(f[2].gradientColors.size(), 2u);
    // Colours and ratios are stored as separate arrays, so entry 1 pairs the second colour with
    // the second ratio.
    EXPECT_EQ(f[2].gradientColors[1], (flash::swf::Rgba{0, 0, 255, 128}));
    EXPECT_EQ(f[2].gradientRatios, (std::vector<uint8_t>{0, 255}));
    EXPECT_EQ(f[2].distance, 2);
    EXPECT_TRUE(f[2].onTop);
    EXPECT_EQ(f[2].passes, 1);

    EXPECT_EQ(f[3].kind, FilterKind::Convolution);
    EXPECT_EQ(f[3].matrixX, 3);
    EXPECT_EQ(f[3].matrixY, 1);
    EXPECT_EQ(f[3].divisor, 2);
    EXPECT_EQ(f[3].matrix, (std::vector<float>{1, -1, 3}));
    EXPECT_EQ(f[3].defaultColor, (flash::swf::Rgba{1, 2, 3, 4}));
    EXPECT_TRUE(f[3].preserveAlpha);
    // Flags byte 0x01 sets preserve alpha only.
    EXPECT_FALSE(f[3].clamp);
}

TEST(PlaceObject3, BlendModeByteNamesTheMode) {
    struct Case {
        int stored;
        BlendMode mode;
    };
    // Stored 0 and 1 both mean normal, and 2 through 14 name modes in order, for example 9 for
    // subtract. Values of 15 and above fall back to normal.
    for (Case c : {Case{0, BlendMode::Normal}, Case{1, BlendMode::Normal}, Case{2, BlendMode::Layer},
                   Case{3, BlendMode::Multiply}, Case{9, BlendMode::Subtract}, Case{14, BlendMode::HardLight},
                   Case{15, BlendMode::Normal}, Case{255, BlendMode::Normal}}) {
        // With no filters the filter flag stays off, so the blend byte directly follows the
        // character id.
        auto r = flash::swf::ReadPlaceObject(Place3({}, c.stored), 3, 8);
        ASSERT_TRUE(r && r->blendMode) << c.stored;
        EXPECT_EQ(*r->blendMode, c.mode) << c.stored;
    }
}

// Counts that claim more than the record holds stop the list; the placement itself
// still stands.
TEST(PlaceObject3, DamagedFilterListsKeepThePlacement) {
    // A convolution that claims 255 by 255 = 65025 floats while only two are present.
    Bytes hugeMatrix{5, 255, 255};
    Append(hugeMatrix, Float(1));
    Append(hugeMatrix, Float(0));
    // Kind 4 claims 200 gradient entries with only three bytes after the count.
    Bytes manyColours{4, 200, 1, 2, 3};
    // Kind 9 lies beyond the filter kinds this test reads.
    Bytes unknownKind{9, 0, 0, 0};
    for (const Bytes& bad : {hugeMatrix, manyColours, unknownKind}) {
        // A good blur comes first, so the test shows that records before the damage survive.
        auto r = flash::swf::ReadPlaceObject(Place3({Blur(), bad}), 3, 8);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->depth, 3);
        EXPECT_EQ(r->characterId, 7);
        ASSERT_TRUE(r->filters);
        ASSERT_EQ(r->filters->size(), 1u);  // the blur before the damage
        EXPECT_EQ((*r->filters)[0].kind, FilterKind::Blur);
    }
}
