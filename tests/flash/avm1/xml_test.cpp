// XML and XMLNode as scripts use them (parsing with its status codes, writing back,
// walking and changing trees), loads of local files through the host, and the reader's
// and text decoder's own rules.
#include <functional>
#include <string>
#include <vector>

#include "flash/avm1/data_loads.h"
#include "flash/avm1/limits.h"
#include "flash/avm1/xml_parser.h"
#include "tests/flash/avm1/vm_fixture.h"

namespace {

using flash::avm1::ParseXml;
using flash::avm1::XmlNodeType;

// Builds scripts as stack pushes. Get, Call and NewXml emit actions into an assembler. Eval and
// ToString run a script and read its single traced line, while Do runs a script for its effects
// and drops whatever it traced.
class XmlTest : public VmFixture {
protected:
    using Path = std::vector<std::string>;  // a variable, then members

    // Pushes the value at a path: var.member.member...
    static void Get(A& a, const Path& path) {
        // Requires a non-empty path. The first step is read as a variable and each later step as a
        // member of the value on the stack, so {"x", "firstChild"} emits push "x", GetVariable,
        // push "firstChild", GetMember.
        a.Push({path[0]}).Action(Op::GetVariable);
        for (size_t i = 1; i < path.size(); ++i) a.Push({path[i]}).Action(Op::GetMember);
    }
    // Pushes the result of path.method(args...).
    static void Call(A& a, const Path& path, const std::string& method, std::vector<A::PushValue> args = {}) {
        // From the top, CallMethod takes the method name, the object, the argument count and then
        // the arguments in order. Arguments are therefore pushed last to first: for args {"p"} the
        // stack ends p, 1, the path's value, then the name.
        for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
        a.Push({static_cast<int32_t>(args.size())});
        Get(a, path);
        a.Push({method}).Action(Op::CallMethod);
    }
    // var = new XML(text)
    static void NewXml(A& a, const std::string& var, const std::string& text) {
        // NewObject takes "XML", the count 1 and the text, and leaves the new document on top of
        // the variable name that SetVariable then consumes.
        a.Push({var, text, 1, "XML"}).Action(Op::NewObject).Action(Op::SetVariable);
    }
    // Runs `build` and returns the one value it left, as trace writes it.
    std::string Eval(const std::function<void(A&)>& build) {
        A a;
        build(a);
        a.Action(Op::Trace);
        return RunOne(a);
    }
    std::string ToString(const Path& path) {
        // Comparing the toString text lets every test check a whole tree, including attributes,
        // escaping and declarations, with one string.
        return Eval([&](A& a) { Call(a, path, "toString"); });
    }
    void Do(const std::function<void(A&)>& build) {
        A a;
        build(a);
        // Traces are dropped. Do is used for setup and changes whose results are then read through
        // Var or ToString.
        Run(a);
    }
};

TEST_F(XmlTest, ParsesAndWritesBackWithThePlayersStatusCodes) {
    struct Case {
        const char* text;
        const char* written;
        int status;
    };
    // Each row gives the text parsed, what toString writes afterwards and the status left. An
    // error after a complete element keeps the elements already made, as in the -2 to -5 and -9
    // rows, while an error inside the first tag leaves nothing to write. Comments are dropped,
    // CDATA is written back as escaped text, and an entity the parser does not know, such as
    // &nbsp;, keeps its ampersand, which is then written as &amp;.
    const Case cases[] = {
        {"<a><b/></a>", "<a><b /></a>", 0},
        {"<a x=\"1\" y='2'>t</a>", "<a x=\"1\" y=\"2\">t</a>", 0},
        {"<a>&lt;&gt;&amp;&quot;&apos;&nbsp;</a>", "<a>&lt;&gt;&amp;&quot;&apos;&amp;nbsp;</a>", 0},
        {"<a>&</a>", "<a>&amp;</a>", 0},
        {"<a><![CDATA[x<y]]></a>", "<a>x&lt;y</a>", 0},
        {"<a><!-- note --></a>", "<a />", 0},
        {"<?xml version=\"1.0\"?><a/>", "<?xml version=\"1.0\"?><a />", 0},
        {"<!DOCTYPE a [<!ENTITY e \"x\">]><a/>", "<!DOCTYPE a [<!ENTITY e \"x\">]><a />", 0},
        {"<a/><![CDATA[x", "<a />", -2},
        {"<a/><?xml A", "<a />", -3},
        {"<a/><!DOCTYPE A", "<a />", -4},
        {"<a/><!-- <b/>", "<a />", -5},
        {"<a A/><b/>", "", -6},
        {"<a ='b'/>", "", -6},
        {"<>a", "", -6},
        {"<a b='c'", "", -6},
        {"<a A='x></a>", "", -8},
        {"<a>", "<a />", -9},
        {"<a><b></a><c/>", "<a><b /></a>", -9},
        {"<a><b></c><d/></b></a>", "<a><b /></a>", -10},
        {"</a>", "", -10},
        {"<a/ ></a/>", "<a/ />", -10},
    };
    for (const Case& c : cases) {
        // Every row parses into the same variable x, replacing the previous document, so each
        // status read belongs to this row alone.
        Do([&](A& a) { NewXml(a, "x", c.text); });
        EXPECT_EQ(ToString({"x"}), c.written) << c.text;
        EXPECT_EQ(Var("x.status"), std::to_string(c.status)) << c.text;
    }
}

TEST_F(XmlTest, IgnoreWhiteDropsOnlyBlankText) {
    Do([](A& a) {
        a.Push({"x", 0, "XML"}).Action(Op::NewObject).Action(Op::SetVariable);
        // ignoreWhite is set before parseXML because it decides what the parse keeps.
        a.Push({"x"}).Action(Op::GetVariable).Push({"ignoreWhite", true}).Action(Op::SetMember);
        Call(a, {"x"}, "parseXML", {"<a>\n  <b> t </b>\n  <![CDATA[  ]]></a>"});
        a.Action(Op::Pop);
    });
    // Only the whitespace-only text between tags is dropped. The spaces inside b survive, and so
    // does the blank CDATA section, which leaves a holding two children: b and that text.
    EXPECT_EQ(ToString({"x"}), "<a><b> t </b>  </a>");
    EXPECT_EQ(Var("x.firstChild.childNodes.length"), "2");
}

TEST_F(XmlTest, NavigationAndNodeProperties) {
    SetVersion(8);
    Do([](A& a) { NewXml(a, "x", "<p:root xmlns:p=\"urn:p\" id=\"r\"><a/>text<b/></p:root>"); });
    struct Case {
        const char* path;
        const char* value;
    };
    // The document node has type 1 but a null name and parent. Text nodes have type 3 and a null
    // name, and a missing sibling or child reads as null. idMap is keyed by the id attribute's
    // value, so "r" finds the root element.
    const Case cases[] = {
        {"x.nodeType", "1"},
        {"x.nodeName", "null"},
        {"x.parentNode", "null"},
        {"x.firstChild.nodeName", "p:root"},
        {"x.firstChild.prefix", "p"},
        {"x.firstChild.localName", "root"},
        {"x.firstChild.namespaceURI", "urn:p"},
        {"x.firstChild.attributes.id", "r"},
        {"x.firstChild.childNodes.length", "3"},
        {"x.firstChild.firstChild.nextSibling.nodeType", "3"},
        {"x.firstChild.firstChild.nextSibling.nodeValue", "text"},
        {"x.firstChild.firstChild.nextSibling.nodeName", "null"},
        {"x.firstChild.lastChild.previousSibling.previousSibling.nodeName", "a"},
        {"x.firstChild.firstChild.previousSibling", "null"},
        {"x.firstChild.lastChild.nextSibling", "null"},
        {"x.firstChild.firstChild.firstChild", "null"},
        {"x.firstChild.lastChild.parentNode.nodeName", "p:root"},
        {"x.idMap.r.nodeName", "p:root"},
    };
    // Var reads each dot path with GetVariable from the root, and writes missing values as "null"
    // rather than an empty string.
    for (const Case& c : cases) EXPECT_EQ(Var(c.path), c.value) << c.path;
    EXPECT_EQ(Eval([](A& a) {
                  // b declares no prefix itself, so finding urn:p means the lookup climbs through
                  // b's parents to the element that carries xmlns:p.
                  Call(a, {"x", "firstChild", "lastChild"}, "getNamespaceForPrefix", {"p"});
              }),
              "urn:p");
    EXPECT_EQ(Eval([](A& a) { Call(a, {"x", "firstChild"}, "getPrefixForNamespace", {"urn:p"}); }), "p");
    // a is empty in the source text, so it has no child nodes.
    EXPECT_EQ(Eval([](A& a) { Call(a, {"x", "firstChild", "firstChild"}, "hasChildNodes"); }), "false");
}

TEST_F(XmlTest, ChangingTreesKeepsThemTrees) {
    // Names r as the root element and a as its first child. The cases below run in order on this
    // one tree, each seeing what the ones before it did.
    Do([](A& a) {
        NewXml(a, "x", "<r><a><b/></a><c/></r>");
        a.Push({"r"});
        Get(a, {"x", "firstChild"});
        a.Action(Op::SetVariable);
        a.Push({"a"});
        Get(a, {"r", "firstChild"});
        a.Action(Op::SetVariable);
    });
    struct Case {
        const char* what;
        std::function<void(A&)> change;
        const char* after;
    };
    const Case cases[] = {
        {"an element into its own child",
         [](A& a) {
             // Arguments are the child, the count 1 and the target, so this asks a.firstChild,
             // which is b, to take a as a child. That would put a inside its own child; the
             // expected text shows the tree unchanged.
             Get(a, {"a"});
             a.Push({1});
             Get(a, {"a", "firstChild"});
             a.Push({"appendChild"}).Action(Op::CallMethod).Action(Op::Pop);
         },
         "<r><a><b /></a><c /></r>"},
        {"an ancestor below its descendant",
         [](A& a) {
             // Asks b to take r, an ancestor of b. This is refused as well, leaving the tree as
             // parsed.
             Get(a, {"r"});
             a.Push({1});
             Get(a, {"a", "firstChild"});
             a.Push({"appendChild"}).Action(Op::CallMethod).Action(Op::Pop);
         },
         "<r><a><b /></a><c /></r>"},
        {"a node moved to another parent",
         [](A& a) {
             // b is appended to c and leaves a in the same call, so a is written empty and no node
             // has two parents.
             Get(a, {"a", "firstChild"});
             a.Push({1});
             Get(a, {"r", "lastChild"});
             a.Push({"appendChild"}).Action(Op::CallMethod).Action(Op::Pop);
         },
         "<r><a /><c><b /></c></r>"},
        {"a node put before another",
         [](A& a) {
             // The reference node a is pushed first and the new node b on top, so the call is
             // r.insertBefore(b, a). b moves out of c to stand before a.
             Get(a, {"a"});
             Get(a, {"r", "lastChild", "firstChild"});
             a.Push({2});
             Get(a, {"r"});
             a.Push({"insertBefore"}).Action(Op::CallMethod).Action(Op::Pop);
         },
         "<r><b /><a /><c /></r>"},
        {"a node put again into the parent it has",
         [](A& a) {
             // First r.insertBefore(c, b) moves c to the front. Then r.appendChild of the new
             // first child, c, moves it back to the end. A node reinserted into the parent it
             // already has is moved, not copied, and the tree ends as it began.
             Get(a, {"r", "firstChild"});
             Get(a, {"r", "lastChild"});
             a.Push({2});
             Get(a, {"r"});
             a.Push({"insertBefore"}).Action(Op::CallMethod).Action(Op::Pop);
             Get(a, {"r", "firstChild"});
             a.Push({1});
             Get(a, {"r"});
             a.Push({"appendChild"}).Action(Op::CallMethod).Action(Op::Pop);
         },
         "<r><b /><a /><c /></r>"},
        {"a node removed",
         [](A& a) {
             // removeNode is called on the node itself, detaching b from r.
             Call(a, {"r", "firstChild"}, "removeNode");
             a.Action(Op::Pop);
         },
         "<r><a /><c /></r>"},
    };
    for (const Case& c : cases) {
        Do(c.change);
        EXPECT_EQ(ToString({"x"}), c.after) << c.what;
    }
    // After the removal r has exactly a and c left, and a still has r as its parent.
    EXPECT_EQ(Var("r.childNodes.length"), "2");
    EXPECT_EQ(Var("a.parentNode.nodeName"), "r");
}

// Before version 8 a node may go into itself, and then its ancestors below it; writing,
// copying and walking such a tree stay finite, each node below itself left out.
TEST_F(XmlTest, CyclesAreKeptAndWalksStayFinite) {
    SetVersion(7);
    // r and a name the root element and its first child. The steps below run in order, each acting
    // on the tree the previous step left.
    Do([](A& a) {
        NewXml(a, "x", "<r><a><b/></a><c/></r>");
        a.Push({"r"});
        Get(a, {"x", "firstChild"});
        a.Action(Op::SetVariable);
        a.Push({"a"});
        Get(a, {"r", "firstChild"});
        a.Action(Op::SetVariable);
        Get(a, {"a"});  // a into itself: it leaves r
        a.Push({1});
        Get(a, {"a"});
        a.Push({"appendChild"}).Action(Op::CallMethod).Action(Op::Pop);
        // c is r's first child once a has left r.
        a.Push({"c"});
        Get(a, {"r", "firstChild"});
        a.Action(Op::SetVariable);
        Get(a, {"r"});  // r below its own child c: refused, r is not its own parent
        a.Push({1});
        Get(a, {"c"});
        a.Push({"appendChild"}).Action(Op::CallMethod).Action(Op::Pop);
        Get(a, {"r"});  // r into itself, then below c
        a.Push({1});
        Get(a, {"r"});
        a.Push({"appendChild"}).Action(Op::CallMethod).Action(Op::Pop);
        Get(a, {"r"});
        a.Push({1});
        Get(a, {"c"});
        a.Push({"appendChild"}).Action(Op::CallMethod).Action(Op::Pop);
    });
    // a is now its own parent and last child. r and c form a two-node cycle, and r's only child is
    // c because r left itself when it went under c.
    EXPECT_EQ(Var("a.lastChild.nodeName"), "a");
    EXPECT_EQ(Var("a.parentNode.nodeName"), "a");
    EXPECT_EQ(Var("r.parentNode.nodeName"), "c");
    EXPECT_EQ(Var("c.parentNode.nodeName"), "r");
    EXPECT_EQ(Var("r.childNodes.length"), "1");
    // r left the document when it went into itself, so the document x has nothing to write.
    EXPECT_EQ(ToString({"x"}), "");
    // a's own appearance below itself is left out, so only b is written.
    EXPECT_EQ(ToString({"a"}), "<a><b /></a>");
    // The r under c still has c below it, which is the node being written. That c is left out, and
    // r, whose children are then all left out, is written with an open and a close tag rather than
    // as an empty tag.
    EXPECT_EQ(ToString({"c"}), "<c><r></r></c>");
    // A deep copy made from inside the cycle copies a's b and leaves out the self-reference, so
    // the copy is a finite tree.
    EXPECT_EQ(Eval([](A& a) { Call(a, {"a"}, "cloneNode", {true}); }), "<a><b /></a>");
    // In the deep copy of c, c's r has no child; the walk stops where c would have come again.
    EXPECT_EQ(Eval([](A& a) {
                  Call(a, {"c"}, "cloneNode", {true});
                  a.Push({"firstChild"}).Action(Op::GetMember).Push({"firstChild"}).Action(Op::GetMember);
              }),
              "null");
    // c has no prefix declarations, and walking up its parents in the r/c cycle ends with null
    // instead of looping.
    EXPECT_EQ(Eval([](A& a) { Call(a, {"c"}, "getNamespaceForPrefix", {"p"}); }), "null");
}

// From version 8 a node cannot go into itself.
TEST_F(XmlTest, Version8RefusesANodeIntoItself) {
    SetVersion(8);
    Do([](A& a) {
        NewXml(a, "x", "<r><a/></r>");
        Get(a, {"x", "firstChild"});
        a.Push({1});
        Get(a, {"x", "firstChild"});
        a.Push({"appendChild"}).Action(Op::CallMethod).Action(Op::Pop);
    });
    // The request is refused, so a stays under r and the document writes as parsed.
    EXPECT_EQ(ToString({"x"}), "<r><a /></r>");
}

TEST_F(XmlTest, CloneCopiesAttributesAndDeepCopiesChildren) {
    Do([](A& a) {
        NewXml(a, "x", "<r k=\"v\"><a>t</a></r>");
        a.Push({"shallow"});
        Call(a, {"x", "firstChild"}, "cloneNode", {false});
        a.Action(Op::SetVariable);
        a.Push({"deep"});
        Call(a, {"x", "firstChild"}, "cloneNode", {true});
        a.Action(Op::SetVariable);
        Get(a, {"x", "firstChild", "firstChild"});
        // The source's inner element is renamed after both copies exist. The deep copy still
        // writing <a> shows its children are separate nodes, not shared ones.
        a.Push({"nodeName", "changed"}).Action(Op::SetMember);
    });
    // The shallow copy carries the attributes but no children.
    EXPECT_EQ(ToString({"shallow"}), "<r k=\"v\" />");
    EXPECT_EQ(ToString({"deep"}), "<r k=\"v\"><a>t</a></r>");
    // A copy starts without a parent. The deep copy's children point at the copied r, not at the
    // source tree.
    EXPECT_EQ(Var("deep.parentNode"), "null");
    EXPECT_EQ(Var("deep.firstChild.parentNode.nodeName"), "r");
}

TEST_F(XmlTest, CreatedNodesAndScriptAttributesWriteOut) {
    Do([](A& a) {
        a.Push({"x", 0, "XML"}).Action(Op::NewObject).Action(Op::SetVariable);
        a.Push({"e"});
        Call(a, {"x"}, "createElement", {"item"});
        a.Action(Op::SetVariable);
        Get(a, {"e", "attributes"});
        // A value set on attributes by a script is escaped when written: all five characters
        // double quote, ampersand, apostrophe, less-than and greater-than.
        a.Push({"q", "\"&'<>"}).Action(Op::SetMember);
        Get(a, {"e"});
        a.Push({1});
        Get(a, {"x"});
        a.Push({"appendChild"}).Action(Op::CallMethod).Action(Op::Pop);
        a.Push({"t"});
        Call(a, {"x"}, "createTextNode", {"a<b & c"});
        a.Action(Op::SetVariable);
        Get(a, {"t"});
        a.Push({1});
        Get(a, {"e"});
        a.Push({"appendChild"}).Action(Op::CallMethod).Action(Op::Pop);
    });
    // In text nodes the parsed text escapes the less-than and ampersand characters. The element
    // comes first because it is the document's only child.
    EXPECT_EQ(ToString({"x"}), "<item q=\"&quot;&amp;&apos;&lt;&gt;\">a&lt;b &amp; c</item>");
    EXPECT_EQ(Var("t.nodeType"), "3");
}

// parseXML(undefined) keeps the document; a new text drops the declarations it lacks;
// createElement and createTextNode make nothing from undefined.
TEST_F(XmlTest, ReparsingAndCreatingFromUndefined) {
    Do([](A& a) { NewXml(a, "x", "<?xml v?><!DOCTYPE d><a/>"); });
    Do([](A& a) {
        // With an undefined argument the document, including its declarations, is kept as it was.
        Call(a, {"x"}, "parseXML", {A::Undefined{}});
        a.Action(Op::Pop);
    });
    EXPECT_EQ(ToString({"x"}), "<?xml v?><!DOCTYPE d><a />");
    Do([](A& a) {
        // A new text with no declarations clears the xmlDecl and docTypeDecl of the previous
        // parse.
        Call(a, {"x"}, "parseXML", {"<b/>"});
        a.Action(Op::Pop);
    });
    EXPECT_EQ(ToString({"x"}), "<b />");
    for (const char* method : {"createElement", "createTextNode"}) {
        EXPECT_EQ(Eval([&](A& a) {
                      // TypeOf of the result shows the call returned undefined rather than an
                      // empty node.
                      Call(a, {"x"}, method, {A::Undefined{}});
                      a.Action(Op::TypeOf);
                  }),
                  "undefined")
            << method;
    }
}

// ASnative(100, 5) writes text as XML does; without an argument it gives undefined.
TEST_F(XmlTest, NumberedXmlEscape) {
    struct Case {
        std::vector<A::PushValue> args;
        const char* result;
    };
    // Only the first argument is escaped; a second one is ignored. Text that already holds an
    // entity has its ampersand escaped again, and with no arguments the result is undefined.
    const Case cases[] = {
        {{"t\"'e&s<>"}, "t&quot;&apos;e&amp;s&lt;&gt;"},
        {{"a&amp;b", "c&d"}, "a&amp;amp;b"},
        {{}, "undefined"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            Eval([&](A& a) {
                for (auto it = c.args.rbegin(); it != c.args.rend(); ++it) a.Push({*it});
                // CallFunction on ASnative takes the count 2 and then 100 and 5, and returns the
                // numbered function. The arguments pushed earlier stay beneath it, under their
                // count.
                a.Push({static_cast<int32_t>(c.args.size()), 5, 100, 2, "ASnative"}).Action(Op::CallFunction);
                // A method name of undefined makes CallMethod call the value on the stack itself,
                // with the arguments below it.
                a.Push({A::Undefined{}}).Action(Op::CallMethod);
            }),
            c.result)
            << c.args.size();
    }
}

// new XMLNode needs both type and text; a node a script makes gives a prototype put in
// place of XMLNode.prototype the node properties.
TEST_F(XmlTest, NodeConstructionAndPrototypeProperties) {
    struct Case {
        std::vector<A::PushValue> args;
        const char* nodeType;
    };
    // Only a defined type together with a defined text makes a node. A missing or undefined
    // argument on either side leaves an object without nodeType.
    const Case cases[] = {
        {{1, "a"}, "1"},
        {{3, "a"}, "3"},
        {{1}, "undefined"},
        {{1, A::Undefined{}}, "undefined"},
        {{A::Undefined{}, "a"}, "undefined"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Eval([&](A& a) {
                      for (auto it = c.args.rbegin(); it != c.args.rend(); ++it) a.Push({*it});
                      // NewObject takes the name, the count and then the arguments, in the same
                      // order CallMethod uses.
                      a.Push({static_cast<int32_t>(c.args.size()), "XMLNode"}).Action(Op::NewObject);
                      a.Push({"nodeType"}).Action(Op::GetMember);
                  }),
                  c.nodeType)
            << c.args.size();
    }
    // An object that did not become a node writes as an object, not as text.
    EXPECT_EQ(Eval([](A& a) { a.Push({1, 1, "XMLNode"}).Action(Op::NewObject); }), "[type Object]");
    Do([](A& a) {
        // XMLNode.prototype is replaced by a plain object before the document and element are
        // made.
        a.Push({"XMLNode"}).Action(Op::GetVariable).Push({"prototype", 0, "Object"}).Action(Op::NewObject);
        a.Action(Op::SetMember);
        a.Push({"x", 0, "XML"}).Action(Op::NewObject).Action(Op::SetVariable);
        a.Push({"e"});
        Call(a, {"x"}, "createElement", {"b"});
        a.Action(Op::SetVariable);
    });
    // The name still reads "b" under the replaced prototype, so the node's properties do not
    // depend on that prototype object.
    EXPECT_EQ(Var("e.nodeName"), "b");
    // Setting nodeName to undefined keeps the name; null is a name.
    Do([](A& a) {
        a.Push({"e"}).Action(Op::GetVariable).Push({"nodeName", A::Undefined{}}).Action(Op::SetMember);
    });
    EXPECT_EQ(Var("e.nodeName"), "b");
    Do([](A& a) {
        a.Push({"e"}).Action(Op::GetVariable).Push({"nodeName", A::Null{}}).Action(Op::SetMember);
    });
    // Unlike undefined, null is stored and converted to the text "null".
    EXPECT_EQ(Var("e.nodeName"), "null");
}

// A document's properties come from XML.prototype once a document has been made:
// each write converts its value (undefined changes nothing), and a parse sets status
// and the declarations without making them properties of the document.
TEST_F(XmlTest, DocumentPropertiesConvertWhatIsWritten) {
    auto ownOnPrototype = [&] {
        return Eval([](A& a) {
            // Pushes "status" and the count 1, then XML.prototype, so the call is
            // XML.prototype.hasOwnProperty("status").
            a.Push({"status", 1, "XML"}).Action(Op::GetVariable).Push({"prototype"}).Action(Op::GetMember);
            a.Push({"hasOwnProperty"}).Action(Op::CallMethod);
        });
    };
    // Before any XML document exists the prototype does not own status. Making the first document
    // adds it there, not on x.
    EXPECT_EQ(ownOnPrototype(), "false");
    Do([](A& a) { NewXml(a, "x", "<?xml v?><a/>"); });
    EXPECT_EQ(ownOnPrototype(), "true");
    EXPECT_EQ(Eval([](A& a) { Call(a, {"x"}, "hasOwnProperty", {"status"}); }), "false");
    struct Case {
        const char* property;
        A::PushValue written;
        const char* read;
    };
    // The rows write in order to the same x, so a row that writes undefined reads back what the
    // row before it left. Examples: ignoreWhite 2 converts to true; status -2.5 becomes -2 and
    // "text" becomes 0; xmlDecl keeps the parsed declaration; docTypeDecl 7 becomes the text "7".
    const Case cases[] = {
        {"contentType", A::Undefined{}, "application/x-www-form-urlencoded"},
        {"contentType", A::Null{}, "null"},
        {"ignoreWhite", 2, "true"},
        {"ignoreWhite", A::Undefined{}, "true"},
        {"loaded", 0, "false"},
        {"status", -2.5, "-2"},
        {"status", "text", "0"},
        {"xmlDecl", A::Undefined{}, "<?xml v?>"},
        {"docTypeDecl", 7, "7"},
    };
    for (const Case& c : cases) {
        Do([&](A& a) {
            // Each write is one SetMember on x, read back through Var as a dot path.
            a.Push({"x"}).Action(Op::GetVariable).Push({c.property, c.written}).Action(Op::SetMember);
        });
        EXPECT_EQ(Var(std::string("x.") + c.property), c.read) << c.property;
    }
    // Attributes inherit nothing, not even what Object.prototype is given.
    Do([](A& a) {
        a.Push({"Object"}).Action(Op::GetVariable).Push({"prototype"}).Action(Op::GetMember);
        a.Push({"extra", 1}).Action(Op::SetMember);
        // Object.prototype gains extra just before the parse. The written text shows only c among
        // b's attributes, so that inherited member does not appear.
        Call(a, {"x"}, "parseXML", {"<b c='d'/>"});
        a.Action(Op::Pop);
    });
    // The new text has no declarations: those of the last one are gone.
    EXPECT_EQ(ToString({"x"}), "<b c=\"d\" />");
    // The successful reparse resets status to 0, replacing the -2 or 0 written by the rows.
    EXPECT_EQ(Var("x.status"), "0");
}

TEST_F(XmlTest, NodesReachableOnlyThroughTheTreeSurviveCollection) {
    Do([](A& a) {
        NewXml(a, "x", "<a><b><c>leaf</c></b></a>");
        a.Push({"kept"});
        // kept names only the leaf c, and x is then overwritten. The document, a and b stay
        // reachable only through c's parent links.
        Get(a, {"x", "firstChild", "firstChild", "firstChild"});
        a.Action(Op::SetVariable);
        a.Push({"x", 0}).Action(Op::SetVariable);
    });
    A garbage;
    auto top = garbage.NewLabel(), done = garbage.NewLabel();
    garbage.Push({"i", 0}).Action(Op::SetVariable).Bind(top);
    // Less2 then Not makes If jump to done once i reaches 30000. Each pass makes a new object and
    // drops the last one, giving the engine 30000 pieces of garbage per run.
    garbage.Push({"i"}).Action(Op::GetVariable).Push({30000}).Action(Op::Less2).Action(Op::Not).If(done);
    garbage.Push({"tmp", 0, "Object"}).Action(Op::NewObject).Action(Op::SetVariable);
    garbage.Push({"i", "i"}).Action(Op::GetVariable).Action(Op::Increment).Action(Op::SetVariable).Jump(top);
    garbage.Bind(done);
    for (int frame = 0; frame < 3; ++frame) {
        // BeginFrame comes before each run and once more after the last. If a collection in this
        // time dropped nodes reached only through the tree, the parentNode walk below would not
        // reach the whole document.
        vm.BeginFrame();
        Run(garbage);
    }
    vm.BeginFrame();
    EXPECT_EQ(ToString({"kept", "parentNode", "parentNode"}), "<a><b><c>leaf</c></b></a>");
}

TEST_F(XmlTest, LoadsLocalFilesOnALaterFrame) {
    // The XML file starts with a byte order mark and holds a two-byte UTF-8 character. The vars
    // file is URL-encoded, with %20 for a space.
    host.files["data.xml"] = "\xEF\xBB\xBF<a>caf\xC3\xA9</a>";
    host.files["vars.txt"] = "one=1&two=t%20w";
    Do([](A& a) {
        a.Push({"x", 0, "XML"}).Action(Op::NewObject).Action(Op::SetVariable);
        a.Push({"started"});
        Call(a, {"x"}, "load", {"data.xml"});
        a.Action(Op::SetVariable);
        a.Push({"missing", 0, "XML"}).Action(Op::NewObject).Action(Op::SetVariable);
        // A path leading outside is still asked of the host, as filesAsked shows, but that
        // document never becomes loaded.
        Call(a, {"missing"}, "load", {"../outside.xml"});
        a.Action(Op::Pop);
        a.Push({"v", 0, "LoadVars"}).Action(Op::NewObject).Action(Op::SetVariable);
        Call(a, {"v"}, "load", {"vars.txt"});
        a.Action(Op::Pop);
        a.Push({"vars.txt", "_level0"}).GetUrl2(0xC0);  // loadVariables into the root
    });
    // load returns true at once, while the data itself waits for FinishDataLoads.
    EXPECT_EQ(Var("started"), "true");
    EXPECT_EQ(Var("x.loaded"), "false");  // nothing arrives during the frame that asked
    EXPECT_EQ(Var("x.firstChild"), "null");
    EXPECT_EQ(Var("one"), "");
    // Delivers every pending load. After this the documents, the LoadVars object and the root's
    // variables are filled.
    vm.FinishDataLoads();
    EXPECT_EQ(Var("x.loaded"), "true");
    EXPECT_EQ(ToString({"x"}), "<a>caf\xC3\xA9</a>");
    // Counts raw bytes, byte order mark included: 3 mark bytes, 6 for "<a>caf", 2 for the accented
    // letter and 4 for "</a>" give 15.
    EXPECT_EQ(Eval([](A& a) { Call(a, {"x"}, "getBytesTotal"); }), "15");
    EXPECT_EQ(Var("missing.loaded"), "false");
    EXPECT_EQ(Var("v.two"), "t w");
    EXPECT_EQ(Var("v.loaded"), "true");
    EXPECT_EQ(Var("one"), "1");
    EXPECT_EQ(host.dataLoaded, 1);
    // vars.txt is asked twice, once by LoadVars.load and once by the loadVariables action, in the
    // order the script ran them.
    EXPECT_EQ(host.filesAsked,
              (std::vector<std::string>{"data.xml", "../outside.xml", "vars.txt", "vars.txt"}));
}

TEST_F(XmlTest, NetworkObjectsFailWithoutUsingTheNetwork) {
    Do([](A& a) {
        a.Push({"s", 0, "XMLSocket"}).Action(Op::NewObject).Action(Op::SetVariable);
        a.Push({"connected"});
        Call(a, {"s"}, "connect", {"example.com", 1024});
        a.Action(Op::SetVariable);
        a.Push({"x", 0, "XML"}).Action(Op::NewObject).Action(Op::SetVariable);
        a.Push({"sent"});
        Call(a, {"x"}, "send", {"http://example.com/"});
        a.Action(Op::SetVariable);
    });
    vm.FinishDataLoads();
    EXPECT_EQ(Var("connected"), "false");
    EXPECT_EQ(Var("sent"), "false");
    // Both calls report false, and the host is asked for no file even after pending loads finish.
    EXPECT_TRUE(host.filesAsked.empty());
}

TEST(XmlParser, BoundsOnNodesAndNesting) {
    flash::avm1::XmlLimits limits;
    limits.maxNodes = 10;
    limits.maxDepth = 4;
    // Five nested elements against a depth limit of 4 stop with the out-of-memory status, keeping
    // the 4 nodes made before the limit.
    auto deep = ParseXml("<a><a><a><a><a></a></a></a></a></a>", false, limits);
    EXPECT_EQ(deep.status, flash::avm1::kXmlOutOfMemory);
    EXPECT_EQ(deep.nodes.size(), 4u);
    std::string many;
    for (int i = 0; i < 20; ++i) many += "<b/>";
    // Twenty sibling elements against a node limit of 10 keep exactly 10 before stopping with the
    // same status.
    auto wide = ParseXml(many, false, limits);
    EXPECT_EQ(wide.status, flash::avm1::kXmlOutOfMemory);
    EXPECT_EQ(wide.nodes.size(), 10u);
    // The engine's own bounds let a deep document through up to its depth.
    std::string nested;
    // Nesting exactly kMaxXmlDepth elements with the default limits parses without error.
    for (int i = 0; i < flash::avm1::kMaxXmlDepth; ++i) nested += "<n>";
    for (int i = 0; i < flash::avm1::kMaxXmlDepth; ++i) nested += "</n>";
    EXPECT_EQ(ParseXml(nested, false).status, flash::avm1::kXmlOk);
}

TEST(XmlParser, KeepsNodesInDocumentOrderWithParents) {
    // A repeated attribute keeps its first value. Nodes are stored in one flat list in document
    // order (a, then text x, b and text y), each child pointing to its parent by index.
    auto r = ParseXml("<a k=\"1\" k=\"2\">x<b/>y</a>", false);
    ASSERT_EQ(r.nodes.size(), 4u);
    EXPECT_EQ(r.nodes[0].attributes, (std::vector<std::pair<std::string, std::string>>{{"k", "1"}}));
    EXPECT_EQ(r.nodes[1].type, XmlNodeType::Text);
    EXPECT_EQ(r.nodes[2].name, "b");
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(r.nodes[i].parent, 0);
}

TEST(LoadedText, EncodingsAsThePlayerReadsThem) {
    struct Case {
        std::string bytes;
        bool useCodepage;
        std::string text;
    };
    const Case cases[] = {
        {"a=\xC3\xA4", false, "a=\xC3\xA4"},
        {"\xEF\xBB\xBFx", false, "x"},
        {std::string("\xFF\xFEh\0i\0", 6), false, "hi"},
        {std::string("\xFE\xFF\0h\0\xE4", 6), false, "h\xC3\xA4"},
        {"\xC4\xD6", true, "\xC3\x84\xC3\x96"},
        {"\x80", true, "\xE2\x82\xAC"},
        // Well-formed UTF-8 stays UTF-8 even when the code page is asked for.
        {"\xC3\x84 \xE7\x89\x87", true, "\xC3\x84 \xE7\x89\x87"},
        {"\xC3\x84\xC4", true, "\xC3\x83\xE2\x80\x9E\xC3\x84"},
        // Bytes that are not UTF-8 still count as continuation bytes.
        {"\xC4\xD6", false, "\xC5\x96"},
        {"ab\xE4", false, "ab"},
        {std::string("a\0b", 3), false, "a"},
    };
    // Covers these rules: a UTF-8 byte order mark is dropped; UTF-16 in either byte order is
    // converted; with the code page requested, single bytes map through it unless the whole text
    // is well-formed UTF-8. Without it, a lead byte takes the next byte as a continuation, a
    // sequence cut off at the end is dropped, and a zero byte ends the text.
    for (const Case& c : cases) EXPECT_EQ(flash::avm1::DecodeLoadedText(c.bytes, c.useCodepage), c.text);
}

}  // namespace
