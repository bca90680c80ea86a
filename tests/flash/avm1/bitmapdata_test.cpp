// flash.display.BitmapData: the size limits (refused, nothing made), the pixel
// accessors with premultiplied storage, and the methods that change pixels.
#include "tests/flash/avm1/script_objects_fixture.h"

// Every test starts at version 8. The version 7 case below shows that the class makes nothing
// before that.
class BitmapDataTest : public ScriptObjectsFixture {
protected:
    void SetUp() override { SetVersion(8); }
};

// Each case builds b = new flash.display.BitmapData(width, height) and traces b.width. A number
// means the bitmap was made; undefined means it was refused. Version 8 takes sides up to 2880.
// Version 10 takes 8191 on a side, but 8191 x 8191 is 67092481 pixels, so that case is refused.
TEST_F(BitmapDataTest, SizeLimitsRefuseConstruction) {
    struct Case {
        int version;
        double width, height;
        const char* traced;
    };
    for (const auto& c : std::vector<Case>{
             {8, 2880, 2880, "2880"},
             {8, 2881, 1, "undefined"},
             {8, 1, 2881, "undefined"},
             {8, 0, 10, "undefined"},
             {7, 10, 10, "undefined"},  // the class makes nothing before version 8
             {10, 8191, 1, "8191"},
             {10, 8192, 1, "undefined"},
             {10, 8191, 8191, "undefined"},  // over 16777215 pixels
         }) {
        // SetUp sets version 8 only once per test, so each case sets its own version before it
        // builds its actions.
        SetVersion(c.version);
        A a;
        Make(a, "b", "display", "BitmapData", {c.width, c.height});
        TraceMember(a, "b", "width");
        EXPECT_EQ(RunOne(a), c.traced) << c.width << " x " << c.height << " in version " << c.version;
    }
}

// Each case writes pixel (1, 1) of a 2 x 2 bitmap filled with 0, then reads it back. getPixel32
// traces a signed 32-bit number: 0x80FFFFFF is 2164260863, and less 2^32 that is -2130706433. An
// alpha of 0 loses the colour, but an alpha of 1 keeps it: 0x01FFFFFF reads 33554431.
TEST_F(BitmapDataTest, PixelsReadBackThroughPremultipliedStorage) {
    struct Case {
        bool transparent;
        const char* setter;
        double written;
        const char* getPixel32;
    };
    for (const auto& c : std::vector<Case>{
             {true, "setPixel32", double(0x80FFFFFFu), "-2130706433"},  // 0x80FFFFFF kept
             {true, "setPixel32", double(0xAABBCCDDu), "-1430532900"},  // 0xAABBCCDC: DD rounds to DC
             {true, "setPixel32", double(0x00FFFFFFu), "0"},
             {true, "setPixel32", double(0x01FFFFFFu), "33554431"},
             {false, "setPixel32", double(0x80FFFFFFu), "-1"},  // opaque bitmaps ignore alpha
             {false, "setPixel", double(0xBBBBBBu), "-4473925"},
         }) {
        A a;
        // The arguments are width, height, transparent and the fill colour.
        Make(a, "b", "display", "BitmapData", {2.0, 2.0, c.transparent, 0.0});
        CallAndDrop(a, "b", c.setter, {1.0, 1.0, c.written});
        TraceCall(a, "b", "getPixel32", {1.0, 1.0});
        EXPECT_EQ(RunOne(a), c.getPixel32) << c.setter << " " << c.written;
    }
}

// setPixel on a transparent bitmap filled with 0x80FFFFFF replaces only the colour. getPixel32
// then gives 0x80BBBBBB, which is 2159786939 - 2^32 = -2135180357, and getPixel gives 0xBBBBBB,
// which is 12303291.
TEST_F(BitmapDataTest, SetPixelKeepsAlpha) {
    A a;
    Make(a, "b", "display", "BitmapData", {1.0, 1.0, true, double(0x80FFFFFFu)});
    CallAndDrop(a, "b", "setPixel", {0.0, 0.0, double(0xBBBBBB)});
    TraceCall(a, "b", "getPixel32", {0.0, 0.0});
    TraceCall(a, "b", "getPixel", {0.0, 0.0});
    EXPECT_EQ(Run(a), (std::vector<std::string>{"-2135180357", "12303291"}));
}

// Once disposed, width, getPixel and clone each trace -1.
TEST_F(BitmapDataTest, DisposedAnswersMinusOne) {
    A a;
    Make(a, "b", "display", "BitmapData", {4.0, 4.0});
    CallAndDrop(a, "b", "dispose", {});
    TraceMember(a, "b", "width");
    TraceCall(a, "b", "getPixel", {0.0, 0.0});
    TraceCall(a, "b", "clone", {});
    EXPECT_EQ(Run(a), (std::vector<std::string>{"-1", "-1", "-1"}));
}

TEST_F(BitmapDataTest, MethodsChangePixels) {
    // A 4 x 4 opaque white bitmap; each case runs one method and reads pixels back.
    struct Case {
        const char* name;
        void (*act)(A& a);
        std::vector<std::pair<int, int>> probes;
        std::vector<std::string> expected;
    };
    // Leaves a Rectangle in variable r for the act that follows.
    auto rect = [](A& a, double x, double y, double w, double h) {
        Make(a, "r", "geom", "Rectangle", {x, y, w, h});
    };
    // The act fields are plain function pointers, so their lambdas can capture nothing. They can
    // still name a static local, but not a local lambda like rect.
    static auto rectStatic = rect;
    const std::vector<Case> cases = {
        {"fillRect clipped to the bitmap",
         [](A& a) {
             rectStatic(a, 2, 2, 10, 10);
             // This is fillRect(r, 0xFF0000FF); the arguments go on last first, then their count
             // 2. The rectangle reaches from 2 to 12, but only pixels 2 and 3 exist. So (2, 2) and
             // (3, 3) read 255, the blue part, and (1, 1) stays white, 16777215.
             a.Push({double(0xFF0000FFu), "r"}).Action(Op::GetVariable);
             a.Push({2, "b"})
                 .Action(Op::GetVariable)
                 .Push({"fillRect"})
                 .Action(Op::CallMethod)
                 .Action(Op::Pop);
         },
         {{1, 1}, {2, 2}, {3, 3}},
         {"16777215", "255", "255"}},
        {"floodFill stops at other colours",
         [](A& a) {
             // Black pixels at (1, 0), (1, 1) and (0, 1) wall in (0, 0). The fill from (3, 3)
             // therefore reaches (2, 0) but not (0, 0). Its colour 0xFF00FF00 reads 65280 through
             // getPixel.
             CallAndDrop(a, "b", "setPixel", {1.0, 0.0, 0.0});
             CallAndDrop(a, "b", "setPixel", {1.0, 1.0, 0.0});
             CallAndDrop(a, "b", "setPixel", {0.0, 1.0, 0.0});
             CallAndDrop(a, "b", "floodFill", {3.0, 3.0, double(0xFF00FF00u)});
         },
         {{0, 0}, {3, 3}, {2, 0}},
         {"16777215", "65280", "65280"}},
        {"scroll moves pixels and keeps the uncovered ones",
         [](A& a) {
             CallAndDrop(a, "b", "setPixel", {0.0, 0.0, 1.0});
             // The pixel of colour 1 at (0, 0) moves 2 right and 1 down to (2, 1). Nothing moved
             // covers (0, 0), so it keeps its 1.
             CallAndDrop(a, "b", "scroll", {2.0, 1.0});
         },
         {{2, 1}, {0, 0}},
         {"1", "1"}},
        {"threshold counts and colours what passes",
         [](A& a) {
             CallAndDrop(a, "b", "setPixel", {0.0, 0.0, 5.0});
             rectStatic(a, 0, 0, 4, 4);
             Make(a, "p", "geom", "Point", {0.0, 0.0});
             // "n" goes first so that SetVariable stores threshold's answer in it. The arguments
             // are b, r, p, "<", 0xFF000010 and 0xFF0000FF. Pixel (0, 0), 0xFF000005, is below the
             // threshold and becomes 255. The white pixels are not, so the traced count is 1.
             a.Push({"n"});
             a.Push({double(0xFF0000FFu), double(0xFF000010u), "<", "p"}).Action(Op::GetVariable);
             a.Push({"r"}).Action(Op::GetVariable).Push({"b"}).Action(Op::GetVariable);
             a.Push({6, "b"}).Action(Op::GetVariable).Push({"threshold"}).Action(Op::CallMethod);
             a.Action(Op::SetVariable);
             a.Push({"n"}).Action(Op::GetVariable).Action(Op::Trace);
         },
         {{0, 0}, {1, 0}},
         {"1", "255", "16777215"}},
        {"noise with one seed twice gives the same pixels",
         [](A& a) {
             CallAndDrop(a, "b", "noise", {42.0});
             // "first" waits under getPixel's answer so that SetVariable can store that answer in
             // it.
             a.Push({"first"});
             Call(a, "b", "getPixel", {3.0, 2.0});
             a.Action(Op::SetVariable);
             CallAndDrop(a, "b", "noise", {42.0});
             a.Push({"first"}).Action(Op::GetVariable);
             Call(a, "b", "getPixel", {3.0, 2.0});
             // Equals2 compares the pixel after the second noise(42) with the one saved after the
             // first.
             a.Action(Op::Equals2).Action(Op::Trace);
         },
         {},
         {"true"}},
    };
    for (const Case& c : cases) {
        A a;
        // Each case gets a new 4 x 4 opaque bitmap with no fill given, which reads white.
        Make(a, "b", "display", "BitmapData", {4.0, 4.0, false});
        c.act(a);
        // Probe traces follow any trace the act made itself, in the order of expected.
        for (auto [x, y] : c.probes) TraceCall(a, "b", "getPixel", {double(x), double(y)});
        EXPECT_EQ(Run(a), c.expected) << c.name;
    }
}

// This is b.copyPixels(b, (0,0,2,1), point (1,0)) on the pixels [7, 0, 0]. The copy reads pixels 0
// and 1 as they were before any write, which gives [7, 7, 0]. Writing each pixel before reading
// the next would carry the 7 on into pixel 2.
TEST_F(BitmapDataTest, CopyPixelsOntoItselfReadsWhatWasThere) {
    A a;
    Make(a, "b", "display", "BitmapData", {3.0, 1.0, false, 0.0});
    CallAndDrop(a, "b", "setPixel", {0.0, 0.0, 7.0});
    Make(a, "r", "geom", "Rectangle", {0.0, 0.0, 2.0, 1.0});
    Make(a, "p", "geom", "Point", {1.0, 0.0});
    // Pushes p, r and then b as the source, then the count 3 and b as the target.
    a.Push({"p"}).Action(Op::GetVariable).Push({"r"}).Action(Op::GetVariable).Push({"b"});
    a.Action(Op::GetVariable).Push({3, "b"}).Action(Op::GetVariable).Push({"copyPixels"});
    a.Action(Op::CallMethod).Action(Op::Pop);
    for (int x = 0; x < 3; ++x) TraceCall(a, "b", "getPixel", {double(x), 0.0});
    EXPECT_EQ(Run(a), (std::vector<std::string>{"7", "7", "0"}));
}

// A destination point whose coordinates are no numbers puts the copy at the origin.
TEST_F(BitmapDataTest, CopyPixelsToAPointWithoutNumbersCopiesToTheOrigin) {
    A a;
    Make(a, "s", "display", "BitmapData", {1.0, 1.0, false, 7.0});
    Make(a, "b", "display", "BitmapData", {2.0, 1.0, false, 0.0});
    Make(a, "r", "geom", "Rectangle", {0.0, 0.0, 1.0, 1.0});
    Make(a, "p", "geom", "Point", {0.0, 0.0});
    // SetMember on the Point object stores the text "left" in p.x.
    a.Push({"p"}).Action(Op::GetVariable).Push({"x", "left"}).Action(Op::SetMember);  // x is no number
    // This is b.copyPixels(s, r, p). s is 1 x 1 filled with 7; its pixel lands at x 0 and leaves x
    // 1 at 0.
    a.Push({"p"}).Action(Op::GetVariable).Push({"r"}).Action(Op::GetVariable).Push({"s"});
    a.Action(Op::GetVariable).Push({3, "b"}).Action(Op::GetVariable).Push({"copyPixels"});
    a.Action(Op::CallMethod).Action(Op::Pop);
    for (int x = 0; x < 2; ++x) TraceCall(a, "b", "getPixel", {double(x), 0.0});
    EXPECT_EQ(Run(a), (std::vector<std::string>{"7", "0"}));
}

// Reading b.rectangle calls whatever flash.geom.Rectangle holds at that moment. The class as
// installed gives (x=0, y=0, w=3, h=2), a Point class gives a Point, and a number gives -1.
TEST_F(BitmapDataTest, RectangleIsMadeByTheRectangleClassOfTheMoment) {
    struct Case {
        const char* name;
        void (*replace)(A& a);
        const char* traced;
    };
    for (const auto& c : std::vector<Case>{
             {"the class as installed", [](A&) {}, "(x=0, y=0, w=3, h=2)"},
             {"replaced by Point",
              [](A& a) {
                  // Sets flash.geom.Rectangle to flash.geom.Point: the geom object, then the name,
                  // then the value for SetMember.
                  a.Push({"flash"}).Action(Op::GetVariable).Push({"geom"}).Action(Op::GetMember);
                  a.Push({"Rectangle"});
                  PushClass(a, "geom", "Point");
                  a.Action(Op::SetMember);
              },
              "(x=0, y=0)"},
             {"replaced by a number",
              [](A& a) {
                  a.Push({"flash"}).Action(Op::GetVariable).Push({"geom"}).Action(Op::GetMember);
                  a.Push({"Rectangle", 42.0}).Action(Op::SetMember);
              },
              "-1"},
         }) {
        A a;
        Make(a, "b", "display", "BitmapData", {3.0, 2.0});
        c.replace(a);
        TraceMember(a, "b", "rectangle");
        EXPECT_EQ(RunOne(a), c.traced) << c.name;
    }
}

TEST_F(BitmapDataTest, ThresholdWithoutAPointWorksAtTheOrigin) {
    A a;
    // b is transparent and filled with 0; s is filled with 0xFFFFFFFF.
    Make(a, "b", "display", "BitmapData", {2.0, 1.0, true, 0.0});
    Make(a, "s", "display", "BitmapData", {2.0, 1.0, true, double(0xFFFFFFFFu)});
    // b.threshold(s, s.rectangle, undefined, "!=", 0, 0xFF00FF00, 0xFFFFFFFF, true)
    a.Push({true, double(0xFFFFFFFFu), double(0xFF00FF00u), 0.0, "!=", A::Undefined{}});
    a.Push({"s"}).Action(Op::GetVariable).Push({"rectangle"}).Action(Op::GetMember);
    a.Push({"s"}).Action(Op::GetVariable);
    // Both pixels of s differ from 0, so the count is 2. b's pixel (1, 0) gets 0xFF00FF00, which
    // reads 4278255360 - 2^32 = -16711936.
    a.Push({8, "b"}).Action(Op::GetVariable).Push({"threshold"}).Action(Op::CallMethod).Action(Op::Trace);
    TraceCall(a, "b", "getPixel32", {1.0, 0.0});
    EXPECT_EQ(Run(a), (std::vector<std::string>{"2", "-16711936"}));
}
