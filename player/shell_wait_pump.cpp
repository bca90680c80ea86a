/*
 * Installs the wait pump: each call runs a local event loop for at most maxWaitMs with the timer
 * table held, and returns false once a quit has been noted.
 */
#include "player/shell_wait_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "player/timer_table.h"
#include "util/shell_open.h"

namespace player {

namespace {
bool quitRequested = false;
}

void NoteQuitRequested() { quitRequested = true; }

void InstallShellWaitEventPump() {
    SetShellWaitEventPump([](int maxWaitMs) {
        CTimerTable::RunWithTimersHeld([&] {
            QEventLoop loop;
            QTimer::singleShot(maxWaitMs, &loop, &QEventLoop::quit);
            loop.exec();
        });
        return !quitRequested;
    });
}

}  // namespace player
