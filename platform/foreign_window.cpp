#include "platform/foreign_window.h"

#include <X11/Xlib.h>

#include <memory>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// A window id that names no window is an X error, not a failure of the program.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

ForeignWindowSize ForeignWindowSizeOf(unsigned long window) {
    if (window == 0) return {};
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) return {};
    auto previous = XSetErrorHandler(IgnoreError);
    XWindowAttributes attributes{};
    const bool known = XGetWindowAttributes(display.get(), window, &attributes) != 0;
    XSetErrorHandler(previous);
    return known ? ForeignWindowSize{attributes.width, attributes.height} : ForeignWindowSize{};
}
