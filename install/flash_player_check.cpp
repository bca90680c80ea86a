/*
 * Decides whether the player version meets the requirement and, when it does not, runs the
 * installer callback.
 */
#include "install/flash_player_check.h"

#include <tuple>

#include "flash/compatibility_version.h"

bool FlashVersionSufficient(const std::optional<PlayerVersion>& installed, const PlayerVersion& required) {
    if (!installed) return false;
    auto parts = [](const PlayerVersion& v) { return std::tie(v.major, v.minor, v.build, v.revision); };
    return parts(*installed) >= parts(required);
}

PlayerVersion InstalledFlashVersion() {
    const flash::CompatibilityVersion& v = flash::kCompatibilityVersion;
    return {v.major, v.minor, v.build, v.revision};
}

bool CheckFlashPlayer(const std::optional<PlayerVersion>& installed, const std::function<void()>& installer) {
    if (FlashVersionSufficient(installed)) return true;
    // A null installer is skipped. The result stays false even after the installer ran.
    if (installer) installer();
    return false;
}
