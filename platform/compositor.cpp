/*
 * Opens a display connection for this one query, and DisplayCloser closes it on every return.
 */
#include "platform/compositor.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

}  // namespace

bool CompositorIsRunning() {
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) return false;
    // Screen 0 gives "_NET_WM_CM_S0". Passing False to XInternAtom creates the atom when it does
    // not exist yet.
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display.get()));
    const Atom atom = XInternAtom(display.get(), selection.c_str(), False);
    return atom != None && XGetSelectionOwner(display.get(), atom) != None;
}
