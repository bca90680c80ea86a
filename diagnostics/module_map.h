#pragma once
// Where a code address lies among the program's loaded modules, read from
// /proc/self/maps with plain system calls and fixed buffers, so that a fault handler
// can ask. A module's "section" is the 1-based number of its mapped segment that
// holds the address; the offset is module-relative (address minus the module's load
// address), the value addr2line takes for that module.
#include <cstddef>
#include <cstdint>

namespace crash {

inline constexpr std::size_t kModulePathSize = 260;

struct LogicalAddress {
    unsigned section = 0;
    std::uintptr_t offset = 0;
    char module[kModulePathSize] = {};
};

// Fills `out` for an address inside a mapped file; false (and `out` as "section 0,
// offset 0, no module") for an address in no module.
bool FindLogicalAddress(std::uintptr_t address, LogicalAddress& out);

// Whether `size` bytes from `address` lie in one writable mapping.
bool IsWritable(std::uintptr_t address, std::size_t size);

}  // namespace crash
