#pragma once
// The exception codes a crash report names, and how the signals of a fault map to
// them: SIGSEGV is an access violation (a stack overflow when it hit next to the
// stack pointer), SIGFPE one of the arithmetic codes, SIGILL an illegal or privileged
// instruction, SIGTRAP a breakpoint or single step, SIGBUS a misaligned access or an
// in-page error, SIGABRT a fatal application exit. Everything here is
// async-signal-safe.
#include <cstdint>

namespace crash {

enum ExceptionCode : std::uint32_t {
    kGuardPage = 0x80000001,
    kDatatypeMisalignment = 0x80000002,
    kBreakpoint = 0x80000003,
    kSingleStep = 0x80000004,
    kAccessViolation = 0xC0000005,
    kInPageError = 0xC0000006,
    kIllegalInstruction = 0xC000001D,
    kArrayBoundsExceeded = 0xC000008C,
    kFltDenormalOperand = 0xC000008D,
    kFltDivideByZero = 0xC000008E,
    kFltInexactResult = 0xC000008F,
    kFltInvalidOperation = 0xC0000090,
    kFltOverflow = 0xC0000091,
    kFltUnderflow = 0xC0000093,
    kIntDivideByZero = 0xC0000094,
    kIntOverflow = 0xC0000095,
    kPrivInstruction = 0xC0000096,
    kStackOverflow = 0xC00000FD,
    kFatalAppExit = 0x40000015,
};

// A fault within this many bytes of the stack pointer is taken for a stack overflow.
inline constexpr std::uintptr_t kStackOverflowReach = 64 * 1024;

// The code of a signal with its si_code, the address it names (si_addr) and the
// faulting thread's stack pointer.
std::uint32_t ExceptionCodeFor(int signalNumber, int signalCode, std::uintptr_t faultAddress,
                               std::uintptr_t stackPointer);

// The name of a code in the table of known codes; null for any other code.
const char* KnownExceptionName(std::uint32_t code);

// The name a report gives a code: the table's, else the system's text for the
// signal, kept in a process-wide buffer of 512 bytes. A signal without a text
// leaves the buffer as the previous lookup left it (empty at first).
const char* ExceptionName(std::uint32_t code, int signalNumber);

}  // namespace crash
