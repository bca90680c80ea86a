// The collector keeps what the engine itself still uses: a movie that takes the names
// away from the built-in prototypes and constructors, makes enough garbage for a
// collection and then uses strings, numbers and arrays keeps working.
#include <gtest/gtest.h>

#include "tests/flash/movie_under_test.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;

namespace {

// object.name = {} for each name (object is a global variable or a path).
void ReplaceMember(ActionAssembler& a, const std::string& object, const std::string& name) {
    a.Push({object}).Action(Op::GetVariable).Push({name, 0}).Action(Op::InitObject).Action(Op::SetMember);
}

// _global.name = null
void ClearGlobal(ActionAssembler& a, const std::string& name) {
    a.Push({"_global"}).Action(Op::GetVariable).Push({name, ActionAssembler::Null{}}).Action(Op::SetMember);
}

// `count` plain objects that nothing keeps.
void MakeGarbage(ActionAssembler& a, int count) {
    a.Push({"i", 0}).Action(Op::SetVariable);
    auto loop = a.NewLabel();
    a.Bind(loop);
    a.Push({0}).Action(Op::InitObject).Action(Op::Pop);
    a.Push({"i", "i"}).Action(Op::GetVariable).Action(Op::Increment).Action(Op::SetVariable);
    a.Push({"i"}).Action(Op::GetVariable).Push({count}).Action(Op::Less2).If(loop);
}

// receiver.method(args...) traced; the receiver is a pushed value.
void TraceCall(ActionAssembler& a, ActionAssembler::PushValue receiver, const std::string& method,
               const std::vector<ActionAssembler::PushValue>& args) {
    std::vector<ActionAssembler::PushValue> values(args.rbegin(), args.rend());
    values.push_back(static_cast<int32_t>(args.size()));
    values.push_back(receiver);
    values.push_back(method);
    a.Push(values).Action(Op::CallMethod).Action(Op::Trace);
}

}  // namespace

TEST(Collector, BuiltInsOutliveTheNamesThatReachThem) {
    SwfBuilder swf(6, 100, 100, 12);
    ActionAssembler first;
    for (const char* ctor : {"Array", "String", "Number", "Boolean", "Object", "Function"})
        ReplaceMember(first, ctor, "prototype");
    for (const char* ctor : {"Array", "String", "Number", "Boolean", "Object", "Function"})
        ClearGlobal(first, ctor);
    MakeGarbage(first, 30000);
    first.Trace("replaced");
    swf.DoAction(first.Bytes());
    swf.ShowFrame();

    // The next frame starts with a collection; then every kind of primitive and the
    // arrays the engine makes reach their built-in prototypes.
    ActionAssembler second;
    second.Push({",", 1, "x,y,z", "split"}).Action(Op::CallMethod).Push({"parts"}).Action(Op::StackSwap);
    second.Action(Op::SetVariable);
    second.Push({"-", 1, "parts"})
        .Action(Op::GetVariable)
        .Push({"join"})
        .Action(Op::CallMethod)
        .Action(Op::Trace);
    TraceCall(second, "abc", "toUpperCase", {});
    TraceCall(second, 5.0, "toString", {2});
    TraceCall(second, true, "toString", {});
    second.Push({"p", "q", 2})
        .Action(Op::InitArray)
        .Push({"n"})
        .Action(Op::StackSwap)
        .Action(Op::SetVariable);
    TraceCall(second, 0, "toString", {});
    second.Push({"+", 1, "n"})
        .Action(Op::GetVariable)
        .Push({"join"})
        .Action(Op::CallMethod)
        .Action(Op::Trace);
    second.Action(Op::Stop);
    swf.DoAction(second.Bytes());
    swf.ShowFrame();

    MovieUnderTest movie;
    ASSERT_TRUE(movie.Load(swf));
    movie.Frames(1);
    EXPECT_EQ(movie.Traces(),
              (std::vector<std::string>{"replaced", "x-y-z", "ABC", "101", "true", "0", "q+p"}));
}
