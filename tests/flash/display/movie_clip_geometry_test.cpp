// A clip's geometry as scripts see it: scale and rotation kept as scripts set them,
// sizes set through the bounds, bounds of clips that draw nothing, and depths.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/flash/movie_under_test.h"

using P = flash::avm1::PropertyIndex;

namespace {

// The root holds a sprite at depth 1 (translated to 10, 10) that draws a 20 x 10
// pixel box, and an empty sprite at depth 2.
struct Stage {
    MovieUnderTest movie;
    flash::MovieClip* box = nullptr;
    flash::MovieClip* empty = nullptr;

    Stage() {
        swfbuild::SwfBuilder swf(8, 100, 100, 12);
        uint16_t rect = DefineRect(swf, 0, 0, 20, 10, {255, 0, 0});
        auto boxSprite = swf.Sprite();
        boxSprite.Place(rect, 1);
        boxSprite.ShowFrame();
        swf.Place(swf.DefineSprite(boxSprite), 1, swfbuild::Matrix::Translate(10, 10));
        auto emptySprite = swf.Sprite();
        emptySprite.ShowFrame();
        swf.Place(swf.DefineSprite(emptySprite), 2);
        swf.ShowFrame();
        EXPECT_TRUE(movie.Load(swf));
        box = dynamic_cast<flash::MovieClip*>(movie.Root().ChildAt(1));
        empty = dynamic_cast<flash::MovieClip*>(movie.Root().ChildAt(2));
    }
};

}  // namespace

TEST(MovieClipGeometry, ScaleAndRotationReadBackAsSet) {
    struct Case {
        P index;
        double set;
        double got;
    };
    for (const auto& c : std::vector<Case>{
             {P::Rotation, -80, -80},  // not -79.9999... from the matrix
             {P::Rotation, 190, -170},
             {P::Rotation, -540, -180},
             {P::XScale, -42, -42},
             {P::YScale, 3.1415926535, 3.1415926535},
             {P::XScale, 1e6, 1e6},
         }) {
        Stage s;
        ASSERT_TRUE(s.box);
        s.box->SetProperty(P::Rotation, 30);
        s.box->SetProperty(c.index, c.set);
        EXPECT_EQ(s.box->GetProperty(c.index), c.got) << int(c.index) << " " << c.set;
    }
}

TEST(MovieClipGeometry, SizeSetThroughBounds) {
    Stage s;
    ASSERT_TRUE(s.box && s.empty);
    EXPECT_EQ(s.box->GetProperty(P::Width), 20);
    s.box->SetProperty(P::Width, 50);
    EXPECT_EQ(s.box->GetProperty(P::XScale), 250);
    EXPECT_EQ(s.box->GetProperty(P::Width), 50);
    s.box->SetProperty(P::XScale, 0);
    s.box->SetProperty(P::Width, 40);  // found from the unscaled bounds, not from 0
    EXPECT_EQ(s.box->GetProperty(P::XScale), 200);
    // A clip that draws nothing takes a scale of 0.
    s.empty->SetProperty(P::Height, 100);
    EXPECT_EQ(s.empty->GetProperty(P::YScale), 0);
    EXPECT_EQ(s.empty->GetProperty(P::Height), 0);
}

TEST(MovieClipGeometry, BoundsAndDepths) {
    Stage s;
    ASSERT_TRUE(s.box && s.empty);
    // The root's bounds leave out the clip that draws nothing.
    flash::avm1::ClipRect r = s.movie.Root().Bounds(true);
    ASSERT_FALSE(r.empty);
    EXPECT_EQ(r.xMin, 200);
    EXPECT_EQ(r.xMax, 600);
    EXPECT_EQ(r.yMax, 400);
    EXPECT_TRUE(s.empty->Bounds(true).empty);

    struct Case {
        int depth;
        flash::avm1::DisplayHandle* found;
    };
    const int timelineDepth = 1 - flash::kScriptDepthOffset;
    for (const auto& c : std::vector<Case>{{timelineDepth, s.box},
                                           {timelineDepth + 1, s.empty},
                                           {timelineDepth + 2, nullptr},
                                           {0, nullptr}}) {
        EXPECT_EQ(s.movie.Root().InstanceAtDepth(c.depth), c.found) << c.depth;
    }
    // Below the script range the next depth is 0.
    EXPECT_EQ(s.movie.Root().NextHighestDepth(), 0);
    ASSERT_TRUE(s.movie.Root().CreateEmptyMovieClip("made", 7));
    EXPECT_EQ(s.movie.Root().NextHighestDepth(), 8);
    // A shape at the depth answers for the clip that holds it.
    EXPECT_EQ(s.box->InstanceAtDepth(timelineDepth), s.box);
}

namespace {

using Op = ActionAssembler::Op;

// A movie whose root holds the box sprite, named "box", at (10, 10); the script runs
// on the first frame and its traces are returned.
std::vector<std::string> TracesWithBox(const ActionAssembler& script, int version = 8) {
    swfbuild::SwfBuilder swf(version, 100, 100, 12);
    uint16_t rect = DefineRect(swf, 0, 0, 20, 10, {255, 0, 0});
    auto boxSprite = swf.Sprite();
    boxSprite.Place(rect, 1);
    boxSprite.ShowFrame();
    swfbuild::PlaceObject place;
    place.depth = 1;
    place.character = swf.DefineSprite(boxSprite);
    place.matrix = swfbuild::Matrix::Translate(10, 10);
    place.name = "box";
    swf.Place(place);
    swf.DoAction(script.Bytes());
    swf.ShowFrame();
    MovieUnderTest movie;
    EXPECT_TRUE(movie.Load(swf));
    return movie.Traces();
}

// trace(object.method(args...)), the arguments pushed last to first.
void TraceCall(ActionAssembler& a, const std::string& object, const std::string& method,
               std::vector<ActionAssembler::PushValue> args) {
    std::vector<ActionAssembler::PushValue> pushed(args.rbegin(), args.rend());
    pushed.push_back(static_cast<int32_t>(args.size()));
    pushed.push_back(object);
    a.Push(pushed).Action(Op::GetVariable).Push({method}).Action(Op::CallMethod).Action(Op::Trace);
}

}  // namespace

TEST(MovieClipGeometry, ColorObjectsSetTheClipsTransform) {
    struct Case {
        const char* name;
        std::function<void(ActionAssembler&)> script;
        std::vector<std::string> traces;
    };
    auto makeColor = [](ActionAssembler& a, ActionAssembler::PushValue target) {
        a.Push({"c", target, 1, "Color"}).Action(Op::NewObject).Action(Op::SetVariable);
    };
    const std::vector<Case> cases = {
        {"setRGB replaces the colour, getRGB reads the offsets",
         [&](ActionAssembler& a) {
             makeColor(a, "box");
             TraceCall(a, "c", "setRGB", {0x14283C});
             TraceCall(a, "c", "getRGB", {});
             a.Push({"box"}).Action(Op::GetVariable).Push({"_alpha"}).Action(Op::GetMember).Action(Op::Trace);
         },
         {"undefined", "1321020", "100"}},
        {"negative offsets make a negative number",
         [&](ActionAssembler& a) {
             makeColor(a, "box");
             a.Push({"gb", -1, 1})
                 .Action(Op::InitObject)
                 .Push({"t"})
                 .Action(Op::StackSwap)
                 .Action(Op::SetVariable);
             a.Push({"t"})
                 .Action(Op::GetVariable)
                 .Push({1, "c"})
                 .Action(Op::GetVariable)
                 .Push({"setTransform"});
             a.Action(Op::CallMethod).Action(Op::Pop);
             TraceCall(a, "c", "getRGB", {});
         },
         {"-256"}},
        {"no clip, or an empty path, gives undefined",
         [&](ActionAssembler& a) {
             makeColor(a, "");
             TraceCall(a, "c", "setRGB", {0x333333});
             TraceCall(a, "c", "getRGB", {});
             TraceCall(a, "c", "getTransform", {});
         },
         {"undefined", "undefined", "undefined"}},
        {"a target that is no clip is converted to a path on every call",
         [&](ActionAssembler& a) {
             // o = {}; o.toString = function() { calls += "."; return "box"; }
             ActionAssembler body;
             body.Push({"calls", "calls"}).Action(Op::GetVariable).Push({"."}).Action(Op::Add2);
             body.Action(Op::SetVariable).Push({"box"}).Action(Op::Return);
             a.Push({"calls", ""}).Action(Op::SetVariable);
             a.Push({"o", 0}).Action(Op::InitObject).Action(Op::SetVariable);
             a.Push({"o"}).Action(Op::GetVariable).Push({"toString"}).DefineFunction("", {}, body);
             a.Action(Op::SetMember);
             a.Push({"c", "o"}).Action(Op::GetVariable).Push({1, "Color"}).Action(Op::NewObject);
             a.Action(Op::SetVariable);
             a.Push({"calls"}).Action(Op::GetVariable).Action(Op::Trace);
             TraceCall(a, "c", "setRGB", {0x010203});
             TraceCall(a, "c", "getRGB", {});
             a.Push({"calls"}).Action(Op::GetVariable).Action(Op::Trace);
         },
         {"", "undefined", "66051", ".."}},
        {"alpha is kept in 1/256 steps",
         [&](ActionAssembler& a) {
             a.Push({"box"}).Action(Op::GetVariable).Push({"_alpha", 60}).Action(Op::SetMember);
             a.Push({"box"}).Action(Op::GetVariable).Push({"_alpha"}).Action(Op::GetMember).Action(Op::Trace);
             makeColor(a, "box");
             TraceCall(a, "c", "getTransform", {});
             a.Push({"t", 0, "c"}).Action(Op::GetVariable).Push({"getTransform"}).Action(Op::CallMethod);
             a.Action(Op::SetVariable);
             a.Push({"t"}).Action(Op::GetVariable).Push({"aa"}).Action(Op::GetMember).Action(Op::Trace);
         },
         {"59.765625", "[object Object]", "59.765625"}},
    };
    for (const Case& c : cases) {
        ActionAssembler a;
        c.script(a);
        EXPECT_EQ(TracesWithBox(a), c.traces) << c.name;
    }
}

TEST(MovieClipGeometry, ScriptsConvertPointsAndReadBounds) {
    ActionAssembler a;
    // p = {x: 1, y: 2}; box.localToGlobal(p); trace(p.x); trace(p.y)
    auto point = [&](ActionAssembler::PushValue x, ActionAssembler::PushValue y) {
        a.Push({"p", "x", x, "y", y, 2}).Action(Op::InitObject).Action(Op::SetVariable);
    };
    auto convert = [&](const char* method) {
        a.Push({"p"}).Action(Op::GetVariable).Push({1, "box"}).Action(Op::GetVariable).Push({method});
        a.Action(Op::CallMethod).Action(Op::Pop);
        for (const char* field : {"x", "y"})
            a.Push({"p"}).Action(Op::GetVariable).Push({field}).Action(Op::GetMember).Action(Op::Trace);
    };
    point(1, 2);
    convert("localToGlobal");
    convert("globalToLocal");
    point("1", 2);  // not both numbers: left alone
    convert("localToGlobal");
    // p = {__proto__: {x: 1, y: 2}}: values only its prototype holds are left alone too
    point(1, 2);
    a.Push({"p", "__proto__", "p"}).Action(Op::GetVariable).Push({1}).Action(Op::InitObject);
    a.Action(Op::SetVariable);
    convert("localToGlobal");
    // b = box.getBounds(_root); trace(b.xMin); trace(b.yMax)
    a.Push({"b", "_root", 1, "box"}).Action(Op::GetVariable).Push({"getBounds"}).Action(Op::CallMethod);
    a.Action(Op::SetVariable);
    for (const char* field : {"xMin", "yMax"})
        a.Push({"b"}).Action(Op::GetVariable).Push({field}).Action(Op::GetMember).Action(Op::Trace);
    EXPECT_EQ(TracesWithBox(a),
              (std::vector<std::string>{"11", "12", "1", "2", "1", "2", "1", "2", "10", "20"}));
}

// hitTest(target) takes a clip or a path; an empty path names no clip.
TEST(MovieClipGeometry, HitTestOfAnotherClipByPath) {
    ActionAssembler a;
    TraceCall(a, "box", "hitTest", {"_root"});
    TraceCall(a, "box", "hitTest", {"/"});
    TraceCall(a, "box", "hitTest", {"box"});
    TraceCall(a, "box", "hitTest", {""});
    TraceCall(a, "box", "hitTest", {"nothing"});
    EXPECT_EQ(TracesWithBox(a), (std::vector<std::string>{"true", "true", "false", "false", "false"}));
}

// A clip that draws nothing answers 0x7ffffff twips for every edge in its own space;
// in another clip's space that corner has gone through single precision, in movies of
// version 8 on.
TEST(MovieClipGeometry, EmptyClipBoundsInOwnAndOtherSpace) {
    struct Case {
        int version;
        const char* space;  // the clip named as getBounds' argument, or none
        std::string edge;
    } cases[] = {{8, nullptr, "6710886.35"},
                 {8, "e", "6710886.35"},
                 {8, "_root", "6710886.4"},
                 {7, "_root", "6710886.35"}};
    for (const Case& c : cases) {
        ActionAssembler a;
        // createEmptyMovieClip("e", 5); b = e.getBounds(space); trace(b.xMin); trace(b.yMax)
        a.Push({5, "e", 2, "createEmptyMovieClip"}).Action(Op::CallFunction).Action(Op::Pop);
        a.Push({"b"});
        if (c.space) a.Push({c.space}).Action(Op::GetVariable);
        a.Push({c.space ? 1 : 0, "e"}).Action(Op::GetVariable).Push({"getBounds"});
        a.Action(Op::CallMethod).Action(Op::SetVariable);
        for (const char* field : {"xMin", "yMax"})
            a.Push({"b"}).Action(Op::GetVariable).Push({field}).Action(Op::GetMember).Action(Op::Trace);
        EXPECT_EQ(TracesWithBox(a, c.version), (std::vector<std::string>{c.edge, c.edge}))
            << c.version << " " << (c.space ? c.space : "none");
    }
}

// A clip that masks layers of its timeline stops masking them when a script masks it
// or masks another clip with it; a clip it masks keeps it when a script gives it again.
TEST(MovieClipGeometry, ScriptMasksEndTimelineMasks) {
    swfbuild::SwfBuilder swf(8, 100, 100, 12);
    uint16_t rect = DefineRect(swf, 0, 0, 20, 10, {255, 0, 0});
    auto sprite = swf.Sprite();
    sprite.Place(rect, 1);
    sprite.ShowFrame();
    uint16_t id = swf.DefineSprite(sprite);
    for (int depth : {1, 4}) {
        swfbuild::PlaceObject mask;
        mask.depth = depth;
        mask.character = id;
        mask.clipDepth = depth + 1;
        swf.Place(mask);
        swf.Place(id, depth + 1);
    }
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    auto clipAt = [&](int depth) { return dynamic_cast<flash::MovieClip*>(movie.Root().ChildAt(depth)); };
    auto *firstMask = clipAt(1), *firstMaskee = clipAt(2), *secondMask = clipAt(4), *secondMaskee = clipAt(5);
    ASSERT_TRUE(firstMask && firstMaskee && secondMask && secondMaskee);

    firstMaskee->SetScriptMask(firstMask);
    EXPECT_EQ(firstMaskee->Mask(), nullptr);  // still masked by the layer, not by script
    EXPECT_EQ(firstMask->clipDepth, 2);

    firstMask->SetScriptMask(nullptr);
    EXPECT_EQ(firstMask->clipDepth, 0);

    ASSERT_TRUE(movie.Root().CreateEmptyMovieClip("other", 7));
    auto* other = dynamic_cast<flash::MovieClip*>(movie.Root().ChildAt(flash::StoredDepth(7)));
    other->SetScriptMask(secondMask);
    EXPECT_EQ(secondMask->clipDepth, 0);
    EXPECT_EQ(other->Mask().get(), secondMask);
    secondMaskee->SetScriptMask(other);
    EXPECT_EQ(secondMaskee->Mask().get(), other);
}

// getSWFVersion borrowed by other objects: a text field answers its movie's version,
// an object that is no display object answers -1.
TEST(MovieClipGeometry, SwfVersionOfWhateverCallsIt) {
    ActionAssembler a;
    // _root.createTextField("t", 5, 0, 0, 10, 10)
    a.Push({10, 10, 0, 0, 5, "t", 6, "_root"}).Action(Op::GetVariable).Push({"createTextField"});
    a.Action(Op::CallMethod).Action(Op::Pop);
    a.Push({"o", 0}).Action(Op::InitObject).Action(Op::SetVariable);
    // t.v = o.v = box.getSWFVersion
    for (const char* holder : {"t", "o"}) {
        a.Push({holder}).Action(Op::GetVariable).Push({"v", "box"}).Action(Op::GetVariable);
        a.Push({"getSWFVersion"}).Action(Op::GetMember).Action(Op::SetMember);
    }
    TraceCall(a, "box", "getSWFVersion", {});
    TraceCall(a, "t", "v", {});
    TraceCall(a, "o", "v", {});
    EXPECT_EQ(TracesWithBox(a), (std::vector<std::string>{"8", "8", "-1"}));
}
