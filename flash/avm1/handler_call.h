#pragma once
// Calls the engine makes on a script object's own handlers outside any running action
// (a sound that ended, a connection message that arrived).
#include <string>
#include <vector>

#include "flash/avm1/machine.h"

namespace flash::avm1 {

// Calls target's method `name` when it has one, with a fresh action budget; a script
// that fails or throws is abandoned there.
void CallHandler(Machine& m, Object* target, const std::string& name, std::vector<Value> args);

}  // namespace flash::avm1
