#include <cmath>
#include <cstdlib>
#include <ctime>

#include "tests/flash/avm1/vm_fixture.h"

namespace {

// Runs the tests in a fixed time zone and puts the system's back afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool had_ = false;
    std::string old_;
};

}  // namespace

class DateTest : public VmFixture {
protected:
    using Args = std::vector<A::PushValue>;
    // d = new Date(args...)
    void MakeDate(A& a, const Args& args) {
        a.Push({"d"});
        Args pushed(args.rbegin(), args.rend());
        pushed.push_back(static_cast<int32_t>(args.size()));
        pushed.push_back("Date");
        a.Push(pushed).Action(Op::NewObject).Action(Op::SetVariable);
    }
    // trace(d.method(args...))
    static void TraceCall(A& a, const std::string& method, const Args& args = {}) {
        Args pushed(args.rbegin(), args.rend());
        pushed.push_back(static_cast<int32_t>(args.size()));
        pushed.push_back("d");
        a.Push(pushed).Action(Op::GetVariable).Push({method}).Action(Op::CallMethod).Action(Op::Trace);
    }
    void TraceDate(A& a) { a.Push({"d"}).Action(Op::GetVariable).Action(Op::Trace); }
};

TEST_F(DateTest, ConstructorsAndTextInUtc) {
    ZoneScope zone("UTC0");
    struct Case {
        Args args;
        const char* text;
        const char* time;
    };
    for (const auto& c : std::vector<Case>{
             {{0}, "Thu Jan 1 00:00:00 GMT+0000 1970", "0"},
             {{-1}, "Wed Dec 31 23:59:59 GMT+0000 1969", "-1"},
             {{-0.5},
              "Wed Dec 31 00:59:59 GMT+0000 1969",
              "-0.5"},  // hours from the time cut toward zero, minutes from the exact time
             {{1983, 5, 25, 13, 50, 50, 300}, "Sat Jun 25 13:50:50 GMT+0000 1983", "425397050300"},
             {{83, 5, 25},
              "Sat Jun 25 00:00:00 GMT+0000 1983",
              "425347200000"},  // two-digit years are of the 1900s
             {{-100, 5, 25}, "Wed Jun 25 00:00:00 GMT+0000 1800", "-5349542400000"},
             {{2000, 14, 1},
              "Thu Mar 1 00:00:00 GMT+0000 2001",
              "983404800000"},  // months past December roll over
             {{1983, 11, A::Undefined{}, 22},
              "Thu Dec 1 00:00:00 GMT+0000 1983",
              "439084800000"},  // stops at undefined
             {{"x"}, "Invalid Date", "NaN"},
             {{2000, 1, HUGE_VAL},
              "Sun Jan 1 00:00:00 GMT+0000 1970",
              "Infinity"},  // infinities carry through
         }) {
        A a;
        MakeDate(a, c.args);
        TraceDate(a);
        TraceCall(a, "getTime");
        EXPECT_EQ(Run(a), (std::vector<std::string>{c.text, c.time})) << c.text;
    }
}

TEST_F(DateTest, FieldsFollowTheSystemTimeZone) {
    ZoneScope zone("XST-05:45");  // 5 h 45 min east of UTC, no summer time
    A a;
    MakeDate(a, {2001, 1, 3, 4, 5, 6});
    TraceDate(a);
    for (const char* method : {"getTime", "getTimezoneOffset", "getDate", "getUTCDate", "getUTCHours",
                               "getUTCMinutes", "getDay", "getYear", "getUTCYear"}) {
        TraceCall(a, method);
    }
    EXPECT_EQ(Run(a), (std::vector<std::string>{"Sat Feb 3 04:05:06 GMT+0545 2001", "981152406000", "-345",
                                                "3", "2", "22", "20", "6", "101", "101"}));
}

TEST_F(DateTest, SettersAndUtc) {
    ZoneScope zone("UTC0");
    struct Case {
        const char* method;
        Args args;
        const char* after;
    };
    // From Sun Nov 15 14:13:12.003 2020.
    for (const auto& c : std::vector<Case>{
             {"setYear", {1, 2, 3}, "Sun Mar 3 14:13:12 GMT+0000 1901"},
             {"setYear", {-100}, "Thu Nov 15 14:13:12 GMT+0000 -100"},  // negative years are kept
             {"setFullYear", {1, 2, 3}, "Sat Mar 3 14:13:12 GMT+0000 1"},
             {"setMonth", {1, 2}, "Sun Feb 2 14:13:12 GMT+0000 2020"},
             {"setUTCHours", {1, 2, 3, 4}, "Sun Nov 15 01:02:03 GMT+0000 2020"},
             {"setSeconds", {70}, "Sun Nov 15 14:14:10 GMT+0000 2020"},
             {"setTime", {-0.5}, "Thu Jan 1 00:00:00 GMT+0000 1970"},
             {"setTime", {}, "Invalid Date"},
             {"setDate", {A::Undefined{}}, "Invalid Date"},
         }) {
        A a;
        MakeDate(a, {2020, 10, 15, 14, 13, 12, 3});
        TraceCall(a, c.method, c.args);
        TraceDate(a);
        std::vector<std::string> lines = Run(a);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], c.after) << c.method;
    }
    A utc;
    utc.Push({300, 50, 50, 13, 25, 5, 1983, 7, "Date"})
        .Action(Op::GetVariable)
        .Push({"UTC"})
        .Action(Op::CallMethod)
        .Action(Op::Trace);
    utc.Push({1983, 1, "Date"})
        .Action(Op::GetVariable)
        .Push({"UTC"})
        .Action(Op::CallMethod)
        .Action(Op::Trace);
    EXPECT_EQ(Run(utc), (std::vector<std::string>{"425397050300", "undefined"}));
}

// Adding a date to a string uses its number in version 5 and its text from version 6.
TEST_F(DateTest, ConversionHintByVersion) {
    ZoneScope zone("UTC0");
    for (int version : {5, 6}) {
        SetVersion(version);
        A a;
        MakeDate(a, {0});
        a.Push({"", "d"}).Action(Op::GetVariable).Action(Op::Add2).Action(Op::Trace);
        EXPECT_EQ(RunOne(a), version == 5 ? "0" : "Thu Jan 1 00:00:00 GMT+0000 1970") << version;
    }
}
