#pragma once
#include <functional>
#include <string>
#include <vector>

// projector-tool's subcommands register themselves from their own source files:
//   static const CommandRegistration kPack{"pack", "pack MANIFEST.json -o OUTPUT ...", RunPack};
// The function gets the arguments after the subcommand's name and returns the exit code.
using CommandFunction = std::function<int(const std::vector<std::string>& args)>;

struct CommandInfo {
    std::string name;
    std::string usage;  // one line shown by "projector-tool --help"
    CommandFunction run;
};

std::vector<CommandInfo>& RegisteredCommands();

struct CommandRegistration {
    CommandRegistration(std::string name, std::string usage, CommandFunction run) {
        RegisteredCommands().push_back({std::move(name), std::move(usage), std::move(run)});
    }
};

// True when args asks for help ("--help" or "-h" anywhere).
bool WantsHelp(const std::vector<std::string>& args);
