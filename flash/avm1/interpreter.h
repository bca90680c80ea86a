#pragma once
// The action interpreter: a loop over the opcodes of one block of code.
#include <span>
#include <vector>

#include "flash/avm1/machine.h"

namespace flash::avm1 {

// Runs a block of top-level actions with `clip` as this and as the target. A script
// error or a limit ends the block; the exception does not leave this function.
void RunTopLevel(Machine& m, std::span<const uint8_t> code, DisplayHandle& clip);

// Calls a script function (the Machine's Call lands here for DefineFunction code).
Value RunScriptFunction(Machine& m, Object* fn, Object* self, std::vector<Value>& args, Object* holder,
                        bool withSuper = true);

// Resolves a target path ("/a/b", "_root.a", "../b", "_level1") from `base`; null when
// nothing is there.
DisplayHandle* ResolveClipPath(Machine& m, DisplayHandle* base, const std::string& path);

}  // namespace flash::avm1
