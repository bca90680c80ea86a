/*
 * Before each test the root is level 0 and the version is 7. Run executes assembled bytes on a
 * clip and moves the trace lines out, so each call returns only its own lines.
 */
#include "tests/flash/avm1/vm_fixture.h"

VmFixture::VmFixture() {
    host.levels[0] = &root;
    vm.SetSwfVersion(7);
}

std::vector<std::string> VmFixture::Run(const ActionAssembler& actions, FakeClip* clip) {
    std::vector<uint8_t> bytes = actions.Bytes();
    vm.RunActions(bytes, clip ? *clip : root);
    std::vector<std::string> out;
    out.swap(host.traces);
    return out;
}

std::string VmFixture::RunOne(const ActionAssembler& actions, FakeClip* clip) {
    auto lines = Run(actions, clip);
    if (lines.empty()) return "<none>";
    if (lines.size() > 1) return "<many>";
    return lines[0];
}
