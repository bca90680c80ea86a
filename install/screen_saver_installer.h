#pragma once
#include <string>

// The installation of a screen saver, which the installation page runs in its
// screen-saver form with the name the user typed (never empty). It writes the copy,
// registers it and tells the user how it went; the page closes afterwards.
class ScreenSaverInstaller {
public:
    virtual ~ScreenSaverInstaller() = default;
    virtual void Install(const std::string& name) = 0;
};
