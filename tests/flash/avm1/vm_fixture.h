#pragma once
// Runs assembled actions on a fake root clip and collects what they traced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flash/avm1/vm.h"
#include "tests/flash/avm1/fake_display.h"
#include "builders/action_assembler.h"

class VmFixture : public ::testing::Test {
protected:
    using Op = ActionAssembler::Op;
    using A = ActionAssembler;

    VmFixture();

    void SetVersion(int version) { vm.SetSwfVersion(version); }
    // Runs the actions with `clip` (the root when null) as this and target; returns the
    // lines traced and forgets them.
    std::vector<std::string> Run(const ActionAssembler& actions, FakeClip* clip = nullptr);
    // The one line a script traced ("<none>" or "<many>" otherwise).
    std::string RunOne(const ActionAssembler& actions, FakeClip* clip = nullptr);
    std::string Var(const std::string& path) { return vm.GetVariable(root, path); }

    FakeHost host;
    FakeClip root{"", nullptr};
    flash::avm1::Vm vm{host};
};
