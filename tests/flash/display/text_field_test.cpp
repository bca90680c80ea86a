// A dynamic text field shows the variable it is bound to as the variable changes.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/flash/movie_under_test.h"

namespace {

// A 200 x 40 movie holding one text field bound to `variable`, with `initialText`.
swfbuild::SwfBuilder TextFieldMovie(const std::string& variable, const std::string& initialText) {
    swfbuild::SwfBuilder swf(6, 200, 40, 12);
    swf.Place(swf.DefineEditText(variable, initialText, 200, 40), 1);
    swf.ShowFrame();
    return swf;
}

// Counts dark pixels: drawn text on the white stage.
int DarkPixels(MovieUnderTest& movie) {
    RenderedFrame frame = movie.Render(200, 40);
    int dark = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) dark += frame.At(x, y).r < 128;
    return dark;
}

}  // namespace

TEST(TextField, ShowsItsBoundVariable) {
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(TextFieldMovie("score", "")));
    EXPECT_EQ(DarkPixels(movie), 0);
    movie.Player().SetVariable("score", "HELLO 123");
    movie.Frames(1);
    EXPECT_GT(DarkPixels(movie), 20);
    movie.Player().SetVariable("score", "");
    movie.Frames(1);
    EXPECT_EQ(DarkPixels(movie), 0);
}

TEST(TextField, InitialTextSetsAnUnsetVariable) {
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(TextFieldMovie("label", "Start")));
    EXPECT_EQ(movie.Player().GetVariable("label"), "Start");
    EXPECT_GT(DarkPixels(movie), 10);
}

// --- text fields as script objects ---------------------------------------------------

namespace {

using A = ActionAssembler;
using Op = A::Op;

// Pushes the value of a dotted path ("t.text"): a variable, then its members.
void PushPath(A& a, const std::string& path) {
    size_t dot = path.find('.');
    a.Push({path.substr(0, dot)}).Action(Op::GetVariable);
    while (dot != std::string::npos) {
        size_t next = path.find('.', dot + 1);
        a.Push({path.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1)})
            .Action(Op::GetMember);
        dot = next;
    }
}

void TracePath(A& a, const std::string& path) {
    PushPath(a, path);
    a.Action(Op::Trace);
}

// object.member = value
void SetMember(A& a, const std::string& object, const std::string& member, const A::PushValue& value) {
    PushPath(a, object);
    a.Push({member, value}).Action(Op::SetMember);
}

// object.method(args...), its result left on the stack.
void CallMethod(A& a, const std::string& object, const std::string& method, std::vector<A::PushValue> args) {
    std::vector<A::PushValue> pushed(args.rbegin(), args.rend());
    pushed.push_back(int32_t(args.size()));
    a.Push(pushed);
    PushPath(a, object);
    a.Push({method}).Action(Op::CallMethod);
}

std::vector<std::string> RunScript(const A& script, int version, const std::string& field = {}) {
    swfbuild::SwfBuilder swf(version, 200, 100, 12);
    if (!field.empty()) swf.Place(swf.DefineEditText(field, "", 100, 20), 1);
    swf.DoAction(script.Bytes());
    swf.ShowFrame();
    MovieUnderTest movie;
    EXPECT_TRUE(movie.Load(swf));
    return movie.Traces();
}

}  // namespace

TEST(TextFieldObject, CreateTextFieldMakesAnObjectWithItsProperties) {
    A a;
    CallMethod(a, "_root", "createTextField", {"t", 5, 10, 20, 100, 30});
    a.Action(Op::Trace);  // version 8: the new field
    PushPath(a, "t");
    a.Action(Op::TypeOf).Action(Op::Trace);
    PushPath(a, "t");
    a.Push({"TextField"}).Action(Op::GetVariable).Action(Op::InstanceOf).Action(Op::Trace);
    SetMember(a, "t", "text", "Hello\nworld");
    TracePath(a, "t.length");
    TracePath(a, "t._x");
    TracePath(a, "t._width");
    TracePath(a, "t.type");
    TracePath(a, "t.multiline");
    TracePath(a, "t.variable");
    CallMethod(a, "t", "getDepth", {});
    a.Action(Op::Trace);
    CallMethod(a, "t", "removeTextField", {});
    a.Action(Op::Pop);
    PushPath(a, "t");
    a.Action(Op::TypeOf).Action(Op::Trace);
    EXPECT_EQ(RunScript(a, 8), (std::vector<std::string>{"_level0.t", "object", "true", "11", "10", "100",
                                                         "dynamic", "false", "null", "5", "undefined"}));
}

TEST(TextFieldObject, CreateTextFieldWithANegativeSizeLaysTheBoxBeforeItsOrigin) {
    A a;
    CallMethod(a, "_root", "createTextField", {"t", 1, 50, 40, -30, -20});
    a.Action(Op::Pop);
    for (const char* p : {"t._x", "t._y", "t._width", "t._height"}) TracePath(a, p);
    EXPECT_EQ(RunScript(a, 8), (std::vector<std::string>{"50", "40", "30", "20"}));
}

TEST(TextFieldObject, CreateTextFieldIsTheNumberedBuiltIn104_200) {
    A a;
    // make = ASnative(104, 200); make("m", 1, 0, 0, 50, 25) on the timeline
    a.Push({"make", 200, 104, 2, "ASnative"}).Action(Op::CallFunction).Action(Op::SetVariable);
    a.Push({25, 50, 0, 0, 1, "m", 6, "make"}).Action(Op::CallFunction).Action(Op::Trace);
    TracePath(a, "m");
    TracePath(a, "m._width");
    EXPECT_EQ(RunScript(a, 8), (std::vector<std::string>{"_level0.m", "_level0.m", "50"}));
}

TEST(TextFieldObject, HtmlTextIsWrittenBackInThePlayersForm) {
    A a;
    CallMethod(a, "_root", "createTextField", {"t", 1, 0, 0, 100, 30});
    a.Action(Op::Pop);
    SetMember(a, "t", "html", true);
    SetMember(a, "t", "htmlText", "a<b>b</b>");
    TracePath(a, "t.text");
    TracePath(a, "t.htmlText");
    // Plain text set on an HTML field takes the format in force where the HTML ended:
    // the bold was closed.
    SetMember(a, "t", "text", "c");
    TracePath(a, "t.htmlText");
    const std::string font =
        R"(<FONT FACE="Times New Roman" SIZE="12" COLOR="#000000" LETTERSPACING="0" KERNING="0">)";
    EXPECT_EQ(RunScript(a, 8),
              (std::vector<std::string>{"ab", "<P ALIGN=\"LEFT\">" + font + "a<B>b</B></FONT></P>",
                                        "<P ALIGN=\"LEFT\">" + font + "c</FONT></P>"}));
}

TEST(TextFieldObject, TextFormatsAreReadAndAppliedByRange) {
    A a;
    CallMethod(a, "_root", "createTextField", {"t", 1, 0, 0, 100, 30});
    a.Action(Op::Pop);
    SetMember(a, "t", "text", "abcd");
    // f = new TextFormat("Arial", 20); t.setTextFormat(1, 3, f)
    a.Push({"f", 20, "Arial", 2, "TextFormat"}).Action(Op::NewObject).Action(Op::SetVariable);
    a.Push({"f"}).Action(Op::GetVariable).Push({3, 1, 3});
    PushPath(a, "t");
    a.Push({"setTextFormat"}).Action(Op::CallMethod).Action(Op::Pop);
    for (auto [begin, end] : std::vector<std::pair<int, int>>{{0, 1}, {1, 3}, {0, 4}}) {
        CallMethod(a, "t", "getTextFormat", {begin, end});
        a.Push({"font"}).Action(Op::GetMember).Action(Op::Trace);
        CallMethod(a, "t", "getTextFormat", {begin, end});
        a.Push({"size"}).Action(Op::GetMember).Action(Op::Trace);
    }
    std::vector<std::string> traces = RunScript(a, 8);
    EXPECT_EQ(traces, (std::vector<std::string>{"Times New Roman", "12", "Arial", "20", "null", "null"}));
}

TEST(TextFieldObject, AutoSizeFitsTheBoundsToTheTextWithGutters) {
    A a;
    CallMethod(a, "_root", "createTextField", {"t", 1, 0, 0, 10, 10});
    a.Action(Op::Pop);
    SetMember(a, "t", "autoSize", "left");
    SetMember(a, "t", "text", "Hello");
    // trace(t._width - t.textWidth); trace(t._height - t.textHeight)
    for (const char* size : {"_width", "_height"}) {
        PushPath(a, std::string("t.") + size);
        PushPath(a, std::string("t.") + (size == std::string("_width") ? "textWidth" : "textHeight"));
        a.Action(Op::Subtract).Action(Op::Trace);
    }
    TracePath(a, "t.autoSize");
    EXPECT_EQ(RunScript(a, 8), (std::vector<std::string>{"4", "4", "left"}));
}

TEST(TextFieldObject, TheBoundVariableAndTheTextFollowEachOther) {
    A a;
    CallMethod(a, "_root", "createTextField", {"t", 1, 0, 0, 100, 30});
    a.Action(Op::Pop);
    SetMember(a, "t", "variable", "v");
    TracePath(a, "t.variable");
    a.Push({"v", "from variable"}).Action(Op::SetVariable);
    TracePath(a, "t.text");
    SetMember(a, "t", "text", "from field");
    TracePath(a, "v");
    EXPECT_EQ(RunScript(a, 8), (std::vector<std::string>{"v", "from variable", "from field"}));
}

// Settings given to a TextFormat one by one: margins never go negative, indents and
// leading only from version 8 on; the constructor keeps what it is given. Tab stops
// without any entries empty an existing list and leave a missing one missing, and an
// alignment that is not set stays.
struct FormatSetCase {
    int version;
    std::vector<std::string> traces;
};

class TextFormatSetters : public ::testing::TestWithParam<FormatSetCase> {};

TEST_P(TextFormatSetters, ConvertWhatTheyAreGiven) {
    A a;
    a.Push({"f", 0, "TextFormat"}).Action(Op::NewObject).Action(Op::SetVariable);
    for (const char* member : {"leftMargin", "indent", "leading", "size"}) {
        SetMember(a, "f", member, -5);
        TracePath(a, std::string("f.") + member);
    }
    // g = new TextFormat("a", 12, 0, false, false, false, "", "", "left", -5)
    a.Push({"g", -5, "left", "", "", false, false, false, 0, 12, "a", 10, "TextFormat"})
        .Action(Op::NewObject)
        .Action(Op::SetVariable);
    TracePath(a, "g.leftMargin");
    for (const A::PushValue& stops : std::vector<A::PushValue>{3, "ab", 3, A::Null{}, 3}) {
        SetMember(a, "f", "tabStops", stops);
        TracePath(a, "f.tabStops");
    }
    SetMember(a, "f", "align", "right");
    SetMember(a, "f", "align", A::Undefined{});
    TracePath(a, "f.align");
    EXPECT_EQ(RunScript(a, GetParam().version), GetParam().traces);
}

INSTANTIATE_TEST_SUITE_P(
    TextFormat, TextFormatSetters,
    ::testing::Values(
        FormatSetCase{7, {"0", "0", "0", "-5", "-5", "null", "0,0", "", "null", "null", "right"}},
        FormatSetCase{8, {"0", "-5", "-5", "-5", "-5", "null", "0,0", "", "null", "null", "right"}}),
    [](const ::testing::TestParamInfo<FormatSetCase>& info) {
        return "Version" + std::to_string(info.param.version);
    });

// TextField.prototype gains its properties with the first TextField object or field made,
// or from the start in a movie that defines text fields.
TEST(TextFieldObject, PrototypeGainsItsPropertiesWithTheFirstField) {
    A a;
    auto hasText = [](A& s) {
        s.Push({"text", 1, "TextField"}).Action(Op::GetVariable);
        s.Push({"prototype"}).Action(Op::GetMember).Push({"hasOwnProperty"}).Action(Op::CallMethod);
        s.Action(Op::Trace);
    };
    hasText(a);
    a.Push({"x", 0, "TextField"}).Action(Op::NewObject).Action(Op::SetVariable);
    hasText(a);
    EXPECT_EQ(RunScript(a, 8), (std::vector<std::string>{"false", "true"}));
    A b;
    hasText(b);
    EXPECT_EQ(RunScript(b, 8, "v"), (std::vector<std::string>{"true"}));
}

// Text set after HTML continues in the format in force where the HTML ended (tags left
// open count, closed ones do not), unless a new-text format was set in between. HTML starts from the new-text format from version 8 on,
// from the field's own format before.
struct HtmlThenTextCase {
    int version;
    std::vector<std::string> sizes;
};

class HtmlThenText : public ::testing::TestWithParam<HtmlThenTextCase> {};

TEST_P(HtmlThenText, TakesTheFormatTheHtmlLeft) {
    A a;
    CallMethod(a, "_root", "createTextField", {"t", 1, 0, 0, 100, 30});
    a.Action(Op::Pop);
    SetMember(a, "t", "html", true);
    auto traceSizes = [&a] {
        // trace(t.getTextFormat(0).size); trace(t.getTextFormat(t.length - 1).size)
        CallMethod(a, "t", "getTextFormat", {0});
        a.Push({"size"}).Action(Op::GetMember).Action(Op::Trace);
        PushPath(a, "t.length");
        a.Push({1}).Action(Op::Subtract).Push({1});
        PushPath(a, "t");
        a.Push({"getTextFormat"})
            .Action(Op::CallMethod)
            .Push({"size"})
            .Action(Op::GetMember)
            .Action(Op::Trace);
    };
    SetMember(a, "t", "htmlText", "<i>a</i><font size='30'>b");
    SetMember(a, "t", "text", "cd");
    traceSizes();
    CallMethod(a, "t", "getTextFormat", {0});
    a.Push({"italic"}).Action(Op::GetMember).Action(Op::Trace);
    // f = new TextFormat(); f.size = 20; t.setNewTextFormat(f)
    a.Push({"f", 0, "TextFormat"}).Action(Op::NewObject).Action(Op::SetVariable);
    SetMember(a, "f", "size", 20);
    a.Push({"f"}).Action(Op::GetVariable).Push({1});
    PushPath(a, "t");
    a.Push({"setNewTextFormat"}).Action(Op::CallMethod).Action(Op::Pop);
    SetMember(a, "t", "text", "ef");
    traceSizes();
    SetMember(a, "t", "htmlText", "<i>a</i><font size='30'>b");
    SetMember(a, "t", "htmlText", "<i>a</i><font size='30'>b");
    traceSizes();
    EXPECT_EQ(RunScript(a, GetParam().version), GetParam().sizes);
}

INSTANTIATE_TEST_SUITE_P(TextField, HtmlThenText,
                         ::testing::Values(HtmlThenTextCase{6, {"30", "30", "false", "20", "20", "12", "30"}},
                                           HtmlThenTextCase{8,
                                                            {"30", "30", "false", "20", "20", "30", "30"}}),
                         [](const ::testing::TestParamInfo<HtmlThenTextCase>& info) {
                             return "Version" + std::to_string(info.param.version);
                         });

// antiAliasType and gridFitType take only their own names; thickness and sharpness keep
// any number. A field defined with CSMTextSettings starts with them.
TEST(TextFieldObject, SmoothingSettingsKeepWhatTheyAccept) {
    A a;
    for (const char* p : {"v.antiAliasType", "v.gridFitType", "v.thickness", "v.sharpness"}) TracePath(a, p);
    CallMethod(a, "_root", "createTextField", {"t", 1, 0, 0, 100, 30});
    a.Action(Op::Pop);
    for (const char* p : {"t.antiAliasType", "t.gridFitType", "t.thickness"}) TracePath(a, p);
    SetMember(a, "t", "antiAliasType", "advanced");
    SetMember(a, "t", "antiAliasType", "sharp");
    SetMember(a, "t", "gridFitType", "none");
    SetMember(a, "t", "gridFitType", "Pixel");
    SetMember(a, "t", "thickness", -300);
    for (const char* p : {"t.antiAliasType", "t.gridFitType", "t.thickness"}) TracePath(a, p);

    swfbuild::SwfBuilder swf(8, 200, 100, 12);
    uint16_t field = swf.DefineEditText("", "", 100, 20);
    // CSMTextSettings: advanced smoothing, fitted to subpixels, thickness 2, sharpness -1.5
    std::string body;
    body += char(field & 0xFF);
    body += char(field >> 8);
    body += char(1 << 6 | 2 << 3);
    for (float f : {2.0f, -1.5f}) {
        char bytes[4];
        std::memcpy(bytes, &f, 4);
        body.append(bytes, 4);
    }
    body += '\0';
    swf.Tag(74, body);
    swfbuild::PlaceObject place;
    place.character = field;
    place.name = "v";
    swf.Place(place);
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    EXPECT_EQ(movie.Traces(), (std::vector<std::string>{"advanced", "subpixel", "2", "-1.5", "normal",
                                                        "pixel", "0", "advanced", "none", "-300"}));
}

// replaceText came with version 7; the other methods are there from version 6.
TEST(TextFieldObject, ReplaceTextIsThereFromVersion7) {
    A a;
    CallMethod(a, "_root", "createTextField", {"t", 1, 0, 0, 100, 30});
    a.Action(Op::Pop);
    for (const char* p : {"t.replaceText", "t.replaceSel"}) {
        PushPath(a, p);
        a.Action(Op::TypeOf).Action(Op::Trace);
    }
    EXPECT_EQ(RunScript(a, 6), (std::vector<std::string>{"undefined", "function"}));
    EXPECT_EQ(RunScript(a, 7), (std::vector<std::string>{"function", "function"}));
}

// A field bound to a variable of a clip shows its changes at once; one bound to a
// variable of a plain object reads it when bound and writes it when the text changes.
TEST(TextFieldObject, AVariableOnAPlainObjectIsReadWhenBound) {
    A a;
    CallMethod(a, "_root", "createTextField", {"t", 1, 0, 0, 100, 30});
    a.Action(Op::Pop);
    CallMethod(a, "_root", "createEmptyMovieClip", {"m", 2});
    a.Action(Op::Pop);
    a.Push({"o", 0, "Object"}).Action(Op::NewObject).Action(Op::SetVariable);
    for (const char* owner : {"m", "o"}) {
        SetMember(a, owner, "v", 1);
        SetMember(a, "t", "variable", std::string(owner) + ".v");
        TracePath(a, "t.text");
        SetMember(a, owner, "v", 2);
        TracePath(a, "t.text");
        SetMember(a, "t", "text", 3);
        TracePath(a, std::string(owner) + ".v");
    }
    EXPECT_EQ(RunScript(a, 6), (std::vector<std::string>{"1", "2", "3", "1", "1", "3"}));
}

// Flags written with an object are on whatever the object's valueOf gives, but that
// valueOf is still asked, as it is by the other setters before they convert.
TEST(TextFieldObject, FlagsWrittenWithAnObjectAskItsValueOf) {
    A valueOf;
    valueOf.Push({"asked", "asked"})
        .Action(Op::GetVariable)
        .Push({1})
        .Action(Op::Add2)
        .Action(Op::SetVariable);
    valueOf.Push({false}).Action(Op::Return);
    A a;
    a.Push({"asked", 0}).Action(Op::SetVariable);
    CallMethod(a, "_root", "createTextField", {"t", 1, 0, 0, 100, 30});
    a.Action(Op::Pop);
    a.Push({"o", 0}).Action(Op::InitObject).Action(Op::SetVariable);
    a.Push({"o"})
        .Action(Op::GetVariable)
        .Push({"valueOf"})
        .DefineFunction("", {}, valueOf)
        .Action(Op::SetMember);
    for (const char* property : {"border", "html", "wordWrap", "maxChars", "restrict", "type"}) {
        a.Push({"t"})
            .Action(Op::GetVariable)
            .Push({property, "o"})
            .Action(Op::GetVariable)
            .Action(Op::SetMember);
        TracePath(a, std::string("t.") + property);
    }
    TracePath(a, "asked");
    // maxChars asks twice: once before converting, once to convert.
    EXPECT_EQ(RunScript(a, 8),
              (std::vector<std::string>{"true", "true", "true", "null", "[object Object]", "dynamic", "7"}));
}

// maxChars keeps the whole number written, negative ones too; 0 reads back as null.
TEST(TextFieldObject, MaxCharsKeepsWholeNumbers) {
    struct Case {
        A::PushValue written;
        const char* read;
    } cases[] = {{5, "5"}, {0, "null"}, {-1, "-1"}, {0.5, "null"}, {true, "1"}, {"12", "12"}, {"x", "null"}};
    A a;
    CallMethod(a, "_root", "createTextField", {"t", 1, 0, 0, 100, 30});
    a.Action(Op::Pop);
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SetMember(a, "t", "maxChars", c.written);
        TracePath(a, "t.maxChars");
        expected.push_back(c.read);
    }
    EXPECT_EQ(RunScript(a, 8), expected);
}

// Every TextFormat has its own getTextExtent, a bare function: no __proto__ or
// constructor of its own, yet callable.
TEST(TextFormatObject, GetTextExtentIsABareFunction) {
    A a;
    a.Push({"f", 0, "TextFormat"}).Action(Op::NewObject).Action(Op::SetVariable);
    PushPath(a, "f.getTextExtent");
    a.Action(Op::TypeOf).Action(Op::Trace);
    for (const char* name : {"__proto__", "constructor"}) {
        CallMethod(a, "f.getTextExtent", "hasOwnProperty", {name});
        a.Action(Op::Trace);
    }
    CallMethod(a, "f", "getTextExtent", {"abc"});
    a.Push({"width"}).Action(Op::GetMember).Action(Op::TypeOf).Action(Op::Trace);
    EXPECT_EQ(RunScript(a, 8), (std::vector<std::string>{"function", "false", "false", "number"}));
}
