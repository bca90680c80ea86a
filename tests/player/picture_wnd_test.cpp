/*
 * Checks CPictureWnd, which shows a picture file, or just a colour, in its pixel buffer; the first
 * constructor argument selects the fitting mode, which scales and centres the picture over the
 * background colour passed to LoadPicture.
 */
#include "player/picture_wnd.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/project_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// Red, green, blue of one pixel of the shown picture.
std::vector<int> PixelAt(const CPicture& picture, int x, int y) {
    // Three bytes per pixel, with rows packed one after another.
    const uint8_t* p = picture.Pixels() + (y * picture.Width() + x) * 3;
    return {p[0], p[1], p[2]};
}

}  // namespace

TEST(PictureWnd, FittingModeScalesAndCentresOnTheBackground) {
    TempDir dir;
    struct Case {
        int width, height;
    };
    // Both sizes have a 2:1 shape and are scaled up or down to 400 × 200 in the 400 × 400 window,
    // which leaves 100-pixel bands above and below.
    for (const Case& c : std::vector<Case>{{200, 100}, {1000, 500}}) {
        WriteFileBytes(dir / "p.png", SmallPngBytes(c.width, c.height));
        CPictureWnd window(true, 0xFFFFFF);
        window.resize(400, 400);
        // 0x0000FF shows as pixels {255, 0, 0}, so the colour's low byte is red.
        window.LoadPicture(dir / "p.png", 0x0000FF);  // red background
        const CPicture& shown = window.ShownPicture();
        ASSERT_EQ(shown.Width(), 400);
        ASSERT_EQ(shown.Height(), 400);
        EXPECT_FALSE(window.IsEmpty());
        EXPECT_EQ(window.BackgroundColour(), 0x0000FFu);
        // Bands of the background above and below a 400 x 200 picture.
        EXPECT_EQ(PixelAt(shown, 200, 50), (std::vector<int>{255, 0, 0}));
        EXPECT_EQ(PixelAt(shown, 200, 350), (std::vector<int>{255, 0, 0}));
        EXPECT_NE(PixelAt(shown, 200, 200), (std::vector<int>{255, 0, 0}));
    }
}

TEST(PictureWnd, EmptyPathShowsTheColour) {
    CPictureWnd window(true, 0xFFFFFF);
    window.resize(50, 50);
    window.LoadPicture("", 0x00FF00);
    EXPECT_TRUE(window.IsEmpty());
    EXPECT_EQ(PixelAt(window.ShownPicture(), 10, 10), (std::vector<int>{0, 255, 0}));
}

TEST(PictureWnd, UndecodableFileInPlainModeKeepsThePreviousPicture) {
    TempDir dir;
    WriteFileBytes(dir / "p.png", SmallPngBytes(20, 10));
    WriteFileBytes(dir / "bad.png", "not a picture");
    CPictureWnd window(false, 0xFFFFFF);
    window.resize(20, 10);
    window.LoadPicture(dir / "p.png", 0);
    ASSERT_EQ(window.ShownPicture().Width(), 20);
    const std::vector<int> before = PixelAt(window.ShownPicture(), 5, 5);
    // In plain mode an undecodable file leaves the previous picture untouched.
    window.LoadPicture(dir / "bad.png", 0);
    EXPECT_EQ(window.ShownPicture().Width(), 20);
    EXPECT_EQ(PixelAt(window.ShownPicture(), 5, 5), before);
}
