#pragma once
// CErrorReportDialog: tells the user where the program failed and asks for the
// error location and the crash log to be sent in. It runs in its own process,
// started by the crash reporter as "<program> --error-report <location>".
#include <QDialog>

#include <string>

class QPlainTextEdit;

class CErrorReportDialog : public QDialog {
public:
    explicit CErrorReportDialog(const std::string& errorLocation, QWidget* parent = nullptr);

    std::string ErrorLocation() const;

private:
    QPlainTextEdit* location_ = nullptr;
};

// Whether the command line asks for the dialog alone.
bool IsErrorReportRequest(int argc, const char* const* argv);

// The whole life of the dialog's process: shows the dialog until it is closed.
int RunErrorReportDialog(int argc, char** argv);
