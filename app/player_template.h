#pragma once
#include "payload/run_type.h"

// The dialog templates of the player window; they differ only in the window frame.
enum class PlayerTemplate : int {
    Fixed = 102,                // caption, system menu, fixed frame
    Sizing = 1916,              // caption, system menu, sizing border
    Borderless = 1917,          // pop-up without caption or border; own buttons
    FixedMinMax = 1918,         // fixed frame, minimise and maximise boxes
    FixedMax = 1919,            // fixed frame, maximise box
    FixedMin = 1920,            // fixed frame, minimise box
    FixedNoSystemMenu = 1921,   // caption, fixed frame, no system menu
    SizingNoSystemMenu = 1922,  // caption, sizing border, no system menu
    SizingMax = 1923,           // sizing border, maximise box
    SizingMin = 1924,           // sizing border, minimise box
    SizingMinMax = 1925,        // sizing border, minimise and maximise boxes
};

// The settings that decide the frame (fields of the project settings).
struct WindowFrameOptions {
    int windowMode = 0;
    int sizeMode = 0;
    bool titleBar = true;
    bool resizable = true;
    bool systemMenu = true;
    bool minimizeBox = true;
    bool maximizeBox = true;
};

// The template of the player window: borderless for a screen saver, any window mode
// but Standard, full screen or no title bar; otherwise the platform frame that
// matches the sizing border, the system menu and the two boxes.
PlayerTemplate ChoosePlayerTemplate(RunType runType, const WindowFrameOptions& options);
