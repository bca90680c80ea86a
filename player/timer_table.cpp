/*
 * Maps player timer ids to Qt timers on one QObject, and each Qt tick reaches the single handler
 * through Fire. The busy flag lives at file level, so every table in the process shares it.
 */
#include "player/timer_table.h"

#include <QTimerEvent>

namespace player {

namespace {
bool handlerBusy = false;
}

bool IsOneShot(TimerId id) { return id != TimerId::Watch && id != TimerId::SaverArm; }

CTimerTable::CTimerTable(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler)) {}

CTimerTable::~CTimerTable() {
    for (auto& [id, qtId] : running_) killTimer(qtId);
}

void CTimerTable::Start(TimerId id, int milliseconds) {
    Kill(id);
    // A negative period becomes 0; killing first makes a restart replace the Qt timer instead of
    // adding a second one.
    running_[id] = startTimer(milliseconds < 0 ? 0 : milliseconds, Qt::PreciseTimer);
}

void CTimerTable::Kill(TimerId id) {
    auto it = running_.find(id);
    if (it == running_.end()) return;
    killTimer(it->second);
    running_.erase(it);
}

bool CTimerTable::IsRunning(TimerId id) const { return running_.count(id) != 0; }

bool CTimerTable::HandlerBusy() { return handlerBusy; }

void CTimerTable::RunWithTimersHeld(const std::function<void()>& work) {
    const bool wasBusy = handlerBusy;
    handlerBusy = true;
    work();
    // The earlier value is restored rather than false, so a nested call leaves an outer hold in
    // force.
    handlerBusy = wasBusy;
}

void CTimerTable::Fire(TimerId id) {
    if (handlerBusy) return;  // a menu or dialog of an earlier timer is still open
    handlerBusy = true;
    if (IsOneShot(id)) Kill(id);
    handler_(id);
    handlerBusy = false;
}

void CTimerTable::timerEvent(QTimerEvent* event) {
    for (auto& [id, qtId] : running_) {
        if (qtId == event->timerId()) {
            // Returns straight after, because Fire may erase this entry.
            Fire(id);
            return;
        }
    }
    QObject::timerEvent(event);
}

}  // namespace player
