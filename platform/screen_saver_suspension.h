#pragma once
// Keeps the X display's screen saver from starting while the player runs, and puts
// back the state it found. The suspension belongs to this object's own connection to
// the display, so the server lifts it by itself if the program dies.
#include <memory>

struct _XDisplay;

class CScreenSaverSuspension {
public:
    CScreenSaverSuspension();
    ~CScreenSaverSuspension();
    CScreenSaverSuspension(const CScreenSaverSuspension&) = delete;
    CScreenSaverSuspension& operator=(const CScreenSaverSuspension&) = delete;

    // Reads whether the screen saver is active (has a time-out), remembers that and
    // switches it off. False without a display.
    bool Suspend();
    // Writes the remembered state back; nothing when not suspended.
    void Restore();

    bool Suspended() const { return suspended_; }
    bool SavedActive() const { return savedActive_; }

private:
    struct DisplayCloser {
        void operator()(_XDisplay* display) const;
    };
    std::unique_ptr<_XDisplay, DisplayCloser> display_;
    bool suspended_ = false;
    bool savedActive_ = false;
};
