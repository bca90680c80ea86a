#pragma once
// The top-level windows of the X display, as the window manager lists them
// (EWMH _NET_CLIENT_LIST); on a display without a window manager that publishes the
// list, the root window's children. Used to find another running instance by its
// window title.
#include <string>
#include <vector>

struct TopLevelWindow {
    std::string title;  // _NET_WM_NAME (UTF-8), else WM_NAME
    bool visible = false;
};

// Empty when there is no display to ask.
std::vector<TopLevelWindow> TopLevelWindows();

// Whether a visible window has a non-empty title equal to `title` without regard to
// case. Titles are read as a 260-character buffer would hold them: at most 259
// characters.
bool AnyVisibleWindowTitled(const std::vector<TopLevelWindow>& windows, const std::string& title);
