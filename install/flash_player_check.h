#pragma once
#include <functional>
#include <optional>

// The Flash Player check: is the installed player at least the required version?
// Here the player is the engine built into the program, and its compatibility
// version stands for the version of the installed control.

struct PlayerVersion {
    unsigned major = 0, minor = 0, build = 0, revision = 0;
};

inline constexpr PlayerVersion kRequiredFlashVersion{6, 0, 22, 0};

// Compares (major, minor, build, revision) from the left: the first position that
// differs decides; equal versions pass. An absent version (no player, or one whose
// version cannot be read) fails.
bool FlashVersionSufficient(const std::optional<PlayerVersion>& installed,
                            const PlayerVersion& required = kRequiredFlashVersion);

// The version of the player this program carries: the engine's compatibility version.
PlayerVersion InstalledFlashVersion();

// Start-up's step: when the installed version is too old, runs `installer` (which
// shows the installation dialog and returns when it is over). Start-up goes on
// whatever the installer did. Returns whether the check passed.
bool CheckFlashPlayer(const std::optional<PlayerVersion>& installed, const std::function<void()>& installer);
