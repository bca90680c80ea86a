#include <gtest/gtest.h>

#include "tests/flash/engine_test_support.h"

using swfbuild::FillStyle;
using swfbuild::Matrix;
using swfbuild::PlaceObject;
using swfbuild::ShapeBuilder;

namespace {

uint16_t Rect(swfbuild::SwfBuilder& swf, double x, double y, double w, double h, swfbuild::Rgba colour) {
    ShapeBuilder shape;
    shape.Rect(x, y, w, h, shape.AddFill(FillStyle::Solid(colour)));
    return swf.DefineShape(shape);
}

// A 100 x 100 stage with a button whose hit area is (20,20)-(60,60); up is red,
// over green, down blue. Its actions trace what happened.
std::string ButtonMovie() {
    swfbuild::SwfBuilder swf(6, 100, 100, 12);
    uint16_t up = Rect(swf, 20, 20, 40, 40, {255, 0, 0});
    uint16_t over = Rect(swf, 20, 20, 40, 40, {0, 255, 0});
    uint16_t down = Rect(swf, 20, 20, 40, 40, {0, 0, 255});
    uint16_t hit = Rect(swf, 20, 20, 40, 40, {0, 0, 0});
    std::vector<swfbuild::ButtonRecord> records{
        {swfbuild::kUp, up, 1, {}, {}},
        {swfbuild::kOver, over, 1, {}, {}},
        {swfbuild::kDown, down, 1, {}, {}},
        {swfbuild::kHit, hit, 1, {}, {}},
    };
    std::vector<swfbuild::ButtonAction> actions{
        {swfbuild::kIdleToOverUp, TraceAction("rollOver")},
        {swfbuild::kOverUpToIdle, TraceAction("rollOut")},
        {swfbuild::kOverUpToOverDown, TraceAction("press")},
        {swfbuild::kOverDownToOverUp, TraceAction("release")},
        {swfbuild::kOutDownToIdle, TraceAction("releaseOutside")},
        {swfbuild::KeyPressCondition('a'), TraceAction("key a")},
        {swfbuild::KeyPressCondition(13), TraceAction("key enter")},
    };
    swf.Place(swf.DefineButton2(records, actions), 1);
    swf.ShowFrame();
    return swf.Bytes();
}

Pixel Centre(flash::MoviePlayer& player) {
    Canvas c(100, 100);
    player.Render(c.Target());
    return c.At(40, 40);
}

}  // namespace

TEST(Input, ButtonStatesFollowThePointer) {
    flash::MoviePlayer player;
    Recorder rec;
    rec.Attach(player);
    ASSERT_TRUE(player.LoadMovieBytes(ButtonMovie()));
    player.SetViewportSize(100, 100);
    EXPECT_TRUE(Near(Centre(player), 255, 0, 0));
    EXPECT_FALSE(player.PointerOverButton());

    player.MouseMove(40, 40);
    EXPECT_TRUE(player.PointerOverButton());
    EXPECT_TRUE(Near(Centre(player), 0, 255, 0));
    player.MouseDown(40, 40);
    EXPECT_TRUE(Near(Centre(player), 0, 0, 255));
    player.MouseUp(40, 40);
    EXPECT_TRUE(Near(Centre(player), 0, 255, 0));
    player.MouseMove(90, 90);
    EXPECT_TRUE(Near(Centre(player), 255, 0, 0));
    EXPECT_FALSE(player.PointerOverButton());
    EXPECT_EQ(rec.traces, (std::vector<std::string>{"rollOver", "press", "release", "rollOut"}));
}

TEST(Input, ReleasingOutsideIsNotARelease) {
    flash::MoviePlayer player;
    Recorder rec;
    rec.Attach(player);
    ASSERT_TRUE(player.LoadMovieBytes(ButtonMovie()));
    player.SetViewportSize(100, 100);
    player.MouseMove(40, 40);
    player.MouseDown(40, 40);
    player.MouseMove(90, 90);
    player.MouseUp(90, 90);
    EXPECT_EQ(rec.traces, (std::vector<std::string>{"rollOver", "press", "releaseOutside"}));
}

TEST(Input, HitTestUsesTheViewportFitting) {
    flash::MoviePlayer player;
    Recorder rec;
    rec.Attach(player);
    ASSERT_TRUE(player.LoadMovieBytes(ButtonMovie()));
    player.SetViewportSize(200, 200);  // stage scaled by 2: hit area is (40,40)-(120,120)
    player.MouseMove(30, 30);
    EXPECT_FALSE(player.PointerOverButton());
    player.MouseMove(110, 110);
    EXPECT_TRUE(player.PointerOverButton());
}

TEST(Input, KeyPressesReachButtonKeyConditions) {
    flash::MoviePlayer player;
    Recorder rec;
    rec.Attach(player);
    ASSERT_TRUE(player.LoadMovieBytes(ButtonMovie()));
    player.KeyDown(65, 'a');
    player.KeyUp(65, 'a');
    player.KeyDown(13, 13);
    player.KeyDown(66, 'b');
    EXPECT_EQ(rec.traces, (std::vector<std::string>{"key a", "key enter"}));
}

TEST(Input, ClipEventActionsTakeTheMouse) {
    swfbuild::SwfBuilder swf(6, 100, 100, 12);
    uint16_t box = Rect(swf, 0, 0, 20, 20, {255, 0, 0});
    auto sprite = swf.Sprite();
    sprite.Place(box, 1);
    sprite.ShowFrame();
    PlaceObject place;
    place.character = swf.DefineSprite(sprite);
    place.matrix = Matrix::Translate(50, 50);
    place.clipActions = {{swfbuild::kClipPress, 0, TraceAction("clip press")},
                         {swfbuild::kClipMouseDown, 0, TraceAction("mouse down")},
                         {swfbuild::kClipLoad, 0, TraceAction("load")}};
    swf.Place(place);
    swf.ShowFrame();
    flash::MoviePlayer player;
    Recorder rec;
    rec.Attach(player);
    ASSERT_TRUE(player.LoadMovieBytes(swf.Bytes()));
    player.SetViewportSize(100, 100);
    player.MouseDown(5, 5);  // outside: only the broadcast mouse event
    player.MouseUp(5, 5);
    player.MouseMove(60, 60);
    player.MouseDown(60, 60);
    EXPECT_EQ(rec.traces, (std::vector<std::string>{"load", "mouse down", "mouse down", "clip press"}));
}

TEST(Input, ASpriteCanBeAButtonsHitArea) {
    swfbuild::SwfBuilder swf(6, 100, 100, 12);
    uint16_t box = Rect(swf, 0, 0, 20, 20, {255, 0, 0});
    auto sprite = swf.Sprite();
    sprite.Place(box, 1, Matrix::Translate(60, 60));
    sprite.ShowFrame();
    uint16_t hitClip = swf.DefineSprite(sprite);
    std::vector<swfbuild::ButtonRecord> records{{swfbuild::kUp, box, 1, {}, {}}, {swfbuild::kHit, hitClip, 2, {}, {}}};
    swf.Place(swf.DefineButton2(records, {{swfbuild::kOverUpToOverDown, TraceAction("press")}}), 1);
    swf.ShowFrame();
    flash::MoviePlayer player;
    Recorder rec;
    rec.Attach(player);
    ASSERT_TRUE(player.LoadMovieBytes(swf.Bytes()));
    player.SetViewportSize(100, 100);
    player.MouseMove(10, 10);  // over the visible box, which is not the hit area
    EXPECT_FALSE(player.PointerOverButton());
    player.MouseMove(70, 70);
    EXPECT_TRUE(player.PointerOverButton());
    player.MouseDown(70, 70);
    EXPECT_EQ(rec.traces, std::vector<std::string>{"press"});
}
