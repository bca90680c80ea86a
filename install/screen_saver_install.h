#pragma once
// The installation of the project as the desktop's screen saver: a copy of the
// running program with the run type `ScreenSaver`, named after the typed name, in the
// user's screen-saver folder, then listed and selected in xscreensaver's preferences.
#include <optional>
#include <string>

#include "install/application_install.h"
#include "install/screen_saver_installer.h"

struct ScreenSaverPlaces {
    std::string programPath;    // the running program, the source of the copy
    std::string scratchFolder;  // where the copy is made before it takes its name
    std::string saverFolder;    // where the ".scr" copies live
    std::string configPath;     // the xscreensaver preferences file
};

// saverFolder + "/" + SafeFileName(name) + ".scr".
std::string ScreenSaverFilePath(const std::string& saverFolder, const std::string& name);

// The folder of the user's screen savers: the program files folder + "/screensavers".
std::string UserScreenSaverFolder();

class XScreenSaverInstaller : public ScreenSaverInstaller {
public:
    // The user's places, taken when the installation runs (the scratch folder lies in
    // the work folder, which start-up creates first).
    explicit XScreenSaverInstaller(InstallUser& user) : user_(user) {}
    XScreenSaverInstaller(ScreenSaverPlaces places, InstallUser& user)
        : places_(std::move(places)), user_(user) {}
    // Writes the copy (replacing one of the same name), selects it and tells the user
    // with "Success" or "Error". Once the copy is written, a preferences file that
    // cannot be changed does not make the installation fail.
    void Install(const std::string& name) override;

private:
    std::optional<ScreenSaverPlaces> places_;
    InstallUser& user_;
};
