// setInterval, clearInterval, setTimeout, clearTimeout.
#include <algorithm>

#include "flash/avm1/limits.h"
#include "flash/avm1/machine.h"
#include "flash/avm1/number_conversion.h"

namespace flash::avm1 {

namespace {

// setInterval(function, ms, args...) or setInterval(object, "method", ms, args...).
Value AddTimer(NativeCall& c, bool once) {
    Machine& m = c.m;
    if (c.args.size() < 2 || m.timers.size() >= kMaxTimers) return {};
    Machine::Timer t;
    size_t next = 1;
    t.target = c.args[0];
    if (!m.IsCallable(t.target)) {
        if (!t.target.IsObject() || c.args.size() < 3) return {};
        t.method = m.ToString(c.args[1]);
        next = 2;
    }
    double period = m.ToNumber(c.args[next]);
    t.periodMs = period > 0 && period < 1e9 ? ToIntegerClamped<uint32_t>(period, 0, UINT32_MAX) : 0;
    t.args.assign(c.args.begin() + next + 1, c.args.end());
    t.dueMs = m.host.TimerMs() + t.periodMs;
    t.once = once;
    t.id = m.nextTimerId++;
    m.timers.push_back(std::move(t));
    return Value(m.timers.back().id);
}

Value SetInterval(NativeCall& c) { return AddTimer(c, false); }
Value SetTimeout(NativeCall& c) { return AddTimer(c, true); }

Value ClearTimer(NativeCall& c) {
    double id = c.m.ToNumber(c.Arg(0));
    std::erase_if(c.m.timers, [id](const Machine::Timer& t) { return t.id == id; });
    return {};
}

}  // namespace

void InstallTimers(Machine& m) {
    m.DefineMethod(m.global, "setInterval", SetInterval);
    Object* clear = m.DefineMethod(m.global, "clearInterval", ClearTimer);
    m.DefineMethod(m.global, "setTimeout", SetTimeout);
    // clearTimeout is the same function as clearInterval.
    m.global->Define("clearTimeout", Value(clear), kDontEnum | kDontDelete, m.caseSensitive);
}

void RunDueTimers(Machine& m) {
    uint32_t now = m.host.TimerMs();
    // The timers due run in the order of their times (the earliest first), timers due at
    // the same time in the order they were set.
    struct Due {
        int32_t late;  // milliseconds since the timer was due
        int id;
    };
    std::vector<Due> due;
    for (const Machine::Timer& t : m.timers) {
        int32_t late = static_cast<int32_t>(now - t.dueMs);
        if (late >= 0) due.push_back(Due{late, t.id});
    }
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.late > b.late; });
    for (const Due& d : due) {
        int id = d.id;
        for (int call = 0; call < kMaxCatchUpCalls; ++call) {
            auto it = std::find_if(m.timers.begin(), m.timers.end(),
                                   [id](const Machine::Timer& t) { return t.id == id; });
            if (it == m.timers.end() || static_cast<int32_t>(now - it->dueMs) < 0) break;
            Machine::Timer t = *it;
            if (t.once) {
                m.timers.erase(it);
            } else {
                it->dueMs += std::max<uint32_t>(t.periodMs, 1);
            }
            m.actionsThisCall = 0;
            try {
                if (t.method.empty()) {
                    m.Call(t.target, nullptr, t.args);
                } else {
                    Object* self = t.target.AsObject();
                    Object* holder = nullptr;
                    Value fn = m.Get(self, t.method, &holder);
                    m.Call(fn, self, t.args, holder);
                }
            } catch (const ScriptAbort&) {
            } catch (const ScriptThrow&) {}
            if (t.once || t.periodMs == 0) break;
        }
    }
}

}  // namespace flash::avm1
