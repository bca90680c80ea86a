#include "diagnostics/crash_reporter.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "diagnostics/exception_codes.h"
#include "diagnostics/report_writer.h"

extern char** environ;

namespace {

constexpr std::size_t kProgramPathSize = 260;
constexpr std::size_t kLogPathSize = 4096;

char programPath[kProgramPathSize];
char logPath[kLogPathSize];

void CopyInto(char* target, std::size_t size, const std::string& text) {
    std::size_t length = text.size() < size ? text.size() : size - 1;
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

// Starts the program file again as the error report dialog and waits until the user
// has closed it. The child undoes the handler's blocked signals before it becomes
// the dialog; a dialog that cannot start changes nothing.
void ShowErrorReportDialog(const char* location) {
    pid_t child = _Fork();
    if (child == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        char* argv[] = {programPath, const_cast<char*>(kErrorReportSwitch), const_cast<char*>(location),
                        nullptr};
        execve("/proc/self/exe", argv, environ);
        _exit(127);
    }
    if (child < 0) return;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
}

void OnFault(int signalNumber, siginfo_t* info, void* context) {
    const crash::FaultRegisters registers = crash::RegistersOf(context);
    const std::uint32_t code =
        crash::ExceptionCodeFor(signalNumber, info ? info->si_code : 0,
                                info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0, registers.rsp);
    int fd;
    do fd = open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_SYNC | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return;

    crash::LogicalAddress logical;
    crash::FindLogicalAddress(registers.rip, logical);
    crash::ReportWriter report(fd);
    report.Header(programPath, code, crash::ExceptionName(code, signalNumber), registers.rip, logical);
    ShowErrorReportDialog(crash::ErrorLocation(registers.rip, logical).Data());
    report.Registers(registers);
    report.CallStack(registers.rip, registers.rbp);
    close(fd);
}

// The paths the handler writes are copied into fixed buffers while it is safe to.
FaultSignals::Handler RecordPaths(const std::string& program, const std::string& log) {
    CopyInto(programPath, kProgramPathSize, program);
    CopyInto(logPath, kLogPathSize, log);
    return OnFault;
}

}  // namespace

std::string CrashLogPath(const std::string& documentsFolder) {
    if (documentsFolder.empty() || documentsFolder == "/") return std::string("/") + kCrashLogName;
    return documentsFolder + "/" + kCrashLogName;
}

CCrashReporter::CCrashReporter(const std::string& program, const std::string& log)
    : signals_(RecordPaths(program, log)) {}
