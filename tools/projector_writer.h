#pragma once
// Writing a projector file: the bare player program, a container of entries, the
// trailer. Shared by pack and import.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "payload/run_type.h"

// One container entry to be written: the bytes of a file, or bytes made here.
struct PackEntry {
    std::string name;
    std::filesystem::path file;
    std::vector<std::uint8_t> bytes;  // used when `file` is empty
};

// Settles the player program: `player` as given, or the projector next to this tool
// when empty. False, with a message, when there is none, it is not a file, it already
// carries a payload, or it is the output itself.
bool CheckPlayer(std::string& player, const std::string& output, std::string& error);

// Writes player + container + trailer to `output`, with the player's permissions.
// On failure `output` may hold a part: the caller removes it.
bool WriteProjector(const std::string& player, const std::vector<PackEntry>& entries, RunType runType,
                    const std::string& output, std::string& error);
