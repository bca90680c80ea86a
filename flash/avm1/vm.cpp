#include "flash/avm1/vm.h"

#include "flash/avm1/activation.h"
#include "flash/avm1/interpreter.h"
#include "flash/avm1/machine.h"
#include "flash/avm1/number_conversion.h"

namespace flash::avm1 {

Vm::Vm(VmHost& host) : machine_(std::make_unique<Machine>(host)) {}

Vm::~Vm() = default;

void Vm::SetSwfVersion(int version) { machine_->SetVersion(version); }

void Vm::SetNetworkSandbox(bool network) { SetSandboxType(*machine_, network); }

bool Vm::FocusRectShown() const { return machine_->focusRect; }

void Vm::PrepareTextFields() {
    if (machine_->version >= 6) InstallTextFieldProperties(*machine_, machine_->textFieldProto);
}

namespace {

// Scripts run by the engine outside of a block of actions count as one call each, and
// the collector waits for them.
template <typename F>
void RunOutsideActions(Machine& m, F&& run) {
    if (m.runDepth == 0) m.actionsThisCall = 0;
    ++m.runDepth;
    struct Restore {
        int& d;
        ~Restore() { --d; }
    } restore{m.runDepth};
    try {
        run();
    } catch (const ScriptAbort&) {
    } catch (const ScriptThrow&) {}
}

}  // namespace

void Vm::RunActions(std::span<const uint8_t> code, DisplayHandle& clip) {
    Machine& m = *machine_;
    if (m.runDepth == 0) m.actionsThisCall = 0;
    RunTopLevel(m, code, clip);
}

void Vm::CallClipEvent(DisplayHandle& clip, const std::string& handlerName) {
    Machine& m = *machine_;
    Object* self = clip.ScriptObject();
    if (!self) return;
    RunOutsideActions(m, [&] {
        Object* holder = nullptr;
        Value handler = m.Get(self, handlerName, &holder);
        if (m.IsCallable(handler)) m.Call(handler, self, {}, holder);
    });
}

void Vm::Broadcast(Listeners to, const std::string& message, std::vector<double> args) {
    Machine& m = *machine_;
    Object* source = to == Listeners::Key     ? m.keyObject
                     : to == Listeners::Mouse ? m.mouseObject
                                              : m.stageObject;
    std::vector<Value> values;
    for (double a : args) values.emplace_back(a);
    RunOutsideActions(m, [&] { avm1::Broadcast(m, source, message, std::move(values)); });
}

void Vm::SetFocus(DisplayHandle* target, bool anyObject) {
    RunOutsideActions(*machine_, [&] { ChangeFocus(*machine_, target, anyObject); });
}

Vm::TabSettings Vm::ReadTabSettings(DisplayHandle& object) {
    Machine& m = *machine_;
    TabSettings settings;
    RunOutsideActions(m, [&] {
        Object* self = m.ObjectForClip(object);
        if (!self) return;
        Value enabled = m.Get(self, "tabEnabled");
        if (!enabled.IsUndefined()) settings.enabled = m.ToBoolean(enabled);
        Value index = m.Get(self, "tabIndex");
        if (!index.IsNullish()) {
            int32_t number = ToInt32(m.ToNumber(index));
            if (number != -1) settings.index = number;
        }
        Value children = m.Get(self, "tabChildren");
        settings.children = children.IsUndefined() || m.ToBoolean(children);
    });
    return settings;
}

void Vm::BroadcastFieldEvent(DisplayHandle& field, const std::string& message) {
    Machine& m = *machine_;
    if (m.version < 6 || !m.broadcastMessage) return;
    RunOutsideActions(m, [&] {
        Object* self = m.ObjectForClip(field);
        m.Call(Value(m.broadcastMessage), self, {Value(message), Value(self)});
    });
}

void Vm::ClipRemoved(DisplayHandle& clip) {
    if (Object* o = clip.ScriptObject()) {
        o->removedPath = clip.DotPath();
        clip.SetScriptObject(nullptr);
    }
    clip.Unlist();
}

namespace {

// Runs `work` in an activation whose scope, this and target are `root`, the way a
// host's variable access sees the movie. Script errors end the access quietly.
template <typename Work>
void WithRootActivation(Machine& m, DisplayHandle& root, Work work) {
    ++m.runDepth;
    struct Restore {
        int& d;
        ~Restore() { --d; }
    } restore{m.runDepth};
    try {
        Activation a(m, {});
        Object* rootObject = m.ObjectForClip(root);
        a.scope.push_back(rootObject);
        a.self = rootObject;
        a.target = a.originalTarget = root.Ref();
        work(a);
    } catch (const ScriptAbort&) {
    } catch (const ScriptThrow&) {}
}

}  // namespace

void Vm::SetVariable(DisplayHandle& root, const std::string& path, const std::string& value) {
    WithRootActivation(*machine_, root,
                       [&](Activation& a) { flash::avm1::SetVariable(a, path, Value(value)); });
}

std::string Vm::GetVariable(DisplayHandle& root, const std::string& path) {
    std::string text;
    WithRootActivation(*machine_, root, [&](Activation& a) {
        Value v = flash::avm1::GetVariable(a, path);
        if (!v.IsUndefined()) text = a.m.ToString(v);
    });
    return text;
}

void Vm::ReportLoad(int request, LoadEvent event, DisplayHandle* target, const LoadReport& report) {
    Machine& m = *machine_;
    RunOutsideActions(m, [&] { ReportLoaderEvent(m, request, event, target, report); });
}

void Vm::BeginFrame() {
    Machine& m = *machine_;
    m.actionsThisFrame = 0;
    ++m.runDepth;
    RunDueTimers(m);
    RunSoundCompletions(m);
    RunLocalConnections(m);
    --m.runDepth;
    m.MaybeCollect();
}

void Vm::FinishDataLoads() {
    Machine& m = *machine_;
    if (m.pendingLoads.empty()) return;
    ++m.runDepth;
    RunPendingLoads(m);
    --m.runDepth;
}

}  // namespace flash::avm1
