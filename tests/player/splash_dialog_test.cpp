/*
 * Tests CSplashDialog's static helpers and one real run. CentredOn places a size on a rectangle,
 * and SplashSize reads the size from a picture or a movie header with a fixed fallback. With a
 * zero duration the dialog ends after its first timer tick and shows the picture window.
 */
#include "player/splash_dialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include "builders/swf_builder.h"
#include "player/picture_wnd.h"
#include "player/shockwave_flash.h"
#include "tests/support/project_fixtures.h"
#include "tests/support/temp_dir.h"

TEST(SplashDialog, CentresOnTheDesktop) {
    // (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234.
    EXPECT_EQ(CSplashDialog::CentredOn(QRect(0, 0, 1024, 768), QSize(400, 300)), QPoint(312, 234));
    // Halves truncate toward zero, each on its own.
    EXPECT_EQ(CSplashDialog::CentredOn(QRect(0, 0, 1025, 769), QSize(401, 301)), QPoint(312, 234));
}

TEST(SplashDialog, SizeComesFromThePictureOrTheMovie) {
    TempDir dir;
    WriteFileBytes(dir / "p.png", SmallPngBytes(40, 30));
    swfbuild::SwfBuilder swf(6, 250, 120, 12);
    swf.ShowFrame();
    // The upper-case ".SWF" extension is still read as a movie, giving the header's 250 x 120.
    swf.Save(dir / "m.SWF");
    WriteFileBytes(dir / "bad.png", "no picture");
    EXPECT_EQ(CSplashDialog::SplashSize(dir / "p.png"), QSize(40, 30));
    EXPECT_EQ(CSplashDialog::SplashSize(dir / "m.SWF"), QSize(250, 120));
    // Unreadable and absent files both fall back to 320 x 240.
    EXPECT_EQ(CSplashDialog::SplashSize(dir / "bad.png"), QSize(320, 240));
    EXPECT_EQ(CSplashDialog::SplashSize(dir / "absent.png"), QSize(320, 240));
}

// With 0 seconds the splash ends at its first tick; the picture fills its window.
TEST(SplashDialog, EndsAtTheFirstTickAfterItsDuration) {
    TempDir dir;
    WriteFileBytes(dir / "p.png", SmallPngBytes(40, 30));
    CSplashDialog splash(nullptr, dir / "p.png", 0);
    // A splash that ends by its timer returns Accepted.
    EXPECT_EQ(splash.exec(), QDialog::Accepted);
    EXPECT_EQ(splash.size(), QSize(40, 30));
    EXPECT_FALSE(splash.PictureWindow()->isHidden());
    EXPECT_TRUE(splash.FlashWindow()->isHidden());
    EXPECT_EQ(splash.PictureWindow()->ShownPicture().Width(), 40);
}
