#pragma once
// The player window's timers, identified by number, over Qt timers. One handler
// serves them all; a one-shot timer is killed before its action runs. A process-wide
// guard flag drops a timer that fires while an earlier timer action (a menu or
// dialog it opened) is still running.
#include <QObject>

#include <functional>
#include <map>

namespace player {

enum class TimerId : int {
    Watch = 100,        // end of the current item, every 200 ms
    SaverArm = 131,     // screen-saver run: mouse input may end the program
    ContextMenu = 150,  // shows the context menu
    HideToTray = 300,   // hides the window to the tray
    TrayMenu = 411,     // shows the tray menu
    OverlayShow = 500,
    OverlayHide = 501,
    Replace = 567,  // moves the window to its computed placement again
};

bool IsOneShot(TimerId id);

class CTimerTable : public QObject {
public:
    using Handler = std::function<void(TimerId)>;

    explicit CTimerTable(Handler handler, QObject* parent = nullptr);
    ~CTimerTable() override;

    // Starts (or restarts) the timer with that period.
    void Start(TimerId id, int milliseconds);
    void Kill(TimerId id);
    bool IsRunning(TimerId id) const;

    // Runs the timer's action as if it had fired now, under the guard flag.
    void Fire(TimerId id);

    // Whether a timer action is running anywhere in the process.
    static bool HandlerBusy();
    // Runs `work` (which may process events) with the guard flag set, so that timers
    // firing meanwhile are dropped.
    static void RunWithTimersHeld(const std::function<void()>& work);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    Handler handler_;
    std::map<TimerId, int> running_;  // our id -> Qt's timer id
};

}  // namespace player
