/*
 * Installs the running program as an xscreensaver saver. A copy with the ScreenSaver run type is
 * extracted into the scratch folder and copied with mode 0755 over the named .scr file. It is then
 * selected in the preferences, and the user is told the outcome.
 */
#include "install/screen_saver_install.h"

#include <filesystem>
#include <system_error>

#include "payload/payload_extractor.h"
#include "platform/xscreensaver_config.h"
#include "util/path_text.h"
#include "util/replace_file.h"
#include "util/work_folders.h"

namespace {

constexpr const char* kScratchSaverName = "/ScreenSaver.scr";

}  // namespace

std::string ScreenSaverFilePath(const std::string& saverFolder, const std::string& name) {
    return saverFolder + "/" + SafeFileName(name) + ".scr";
}

std::string UserScreenSaverFolder() { return ProgramFilesFolder() + "/screensavers"; }

void XScreenSaverInstaller::Install(const std::string& name) {
    // Places given to the constructor win; otherwise the user's places are looked up now.
    const ScreenSaverPlaces places = places_.value_or(
        ScreenSaverPlaces{ProgramPath(), ScratchFolder(), UserScreenSaverFolder(), XScreenSaverConfigPath()});
    const std::string scratchCopy = places.scratchFolder + kScratchSaverName;
    const std::string target = ScreenSaverFilePath(places.saverFolder, name);
    std::error_code ec;
    std::filesystem::create_directories(places.saverFolder, ec);
    bool written =
        CPayloadExtractor().WriteWithRunType(places.programPath, scratchCopy, RunType::ScreenSaver) &&
        ReplaceFileWithCopy(scratchCopy, target, 0755);
    // The scratch copy is removed whether or not the copy succeeded.
    std::filesystem::remove(scratchCopy, ec);
    if (!written) {
        user_.Message("Error", "Failed to install the screensaver");
        return;
    }
    // Its result is not checked, so Success follows any written copy.
    SelectXScreenSaverProgram(places.configPath, name, target);
    user_.Message("Success", "Screensaver installation is finished successfully");
}
