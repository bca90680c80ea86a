/*
 * Checks how crash signals become exception codes and names, and where the crash log goes.
 * ExceptionCodeFor takes the signal number, its si_code, the faulting address and the stack
 * pointer. ExceptionName turns the resulting code back into text. For codes without a table entry
 * it falls back to the system's description of the signal.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "diagnostics/crash_reporter.h"
#include "diagnostics/exception_codes.h"

namespace {
// Stack pointer passed to every lookup: a SIGSEGV map error 8 bytes below it reads as a stack
// overflow, while the same address raised with SI_USER stays an access violation.
constexpr std::uintptr_t kStack = 0x7FFD00100000;
}

TEST(ExceptionCodes, EachFaultSignalHasItsCode) {
    struct Case {
        int signalNumber;
        int signalCode;
        std::uintptr_t address;
        std::uint32_t code;
        const char* name;
    };
    // The first and third rows differ only in address, so the address against the stack pointer
    // alone separates an overflow from an ordinary access violation.
    const std::vector<Case> cases{
        {SIGSEGV, SEGV_MAPERR, 0, 0xC0000005, "ACCESS_VIOLATION"},
        {SIGSEGV, SEGV_ACCERR, 0x401000, 0xC0000005, "ACCESS_VIOLATION"},
        {SIGSEGV, SEGV_MAPERR, kStack - 8, 0xC00000FD, "STACK_OVERFLOW"},
        {SIGSEGV, SI_USER, kStack - 8, 0xC0000005, "ACCESS_VIOLATION"},
        {SIGFPE, FPE_INTDIV, 0x401000, 0xC0000094, "INT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_INTOVF, 0x401000, 0xC0000095, "INT_OVERFLOW"},
        {SIGFPE, FPE_FLTDIV, 0x401000, 0xC000008E, "FLT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_FLTINV, 0x401000, 0xC0000090, "FLT_INVALID_OPERATION"},
        {SIGILL, ILL_ILLOPC, 0x401000, 0xC000001D, "ILLEGAL_INSTRUCTION"},
        {SIGILL, ILL_PRVOPC, 0x401000, 0xC0000096, "PRIV_INSTRUCTION"},
        {SIGTRAP, SI_KERNEL, 0x401000, 0x80000003, "BREAKPOINT"},
        {SIGTRAP, TRAP_TRACE, 0x401000, 0x80000004, "SINGLE_STEP"},
        {SIGBUS, BUS_ADRALN, 0x401001, 0x80000002, "DATATYPE_MISALIGNMENT"},
        {SIGBUS, BUS_ADRERR, 0x7F0000000000, 0xC0000006, "IN_PAGE_ERROR"},
    };
    for (const Case& c : cases) {
        const std::uint32_t code = crash::ExceptionCodeFor(c.signalNumber, c.signalCode, c.address, kStack);
        EXPECT_EQ(code, c.code) << "signal " << c.signalNumber << " code " << c.signalCode;
        EXPECT_STREQ(crash::ExceptionName(code, c.signalNumber), c.name);
    }
}

TEST(ExceptionCodes, ACodeOutsideTheTableTakesTheSystemsTextOrKeepsThePreviousOne) {
    const std::uint32_t abort = crash::ExceptionCodeFor(SIGABRT, SI_TKILL, 0, kStack);
    EXPECT_EQ(crash::KnownExceptionName(abort), nullptr);
    const std::string aborted = crash::ExceptionName(abort, SIGABRT);
    // sigdescr_np is the C library's description text for a signal number, so this expectation
    // follows the library in use rather than a fixed string.
    EXPECT_EQ(aborted, sigdescr_np(SIGABRT));
    // A signal number the system has no text for leaves the previous text.
    EXPECT_EQ(std::string(crash::ExceptionName(0x40000015, 1000)), aborted);
}

TEST(CrashLogPath, LiesInTheDocumentsFolderOrInTheRoot) {
    EXPECT_EQ(CrashLogPath("/home/ann/Documents"), "/home/ann/Documents/qvz-crashlog.txt");
    // An empty documents folder is handled like the root: both put the log name directly under /.
    EXPECT_EQ(CrashLogPath("/"), "/qvz-crashlog.txt");
    EXPECT_EQ(CrashLogPath(""), "/qvz-crashlog.txt");
}
