// The object model as scripts see it: property version bits, watch, arguments.caller,
// Error, ASnative, __proto__ and constructor properties, registerClass.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/flash/avm1/vm_fixture.h"

class ObjectModelTest : public VmFixture {
protected:
    using PV = ActionAssembler::PushValue;

    // Pushes the arguments (last first) and their count.
    static void PushArgs(A& a, const std::vector<PV>& args) {
        std::vector<PV> pushed(args.rbegin(), args.rend());
        pushed.push_back(static_cast<int32_t>(args.size()));
        a.Push(pushed);
    }
    // target.method(args...), the result left on the stack.
    static void CallMethodOn(A& a, const std::string& target, const std::string& method,
                             const std::vector<PV>& args) {
        PushArgs(a, args);
        a.Push({target}).Action(Op::GetVariable).Push({method}).Action(Op::CallMethod);
    }
    // object = new Object(); object.member = value
    static void NewObjectWith(A& a, const std::string& object, const std::string& member, PV value) {
        a.Push({object, 0, "Object"}).Action(Op::NewObject).Action(Op::SetVariable);
        a.Push({object}).Action(Op::GetVariable).Push({member, value}).Action(Op::SetMember);
    }
    // trace(object.member)
    static void TraceMember(A& a, const std::string& object, const std::string& member) {
        a.Push({object}).Action(Op::GetVariable).Push({member}).Action(Op::GetMember).Action(Op::Trace);
    }
};

// A property given a version bit with ASSetPropFlags is skipped by lookups in the
// versions the bit names, and stays an own property in all of them.
TEST_F(ObjectModelTest, VersionBitsHidePropertiesPerVersion) {
    struct Case {
        int flag;
        std::vector<int> hiddenIn;  // of versions 5 to 8
    };
    const Case cases[] = {
        {0x80, {5}}, {0x100, {6}}, {0x400, {5, 6}}, {0x1000, {5, 6, 7}}, {0x2000, {5, 6, 7, 8}}, {0x200, {}},
    };
    for (const Case& c : cases) {
        for (int version = 5; version <= 8; ++version) {
            SetVersion(version);
            A a;
            NewObjectWith(a, "o", "p", "seen");
            // ASSetPropFlags(o, "p", flag)
            a.Push({c.flag, "p", "o"}).Action(Op::GetVariable).Push({3, "ASSetPropFlags"});
            a.Action(Op::CallFunction).Action(Op::Pop);
            a.Push({"o"}).Action(Op::GetVariable).Push({"p"}).Action(Op::GetMember).Push({"seen"});
            a.Action(Op::Equals2).Action(Op::Trace);
            CallMethodOn(a, "o", "hasOwnProperty", {PV{"p"}});
            a.Action(Op::Trace);
            bool hidden = std::find(c.hiddenIn.begin(), c.hiddenIn.end(), version) != c.hiddenIn.end();
            EXPECT_EQ(Run(a), (std::vector<std::string>{hidden ? "false" : "true", "true"}))
                << "flag " << c.flag << " in version " << version;
        }
    }
}

// A read-only property keeps its value and does not call its setter.
TEST_F(ObjectModelTest, ReadOnlyPropertyIgnoresWritesAndItsSetter) {
    SetVersion(6);
    A setter;
    setter.Trace("setter called");
    A getter;
    getter.Push({"got"}).Action(Op::Return);
    A a;
    NewObjectWith(a, "o", "plain", 1);
    a.Push({"set"}).DefineFunction("", {}, setter).Action(Op::SetVariable);
    a.Push({"get"}).DefineFunction("", {}, getter).Action(Op::SetVariable);
    a.Push({"set"}).Action(Op::GetVariable).Push({"get"}).Action(Op::GetVariable).Push({"p", 3, "o"});
    a.Action(Op::GetVariable).Push({"addProperty"}).Action(Op::CallMethod).Action(Op::Pop);
    a.Push({4, "plain,p", "o"}).Action(Op::GetVariable).Push({3, "ASSetPropFlags"});
    a.Action(Op::CallFunction).Action(Op::Pop);
    a.Push({"o"}).Action(Op::GetVariable).Push({"plain", 2}).Action(Op::SetMember);
    a.Push({"o"}).Action(Op::GetVariable).Push({"p", 2}).Action(Op::SetMember);
    TraceMember(a, "o", "plain");
    TraceMember(a, "o", "p");
    EXPECT_EQ(Run(a), (std::vector<std::string>{"1", "got"}));
}

// watch: the watcher sees the old and new values and what it returns is stored; its
// own writes of the property are not watched again in version 6; unwatch ends it;
// version 5 has no watch.
TEST_F(ObjectModelTest, WatchReplacesWrittenValues) {
    SetVersion(6);
    // function (name, old, now, data) { trace(name + ":" + old + ">" + now + "/" + data); this[name] = "inner"; return now * 10; }
    A watcher;
    watcher.Push({"name"}).Action(Op::GetVariable).Push({":"}).Action(Op::Add2);
    watcher.Push({"old"}).Action(Op::GetVariable).Action(Op::Add2).Push({">"}).Action(Op::Add2);
    watcher.Push({"now"}).Action(Op::GetVariable).Action(Op::Add2).Push({"/"}).Action(Op::Add2);
    watcher.Push({"data"}).Action(Op::GetVariable).Action(Op::Add2).Action(Op::Trace);
    watcher.Push({"this"}).Action(Op::GetVariable).Push({"name"}).Action(Op::GetVariable);
    watcher.Push({"inner"}).Action(Op::SetMember);
    watcher.Push({"now"}).Action(Op::GetVariable).Push({10}).Action(Op::Multiply).Action(Op::Return);
    A a;
    NewObjectWith(a, "o", "x", 1);
    a.Push({"w"}).DefineFunction("", {"name", "old", "now", "data"}, watcher).Action(Op::SetVariable);
    a.Push({"tag", "w"}).Action(Op::GetVariable).Push({"x", 3, "o"}).Action(Op::GetVariable);
    a.Push({"watch"}).Action(Op::CallMethod).Action(Op::Trace);
    a.Push({"o"}).Action(Op::GetVariable).Push({"x", 2}).Action(Op::SetMember);
    TraceMember(a, "o", "x");
    CallMethodOn(a, "o", "unwatch", {PV{"x"}});
    a.Action(Op::Trace);
    a.Push({"o"}).Action(Op::GetVariable).Push({"x", 3}).Action(Op::SetMember);
    TraceMember(a, "o", "x");
    CallMethodOn(a, "o", "unwatch", {PV{"x"}});
    a.Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"true", "x:1>2/tag", "20", "true", "3", "false"}));

    SetVersion(5);
    A old;
    NewObjectWith(old, "o", "x", 1);
    old.Push({"o"}).Action(Op::GetVariable).Push({"watch"}).Action(Op::GetMember).Action(Op::TypeOf);
    old.Action(Op::Trace);
    EXPECT_EQ(RunOne(old), "undefined");
}

// arguments.caller is the calling script function, null from a frame script.
TEST_F(ObjectModelTest, ArgumentsCallerIsTheCallingFunction) {
    SetVersion(7);
    A inner;
    inner.Push({"arguments"}).Action(Op::GetVariable).Push({"caller"}).Action(Op::GetMember);
    inner.Push({"outer"}).Action(Op::GetVariable).Action(Op::StrictEquals).Action(Op::Trace);
    inner.Push({"arguments"})
        .Action(Op::GetVariable)
        .Push({"caller"})
        .Action(Op::GetMember)
        .Action(Op::Return);
    A outer;
    outer.Push({0, "inner"}).Action(Op::CallFunction).Action(Op::Return);
    A a;
    a.DefineFunction("inner", {}, inner);
    a.DefineFunction("outer", {}, outer);
    a.Push({0, "outer"}).Action(Op::CallFunction).Action(Op::Pop);
    a.Push({0, "inner"}).Action(Op::CallFunction).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"true", "false", "null"}));
}

// Error: name and message on the prototype, an own message when one is given,
// toString gives the message; called without new it makes nothing.
TEST_F(ObjectModelTest, ErrorObjects) {
    SetVersion(7);
    A a;
    a.Push({"e", "boom", 1, "Error"}).Action(Op::NewObject).Action(Op::SetVariable);
    a.Push({"d", 0, "Error"}).Action(Op::NewObject).Action(Op::SetVariable);
    CallMethodOn(a, "e", "toString", {});
    a.Action(Op::Trace);
    TraceMember(a, "e", "name");
    CallMethodOn(a, "d", "toString", {});
    a.Action(Op::Trace);
    CallMethodOn(a, "d", "hasOwnProperty", {PV{"message"}});
    a.Action(Op::Trace);
    a.Push({"x", 1, "Error"}).Action(Op::CallFunction).Action(Op::TypeOf).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"boom", "Error", "Error", "false", "undefined"}));
}

// ASnative(table, index) makes a new function for each call of a numbered built-in.
TEST_F(ObjectModelTest, ASnativeReachesNumberedBuiltIns) {
    SetVersion(7);
    A a;
    a.Push({"f", 5, 101, 2, "ASnative"}).Action(Op::CallFunction).Action(Op::SetVariable);
    a.Push({"g", 5, 101, 2, "ASnative"}).Action(Op::CallFunction).Action(Op::SetVariable);
    a.Push({"f"})
        .Action(Op::GetVariable)
        .Push({"g"})
        .Action(Op::GetVariable)
        .Action(Op::Equals2)
        .Action(Op::Trace);
    NewObjectWith(a, "o", "own", 1);
    a.Push({"o"}).Action(Op::GetVariable).Push({"has", "f"}).Action(Op::GetVariable).Action(Op::SetMember);
    CallMethodOn(a, "o", "has", {PV{"own"}});
    a.Action(Op::Trace);
    // ASnative(100, 0)("&"): escape
    a.Push({"&", 1, 0, 100, 2, "ASnative"}).Action(Op::CallFunction);
    a.Push({PV{ActionAssembler::Undefined{}}}).Action(Op::CallMethod).Action(Op::Trace);
    a.Push({0, 100, 1, "ASnative"}).Action(Op::CallFunction).Action(Op::Trace);
    a.Push({9999, 100, 2, "ASnative"}).Action(Op::CallFunction).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"false", "true", "%26", "undefined", "undefined"}));
}

// ASconstructor(table, index) is ASnative with a prototype whose constructor is the
// function; it refuses the same arguments.
TEST_F(ObjectModelTest, ASconstructorGivesAPrototype) {
    SetVersion(7);
    A a;
    a.Push({"f", 0, 100, 2, "ASconstructor"}).Action(Op::CallFunction).Action(Op::SetVariable);
    a.Push({"f"}).Action(Op::GetVariable).Push({"prototype"}).Action(Op::GetMember);
    a.Push({"constructor"}).Action(Op::GetMember).Push({"f"}).Action(Op::GetVariable).Action(Op::Equals2);
    a.Action(Op::Trace);
    a.Push({"&", 1, "f"}).Action(Op::CallFunction).Action(Op::Trace);
    a.Push({0, 100, 1, "ASconstructor"}).Action(Op::CallFunction).Action(Op::Trace);
    a.Push({9999, 100, 2, "ASconstructor"}).Action(Op::CallFunction).Action(Op::Trace);
    a.Push({0, 100, 2, "ASnative"}).Action(Op::CallFunction).Push({"prototype"}).Action(Op::GetMember);
    a.Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"true", "%26", "undefined", "undefined", "undefined"}));
}

// for (i = 0; i < links; i++) { p = {}; p.__proto__ = o; o = p; }
void PutPrototypeLinksAbove(ActionAssembler& a, int links) {
    using Op = ActionAssembler::Op;
    a.Push({"i", 0}).Action(Op::SetVariable);
    auto loop = a.NewLabel();
    a.Bind(loop);
    a.Push({"p", 0}).Action(Op::InitObject).Action(Op::SetVariable);
    a.Push({"p"})
        .Action(Op::GetVariable)
        .Push({"__proto__", "o"})
        .Action(Op::GetVariable)
        .Action(Op::SetMember);
    a.Push({"o", "p"}).Action(Op::GetVariable).Action(Op::SetVariable);
    a.Push({"i", "i"}).Action(Op::GetVariable).Action(Op::Increment).Action(Op::SetVariable);
    a.Push({"i"}).Action(Op::GetVariable).Push({links}).Action(Op::Less2).If(loop);
}

// A write whose search for an inherited setter would go past the longest prototype
// chain searched abandons the script; shorter chains take the write.
TEST_F(ObjectModelTest, OverlongPrototypeChainAbandonsAWrite) {
    SetVersion(7);
    struct Case {
        int links;
        std::vector<std::string> traced;
    };
    const Case cases[] = {{100, {"built", "1"}}, {300, {"built"}}};
    for (const Case& c : cases) {
        // o = {}; for (i = 0; i < links; i++) { p = {}; p.__proto__ = o; o = p; }
        A a;
        a.Push({"o", 0}).Action(Op::InitObject).Action(Op::SetVariable);
        PutPrototypeLinksAbove(a, c.links);
        a.Trace("built");
        a.Push({"o"}).Action(Op::GetVariable).Push({"x", 1}).Action(Op::SetMember);
        TraceMember(a, "o", "x");
        EXPECT_EQ(Run(a), c.traced) << c.links << " links";
    }
}

// A read searches the object and up to 256 prototypes; a property further down the
// chain abandons the script instead of reading as undefined.
TEST_F(ObjectModelTest, OverlongPrototypeChainAbandonsARead) {
    SetVersion(6);
    struct Case {
        int links;
        std::vector<std::string> traced;
    };
    const Case cases[] = {{256, {"built", "42"}}, {257, {"built"}}};
    for (const Case& c : cases) {
        // o = {x: 42}; for (i = 0; i < links; i++) { p = {}; p.__proto__ = o; o = p; }
        A a;
        a.Push({"o", "x", 42, 1}).Action(Op::InitObject).Action(Op::SetVariable);
        PutPrototypeLinksAbove(a, c.links);
        a.Trace("built");
        TraceMember(a, "o", "x");
        EXPECT_EQ(Run(a), c.traced) << c.links << " links";
    }
}

// Every object made with a prototype has __proto__ as an own property: hidden and
// permanent until its flags are changed; removing it leaves the object without its
// prototype's methods.
TEST_F(ObjectModelTest, ProtoIsAnOwnHiddenPermanentProperty) {
    struct Case {
        const char* made;
        std::function<void(A&)> make;  // leaves the object on the stack
    };
    const Case cases[] = {
        {"new Object",
         [](A& a) {
             a.Push({0, "Object"}).Action(Op::NewObject);
         }},
        {"object literal", [](A& a) { a.Push({0}).Action(Op::InitObject); }},
        {"array literal", [](A& a) { a.Push({0}).Action(Op::InitArray); }},
    };
    for (const Case& c : cases) {
        SetVersion(6);
        A a;
        a.Push({"o"});
        c.make(a);
        a.Action(Op::SetVariable);
        CallMethodOn(a, "o", "hasOwnProperty", {PV{"__proto__"}});
        a.Action(Op::Trace);
        CallMethodOn(a, "o", "isPropertyEnumerable", {PV{"__proto__"}});
        a.Action(Op::Trace);
        a.Push({"o"}).Action(Op::GetVariable).Push({"__proto__"}).Action(Op::Delete).Action(Op::Trace);
        // ASSetPropFlags(o, "__proto__", 0, 2): now it can be deleted
        a.Push({2, 0, "__proto__", "o"}).Action(Op::GetVariable).Push({4, "ASSetPropFlags"});
        a.Action(Op::CallFunction).Action(Op::Pop);
        a.Push({"o"}).Action(Op::GetVariable).Push({"__proto__"}).Action(Op::Delete).Action(Op::Trace);
        TraceMember(a, "o", "hasOwnProperty");
        EXPECT_EQ(Run(a), (std::vector<std::string>{"true", "false", "false", "true", "undefined"}))
            << c.made;
    }
}

// Writing __proto__ moves the prototype link; reading it gives what was written, and
// an object without the property reads undefined (__proto__ is never inherited).
TEST_F(ObjectModelTest, WritingProtoMovesThePrototypeLink) {
    SetVersion(7);
    A a;
    a.Push({"p", "x", 42, 1}).Action(Op::InitObject).Action(Op::SetVariable);
    NewObjectWith(a, "o", "__proto__", PV{ActionAssembler::Null{}});
    a.Push({"o"}).Action(Op::GetVariable).Push({"__proto__", "p"}).Action(Op::GetVariable);
    a.Action(Op::SetMember);
    TraceMember(a, "o", "x");
    a.Push({"o"}).Action(Op::GetVariable).Push({"__proto__"}).Action(Op::GetMember);
    a.Push({"p"}).Action(Op::GetVariable).Action(Op::StrictEquals).Action(Op::Trace);
    // b = Object(): no prototype, no __proto__
    a.Push({"b", 0, "Object"}).Action(Op::CallFunction).Action(Op::SetVariable);
    a.Push({"b"}).Action(Op::GetVariable).Push({"__proto__"}).Action(Op::GetMember).Action(Op::TypeOf);
    a.Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"42", "true", "undefined"}));
}

// Version bits on an object's __proto__ end the walk of its prototype chain, for a
// method call and for instanceof, in the versions the player ends it in.
TEST_F(ObjectModelTest, VersionBitsOnProtoEndTheChain) {
    struct Case {
        int version;
        int flag;
        bool inheritsMethod;
        bool isInstance;
    };
    const Case cases[] = {
        {5, 0x80, false, false},  {5, 0x400, false, false}, {5, 0x100, true, true},
        {6, 0x80, true, true},    {6, 0x400, false, false}, {6, 0x1000, true, true},
        {7, 0x1000, true, false}, {8, 0x1000, true, true},  {8, 0x2000, true, false},
    };
    for (const Case& c : cases) {
        SetVersion(c.version);
        A method;
        method.Push({"called"}).Action(Op::Return);
        A a;
        // F = function () {}; F.prototype.m = function () { return "called"; }; o = new F()
        a.Push({"F"}).DefineFunction("", {}, A()).Action(Op::SetVariable);
        a.Push({"F"}).Action(Op::GetVariable).Push({"prototype"}).Action(Op::GetMember);
        a.Push({"m"}).DefineFunction("", {}, method).Action(Op::SetMember);
        a.Push({"o", 0, "F"}).Action(Op::NewObject).Action(Op::SetVariable);
        a.Push({c.flag, "__proto__", "o"}).Action(Op::GetVariable).Push({3, "ASSetPropFlags"});
        a.Action(Op::CallFunction).Action(Op::Pop);
        CallMethodOn(a, "o", "m", {});
        a.Action(Op::Trace);
        a.Push({"o"}).Action(Op::GetVariable).Push({"F"}).Action(Op::GetVariable).Action(Op::InstanceOf);
        a.Action(Op::Trace);
        std::vector<std::string> expected{c.inheritsMethod ? "called" : "undefined",
                                          c.isInstance ? "true" : "false"};
        EXPECT_EQ(Run(a), expected) << "flag " << c.flag << " in version " << c.version;
    }
}

// Object.registerClass takes a function or null; anything else, or too few
// arguments, is refused.
TEST_F(ObjectModelTest, RegisterClassAcceptsFunctionsAndNull) {
    SetVersion(7);
    struct Case {
        const char* what;
        std::function<void(A&)> pushArgs;  // the arguments and their count
        const char* result;
    };
    const Case cases[] = {
        {"no arguments", [](A& a) { a.Push({0}); }, "false"},
        {"a function",
         [](A& a) {
             a.DefineFunction("", {}, A()).Push({"sym", 2});
         },
         "true"},
        {"null",
         [](A& a) {
             a.Push({PV{ActionAssembler::Null{}}, "sym", 2});
         },
         "true"},
        {"a number",
         [](A& a) {
             a.Push({12, "sym", 2});
         },
         "false"},
        {"an object",
         [](A& a) {
             a.Push({0}).Action(Op::InitObject).Push({"sym", 2});
         },
         "false"},
    };
    for (const Case& c : cases) {
        A a;
        c.pushArgs(a);
        a.Push({"Object"}).Action(Op::GetVariable).Push({"registerClass"}).Action(Op::CallMethod);
        a.Action(Op::Trace);
        EXPECT_EQ(Run(a), (std::vector<std::string>{c.result})) << c.what;
    }
}

// Objects made by new know their constructor as __constructor__ (from version 6) and,
// before version 7, as constructor; an object literal has a permanent constructor.
TEST_F(ObjectModelTest, ConstructorPropertiesPerVersion) {
    struct Case {
        int version;
        const char* ownNew;      // __constructor__ and constructor of new Object()
        const char* ownLiteral;  // constructor of {}
    };
    const Case cases[] = {{5, "false,true", "true"}, {6, "true,true", "true"}, {8, "true,false", "true"}};
    for (const Case& c : cases) {
        SetVersion(c.version);
        A a;
        a.Push({"o", 0, "Object"}).Action(Op::NewObject).Action(Op::SetVariable);
        a.Push({"o"}).Action(Op::GetVariable).Push({"__constructor__"}).Action(Op::GetMember);
        a.Push({"Object"}).Action(Op::GetVariable).Action(Op::StrictEquals);
        a.Push({","}).Action(Op::Add2);
        CallMethodOn(a, "o", "hasOwnProperty", {PV{"constructor"}});
        a.Action(Op::Add2).Action(Op::Trace);
        a.Push({"l", 0}).Action(Op::InitObject).Action(Op::SetVariable);
        a.Push({"l"}).Action(Op::GetVariable).Push({"constructor"}).Action(Op::Delete).Action(Op::Pop);
        CallMethodOn(a, "l", "hasOwnProperty", {PV{"constructor"}});
        a.Action(Op::Trace);
        EXPECT_EQ(Run(a), (std::vector<std::string>{c.ownNew, c.ownLiteral})) << "version " << c.version;
    }
}

// new String and concat take a String object's own text without asking its toString.
TEST_F(ObjectModelTest, StringObjectArgumentsGiveTheirOwnText) {
    SetVersion(6);
    A toString;
    toString.Trace("toString called").Push({"other"}).Action(Op::Return);
    A a;
    a.Push({"s", "str", 1, "String"}).Action(Op::NewObject).Action(Op::SetVariable);
    a.Push({"s"}).Action(Op::GetVariable).Push({"toString"}).DefineFunction("", {}, toString);
    a.Action(Op::SetMember);
    a.Push({"s"}).Action(Op::GetVariable).Push({1, "String"}).Action(Op::NewObject).Action(Op::Trace);
    a.Push({"s"}).Action(Op::GetVariable).Push({1, "s"}).Action(Op::GetVariable).Push({"concat"});
    a.Action(Op::CallMethod).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"str", "strstr"}));
}

// The constants of Number and Math, and Object's own properties, can be neither
// changed nor deleted.
TEST_F(ObjectModelTest, BuiltinConstantsAreReadOnlyAndPermanent) {
    SetVersion(7);
    struct Case {
        const char* object;
        const char* name;
    };
    const Case cases[] = {{"Math", "PI"}, {"Number", "MAX_VALUE"}, {"Object", "prototype"}};
    for (const Case& c : cases) {
        A a;
        a.Push({c.object}).Action(Op::GetVariable).Push({c.name}).Action(Op::GetMember);
        a.Push({"before"}).Action(Op::StackSwap).Action(Op::SetVariable);
        a.Push({c.object}).Action(Op::GetVariable).Push({c.name, 3}).Action(Op::SetMember);
        a.Push({c.object}).Action(Op::GetVariable).Push({c.name}).Action(Op::Delete).Action(Op::Trace);
        a.Push({c.object}).Action(Op::GetVariable).Push({c.name}).Action(Op::GetMember);
        a.Push({"before"}).Action(Op::GetVariable).Action(Op::StrictEquals).Action(Op::Trace);
        EXPECT_EQ(Run(a), (std::vector<std::string>{"false", "true"})) << c.object << "." << c.name;
    }
}

// An array's length is an own, hidden, permanent property; an array literal also has
// Array as its permanent constructor, an array made by new does not.
TEST_F(ObjectModelTest, ArrayLengthAndConstructorAreOwnProperties) {
    SetVersion(7);
    A a;
    a.Push({"lit", 1, 2, 2}).Action(Op::InitArray).Action(Op::SetVariable);
    a.Push({"made", 0, "Array"}).Action(Op::NewObject).Action(Op::SetVariable);
    for (const char* array : {"lit", "made"}) {
        CallMethodOn(a, array, "hasOwnProperty", {PV{"length"}});
        a.Action(Op::Trace);
        a.Push({array}).Action(Op::GetVariable).Push({"length"}).Action(Op::Delete).Action(Op::Trace);
        CallMethodOn(a, array, "hasOwnProperty", {PV{"constructor"}});
        a.Action(Op::Trace);
        TraceMember(a, array, "length");
    }
    EXPECT_EQ(Run(a),
              (std::vector<std::string>{"true", "false", "true", "2", "true", "false", "false", "0"}));
}
