// projector-tool inspect: describes the payload of a projector as JSON.
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "payload/archive_reader.h"
#include "payload/container.h"
#include "tools/command_registry.h"
#include "tools/portable_runtime.h"
#include "tools/project_report.h"

namespace {

constexpr const char* kUsage = "inspect FILE";

void PrintHelp() {
    std::printf(
        "usage: projector-tool %s\n\n"
        "Prints JSON about the payload of a projector: runType, headerWord and the\n"
        "container's entries (name, size uncompressed, storedSize in the container),\n"
        "portable (whether it carries its own runtime) and, for a portable projector,\n"
        "runtime (qtVersion, libraries, plugins, size unpacked, storedSize, hash: the\n"
        "name of its folder in the runtime cache),\n"
        "then the project loaded from it: loaded, settings, skinLayout, plugins,\n"
        "playlist and supportFiles.\n",
        kUsage);
}

// The name is used only when ParseRunType accepts what RunTypeName returns and that text differs
// from the number in decimal. Otherwise the bare integer is written.
nlohmann::json RunTypeValue(RunType runType) {
    std::string name = RunTypeName(runType);
    if (ParseRunType(name) && name != std::to_string(static_cast<int>(runType))) return name;
    return static_cast<int>(runType);
}

int RunInspect(const std::vector<std::string>& args) {
    if (WantsHelp(args)) {
        PrintHelp();
        return 0;
    }
    // Exactly one argument is taken. The exit status is 2 for bad arguments and 1 for a file that
    // fails a check.
    if (args.size() != 1) {
        std::fprintf(stderr, "inspect: one FILE is needed\nusage: projector-tool %s\n", kUsage);
        return 2;
    }
    const std::string& file = args[0];
    std::string error;
    PayloadLocation location;
    if (!LocatePayload(file, location)) {
        std::fprintf(stderr, "inspect: %s carries no payload (missing file, no signature or bad length)\n",
                     file.c_str());
        return 1;
    }
    // The reader is given the container's start and length as LocatePayload found them.
    ArchiveReader in(file, location.containerStart, location.containerLength);
    ContainerHeader header;
    std::vector<ContainerEntry> entries;
    if (!ListContainer(in, header, entries)) {
        std::fprintf(stderr, "inspect: the container of %s is damaged (it ends before its entries)\n",
                     file.c_str());
        return 1;
    }

    bool portable = false;
    RuntimeSummary runtime;
    // The error text assumes that a failure here comes from a portable projector's runtime.
    if (!ReadRuntimeSummary(file, portable, runtime, error)) {
        std::fprintf(stderr, "inspect: %s is a portable projector, but %s\n", file.c_str(), error.c_str());
        return 1;
    }

    nlohmann::json report;
    report["portable"] = portable;
    if (portable)
        report["runtime"] = {{"qtVersion", runtime.qtVersion},   {"libraries", runtime.libraries},
                             {"plugins", runtime.plugins},       {"size", runtime.size},
                             {"storedSize", runtime.storedSize}, {"hash", runtime.hash}};
    report["runType"] = RunTypeValue(header.runType);
    report["headerWord"] = header.headerWord;
    report["containerOffset"] = location.containerStart;
    report["containerLength"] = location.containerLength;
    // An empty container still gives an empty list, not null.
    report["entries"] = nlohmann::json::array();
    for (const auto& entry : entries)
        report["entries"].push_back(
            {{"name", entry.name}, {"size", entry.size}, {"storedSize", entry.storedSize}});
    // update merges the project report into the same object and replaces any key of the same name
    // set above.
    report.update(PackedProjectReport(file));
    std::printf("%s\n", report.dump(2).c_str());
    return 0;
}

const CommandRegistration kInspect{"inspect", kUsage, RunInspect};

}  // namespace
