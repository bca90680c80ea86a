#pragma once
// The crash reporter: while it lives, a fault of any thread (see platform/
// fault_signals.h) appends a report to the crash log (report_writer.h), shows the
// error report dialog and then lets the signal end the program.
//
// The dialog runs in a process of its own: the handler starts the program file again
// with kErrorReportSwitch and the error location (error_report_dialog.h), using only
// async-signal-safe calls, and waits until the dialog is closed. The report's first
// four lines are written before the dialog, the registers and the call stack after.
//
// Made first thing in main, before the application object and any thread; the
// destructor removes the handlers again.
#include <string>

#include "platform/fault_signals.h"

inline constexpr const char* kErrorReportSwitch = "--error-report";
inline constexpr const char* kCrashLogName = "qvz-crashlog.txt";

// The log file in the user's documents folder; no separator is added after a folder
// that is the root (or when the folder is unknown: the log lies in the root).
std::string CrashLogPath(const std::string& documentsFolder);

class CCrashReporter {
public:
    CCrashReporter(const std::string& programPath, const std::string& logPath);
    ~CCrashReporter() = default;
    CCrashReporter(const CCrashReporter&) = delete;
    CCrashReporter& operator=(const CCrashReporter&) = delete;

    bool Installed() const { return signals_.Installed(); }

private:
    FaultSignals signals_;
};
