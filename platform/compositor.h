#pragma once
// The X display's compositing manager: while one runs, a window with an alpha channel
// lets the desktop show through its transparent pixels; without one, those pixels
// show as black.

// True when a client owns the default screen's compositing-manager selection
// (_NET_WM_CM_S<screen>); false without a display.
bool CompositorIsRunning();
