#pragma once
// The text of a crash report, written line by line to an open file with plain
// system calls (every line formatted into a 1024-byte buffer, ended by "\r\n"), so
// that a fault handler can write it:
//
//   //=====================================================
//   <program path>
//   Exception code: C0000005 ACCESS_VIOLATION
//   Fault address:  00005612A4C3B2F0 01:000000000001B2F0 /path/of/module
//
//   Registers:
//   RAX:0000000000000000  ... one line each for RAX, RBX, RCX, RDX, RSI, RDI, R8-R15
//   CS:RIP:0033:00005612A4C3B2F0
//   SS:RSP:002B:00007FFD1C2B3A40  RBP:00007FFD1C2B3A70
//   DS:0000  ES:0000  FS:0000  GS:0000
//   Flags:00010246
//
//   Call stack:
//   Address           Frame             Logical addr  Module
//   00005612A4C3B2F0  00007FFD1C2B3A70  0001:0001B2F0 /path/of/module
//
// Addresses and 64-bit registers have 16 hexadecimal digits (upper case), an offset
// has at least 8; the section of a logical address is the module's segment number
// (module_map.h).
#include <cstddef>
#include <cstdint>

#include "diagnostics/module_map.h"

namespace crash {

// The processor state of the faulting thread.
struct FaultRegisters {
    std::uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0;
    std::uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
    std::uint64_t rip = 0, rsp = 0, rbp = 0;
    std::uint32_t flags = 0;
    std::uint16_t cs = 0, ss = 0, ds = 0, es = 0, fs = 0, gs = 0;
};

// The registers of a signal handler's context (its third argument).
FaultRegisters RegistersOf(const void* signalContext);

// One line of at most 1023 characters.
class ReportLine {
public:
    static constexpr std::size_t kSize = 1024;
    ReportLine& Text(const char* text);
    // At least `digits` upper-case hexadecimal digits, more when the value needs them.
    ReportLine& Hex(std::uint64_t value, int digits);
    const char* Data() const { return text_; }
    std::size_t Length() const { return length_; }

private:
    char text_[kSize] = {};
    std::size_t length_ = 0;
};

// "%016X %02X:%08X": the fault address and its logical address, the error location
// the report dialog shows.
ReportLine ErrorLocation(std::uintptr_t faultAddress, const LogicalAddress& logical);

// Calls `visit` with each code address and frame of the frame-pointer chain: first
// the faulting instruction and frame, then for every frame whose 16 bytes are
// writable, the return address and saved frame pointer it holds. The walk ends at a
// frame that is not 8-byte aligned or not above the one before.
void WalkFrames(std::uintptr_t instruction, std::uintptr_t frame,
                void (*visit)(std::uintptr_t code, std::uintptr_t frame, void* data), void* data);

class ReportWriter {
public:
    explicit ReportWriter(int fd) : fd_(fd) {}

    // The separator, the program's path, the exception code and the fault address.
    void Header(const char* programPath, std::uint32_t code, const char* codeName,
                std::uintptr_t faultAddress, const LogicalAddress& logical);
    void Registers(const FaultRegisters& registers);
    void CallStack(std::uintptr_t instruction, std::uintptr_t frame);

private:
    void Write(const ReportLine& line);
    void Write(const char* text);
    void Register(const char* name, std::uint64_t value);

    int fd_;
};

}  // namespace crash
