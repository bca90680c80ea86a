/*
 * A modal wait window that runs the installer package once, after the window appears. Run arms a
 * one-shot timer and enters exec. When the timer fires inside that event loop, timerEvent stops it
 * and RunPackage calls the runner with the package path and the quiet switch. The dialog then
 * accepts, whatever the runner returned.
 */
#include "install/flash_setup_dialog.h"

#include <QEventLoop>
#include <QTimer>
#include <QTimerEvent>

#include "install/install_templates.h"
#include "resources/template_builder.h"
#include "util/shell_open.h"
#include "util/work_folders.h"

namespace {

constexpr int kStartDelayMs = 100;
constexpr const char* kPackageName = "/FP.msi";
constexpr const char* kQuietInstall = "/Q";

// While the installer runs, the window keeps painting; nothing else is waiting on a
// timer of its own in this window.
bool PumpWindowEvents(int maxWaitMs) {
    // A nested loop lets pending events, painting included, run for up to maxWaitMs; it returns
    // true every time.
    QEventLoop loop;
    QTimer::singleShot(maxWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return true;
}

}  // namespace

CFlashSetupDialog::CFlashSetupDialog(QWidget* parent)
    : CFlashSetupDialog(
          [](const std::string& path, const std::string& parameters) {
              return ShellOpenAndWait(path, parameters, PumpWindowEvents);
          },
          parent) {}

CFlashSetupDialog::CFlashSetupDialog(PackageRunner runner, QWidget* parent)
    : QDialog(parent), runner_(std::move(runner)) {
    resources::BuildFromTemplate(this, FlashSetupTemplate(), nullptr);
}

std::string CFlashSetupDialog::PackagePath() { return WorkFolder() + kPackageName; }

void CFlashSetupDialog::Run() {
    // The timer starts before exec so that it fires inside the dialog's own loop, after the window
    // has had kStartDelayMs to show.
    startTimer_ = startTimer(kStartDelayMs);
    exec();
}

void CFlashSetupDialog::timerEvent(QTimerEvent* event) {
    if (event->timerId() != startTimer_) return QDialog::timerEvent(event);
    // Killing the timer first makes the package run only once, even if the runner processes events
    // while it waits.
    killTimer(startTimer_);
    startTimer_ = 0;
    RunPackage();
}

void CFlashSetupDialog::RunPackage() {
    // Without a runner the window accepts at once.
    if (runner_) runner_(PackagePath(), kQuietInstall);
    accept();
}
