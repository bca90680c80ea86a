// projector-tool: the authoring side of the projector (packing, inspecting,
// extracting, and headless runs of movies and pictures).
#include <algorithm>
#include <cstdio>

#include "tools/command_registry.h"

// The function-local static is built on first use, so registrations run by static initializers in
// other files can add to it whatever order those files are initialized in.
std::vector<CommandInfo>& RegisteredCommands() {
    static std::vector<CommandInfo> commands;
    return commands;
}

bool WantsHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& a) { return a == "--help" || a == "-h"; });
}

static void PrintUsage(FILE* to) {
    std::fprintf(to, "usage: projector-tool COMMAND [ARGS...]\n\ncommands:\n");
    // The copy is sorted, so the registry itself keeps its registration order.
    auto commands = RegisteredCommands();
    std::sort(commands.begin(), commands.end(),
              [](const CommandInfo& a, const CommandInfo& b) { return a.name < b.name; });
    for (const auto& c : commands) std::fprintf(to, "  %s\n", c.usage.c_str());
    std::fprintf(to, "\n'projector-tool COMMAND --help' describes one command.\n");
}

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    // A command gets only the arguments after its name; the first registered command with that
    // name runs, and an unknown name prints the usage and exits with 2.
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto& c : RegisteredCommands())
        if (c.name == name) return c.run(args);
    std::fprintf(stderr, "projector-tool: unknown command '%s'\n\n", name.c_str());
    PrintUsage(stderr);
    return 2;
}
