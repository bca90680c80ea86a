#pragma once
// The player as pack writes it, and the runtime of a portable projector.
//
// A portable projector is
//   launcher | runtime section | runtime trailer | container | L | 0x00221AF5
// (launcher/runtime_format.h). The runtime holds the player, every shared library
// that the player and its Qt plug-ins load (found with ldd on the build machine)
// except those that come from the target system (SystemLibraryReason), the plug-ins
// themselves and a qt.conf that points Qt at them. The player's library search path
// (DT_RPATH, set with patchelf) is its own "lib" folder, so the bundled libraries are
// found without LD_LIBRARY_PATH, which programs started by the player would inherit.
#include <cstdint>
#include <string>
#include <vector>

struct PortableOptions {
    std::string player;     // the bare player program
    std::string launcher;   // the launcher program; empty: the one next to this tool
    std::string qtPlugins;  // Qt's plug-in folder; empty: the build's Qt
    bool keepSymbols = false;
};

struct RuntimeSummary {
    std::string qtVersion;
    int libraries = 0;
    int plugins = 0;
    std::uint64_t size = 0;        // all files unpacked
    std::uint64_t storedSize = 0;  // the section in the projector
    std::string hash;              // hex SHA-256 of the section: the cache folder's name
};

// Copies `player` to `output`, without its symbol tables and debugging sections unless
// `keepSymbols`. False, with a message, when stripping is impossible.
bool PreparePlayer(const std::string& player, bool keepSymbols, const std::string& output,
                   std::string& error);

// Why a library of this name (its soname) is taken from the target system instead of
// being carried, or empty when it is carried.
std::string SystemLibraryReason(const std::string& soname);

// Writes the launcher, the runtime section and its trailer to `head`.
bool WritePortableHead(PortableOptions options, const std::string& head, RuntimeSummary& summary,
                       std::string& error);

// Reads the runtime of a projector. `portable` is false for a plain projector (then
// true is returned); false with a message when the runtime is there but damaged.
bool ReadRuntimeSummary(const std::string& projector, bool& portable, RuntimeSummary& summary,
                        std::string& error);
