#include "tests/flash/avm1/vm_fixture.h"

class FunctionsTest : public VmFixture {};

namespace {

// Calls name(args...) and traces the result.
void TraceCall(ActionAssembler& a, const std::string& name, std::vector<ActionAssembler::PushValue> args) {
    std::vector<ActionAssembler::PushValue> pushed(args.rbegin(), args.rend());
    pushed.push_back(static_cast<int32_t>(args.size()));
    pushed.push_back(name);
    a.Push(pushed).Action(ActionAssembler::Op::CallFunction).Action(ActionAssembler::Op::Trace);
}

}  // namespace

TEST_F(FunctionsTest, DefineFunctionWithParametersAndReturn) {
    A body;
    body.Push({"a"})
        .Action(Op::GetVariable)
        .Push({"b"})
        .Action(Op::GetVariable)
        .Action(Op::Add2)
        .Action(Op::Return);
    A a;
    a.DefineFunction("add", {"a", "b"}, body);
    TraceCall(a, "add", {2, 3});
    TraceCall(a, "add", {"x", "y"});
    TraceCall(a, "missing", {});
    EXPECT_EQ(Run(a), (std::vector<std::string>{"5", "xy", "undefined"}));
}

TEST_F(FunctionsTest, ClosuresKeepTheirScope) {
    // function make() { var n = 0; return function() { n++; return n; }; }
    A inner;
    inner.Push({"n", "n"}).Action(Op::GetVariable).Action(Op::Increment).Action(Op::SetVariable);
    inner.Push({"n"}).Action(Op::GetVariable).Action(Op::Return);
    A make;
    make.Push({"n", 0}).Action(Op::DefineLocal).DefineFunction("", {}, inner).Action(Op::Return);
    A a;
    a.DefineFunction("make", {}, make);
    a.Push({"c", 0, "make"}).Action(Op::CallFunction).Action(Op::SetVariable);
    for (int i = 0; i < 3; ++i) TraceCall(a, "c", {});
    a.Push({"n"}).Action(Op::GetVariable).Action(Op::Trace);  // n stayed local
    EXPECT_EQ(Run(a), (std::vector<std::string>{"1", "2", "3", "undefined"}));
}

TEST_F(FunctionsTest, UndeclaredAssignmentInAFunctionLandsOnTheTimeline) {
    A body;
    body.Push({"g", "set inside"}).Action(Op::SetVariable);
    A a;
    a.DefineFunction("f", {}, body);
    a.Push({0, "f"}).Action(Op::CallFunction).Action(Op::Pop);
    Run(a);
    EXPECT_EQ(Var("g"), "set inside");
}

TEST_F(FunctionsTest, DefineFunction2PreloadsRegisters) {
    // function f(x in r4, y local) { trace(r1 == this); trace(r2.length); trace(r4 + y); trace(r3 === _global); }
    A body;
    body.Push({A::Register{1}, "this"}).Action(Op::GetVariable).Action(Op::StrictEquals).Action(Op::Trace);
    body.Push({A::Register{2}, "length"}).Action(Op::GetMember).Action(Op::Trace);
    body.Push({A::Register{4}, "y"}).Action(Op::GetVariable).Action(Op::Add2).Action(Op::Trace);
    body.Push({A::Register{3}, "_global"}).Action(Op::GetVariable).Action(Op::StrictEquals).Action(Op::Trace);
    A a;
    a.DefineFunction2("f", 5, swfbuild::kPreloadThis | swfbuild::kPreloadArguments | swfbuild::kPreloadGlobal,
                      {{4, "x"}, {0, "y"}}, body);
    a.Push({"b", "a", 2, "f"}).Action(Op::CallFunction).Action(Op::Pop);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"true", "2", "ab", "true"}));
}

TEST_F(FunctionsTest, ConstructorsPrototypesAndInstanceOf) {
    // function P(n) { this.n = n; }  P.prototype.get = function() { return this.n; };
    A ctor;
    ctor.Push({"this"})
        .Action(Op::GetVariable)
        .Push({"n", "n"})
        .Action(Op::GetVariable)
        .Action(Op::SetMember);
    A get;
    get.Push({"this"}).Action(Op::GetVariable).Push({"n"}).Action(Op::GetMember).Action(Op::Return);
    A a;
    a.DefineFunction("P", {"n"}, ctor);
    a.Push({"P"}).Action(Op::GetVariable).Push({"prototype"}).Action(Op::GetMember);
    a.Push({"get"}).DefineFunction("", {}, get).Action(Op::SetMember);
    a.Push({"p", 9, 1, "P"}).Action(Op::NewObject).Action(Op::SetVariable);
    a.Push({0, "p"}).Action(Op::GetVariable).Push({"get"}).Action(Op::CallMethod).Action(Op::Trace);
    a.Push({"p"})
        .Action(Op::GetVariable)
        .Push({"P"})
        .Action(Op::GetVariable)
        .Action(Op::InstanceOf)
        .Action(Op::Trace);
    a.Push({"p"})
        .Action(Op::GetVariable)
        .Push({"Array"})
        .Action(Op::GetVariable)
        .Action(Op::InstanceOf)
        .Action(Op::Trace);
    a.Push({"p"}).Action(Op::GetVariable).Push({"__proto__"}).Action(Op::GetMember);
    a.Push({"P"})
        .Action(Op::GetVariable)
        .Push({"prototype"})
        .Action(Op::GetMember)
        .Action(Op::StrictEquals)
        .Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"9", "true", "false", "true"}));
}

TEST_F(FunctionsTest, ExtendsAndSuperReachTheBaseClass) {
    // Base(x) { this.x = x; }  Base.prototype.who = function() { return "base"; }
    // Sub(x) { super(x * 2); }  Sub extends Base;
    // Sub.prototype.who = function() { return "sub of " + super.who(); }
    A baseCtor;
    baseCtor.Push({"this"})
        .Action(Op::GetVariable)
        .Push({"x", "x"})
        .Action(Op::GetVariable)
        .Action(Op::SetMember);
    A baseWho;
    baseWho.Push({"base"}).Action(Op::Return);
    A subCtor;
    subCtor.Push({"x"}).Action(Op::GetVariable).Push({2}).Action(Op::Multiply).Push({1, "super"});
    subCtor.Action(Op::GetVariable).Push({A::Undefined{}}).Action(Op::CallMethod).Action(Op::Pop);
    A subWho;
    subWho.Push({"sub of ", 0, "super"}).Action(Op::GetVariable).Push({"who"}).Action(Op::CallMethod);
    subWho.Action(Op::Add2).Action(Op::Return);
    A a;
    a.DefineFunction("Base", {"x"}, baseCtor);
    a.Push({"Base"}).Action(Op::GetVariable).Push({"prototype"}).Action(Op::GetMember);
    a.Push({"who"}).DefineFunction("", {}, baseWho).Action(Op::SetMember);
    a.DefineFunction("Sub", {"x"}, subCtor);
    a.Push({"Sub"}).Action(Op::GetVariable).Push({"Base"}).Action(Op::GetVariable).Action(Op::Extends);
    a.Push({"Sub"}).Action(Op::GetVariable).Push({"prototype"}).Action(Op::GetMember);
    a.Push({"who"}).DefineFunction("", {}, subWho).Action(Op::SetMember);
    a.Push({"s", 5, 1, "Sub"}).Action(Op::NewObject).Action(Op::SetVariable);
    a.Push({"s.x"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({0, "s"}).Action(Op::GetVariable).Push({"who"}).Action(Op::CallMethod).Action(Op::Trace);
    a.Push({"s"})
        .Action(Op::GetVariable)
        .Push({"Base"})
        .Action(Op::GetVariable)
        .Action(Op::InstanceOf)
        .Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"10", "sub of base", "true"}));
}

// A method called through super counts as found on the prototype super's lookups begin
// at, even when it is inherited from further up: each super call climbs one prototype.
// A.prototype.foo = function() { super.foo(); trace("A"); }  B extends A; C extends B;
// C.prototype.foo = function() { super.foo(); trace("C"); }  new C().foo();
// C's super is B.prototype, where A's foo is found; A's foo then runs once with super
// A.prototype (finding itself again) and once with super Object.prototype (no foo).
TEST_F(FunctionsTest, EachSuperCallClimbsOnePrototype) {
    auto method = [](const char* name) {
        A body;
        body.Push({0, "super"}).Action(Op::GetVariable).Push({"foo"}).Action(Op::CallMethod).Action(Op::Pop);
        body.Trace(name);
        return body;
    };
    A a;
    A empty;
    for (const char* name : {"A", "B", "C"}) a.DefineFunction(name, {}, empty);
    a.Push({"B"}).Action(Op::GetVariable).Push({"A"}).Action(Op::GetVariable).Action(Op::Extends);
    a.Push({"C"}).Action(Op::GetVariable).Push({"B"}).Action(Op::GetVariable).Action(Op::Extends);
    for (const char* name : {"A", "C"}) {
        a.Push({name}).Action(Op::GetVariable).Push({"prototype"}).Action(Op::GetMember);
        a.Push({"foo"}).DefineFunction("", {}, method(name)).Action(Op::SetMember);
    }
    a.Push({0, 0, "C"}).Action(Op::NewObject).Push({"foo"}).Action(Op::CallMethod).Action(Op::Pop);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"A", "A", "C"}));
}

// function show() { trace(super); }  Called by name it has no super. Called as a method
// of an object that holds it, super converts to text through the toString above the
// object's prototype, run on the object itself: a function object prints as one, and
// a plain object's super, with nothing above its base, gets the type name of super.
TEST_F(FunctionsTest, SuperDependsOnHowTheFunctionIsCalled) {
    SetVersion(8);
    A show;
    show.Push({"super"}).Action(Op::GetVariable).Action(Op::Trace);
    A empty;
    A a;
    a.DefineFunction("show", {}, show).DefineFunction("F", {}, empty);
    a.Push({0, "show"}).Action(Op::CallFunction).Action(Op::Pop);
    for (const char* holder : {"F", "o"}) {
        if (std::string(holder) == "o") a.Push({"o", 0}).Action(Op::InitObject).Action(Op::SetVariable);
        a.Push({holder}).Action(Op::GetVariable).Push({"show", "show"}).Action(Op::GetVariable);
        a.Action(Op::SetMember);
        a.Push({0, holder}).Action(Op::GetVariable).Push({"show"}).Action(Op::CallMethod).Action(Op::Pop);
    }
    EXPECT_EQ(Run(a), (std::vector<std::string>{"undefined", "[type Function]", "[type Function]"}));
}

TEST_F(FunctionsTest, TryCatchFinallyAndThrow) {
    A tryBody, catchBody, finallyBody;
    tryBody.Trace("try").Push({"oops"}).Action(Op::Throw).Trace("not reached");
    catchBody.Push({"caught "}).Push({"e"}).Action(Op::GetVariable).Action(Op::Add2).Action(Op::Trace);
    finallyBody.Trace("finally");
    A a;
    a.Try(tryBody, std::string("e"), &catchBody, &finallyBody).Trace("after");
    EXPECT_EQ(Run(a), (std::vector<std::string>{"try", "caught oops", "finally", "after"}));

    // Thrown out of a function, through a finally without catch, into a register catch.
    A thrower;
    thrower.Push({42}).Action(Op::Throw);
    A inner, innerFinally;
    inner.Push({0, "thrower"}).Action(Op::CallFunction);
    innerFinally.Trace("inner finally");
    A outer;
    outer.Try(inner, std::nullopt, nullptr, &innerFinally);
    A outerCatch;
    outerCatch.Push({A::Register{0}}).Action(Op::Trace);
    A b;
    b.DefineFunction("thrower", {}, thrower).Try(outer, uint8_t{0}, &outerCatch, nullptr);
    EXPECT_EQ(Run(b), (std::vector<std::string>{"inner finally", "42"}));

    // Nobody catches: the block ends there.
    A c;
    c.Trace("one").Push({1}).Action(Op::Throw).Trace("two");
    EXPECT_EQ(Run(c), (std::vector<std::string>{"one"}));
}

TEST_F(FunctionsTest, ReturnInsideTryRunsFinally) {
    A tryBody, finallyBody;
    tryBody.Push({"from try"}).Action(Op::Return);
    finallyBody.Trace("finally ran");
    A body;
    body.Try(tryBody, std::nullopt, nullptr, &finallyBody).Push({"late"}).Action(Op::Return);
    A a;
    a.DefineFunction("f", {}, body);
    TraceCall(a, "f", {});
    EXPECT_EQ(Run(a), (std::vector<std::string>{"finally ran", "from try"}));
}

TEST_F(FunctionsTest, WithPutsAnObjectOnTheScopeChain) {
    A body;
    body.Push({"p"}).Action(Op::GetVariable).Action(Op::Trace);
    body.Push({"p", "changed"}).Action(Op::SetVariable);
    A a;
    a.Push({"o", "p", "inside", 1}).Action(Op::InitObject).Action(Op::SetVariable);
    a.Push({"o"}).Action(Op::GetVariable).With(body);
    a.Push({"o.p"}).Action(Op::GetVariable).Action(Op::Trace);
    a.Push({"p"}).Action(Op::GetVariable).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"inside", "changed", "undefined"}));
}

TEST_F(FunctionsTest, EnumerateVisitsNewestFirstAndSkipsHidden) {
    // o = {a:1, b:2}; o.c = 3; ASSetPropFlags(o, "b", 1); for (k in o) trace(k);
    A a;
    a.Push({"o", "a", 1, "b", 2, 2}).Action(Op::InitObject).Action(Op::SetVariable);
    a.Push({"o"}).Action(Op::GetVariable).Push({"c", 3}).Action(Op::SetMember);
    a.Push({1, "b", "o"})
        .Action(Op::GetVariable)
        .Push({3, "ASSetPropFlags"})
        .Action(Op::CallFunction)
        .Action(Op::Pop);
    auto loop = a.NewLabel(), done = a.NewLabel();
    a.Push({"o"}).Action(Op::Enumerate);
    a.Bind(loop).StoreRegister(0).Push({A::Null{}}).Action(Op::Equals2).If(done);
    a.Push({A::Register{0}}).Action(Op::Trace).Jump(loop);
    a.Bind(done);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"c", "a"}));
}

TEST_F(FunctionsTest, CallAndApplySetThis) {
    A body;
    body.Push({"this"}).Action(Op::GetVariable).Push({"tag"}).Action(Op::GetMember);
    body.Push({"a"}).Action(Op::GetVariable).Action(Op::Add2).Action(Op::Return);
    A a;
    a.DefineFunction("f", {"a"}, body);
    a.Push({"o", "tag", "T", 1}).Action(Op::InitObject).Action(Op::SetVariable);
    a.Push({"x", "o"}).Action(Op::GetVariable).Push({2, "f"}).Action(Op::GetVariable);
    a.Push({"call"}).Action(Op::CallMethod).Action(Op::Trace);
    a.Push({"y", 1}).Action(Op::InitArray).Push({"o"}).Action(Op::GetVariable).Push({2, "f"});
    a.Action(Op::GetVariable).Push({"apply"}).Action(Op::CallMethod).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"Tx", "Ty"}));
}

TEST_F(FunctionsTest, ThisOfCallsWithoutAnObject) {
    // function f() { return typeof this; }  f.apply(undefined) sees _global.
    A body;
    body.Push({"this"}).Action(Op::GetVariable).Action(Op::TypeOf).Action(Op::Return);
    A isGlobal;
    isGlobal.Push({"this"})
        .Action(Op::GetVariable)
        .Push({"_global"})
        .Action(Op::GetVariable)
        .Action(Op::StrictEquals)
        .Action(Op::Return);
    A a;
    a.DefineFunction("f", {}, body).DefineFunction("g", {}, isGlobal);
    a.Push({0, "f"}).Action(Op::GetVariable).Push({""}).Action(Op::CallMethod).Action(Op::Trace);  // no this
    a.Push({0, "f"}).Action(Op::CallFunction).Action(Op::Trace);  // the timeline
    a.Push({A::Undefined{}, 1, "g"})
        .Action(Op::GetVariable)
        .Push({"call"})
        .Action(Op::CallMethod)
        .Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"undefined", "movieclip", "true"}));
}

TEST_F(FunctionsTest, ParametersMayShadowThis) {
    A body;
    body.Push({"this"}).Action(Op::GetVariable).Action(Op::Trace);
    A a;
    a.DefineFunction2("f", 0, 0, {{0, "this"}}, body)
        .Push({"given", 1, "f"})
        .Action(Op::CallFunction)
        .Action(Op::Pop);
    EXPECT_EQ(Run(a), std::vector<std::string>{"given"});
}

// A call whose argument count exceeds what the stack holds takes only what is there:
// the count itself is not counted among the arguments.
TEST_F(FunctionsTest, ACountBeyondTheStackTakesOnlyTheValuesThere) {
    A body;
    body.Push({"arguments"})
        .Action(Op::GetVariable)
        .Push({"length"})
        .Action(Op::GetMember)
        .Action(Op::Return);
    A a;
    a.DefineFunction("f", {}, body);
    a.Push({"x", "y", 5, "f"}).Action(Op::CallFunction).Action(Op::Trace);
    EXPECT_EQ(Run(a), (std::vector<std::string>{"2"}));
}
