/*
 * Turns a fault signal and its si_code into a 32-bit exception code and finds a name for a code,
 * using no allocation or locking. ExceptionCodeFor uses si_code to tell a hardware fault from a
 * signal sent by a process. For a fault it picks a specific code, and for a sent signal it picks a
 * default per signal. ExceptionName first searches a fixed table, then falls back to the C
 * library's signal description copied into one static buffer. Every call shares that buffer.
 */
#include "diagnostics/exception_codes.h"

#include <csignal>
#include <cstring>

namespace crash {

namespace {

struct NamedCode {
    std::uint32_t code;
    const char* name;
};

// The table is searched linearly. kFatalAppExit has no entry, so SIGABRT and unlisted signals are
// named by the system text.
constexpr NamedCode kNames[] = {
    {0x80000001, "GUARD_PAGE"},
    {0x80000002, "DATATYPE_MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},
    {0x80000004, "SINGLE_STEP"},
    {0xC0000005, "ACCESS_VIOLATION"},
    {0xC0000006, "IN_PAGE_ERROR"},
    {0xC0000008, "INVALID_HANDLE"},
    {0xC000001D, "ILLEGAL_INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "INVALID_DISPOSITION"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "FLT_DENORMAL_OPERAND"},
    {0xC000008E, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "FLT_INEXACT_RESULT"},
    {0xC0000090, "FLT_INVALID_OPERATION"},
    {0xC0000091, "FLT_OVERFLOW"},
    {0xC0000092, "FLT_STACK_CHECK"},
    {0xC0000093, "FLT_UNDERFLOW"},
    {0xC0000094, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "INT_OVERFLOW"},
    {0xC0000096, "PRIV_INSTRUCTION"},
    {0xC00000FD, "STACK_OVERFLOW"},
};

constexpr std::size_t kSystemTextSize = 512;
char systemText[kSystemTextSize];

// FPE_FLTSUB, a subscript out of range, is reported as array bounds exceeded. Any si_code not
// listed here counts as an integer divide by zero.
std::uint32_t ArithmeticCode(int signalCode) {
    switch (signalCode) {
    case FPE_INTDIV: return kIntDivideByZero;
    case FPE_INTOVF: return kIntOverflow;
    case FPE_FLTDIV: return kFltDivideByZero;
    case FPE_FLTOVF: return kFltOverflow;
    case FPE_FLTUND: return kFltUnderflow;
    case FPE_FLTRES: return kFltInexactResult;
    case FPE_FLTINV: return kFltInvalidOperation;
    case FPE_FLTSUB: return kArrayBoundsExceeded;
    default: return kIntDivideByZero;
    }
}

// The distance is measured on either side of the stack pointer. A fault 4 KiB below it (4096 ≤
// 65536) counts as a stack overflow, while one 1 MiB away does not.
bool NearStackPointer(std::uintptr_t address, std::uintptr_t stackPointer) {
    std::uintptr_t distance = address > stackPointer ? address - stackPointer : stackPointer - address;
    return distance <= kStackOverflowReach;
}

}  // namespace

std::uint32_t ExceptionCodeFor(int signalNumber, int signalCode, std::uintptr_t faultAddress,
                               std::uintptr_t stackPointer) {
    // A signal sent by a process (kill, raise) names no fault of its own.
    const bool sent = signalCode <= 0;
    switch (signalNumber) {
    case SIGSEGV:
        return !sent && NearStackPointer(faultAddress, stackPointer) ? kStackOverflow : kAccessViolation;
    case SIGBUS: return !sent && signalCode == BUS_ADRALN ? kDatatypeMisalignment : kInPageError;
    case SIGFPE: return sent ? kIntDivideByZero : ArithmeticCode(signalCode);
    case SIGILL:
        return !sent && (signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG) ? kPrivInstruction
                                                                               : kIllegalInstruction;
    case SIGTRAP: return !sent && signalCode == TRAP_TRACE ? kSingleStep : kBreakpoint;
    default: return kFatalAppExit;
    }
}

const char* KnownExceptionName(std::uint32_t code) {
    for (const NamedCode& named : kNames)
        if (named.code == code) return named.name;
    return nullptr;
}

const char* ExceptionName(std::uint32_t code, int signalNumber) {
    if (const char* known = KnownExceptionName(code)) return known;
    // sigdescr_np reads a fixed table of the C library: no locale, no allocation.
    if (const char* text = sigdescr_np(signalNumber)) {
        std::size_t length = std::strlen(text);
        // The text is cut to 511 characters so the terminator always fits.
        if (length >= kSystemTextSize) length = kSystemTextSize - 1;
        std::memcpy(systemText, text, length);
        systemText[length] = '\0';
    }
    return systemText;
}

}  // namespace crash
