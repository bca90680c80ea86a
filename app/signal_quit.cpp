#include "app/signal_quit.h"

#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kGraceMs = 5000;
constexpr int kQuitRepeatMs = 100;

}  // namespace

SignalQuit::SignalQuit()
    : signals_(
          [this](int) {
              requested_ = true;
              QMetaObject::invokeMethod(
                  qApp, [this] { EndEventLoops(); }, Qt::QueuedConnection);
          },
          [this](int signalNumber) { Force(signalNumber); }, kGraceMs) {}

void SignalQuit::SetWorkFolder(const std::string& folder) {
    std::lock_guard lock(folderMutex_);
    workFolder_ = folder;
}

// Runs on the user-interface thread. A loop started after this call (a dialog that
// was about to open) is caught by the repeating timer.
void SignalQuit::EndEventLoops() {
    auto endAll = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) window->hide();
        QCoreApplication::exit(0);
    };
    endAll();
    auto* repeat = new QTimer(qApp);
    QObject::connect(repeat, &QTimer::timeout, qApp, endAll);
    repeat->start(kQuitRepeatMs);
}

// Runs on the watcher thread while the user-interface thread is stuck.
void SignalQuit::Force(int signalNumber) {
    std::string folder;
    {
        std::lock_guard lock(folderMutex_);
        folder = workFolder_;
    }
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    _exit(128 + signalNumber);
}
