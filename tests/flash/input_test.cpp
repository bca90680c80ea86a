// The mouse and the keyboard as the host passes them on: buttons show the state that
// follows the pointer, their hit area decides what counts as over, their actions run on
// their conditions, and clips with event actions take the mouse.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/flash/movie_under_test.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;

namespace {

constexpr Rgba kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

// Up, over and down states are red, green and blue squares at 30..70 of a 100 x 100
// stage, placed by the button records' matrices; the hit area is a shape of its own
// over the same square.
SwfBuilder ButtonMovie(bool firstButtonForm) {
    SwfBuilder swf(6, 100, 100, 12);
    uint16_t up = DefineRect(swf, 0, 0, 40, 40, kRed);
    uint16_t over = DefineRect(swf, 0, 0, 40, 40, kGreen);
    uint16_t down = DefineRect(swf, 0, 0, 40, 40, kBlue);
    uint16_t hit = DefineRect(swf, 0, 0, 40, 40, {0, 0, 0});
    const Matrix at = Matrix::Translate(30, 30);
    std::vector<ButtonRecord> records{
        {kUp, up, 1, at, {}}, {kOver, over, 1, at, {}}, {kDown, down, 1, at, {}}, {kHit, hit, 1, at, {}}};
    if (firstButtonForm) {
        swf.Place(swf.DefineButton(records, TraceAction("release")), 1);
    } else {
        swf.Place(swf.DefineButton2(records, {{kIdleToOverUp, TraceAction("rollOver")},
                                              {kOverUpToIdle, TraceAction("rollOut")},
                                              {kOverUpToOverDown, TraceAction("press")},
                                              {kOverDownToOverUp, TraceAction("release")},
                                              {kOutDownToIdle, TraceAction("releaseOutside")},
                                              {KeyPressCondition('a'), TraceAction("key a")},
                                              {KeyPressCondition(13), TraceAction("key enter")}}),
                  1);
    }
    swf.DoAction(StopAction());
    swf.ShowFrame();
    return swf;
}

// The ButtonMovie button placed by the name "b" at (10, 20), with a press action; the
// frame script gives its object handlers that trace their names and the button's
// _name (version 6 on).
SwfBuilder NamedButtonMovie() {
    SwfBuilder swf(6, 100, 100, 12);
    uint16_t up = DefineRect(swf, 0, 0, 40, 40, kRed);
    const Matrix at = Matrix::Translate(20, 10);
    std::vector<ButtonRecord> records{{kUp | kOver | kDown | kHit, up, 1, at, {}}};
    PlaceObject place;
    place.character = swf.DefineButton2(records, {{kOverUpToOverDown, TraceAction("press")}});
    place.matrix = Matrix::Translate(10, 20);
    place.name = "b";
    swf.Place(place);
    ActionAssembler a;
    for (const char* handler : {"onRollOver", "onRollOut", "onPress", "onRelease", "onReleaseOutside"}) {
        ActionAssembler body;
        body.Push({handler, "this"})
            .Action(Op::GetVariable)
            .Push({"_name"})
            .Action(Op::GetMember)
            .Action(Op::Add2)
            .Action(Op::Trace);
        a.Push({"b"})
            .Action(Op::GetVariable)
            .Push({handler})
            .DefineFunction("", {}, body)
            .Action(Op::SetMember);
    }
    a.Action(Op::Stop);
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    return swf;
}

// A sprite whose one frame shows `character` at `at`.
uint16_t SpriteShowing(SwfBuilder& swf, uint16_t character, const Matrix& at = {}) {
    auto sprite = swf.Sprite();
    sprite.Place(character, 1, at);
    sprite.ShowFrame();
    return swf.DefineSprite(sprite);
}

// A button showing a 20 x 20 square at (0, 0) whose hit area is a sprite with the same
// square at (60, 60).
SwfBuilder SpriteHitAreaMovie() {
    SwfBuilder swf(6, 100, 100, 12);
    uint16_t box = DefineRect(swf, 0, 0, 20, 20, kRed);
    uint16_t hitClip = SpriteShowing(swf, box, Matrix::Translate(60, 60));
    std::vector<ButtonRecord> records{{kUp, box, 1, {}, {}}, {kHit, hitClip, 2, {}, {}}};
    swf.Place(swf.DefineButton2(records, {{kOverUpToOverDown, TraceAction("press")}}), 1);
    swf.ShowFrame();
    return swf;
}

// A clip at (50, 50) holding a 20 x 20 square, with press, mouse-down and load actions.
SwfBuilder ClipEventMovie() {
    SwfBuilder swf(6, 100, 100, 12);
    PlaceObject place;
    place.character = SpriteShowing(swf, DefineRect(swf, 0, 0, 20, 20, kRed));
    place.matrix = Matrix::Translate(50, 50);
    place.clipActions = {{kClipPress, 0, TraceAction("clip press")},
                         {kClipMouseDown, 0, TraceAction("mouse down")},
                         {kClipLoad, 0, TraceAction("load")}};
    swf.Place(place);
    swf.ShowFrame();
    return swf;
}

// Pushes the result of object.method(args...) for a global object such as Key.
void CallOn(ActionAssembler& a, const std::string& object, const std::string& method,
            std::vector<ActionAssembler::PushValue> args = {}) {
    std::vector<ActionAssembler::PushValue> pushed(args.rbegin(), args.rend());
    pushed.push_back(int32_t(args.size()));
    pushed.push_back(object);
    a.Push(pushed).Action(Op::GetVariable).Push({method}).Action(Op::CallMethod);
}

// One listener of Key and one of Mouse; each handler traces its event, Key's with
// getCode, getAscii and isDown of the same key as they are while it runs.
SwfBuilder ListenerMovie() {
    SwfBuilder swf(6, 100, 100, 12);
    ActionAssembler a;
    a.Push({"listener", 0, "Object"}).Action(Op::NewObject).Action(Op::SetVariable);
    auto handler = [&a](const std::string& event, const std::function<void(ActionAssembler&)>& body) {
        ActionAssembler f;
        f.Push({event});
        body(f);
        f.Action(Op::Add2).Action(Op::Trace);
        a.Push({"listener"})
            .Action(Op::GetVariable)
            .Push({event})
            .DefineFunction("", {}, f)
            .Action(Op::SetMember);
    };
    auto keyState = [](ActionAssembler& f) {
        f.Push({" "}).Action(Op::Add2);
        CallOn(f, "Key", "getCode");
        f.Action(Op::Add2).Push({" "}).Action(Op::Add2);
        CallOn(f, "Key", "getAscii");
        f.Action(Op::Add2).Push({" "}).Action(Op::Add2);
        CallOn(f, "Key", "getCode");
        f.Push({1, "Key"}).Action(Op::GetVariable).Push({"isDown"}).Action(Op::CallMethod);
    };
    auto nothing = [](ActionAssembler& f) { f.Push({""}); };
    handler("onKeyDown", keyState);
    handler("onKeyUp", keyState);
    handler("onMouseDown", nothing);
    handler("onMouseUp", nothing);
    handler("onMouseMove", nothing);
    for (const char* source : {"Key", "Mouse"}) {
        a.Push({"listener"}).Action(Op::GetVariable).Push({1, source}).Action(Op::GetVariable);
        a.Push({"addListener"}).Action(Op::CallMethod).Action(Op::Pop);
    }
    swf.DoAction(a.Bytes());
    swf.DoAction(StopAction());
    swf.ShowFrame();
    return swf;
}

// Clips a at (50, 10), b at (10, 50) and c at (10, 10), each a 10 x 10 square with
// tabEnabled set, and a Selection listener that traces the name of each new focus.
// `settings` are (path, property, value) assignments made before the first Tab.
using Assignment = std::tuple<std::string, std::string, ActionAssembler::PushValue>;
SwfBuilder TabOrderMovie(const std::vector<Assignment>& settings) {
    SwfBuilder swf(6, 100, 100, 12);
    uint16_t square = SpriteShowing(swf, DefineRect(swf, 0, 0, 10, 10, kRed));
    const std::pair<const char*, Matrix> kClips[] = {
        {"a", Matrix::Translate(50, 10)}, {"b", Matrix::Translate(10, 50)}, {"c", Matrix::Translate(10, 10)}};
    uint16_t depth = 1;
    for (const auto& [name, at] : kClips) {
        PlaceObject place;
        place.depth = depth++;
        place.character = square;
        place.matrix = at;
        place.name = name;
        swf.Place(place);
    }
    ActionAssembler a;
    for (const auto& [name, at] : kClips)
        a.Push({name}).Action(Op::GetVariable).Push({"tabEnabled", true}).Action(Op::SetMember);
    for (const auto& [path, property, value] : settings)
        a.Push({path}).Action(Op::GetVariable).Push({property, value}).Action(Op::SetMember);
    ActionAssembler f;
    f.Push({"newFocus"}).Action(Op::GetVariable).Push({"_name"}).Action(Op::GetMember).Action(Op::Trace);
    a.Push({"listener", 0, "Object"}).Action(Op::NewObject).Action(Op::SetVariable);
    a.Push({"listener"})
        .Action(Op::GetVariable)
        .Push({"onSetFocus"})
        .DefineFunction("", {"oldFocus", "newFocus"}, f)
        .Action(Op::SetMember);
    a.Push({"listener"}).Action(Op::GetVariable).Push({1, "Selection"}).Action(Op::GetVariable);
    a.Push({"addListener"}).Action(Op::CallMethod).Action(Op::Pop);
    swf.DoAction(a.Bytes());
    swf.DoAction(StopAction());
    swf.ShowFrame();
    return swf;
}

// A field bound to `typed` at (20, 20), 60 x 20, made an input field by the script
// (single line unless `multiline`), whose onChanged traces the variable.
SwfBuilder InputFieldMovie(bool multiline) {
    SwfBuilder swf(6, 100, 100, 12);
    PlaceObject place;
    place.character = swf.DefineEditText("typed", "", 60, 20);
    place.matrix = Matrix::Translate(20, 20);
    place.name = "field";
    swf.Place(place);
    ActionAssembler a;
    a.Push({"field"}).Action(Op::GetVariable).Push({"type", "input"}).Action(Op::SetMember);
    a.Push({"field"}).Action(Op::GetVariable).Push({"multiline", multiline}).Action(Op::SetMember);
    ActionAssembler f;
    f.Push({"typed"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"field"})
        .Action(Op::GetVariable)
        .Push({"onChanged"})
        .DefineFunction("", {}, f)
        .Action(Op::SetMember);
    swf.DoAction(a.Bytes());
    swf.DoAction(StopAction());
    swf.ShowFrame();
    return swf;
}

// One thing the host passes on, and what the movie shows afterwards.
struct Step {
    enum class Kind { Look, Move, Down, Up, KeyDown, KeyUp, Text } kind = Kind::Look;
    int a = 0, b = 0;                                     // view x and y, or key code and character
    std::string text = {};                                // typed text
    std::optional<bool> over = {};                        // the pointer counts as over a button
    std::optional<Rgba> centre = {};                      // colour at (50, 50)
    std::optional<std::vector<std::string>> traced = {};  // every line traced so far

    Step& Over(bool value) {
        over = value;
        return *this;
    }
    Step& Shows(Rgba colour) {
        centre = colour;
        return *this;
    }
    Step& Traced(std::vector<std::string> lines) {
        traced = std::move(lines);
        return *this;
    }
};

Step Look() { return {}; }
Step Move(int x, int y) { return {.kind = Step::Kind::Move, .a = x, .b = y}; }
Step Down(int x, int y) { return {.kind = Step::Kind::Down, .a = x, .b = y}; }
Step Up(int x, int y) { return {.kind = Step::Kind::Up, .a = x, .b = y}; }
Step KeyDown(int code, int character) { return {.kind = Step::Kind::KeyDown, .a = code, .b = character}; }
Step KeyUp(int code, int character) { return {.kind = Step::Kind::KeyUp, .a = code, .b = character}; }
Step Type(std::string text) { return {.kind = Step::Kind::Text, .text = std::move(text)}; }

struct InputCase {
    std::string name;
    std::function<SwfBuilder()> movie;
    std::vector<Step> steps;
    int view = 100;  // the host's view is view x view pixels
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

void Send(flash::MoviePlayer& player, const Step& step) {
    switch (step.kind) {
    case Step::Kind::Look: break;
    case Step::Kind::Move: player.MouseMove(step.a, step.b); break;
    case Step::Kind::Down: player.MouseDown(step.a, step.b); break;
    case Step::Kind::Up: player.MouseUp(step.a, step.b); break;
    case Step::Kind::KeyDown: player.KeyDown(step.a, step.b); break;
    case Step::Kind::KeyUp: player.KeyUp(step.a, step.b); break;
    case Step::Kind::Text: player.TextInput(step.text); break;
    }
}

std::vector<InputCase> InputCases() {
    auto button = [] { return ButtonMovie(false); };
    auto firstFormButton = [] { return ButtonMovie(true); };
    auto tabOrder = [](std::vector<Assignment> settings) {
        return [settings] { return TabOrderMovie(settings); };
    };
    constexpr int kTab = 9, kShift = 16;
    return {
        {"ButtonStatesFollowThePointer",
         button,
         {Look().Shows(kRed).Over(false), Move(50, 50).Over(true).Shows(kGreen), Down(50, 50).Shows(kBlue),
          Up(50, 50).Shows(kGreen),
          Move(10, 10).Over(false).Shows(kRed).Traced({"rollOver", "press", "release", "rollOut"})}},
        {"ReleasingOutsideIsNotARelease",
         button,
         {Move(50, 50), Down(50, 50), Move(90, 90),
          Up(90, 90).Traced({"rollOver", "press", "releaseOutside"})}},
        {"FirstButtonFormRunsItsActionsOnRelease",
         firstFormButton,
         {Down(10, 10), Up(10, 10), Move(50, 50), Down(50, 50).Traced({}), Up(50, 50).Traced({"release"})}},
        // The stage is scaled by 2: the button covers 60..140 of the view.
        {"HitAreaFollowsTheStageScaling",
         button,
         {Move(30, 30).Over(false), Move(50, 50).Over(false), Move(100, 100).Over(true),
          Move(110, 110).Over(true)},
         200},
        {"KeyPressesReachButtonKeyConditions",
         button,
         {KeyDown(65, 'a'), KeyUp(65, 'a'), KeyDown(13, 13),
          KeyDown(66, 'b').Traced({"key a", "key enter"})}},
        {"ASpriteCanBeAButtonsHitArea",
         SpriteHitAreaMovie,
         {Move(10, 10).Over(false),  // over the visible box, which is not the hit area
          Move(70, 70).Over(true), Down(70, 70).Traced({"press"})}},
        // Each event runs the button's actions first, then its object's handler.
        {"NamedButtonObjectRunsItsHandlers",
         NamedButtonMovie,
         {Move(50, 50), Down(50, 50), Up(50, 50), Move(5, 5),
          Move(50, 50).Traced(
              {"onRollOverb", "press", "onPressb", "onReleaseb", "onRollOutb", "onRollOverb"})}},
        {"ReleasingANamedButtonOutsideRunsOnReleaseOutside",
         NamedButtonMovie,
         {Move(50, 50), Down(50, 50), Move(90, 90),
          Up(90, 90).Traced({"onRollOverb", "press", "onPressb", "onReleaseOutsideb"})}},
        {"KeyAndMouseListenersHearEveryEvent",
         ListenerMovie,
         {KeyDown(65, 'a'), KeyUp(65, 'a'), KeyDown(37, 0), Move(10, 10), Down(10, 10),
          Up(10, 10).Traced({"onKeyDown 65 97 true", "onKeyUp 65 97 false", "onKeyDown 37 0 true",
                             "onMouseMove", "onMouseDown", "onMouseUp"})}},
        // Outside the clip only the broadcast mouse event runs.
        {"ClipEventActionsTakeTheMouse",
         ClipEventMovie,
         {Down(5, 5), Up(5, 5), Move(60, 60),
          Down(60, 60).Traced({"load", "mouse down", "mouse down", "clip press"})}},
        // Top to bottom, then left to right; the order wraps round at both ends.
        {"TabFollowsTheStagePosition",
         tabOrder({}),
         {KeyDown(kTab, 9), KeyDown(kTab, 9), KeyDown(kTab, 9),
          KeyDown(kTab, 9).Traced({"c", "a", "b", "c"})}},
        {"ShiftTabGoesBack",
         tabOrder({}),
         {KeyDown(kTab, 9), KeyDown(kShift, 0), KeyDown(kTab, 9), KeyDown(kTab, 9), KeyUp(kShift, 0),
          KeyDown(kTab, 9).Traced({"c", "b", "a", "b"})}},
        {"ClipsWithoutTabEnabledAreSkipped",
         tabOrder({{"a", "tabEnabled", false}}),
         {KeyDown(kTab, 9), KeyDown(kTab, 9), KeyDown(kTab, 9).Traced({"c", "b", "c"})}},
        // Once any clip has a tabIndex only those with one take part, lowest first;
        // -1 counts as no index.
        {"TabIndexDecidesTheOrder",
         tabOrder({{"a", "tabIndex", 5}, {"b", "tabIndex", -3}, {"c", "tabIndex", -1}}),
         {KeyDown(kTab, 9), KeyDown(kTab, 9), KeyDown(kTab, 9).Traced({"b", "a", "b"})}},
        // Text goes nowhere until a click gives the field the focus; Backspace takes
        // back the last character; control characters are not text.
        {"TypingGoesIntoTheClickedInputField",
         [] { return InputFieldMovie(false); },
         {Type("x"), Down(30, 30), Up(30, 30), Type("ab"), Type("\t"), KeyDown(8, 8),
          Type("c").Traced({"ab", "a", "ac"})}},
        {"OnlyAMultilineFieldTakesANewLine",
         [] { return InputFieldMovie(true); },
         {Down(30, 30), Type("a"), Type("\n"), Type("b").Traced({"a", "a\r", "a\rb"})}},
        {"SingleLineFieldIgnoresNewLines",
         [] { return InputFieldMovie(false); },
         {Down(30, 30), Type("a"), Type("\r"), Type("b").Traced({"a", "ab"})}},
        {"NoTabChildrenNoFocus",
         tabOrder({{"_root", "tabChildren", false}}),
         {KeyDown(kTab, 9), KeyDown(kTab, 9).Traced({})}},
    };
}

class Input : public ::testing::TestWithParam<InputCase> {};

TEST_P(Input, TheMovieAnswersEachStep) {
    const InputCase& c = GetParam();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(c.movie()));
    movie.Player().SetViewportSize(c.view, c.view);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1));
        Send(movie.Player(), step);
        if (step.over) {
            EXPECT_EQ(movie.Player().PointerOverButton(), *step.over);
        }
        if (step.centre) {
            Pixel seen = movie.Render(c.view, c.view).At(50, 50);
            EXPECT_TRUE(Near(seen, step.centre->r, step.centre->g, step.centre->b)) << seen;
        }
        if (step.traced) {
            EXPECT_EQ(movie.Traces(), *step.traced);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Host, Input, ::testing::ValuesIn(InputCases()),
                         [](const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; });

// A named button is a Button object from version 6: reachable by its name, with its
// display properties and Button.prototype's settings. Before version 6 its name stands
// for the clip holding it.
TEST(ButtonObjects, ANamedButtonIsAnObjectFromVersion6) {
    struct Case {
        int version;
        std::vector<std::string> traced;
    };
    const Case cases[] = {
        {6, {"object", "b", "/b", "10", "20", "true", "true", "-16383", "true", "35", "50"}},
        {5, {"movieclip", "", "/", "0", "0", "undefined", "undefined", "undefined", "false", "35", "50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        SwfBuilder swf(c.version, 100, 100, 12);
        uint16_t box = DefineRect(swf, 0, 0, 40, 40, kRed);
        PlaceObject place;
        place.character = swf.DefineButton2({{kUp | kHit, box, 1, {}, {}}}, {});
        place.matrix = Matrix::Translate(10, 20);
        place.name = "b";
        swf.Place(place);
        ActionAssembler a;
        a.Push({"b"}).Action(Op::GetVariable).Action(Op::TypeOf).Action(Op::Trace);
        for (const char* member : {"_name", "_target", "_x", "_y", "enabled", "useHandCursor"})
            a.Push({"b"}).Action(Op::GetVariable).Push({member}).Action(Op::GetMember).Action(Op::Trace);
        a.Push({0, "b"}).Action(Op::GetVariable).Push({"getDepth"}).Action(Op::CallMethod).Action(Op::Trace);
        // b.__proto__ == Button.prototype
        a.Push({"b"}).Action(Op::GetVariable).Push({"__proto__"}).Action(Op::GetMember);
        a.Push({"Button"}).Action(Op::GetVariable).Push({"prototype"}).Action(Op::GetMember);
        a.Action(Op::Equals2).Action(Op::Trace);
        // b._x = 35; b._alpha = 50; then both read back
        a.Push({"b"}).Action(Op::GetVariable).Push({"_x", 35}).Action(Op::SetMember);
        a.Push({"b"}).Action(Op::GetVariable).Push({"_alpha", 50}).Action(Op::SetMember);
        for (const char* member : {"_x", "_alpha"})
            a.Push({"b"}).Action(Op::GetVariable).Push({member}).Action(Op::GetMember).Action(Op::Trace);
        swf.DoAction(a.Bytes());
        swf.ShowFrame();
        MovieUnderTest movie;
        ASSERT_TRUE(movie.Load(swf));
        EXPECT_EQ(movie.Traces(), c.traced);
    }
}

// A clip that has the focus shows a yellow frame three pixels wide inside its bounds;
// taking the focus away removes it.
TEST(FocusRect, FramesTheFocusedClip) {
    SwfBuilder swf(6, 100, 100, 12);
    PlaceObject place;
    place.character = SpriteShowing(swf, DefineRect(swf, 0, 0, 40, 40, kBlue));
    place.matrix = Matrix::Translate(20, 20);
    place.name = "clip";
    swf.Place(place);
    ActionAssembler a;
    a.Push({"clip"}).Action(Op::GetVariable).Push({"focusEnabled", true}).Action(Op::SetMember);
    a.Push({"clip"}).Action(Op::GetVariable).Push({1, "Selection"}).Action(Op::GetVariable);
    a.Push({"setFocus"}).Action(Op::CallMethod).Action(Op::Pop);
    swf.DoAction(a.Bytes());
    swf.DoAction(StopAction());
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    RenderedFrame focused = movie.Render(100, 100);
    for (auto [x, y] : {std::pair{20, 40}, {22, 40}, {59, 40}, {40, 20}, {40, 59}})
        EXPECT_TRUE(Near(focused.At(x, y), 255, 255, 0)) << x << "," << y << " " << focused.At(x, y);
    for (auto [x, y] : {std::pair{23, 40}, {56, 40}, {40, 40}})
        EXPECT_TRUE(Near(focused.At(x, y), 0, 0, 255)) << x << "," << y << " " << focused.At(x, y);
    movie.Player().WindowFocusChanged(false);
    EXPECT_TRUE(Near(movie.Render(100, 100).At(20, 40), 0, 0, 255));
}

// The frame follows _focusrect: the clip's own setting (from version 6) wins over the
// level's switch; before version 6 only the level's switch counts.
TEST(FocusRect, FollowsTheLevelsSwitchAndTheClipsOwnSetting) {
    using Value = ActionAssembler::PushValue;
    struct Case {
        int version;
        std::vector<std::pair<const char*, Value>> writes;  // target, _focusrect value
        bool framed;
    };
    const std::vector<Case> cases{
        {6, {}, true},
        {6, {{"_root", false}}, false},
        {6, {{"clip", false}}, false},
        {6, {{"_root", false}, {"clip", true}}, true},
        {6, {{"clip", false}, {"clip", ActionAssembler::Null{}}}, true},
        {5, {{"_root", 0}}, false},
        {5, {{"clip", false}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(&c - cases.data()));
        SwfBuilder swf(c.version, 100, 100, 12);
        PlaceObject place;
        place.character = SpriteShowing(swf, DefineRect(swf, 0, 0, 40, 40, kBlue));
        place.matrix = Matrix::Translate(20, 20);
        place.name = "clip";
        swf.Place(place);
        ActionAssembler a;
        for (const auto& [target, value] : c.writes)
            a.Push({target}).Action(Op::GetVariable).Push({"_focusrect", value}).Action(Op::SetMember);
        a.Push({"clip"}).Action(Op::GetVariable).Push({"focusEnabled", true}).Action(Op::SetMember);
        a.Push({"clip"}).Action(Op::GetVariable).Push({1, "Selection"}).Action(Op::GetVariable);
        a.Push({"setFocus"}).Action(Op::CallMethod).Action(Op::Pop);
        swf.DoAction(a.Bytes());
        swf.DoAction(StopAction());
        swf.ShowFrame();
        MovieUnderTest movie;
        ASSERT_TRUE(movie.Load(swf));
        Pixel edge = movie.Render(100, 100).At(20, 40);
        EXPECT_TRUE(c.framed ? Near(edge, 255, 255, 0) : Near(edge, 0, 0, 255)) << edge;
    }
}

}  // namespace
