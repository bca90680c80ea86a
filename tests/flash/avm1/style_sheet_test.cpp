// TextField.StyleSheet: the CSS reader's rules, and the sheet's methods as scripts use
// them (merging parses, copies from getStyle, generic font families, loading a file).
#include <functional>
#include <string>
#include <vector>

#include "flash/avm1/css_parser.h"
#include "tests/flash/avm1/vm_fixture.h"

namespace {

// The rules as "sel{name=value;...}" joined, or "error".
std::string Written(std::string_view text, int version) {
    auto rules = flash::avm1::ParseCss(text, version);
    if (!rules) return "error";
    std::string out;
    for (const auto& rule : *rules) {
        out += rule.selector + "{";
        for (const auto& [name, value] : rule.properties) out += name + "=" + value + ";";
        out += "}";
    }
    return out;
}

TEST(CssParser, ReadsRulesAsThePlayerDoes) {
    struct Case {
        const char* text;
        int version;
        const char* rules;
    } cases[] = {
        {"", 7, ""},
        {"a { a: 1; b: 2; }", 7, "a{a=1;b=2;}"},
        {"a { a: 1; b: 2; } a { a: 0; c:3; }", 7, "a{a=0;c=3;}"},  // a later rule replaces
        {"a, a { a: 1; }", 7, "a{a=1;}"},
        {",a,, ,, c,, { a: 1; }, b, ,,{ b: 2; }", 7, "a{a=1;}c{a=1;}b{b=2;}"},
        {"a { a: 1   ; }", 7, "a{a=1   ;}"},  // values keep trailing spaces
        {"a { a: 1 } b { b: 2   } c { c: 3}", 7, "a{a=1 ;}b{b=2   ;}c{c=3;}"},
        {"a { a: 1; b: 2;; }", 7, "error"},
        {"a { a: 1; b: 2; ", 7, "a{a=1;b=2;}"},  // may end after a declaration
        {"a { a: 1; b: 2  ", 7, "error"},        // but not inside one
        {"a , b  { a: 1; }", 7, "a{a=1;}b{a=1;}"},
        {"a b { a: 1; }", 7, "error"},
        {"a b, c { a: 1; }", 7, "error"},
        {"a {}", 7, "a{}"},
        {"a { }", 7, "error"},
        {"a { }", 8, "a{}"},
        {"a { a-a: 1; b--b: 2; c-C: 3; d-+: 4; e-: 5; }", 7, "a{aA=1;b-b=2;cC=3;d+=4;e-=5;}"},
        {"a { font-size: 12px; }", 8, "a{fontSize=12px;}"},
    };
    for (const Case& c : cases) EXPECT_EQ(Written(c.text, c.version), c.rules) << c.text;
}

class StyleSheetTest : public VmFixture {
protected:
    StyleSheetTest() { SetVersion(7); }

    // Pushes the result of var.method(args...).
    static void Call(A& a, const std::string& var, const std::string& method,
                     std::vector<A::PushValue> args = {}) {
        for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
        a.Push({static_cast<int32_t>(args.size()), var}).Action(Op::GetVariable);
        a.Push({method}).Action(Op::CallMethod);
    }
    // Runs `build` with s = new TextField.StyleSheet() made first; returns the lines traced.
    std::vector<std::string> WithSheet(const std::function<void(A&)>& build) {
        A a;
        a.Push({"s", 0, "TextField"}).Action(Op::GetVariable).Push({"StyleSheet"}).Action(Op::NewMethod);
        a.Action(Op::SetVariable);
        build(a);
        return Run(a);
    }
    // Traces the sorted style names, then each style's properties (sorted) as name=value.
    static void TraceStyles(A& a) {
        a.Push({"names"});
        Call(a, "s", "getStyleNames");
        a.Action(Op::SetVariable);
        a.Push({0, "names"}).Action(Op::GetVariable).Push({"sort"}).Action(Op::CallMethod).Action(Op::Trace);
    }
};

TEST_F(StyleSheetTest, ParsesMergeAndMalformedTextChangesNothing) {
    auto lines = WithSheet([](A& a) {
        Call(a, "s", "parseCSS", {"a { color: red; } b { font-size: 2; }"});
        a.Action(Op::Trace);
        Call(a, "s", "parseCSS", {"b { color: blue; } c { x: 1;"});
        a.Action(Op::Trace);
        Call(a, "s", "parseCSS", {"a { color: green;; }"});  // malformed
        a.Action(Op::Trace);
        TraceStyles(a);
        a.Push({"st"});
        Call(a, "s", "getStyle", {"a"});
        a.Action(Op::SetVariable);
        a.Push({"st"}).Action(Op::GetVariable).Push({"color", "changed"}).Action(Op::SetMember);
        a.Push({"st.color"}).Action(Op::GetVariable).Action(Op::Trace);
        Call(a, "s", "getStyle", {"a"});
        a.Push({"color"}).Action(Op::GetMember).Action(Op::Trace);  // the rule is not the copy
        Call(a, "s", "getStyle", {"b"});
        a.Push({"fontSize"}).Action(Op::GetMember).Action(Op::Trace);  // b was replaced whole
        Call(a, "s", "getStyle", {"none"});
        a.Action(Op::Trace);
        Call(a, "s", "clear");
        a.Action(Op::Pop);
        TraceStyles(a);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"true", "true", "false", "a,b,c", "changed", "red",
                                               "undefined", "null", ""}));
}

TEST_F(StyleSheetTest, SetStyleStoresACopyAndNonObjectsRemove) {
    auto lines = WithSheet([](A& a) {
        a.Push({"o", "color", "red", 1}).Action(Op::InitObject).Action(Op::SetVariable);
        Call(a, "s", "setStyle", {"a"});  // setStyle("a") with no style: nothing to remove
        a.Action(Op::Pop);
        a.Push({"o"}).Action(Op::GetVariable).Push({"a", 2, "s"}).Action(Op::GetVariable);
        a.Push({"setStyle"}).Action(Op::CallMethod).Action(Op::Pop);
        a.Push({"o"}).Action(Op::GetVariable).Push({"color", "blue"}).Action(Op::SetMember);
        Call(a, "s", "getStyle", {"a"});
        a.Push({"color"}).Action(Op::GetMember).Action(Op::Trace);
        Call(a, "s", "setStyle", {"a", "text"});
        a.Action(Op::Pop);
        TraceStyles(a);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"red", ""}));
}

TEST_F(StyleSheetTest, GenericFontFamiliesNameDeviceFonts) {
    auto lines = WithSheet([](A& a) {
        for (const char* name : {"serif", "SANS-SERIF", "mONo", "serif ", "Arial"}) {
            Call(a, "s", "parseCSSFontFamily", {name});
            a.Action(Op::Trace);
        }
        Call(a, "s", "parseCSSFontFamily", {A::Null{}});
        a.Action(Op::TypeOf).Action(Op::Trace);  // other values come back as strings
    });
    EXPECT_EQ(lines,
              (std::vector<std::string>{"_serif", "_sans", "_typewriter", "serif ", "Arial", "string"}));
}

TEST_F(StyleSheetTest, MissingBeforeVersion7) {
    SetVersion(6);
    A a;
    a.Push({"TextField"})
        .Action(Op::GetVariable)
        .Push({"StyleSheet"})
        .Action(Op::GetMember)
        .Action(Op::TypeOf);
    a.Action(Op::Trace);
    EXPECT_EQ(RunOne(a), "undefined");
}

TEST_F(StyleSheetTest, LoadParsesTheFileOnALaterFrame) {
    host.files["good.css"] = "a { color: blue }";
    host.files["bad.css"] = "a { color: red;; }";
    A onLoad;
    onLoad.Push({"results", "results"}).Action(Op::GetVariable).Push({"ok"}).Action(Op::GetVariable);
    onLoad.Action(Op::Add2).Push({","}).Action(Op::Add2).Action(Op::SetVariable);
    auto lines = WithSheet([&](A& a) {
        a.Push({"results", ""}).Action(Op::SetVariable);
        a.Push({"s"}).Action(Op::GetVariable).Push({"onLoad"}).DefineFunction("", {"ok"}, onLoad);
        a.Action(Op::SetMember);
        for (const char* file : {"good.css", "bad.css", "none.css"}) {
            Call(a, "s", "load", {file});
            a.Action(Op::Trace);
        }
        Call(a, "s", "load");
        a.Action(Op::Trace);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"true", "true", "true", "false"}));
    vm.FinishDataLoads();
    EXPECT_EQ(Var("results"), "true,false,false,");
    EXPECT_EQ(Var("s._css.a.color"), "blue ");
}

}  // namespace
