/*
 * Holds one display connection from Suspend to Restore. Suspend opens it, checks for the screen
 * saver extension, records whether a time-out was set and suspends the saver. Restore lifts the
 * suspension and closes the connection, and the destructor calls Restore.
 */
#include "platform/screen_saver_suspension.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

void CScreenSaverSuspension::DisplayCloser::operator()(_XDisplay* display) const { XCloseDisplay(display); }

CScreenSaverSuspension::CScreenSaverSuspension() = default;

CScreenSaverSuspension::~CScreenSaverSuspension() { Restore(); }

bool CScreenSaverSuspension::Suspend() {
    if (suspended_) return true;
    display_.reset(XOpenDisplay(nullptr));
    if (!display_) return false;
    int eventBase = 0, errorBase = 0;
    if (!XScreenSaverQueryExtension(display_.get(), &eventBase, &errorBase)) {
        display_.reset();
        return false;
    }
    int timeout = 0, interval = 0, preferBlanking = 0, allowExposures = 0;
    XGetScreenSaver(display_.get(), &timeout, &interval, &preferBlanking, &allowExposures);
    savedActive_ = timeout > 0;
    XScreenSaverSuspend(display_.get(), True);
    // XSync makes the server carry out the request before Suspend returns, rather than leaving it
    // in the output buffer.
    XSync(display_.get(), False);
    suspended_ = true;
    return true;
}

void CScreenSaverSuspension::Restore() {
    if (!suspended_) return;
    suspended_ = false;
    // Lifting the suspension gives back the saver as it was: active with its time-out,
    // or still off when it was off.
    XScreenSaverSuspend(display_.get(), False);
    XSync(display_.get(), False);
    display_.reset();
}
