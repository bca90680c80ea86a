#pragma once
// A window of another program on the X display, such as the window xscreensaver
// gives a screen saver to draw into.

struct ForeignWindowSize {
    int width = 0;
    int height = 0;
};

// The window's size; zero when there is no display or no such window.
ForeignWindowSize ForeignWindowSizeOf(unsigned long window);
