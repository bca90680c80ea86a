#pragma once
// Text of loaded data files, and variables read from it (data_loads.cpp).
#include <cstdint>
#include <string>
#include <string_view>

#include "flash/avm1/object.h"

namespace flash::avm1 {

class Machine;

// The text of a loaded file as UTF-8: a byte order mark says UTF-8 or UTF-16; without
// one the bytes are UTF-8, or the code page's when System.useCodepage is set and they
// are not well-formed UTF-8.
std::string DecodeLoadedText(std::string_view bytes, bool useCodepage);
// "name=value&..." pairs, %XX-decoded, set on the target.
void DecodeVariables(Machine& m, Object* target, const std::string& text);

// Sets a property that tells how a load went (loaded, status, _bytesLoaded, ...) with
// the given flags, unless a script made it first.
void SetLoadState(Machine& m, Object* target, const char* name, Value v, uint8_t flags = kDontEnum);

}  // namespace flash::avm1
