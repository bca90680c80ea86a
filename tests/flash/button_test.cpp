// Buttons react to the mouse: the state shown follows the pointer and the button,
// the hit area decides what counts as over, and actions run on their conditions.
#include <gtest/gtest.h>

#include "tests/flash/movie_under_test.h"
#include "builders/action_assembler.h"

using namespace swfbuild;

namespace {

// Assembles an action list that only traces `text`, so each test can check which button actions
// ran, and in what order, through `movie.Traces()`.
ActionBytes TraceBytes(const std::string& text) {
    ActionAssembler a;
    a.Trace(text);
    return a.Bytes();
}

// A 100 x 100 stage with a button whose up, over and down states are red, green and
// blue squares at 30..70; its hit area is the same square.
SwfBuilder ButtonMovie(int buttonVersion) {
    SwfBuilder swf(6, 100, 100, 12);
    swf.SetBackgroundColor({255, 255, 255});
    uint16_t up = DefineSquare(swf, 0, 0, 40, {255, 0, 0});
    uint16_t over = DefineSquare(swf, 0, 0, 40, {0, 255, 0});
    uint16_t down = DefineSquare(swf, 0, 0, 40, {0, 0, 255});
    // Every record moves its 40-wide square to (30, 30), so each state covers 30..70 and the stage
    // centre (50, 50) lies inside. The hit record reuses the up square, so the area that counts as
    // over matches the drawn one.
    std::vector<ButtonRecord> records{
        {kUp, up, 1, Matrix::Translate(30, 30), {}},
        {kOver, over, 1, Matrix::Translate(30, 30), {}},
        {kDown, down, 1, Matrix::Translate(30, 30), {}},
        {kHit, up, 1, Matrix::Translate(30, 30), {}},
    };
    uint16_t button;
    // The first form gets one action list, which runs only on release. The second form binds a
    // separate trace to each listed state transition.
    if (buttonVersion == 1) {
        button = swf.DefineButton(records, TraceBytes("release"));
    } else {
        button = swf.DefineButton2(records, {{kOverUpToOverDown, TraceBytes("press")},
                                             {kOverDownToOverUp, TraceBytes("release")},
                                             {kIdleToOverUp, TraceBytes("rollOver")},
                                             {kOverUpToIdle, TraceBytes("rollOut")}});
    }
    swf.Place(button, 1);
    ActionAssembler stop;
    stop.Action(ActionAssembler::Op::Stop);
    swf.DoAction(stop.Bytes());
    swf.ShowFrame();
    return swf;
}

// Samples (50, 50) of a fresh 100 x 100 render. That point is inside the square, so its colour
// shows which state is drawn: red is up, green is over, blue is down.
Pixel Centre(MovieHarness& movie) { return movie.Render(100, 100).At(50, 50); }

}  // namespace

TEST(MovieButtons, ShowTheStateThatFollowsThePointer) {
    MovieHarness movie;
    ASSERT_TRUE(movie.Load(ButtonMovie(2)));
    auto& player = movie.Player();
    EXPECT_TRUE(Near(Centre(movie), 255, 0, 0)) << "up: " << Centre(movie);
    EXPECT_FALSE(player.PointerOverButton());

    player.MouseMove(50, 50);
    EXPECT_TRUE(player.PointerOverButton());
    EXPECT_TRUE(Near(Centre(movie), 0, 255, 0)) << "over: " << Centre(movie);

    player.MouseDown(50, 50);
    EXPECT_TRUE(Near(Centre(movie), 0, 0, 255)) << "down: " << Centre(movie);

    player.MouseUp(50, 50);
    EXPECT_TRUE(Near(Centre(movie), 0, 255, 0)) << "over after release: " << Centre(movie);

    player.MouseMove(10, 10);
    EXPECT_FALSE(player.PointerOverButton());
    EXPECT_TRUE(Near(Centre(movie), 255, 0, 0)) << "up after leaving: " << Centre(movie);
    // Each trace marks one transition: idle to over-up gives rollOver, over-up to over-down gives
    // press, the reverse gives release, and over-up to idle gives rollOut.
    EXPECT_EQ(movie.Traces(), (std::vector<std::string>{"rollOver", "press", "release", "rollOut"}));
}

TEST(MovieButtons, ReleaseOutsideTheHitAreaIsNoClick) {
    MovieHarness movie;
    ASSERT_TRUE(movie.Load(ButtonMovie(2)));
    auto& player = movie.Player();
    player.MouseMove(50, 50);
    player.MouseDown(50, 50);
    // (90, 90) is outside the 30..70 hit square while the button is held. No action is bound to
    // leaving while pressed or to releasing there, so only rollOver and press are traced.
    player.MouseMove(90, 90);
    player.MouseUp(90, 90);
    EXPECT_EQ(movie.Traces(), (std::vector<std::string>{"rollOver", "press"}));
}

TEST(MovieButtons, FirstButtonFormRunsItsActionsOnRelease) {
    MovieHarness movie;
    ASSERT_TRUE(movie.Load(ButtonMovie(1)));
    auto& player = movie.Player();
    player.MouseDown(10, 10);  // outside: nothing
    player.MouseUp(10, 10);
    player.MouseMove(50, 50);
    player.MouseDown(50, 50);
    // Pressing inside traces nothing, because the first form's only actions run on release.
    EXPECT_TRUE(movie.Traces().empty());
    player.MouseUp(50, 50);
    EXPECT_EQ(movie.Traces(), std::vector<std::string>{"release"});
}

TEST(MovieButtons, InputFollowsTheStageScaling) {
    MovieHarness movie;
    ASSERT_TRUE(movie.Load(ButtonMovie(2)));
    auto& player = movie.Player();
    // A 200 x 200 viewport over the 100 x 100 stage scales it by 2, so pointer coordinates are
    // halved before the hit test.
    player.SetViewportSize(200, 200);
    player.MouseMove(50, 50);  // stage (25, 25): outside the button
    EXPECT_FALSE(player.PointerOverButton());
    player.MouseMove(100, 100);  // stage (50, 50)
    EXPECT_TRUE(player.PointerOverButton());
}
