/*
 * Drives an X server the way a test user would. One connection is opened in the constructor,
 * shared by every method and closed by the destructor; methods that check it return empty, zero or
 * false when there is none. Window lookups walk the direct children of a window, keep the viewable
 * ones with their root-relative rectangles, and match them by UTF-8 _NET_WM_NAME or by size; the
 * Wait methods repeat these lookups until a deadline. Input uses XTEST fake events, and each
 * request is followed by XSync, so the server has handled it before the call returns.
 */
#include "tests/e2e/user_at_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/keysym.h>

#include <thread>

namespace {

// The display, tried again for a while: a server busy with the clients of the last
// test may turn a new one away for a moment.
_XDisplay* OpenDisplay() {
    // XDisplayName(nullptr) gives the DISPLAY value; when it is unset or empty there is no server
    // to retry against, so the wait is skipped.
    if (!XDisplayName(nullptr) || !*XDisplayName(nullptr)) return nullptr;
    // 50 tries 100 ms apart: roughly five seconds before giving up.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}

}  // namespace

// display_ stays null when every attempt failed; Ok() reports that.
UserAtDisplay::UserAtDisplay() : display_(OpenDisplay()) {}

UserAtDisplay::~UserAtDisplay() {
    if (display_) XCloseDisplay(display_);
}

std::optional<UserAtDisplay::Place> UserAtDisplay::WaitForWindow(const std::string& title,
                                                                 std::chrono::milliseconds limit) {
    if (!display_) return std::nullopt;
    // The steady clock keeps the deadline safe from wall-clock changes.
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The lookup comes before the deadline check, so even a zero limit gets one look.
        if (auto place = FindWindow(title)) return place;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::optional<UserAtDisplay::Place> UserAtDisplay::WaitForWindowIn(unsigned long parent,
                                                                   const std::string& title,
                                                                   std::chrono::milliseconds limit) {
    if (!display_) return std::nullopt;
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Only the direct children of parent are searched.
        if (auto place = FindWindow(parent, title)) return place;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

UserAtDisplay::Place UserAtDisplay::Screen() {
    if (!display_) return {};
    const int screen = DefaultScreen(display_);
    // The window field stays 0, since this rectangle belongs to no window.
    return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

unsigned long UserAtDisplay::CreatePlainWindow(const Place& place) {
    if (!display_) return 0;
    const int screen = DefaultScreen(display_);
    // Border width 0 and a black background; the window gets no _NET_WM_NAME, so title lookups
    // never match it.
    Window window = XCreateSimpleWindow(
        display_, DefaultRootWindow(display_), place.x, place.y, static_cast<unsigned>(place.width),
        static_cast<unsigned>(place.height), 0, BlackPixel(display_, screen), BlackPixel(display_, screen));
    // The sync makes sure the server has taken the create and map requests before the id is
    // returned.
    XMapWindow(display_, window);
    XSync(display_, False);
    return window;
}

unsigned long UserAtDisplay::ClaimCompositorSelection() {
    if (!display_) return 0;
    // A 1 x 1 window that is never mapped and only serves as the selection owner.
    Window owner = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    // On screen 0 this gives "_NET_WM_CM_S0".
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display_));
    XSetSelectionOwner(display_, XInternAtom(display_, selection.c_str(), False), owner, CurrentTime);
    XSync(display_, False);
    return owner;
}

void UserAtDisplay::DestroyPlainWindow(unsigned long window) {
    if (!display_ || !window) return;
    // Destroying the window also ends any selection it owns, which is how ClaimCompositorSelection
    // is undone.
    XDestroyWindow(display_, window);
    XSync(display_, False);
}

void UserAtDisplay::SetScreenSaverTimeout(int seconds) {
    if (!display_) return;
    // The interval argument of 0 turns off the periodic change of the saver's pattern; only the
    // time-out is set here.
    XSetScreenSaver(display_, seconds, 0, DontPreferBlanking, AllowExposures);
    XSync(display_, False);
}

bool UserAtDisplay::ScreenSaverShowing() {
    if (!display_) return false;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    bool showing = false;
    // A failed query counts as not showing; only the ScreenSaverOn state counts as showing.
    if (info && XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info))
        showing = info->state == ScreenSaverOn;
    if (info) XFree(info);
    return showing;
}

bool UserAtDisplay::WaitForScreenSaver(bool showing, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The state is checked before the deadline, so a zero limit still looks once.
        if (ScreenSaverShowing() == showing) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void UserAtDisplay::MoveTo(int x, int y) {
    if (!display_) return;
    // Screen -1 means the pointer's current screen; x and y are absolute on it.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

void UserAtDisplay::Click(Button button) {
    if (!display_) return;
    // Right maps to Button3, because Button2 is the middle button.
    const unsigned number = button == Button::Left ? Button1 : Button3;
    // Press and release back to back make one full click.
    XTestFakeButtonEvent(display_, number, True, CurrentTime);
    XTestFakeButtonEvent(display_, number, False, CurrentTime);
    XSync(display_, False);
}

void UserAtDisplay::Press(Key key) {
    if (!display_) return;
    // Any key other than Escape and Up is sent as Return.
    KeySym symbol = key == Key::Escape ? XK_Escape : key == Key::Up ? XK_Up : XK_Return;
    KeyCode code = XKeysymToKeycode(display_, symbol);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

template <typename Wanted>
std::optional<UserAtDisplay::Place> UserAtDisplay::FindChild(unsigned long within, Wanted wanted) {
    // XQueryTree overwrites root with the real root of within, which the translation below uses.
    Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, within, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Place> found;
    // XQueryTree lists children from the bottom of the stack to the top; the loop stops at the
    // first accepted one, the lowest in the stack.
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        // Windows that are unmapped, or mapped under an unmapped ancestor, are not viewable and
        // are skipped.
        if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Window child = 0;
        int x = 0, y = 0;
        // Gives the child's origin in root coordinates, so a Place can be used directly with
        // MoveTo and PixelAt.
        XTranslateCoordinates(display_, children[i], root, 0, 0, &x, &y, &child);
        Place place{x, y, attributes.width, attributes.height, children[i]};
        if (wanted(place)) found = place;
    }
    if (children) XFree(children);
    return found;
}

std::optional<UserAtDisplay::Place> UserAtDisplay::FindWindow(unsigned long parent,
                                                              const std::string& title) {
    return FindChild(parent, [&](const Place& place) { return Title(place.window) == title; });
}

std::optional<UserAtDisplay::Place> UserAtDisplay::FindWindow(const std::string& title) {
    // Only direct children of the root are searched.
    return FindWindow(DefaultRootWindow(display_), title);
}

std::optional<UserAtDisplay::Place> UserAtDisplay::WaitForWindowSized(int width, int height,
                                                                      std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // The loop condition comes first, so a zero limit returns nullopt without looking.
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto place = FindChild(DefaultRootWindow(display_),
                                   [&](const Place& p) { return p.width == width && p.height == height; }))
            return place;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

UserAtDisplay::Colour UserAtDisplay::PixelAt(int x, int y) {
    // Reading a 1 x 1 image of the root gives the pixel shown at that point, whichever window
    // covers it.
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
    // -1 lies outside 0..255, so it marks a failed read.
    if (!image) return {-1, -1, -1};
    XColor colour;
    colour.pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // XQueryColor turns the pixel value into 16-bit red, green and blue through the default
    // colormap.
    XQueryColor(display_, DefaultColormap(display_, DefaultScreen(display_)), &colour);
    // Shifting keeps the high byte of each 16-bit channel: 0xE6E6 becomes 0xE6, which is 230.
    return {colour.red >> 8, colour.green >> 8, colour.blue >> 8};
}

std::vector<UserAtDisplay::ShapeRect> UserAtDisplay::BoundingShape(unsigned long window) {
    std::vector<ShapeRect> shape;
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display_, window, ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i)
        shape.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
    if (rects) XFree(rects);
    return shape;
}

bool UserAtDisplay::ShapeContains(const std::vector<ShapeRect>& shape, int x, int y) {
    for (const ShapeRect& r : shape)
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    return false;
}

std::string UserAtDisplay::Title(unsigned long window) {
    Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // Reads at most 1024 32-bit units and only accepts UTF8_STRING; with 8-bit data, items is the
    // byte count.
    if (XGetWindowProperty(display_, window, name, 0, 1024, False, utf8, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        // Copies exactly items bytes, so no terminator is needed.
        title.assign(reinterpret_cast<char*>(data), items);
        XFree(data);
    }
    return title;
}
