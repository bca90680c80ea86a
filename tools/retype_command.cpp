// projector-tool retype: a copy of a projector with another run type.
#include <cstdio>
#include <string>
#include <vector>

#include "payload/container.h"
#include "payload/payload_extractor.h"
#include "payload/run_type.h"
#include "tools/command_registry.h"

namespace {

constexpr const char* kUsage = "retype FILE RUNTYPE -o OUT";

void PrintHelp() {
    std::printf(
        "usage: projector-tool %s\n\n"
        "Writes a copy of the projector FILE to OUT in which only the run type is replaced.\n"
        "RUNTYPE: Player, InstallApplication, ScreenSaver, InstallScreenSaver (or 0..3).\n",
        kUsage);
}

// Exit codes: 2 for wrong arguments or an unknown run type, 1 when FILE has no payload or OUT
// cannot be written, 0 on success.
int RunRetype(const std::vector<std::string>& args) {
    if (WantsHelp(args)) {
        PrintHelp();
        return 0;
    }
    std::vector<std::string> positional;
    std::string output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A later -o replaces an earlier one; a final -o with nothing after it becomes a
        // positional argument, which the count check below then rejects.
        if (args[i] == "-o" && i + 1 < args.size())
            output = args[++i];
        else
            positional.push_back(args[i]);
    }
    if (positional.size() != 2 || output.empty()) {
        std::fprintf(stderr, "retype: FILE, RUNTYPE and -o OUT are needed\nusage: projector-tool %s\n",
                     kUsage);
        return 2;
    }
    // The run type is parsed before FILE is opened, so a bad RUNTYPE fails without reading
    // anything.
    std::optional<RunType> runType = ParseRunType(positional[1]);
    if (!runType) {
        std::fprintf(stderr,
                     "retype: unknown run type '%s' (Player, InstallApplication, ScreenSaver, "
                     "InstallScreenSaver or 0..3)\n",
                     positional[1].c_str());
        return 2;
    }
    PayloadLocation location;
    // Checking for a payload first lets a file without one fail with its own message before
    // anything is written.
    if (!LocatePayload(positional[0], location)) {
        std::fprintf(stderr, "retype: %s carries no payload (missing file, no signature or bad length)\n",
                     positional[0].c_str());
        return 1;
    }
    if (!CPayloadExtractor().WriteWithRunType(positional[0], output, *runType)) {
        std::fprintf(stderr, "retype: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("wrote %s with run type %s\n", output.c_str(), RunTypeName(*runType).c_str());
    return 0;
}

const CommandRegistration kRetype{"retype", kUsage, RunRetype};

}  // namespace
