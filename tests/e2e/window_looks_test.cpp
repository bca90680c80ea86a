// The window's looks in a real packed projector on a real (virtual) display: shaped
// and drawn-frame windows carry an X window shape, a skinned window paints its skin
// and its buttons work, a splash picture is on screen before the player window, and
// the overlay picture and caption appear over the movie and the picture goes after its
// duration.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "builders/picture_writer.h"
#include "builders/swf_builder.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/user_at_display.h"
#include "tests/support/temp_dir.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kAppearLimit = 30s;

bool Near(UserAtDisplay::Colour c, int r, int g, int b) {
    return std::abs(c.red - r) < 24 && std::abs(c.green - g) < 24 && std::abs(c.blue - b) < 24;
}

std::string Describe(UserAtDisplay::Colour c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

class WindowLooks : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
        unsetenv("QT_QPA_PLATFORM");
        // A movie of one grey stage that stays.
        swfbuild::SwfBuilder swf(6, 320, 240, 12);
        swf.SetBackgroundColor({128, 128, 128, 255});
        swf.ShowFrame();
        swf.ShowFrame();
        swf.Save(dir / "stay.swf");
    }

    void TearDown() override { EndProcess(pid); }

    std::string Pack(const std::string& name, const std::string& settings, const std::string& extra = "") {
        const std::string manifest = dir / (name + ".json");
        WriteFileBytes(manifest, R"({"settings": {"checkFlashPlayer": 0, )" + settings +
                                     R"(}, "playlist": [{"file": "stay.swf", "advanceMode": "Never"}])" +
                                     extra + "}");
        const std::string output = dir / name;
        EXPECT_TRUE(PackProjector(manifest, output)) << name;
        return output;
    }

    std::optional<UserAtDisplay::Place> Start(const std::string& projector, const std::string& title) {
        pid = Spawn({projector});
        if (pid <= 0) return std::nullopt;
        auto place = user.WaitForWindow(title, kAppearLimit);
        std::this_thread::sleep_for(500ms);  // let it paint
        return place;
    }

    void End() {
        EndProcess(pid);
        pid = -1;
    }

    TempDir dir;
    UserAtDisplay user;
    pid_t pid = -1;
};

}  // namespace

// The window's shape holds its middle and leaves out its corners; a plain window's
// shape is its whole rectangle.
TEST_F(WindowLooks, ShapedAndEllipseWindowsHaveAnXWindowShape) {
    // A shape picture: green (the key colour) around a 160 x 100 opaque block.
    RgbImage shape = RgbImage::Solid(200, 140, 0, 255, 0);
    for (int y = 20; y < 120; ++y)
        for (int x = 20; x < 180; ++x) shape.Set(x, y, 200, 30, 30);
    WriteFileBytes(dir / "shape.png", WritePng(shape));
    struct Case {
        std::string name, settings;
        int insideX, insideY, outsideX, outsideY;
    };
    const std::vector<Case> cases{
        {"ellipse", R"("windowTitle": "Ellipse show", "windowMode": 1, "frameStyle": 1)", 0, 0, 2, 2},
        {"shaped",
         R"("windowTitle": "Shaped show", "windowMode": 3, "shapeImage": "shape.png", "shapeColor": 65280,
            "shapeTolerance": 10)",
         25, 25, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string title = c.name == "ellipse" ? "Ellipse show" : "Shaped show";
        auto place = Start(Pack(c.name, c.settings), title);
        ASSERT_TRUE(place) << "the window did not appear";
        const auto rects = user.BoundingShape(place->window);
        ASSERT_FALSE(rects.empty());
        EXPECT_TRUE(UserAtDisplay::ShapeContains(rects, place->width / 2, place->height / 2));
        EXPECT_FALSE(UserAtDisplay::ShapeContains(rects, c.outsideX, c.outsideY));
        if (c.name == "shaped") {
            EXPECT_EQ(place->width, 200);
            EXPECT_EQ(place->height, 140);
            EXPECT_TRUE(UserAtDisplay::ShapeContains(rects, c.insideX, c.insideY));
            EXPECT_FALSE(UserAtDisplay::ShapeContains(rects, 190, 130));
        }
        End();
    }
}

// A shape picture that is all key colour leaves the window a rectangle that can be seen.
TEST_F(WindowLooks, AShapePictureOfOnlyKeyColourLeavesTheRectangle) {
    WriteFileBytes(dir / "allkey.png", WritePng(RgbImage::Solid(120, 80, 0, 255, 0)));
    auto place =
        Start(Pack("allkey", R"("windowTitle": "Key show", "windowMode": 3, "shapeImage": "allkey.png",
                                         "shapeColor": 65280, "shapeTolerance": 10)"),
              "Key show");
    ASSERT_TRUE(place) << "the window did not appear";
    const auto rects = user.BoundingShape(place->window);
    EXPECT_TRUE(UserAtDisplay::ShapeContains(rects, 0, 0));
    EXPECT_TRUE(UserAtDisplay::ShapeContains(rects, place->width - 1, place->height - 1));
}

TEST_F(WindowLooks, ASplashPictureIsShownBeforeThePlayerWindow) {
    WriteFileBytes(dir / "splash.png", WritePng(RgbImage::Solid(220, 110, 230, 20, 20)));
    const std::string projector =
        Pack("splash", R"("windowTitle": "Splash show", "showSplash": 1, "splashFile": "splash.png",
                          "splashSeconds": 2)");
    pid = Spawn({projector});
    ASSERT_GT(pid, 0);
    auto splash = user.WaitForWindowSized(220, 110, kAppearLimit);
    ASSERT_TRUE(splash) << "no splash window";
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(user.WindowShown("Splash show")) << "the player window came before the splash ended";
    const auto colour = user.PixelAt(splash->CentreX(), splash->CentreY());
    EXPECT_TRUE(Near(colour, 230, 20, 20)) << Describe(colour);
    EXPECT_TRUE(user.WaitForWindow("Splash show", kAppearLimit)) << "the player window did not follow";
}

// Place 2 (top right): the blue picture in the corner, the caption left of it.
TEST_F(WindowLooks, TheOverlayPictureAndCaptionAppearOverTheMovieAndThePictureGoes) {
    WriteFileBytes(dir / "logo.png", WritePng(RgbImage::Solid(60, 30, 20, 40, 230)));
    auto place = Start(Pack("overlay", R"("windowTitle": "Overlay show", "windowMode": 1, "frameStyle": 9,
                                          "showOverlayPicture": 1, "overlayPicture": "logo.png",
                                          "showCaption": 1, "captionText": "Hello", "overlayPosition": 2,
                                          "overlayAppearMode": 0, "overlayHideMode": 1, "overlayDuration": 3.0)"),
                       "Overlay show");
    ASSERT_TRUE(place) << "the window did not appear";
    const int right = place->x + place->width;
    auto logo = user.PixelAt(right - 30, place->y + 15);
    EXPECT_TRUE(Near(logo, 20, 40, 230)) << Describe(logo);
    // The caption's box ends 5 pixels left of the picture with its black frame; inside
    // it, right of the short text, is its white background.
    auto frame = user.PixelAt(right - 66, place->y + 10);
    EXPECT_TRUE(Near(frame, 0, 0, 0)) << Describe(frame);
    auto box = user.PixelAt(right - 68, place->y + 10);
    EXPECT_TRUE(Near(box, 255, 255, 255)) << Describe(box);
    auto movie = user.PixelAt(place->CentreX(), place->CentreY());
    EXPECT_TRUE(Near(movie, 128, 128, 128)) << Describe(movie);

    std::this_thread::sleep_for(3500ms);
    logo = user.PixelAt(right - 30, place->y + 15);
    EXPECT_TRUE(Near(logo, 128, 128, 128)) << "the picture stayed: " << Describe(logo);
}

// A 60 x 40 skin: a red frame with a yellow top band, buttons of 10 x 10 at the top
// right whose strips are four solid frames.
TEST_F(WindowLooks, ASkinnedWindowPaintsItsSkinAndItsButtonsWork) {
    RgbImage skin = RgbImage::Solid(60, 40, 200, 20, 20);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 60; ++x) skin.Set(x, y, 240, 220, 20);
    WriteFileBytes(dir / "skin.bmp", WriteBmp(skin));
    WriteFileBytes(dir / "skin_Alpha.bmp", WriteBmp(RgbImage::Solid(60, 40, 255, 255, 255)));
    RgbImage strip = RgbImage::Solid(40, 10, 20, 200, 20);
    WriteFileBytes(dir / "skin_Min.bmp", WriteBmp(strip));
    WriteFileBytes(dir / "skin_Max.bmp", WriteBmp(strip));
    WriteFileBytes(dir / "skin_Exit.bmp", WriteBmp(strip));
    const std::string skinManifest = R"(, "skin": {"main": "skin.bmp", "alpha": "skin_Alpha.bmp",
        "min": "skin_Min.bmp", "max": "skin_Max.bmp", "exit": "skin_Exit.bmp", "layout": {
        "Border": [5, 12, 55, 35], "View": [5, 12, 55, 35], "Size": [60, 40],
        "MinButton": [22, 1, 32, 11, 2, 1], "MaxButton": [34, 1, 44, 11, 2, 1],
        "ExitButton": [46, 1, 56, 11, 2, 1], "BgrColor": [0, 0, 0]}})";
    auto place = Start(Pack("skinned", R"("windowTitle": "Skinned show", "windowMode": 4, "titleBar": 1,
                                          "maximizeBox": 1, "minimizeBox": 1, "closeBox": 1)",
                            skinManifest),
                       "Skinned show");
    ASSERT_TRUE(place) << "the window did not appear";
    const int right = place->x + place->width;
    auto band = user.PixelAt(place->x + 2, place->y + 5);
    EXPECT_TRUE(Near(band, 240, 220, 20)) << Describe(band);
    auto border = user.PixelAt(place->x + 2, place->y + place->height - 2);
    EXPECT_TRUE(Near(border, 200, 20, 20)) << Describe(border);
    auto exitButton = user.PixelAt(right - 60 + 51, place->y + 6);
    EXPECT_TRUE(Near(exitButton, 20, 200, 20)) << Describe(exitButton);

    // Maximise fills the screen's work area; the close button ends the program.
    user.MoveTo(right - 60 + 39, place->y + 6);
    user.Click(UserAtDisplay::Button::Left);
    std::this_thread::sleep_for(800ms);
    auto maximised = user.WaitForWindow("Skinned show", 5s);
    ASSERT_TRUE(maximised);
    EXPECT_GT(maximised->width, place->width);
    const int maxRight = maximised->x + maximised->width;
    user.MoveTo(maxRight - 60 + 51, maximised->y + 6);
    user.Click(UserAtDisplay::Button::Left);
    auto status = WaitFor(pid, 30s);
    pid = -1;
    ASSERT_TRUE(status) << "the close button did not end the program";
    EXPECT_TRUE(WIFEXITED(*status));
}

// The transparent window mode on a grey stage with a red box in its middle: without a
// compositor the popup over the movie is black; with one the popup carries the movie,
// whose box shows while its stage is not painted.
TEST_F(WindowLooks, TheTransparentModeShowsTheMovieOnlyWhereTheDesktopComposites) {
    swfbuild::SwfBuilder swf(6, 320, 240, 12);
    swf.SetBackgroundColor({128, 128, 128, 255});
    swfbuild::ShapeBuilder box;
    box.Rect(110, 70, 100, 100, box.AddFill(swfbuild::FillStyle::Solid({230, 20, 20})));
    swf.Place(swf.DefineShape(box), 1);
    swf.ShowFrame();
    swf.ShowFrame();
    swf.Save(dir / "stay.swf");
    const std::string projector = Pack("transparent", R"("windowTitle": "Clear show", "windowMode": 2)");

    auto place = Start(projector, "Clear show");
    ASSERT_TRUE(place) << "the window did not appear";
    auto middle = user.PixelAt(place->CentreX(), place->CentreY());
    EXPECT_TRUE(Near(middle, 0, 0, 0)) << "without a compositor: " << Describe(middle);
    End();

    const unsigned long compositor = user.ClaimCompositorSelection();
    ASSERT_NE(compositor, 0u);
    place = Start(projector, "Clear show");
    ASSERT_TRUE(place) << "the window did not appear";
    middle = user.PixelAt(place->CentreX(), place->CentreY());
    EXPECT_TRUE(Near(middle, 230, 20, 20)) << "with a compositor: " << Describe(middle);
    auto corner = user.PixelAt(place->x + 10, place->y + 10);
    EXPECT_FALSE(Near(corner, 128, 128, 128)) << "the stage was painted: " << Describe(corner);
    End();
    user.DestroyPlainWindow(compositor);
}

// A bare X server has no notification area: the window hides after its start all the
// same and the program goes on running until it is ended.
TEST_F(WindowLooks, WithoutANotificationAreaATrayModeWindowHidesAndKeepsRunning) {
    const std::string projector = Pack("tray", R"("windowTitle": "Tray show", "trayMode": 1)");
    pid = Spawn({projector});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(user.WaitForWindow("Tray show", kAppearLimit)) << "the window never showed";
    bool hidden = false;
    for (int i = 0; i < 100 && !hidden; ++i) {
        hidden = !user.WindowShown("Tray show");
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(hidden) << "the window stayed on screen";
    std::this_thread::sleep_for(500ms);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended when its window hid";
}
