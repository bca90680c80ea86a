// projector-tool import: turns a standalone-player projector or a plain Flash movie
// into a projector of ours: the bare player, then a container holding a project of
// that one movie.
#include <cstdio>
#include <string>
#include <vector>

#include "payload/opened_file.h"
#include "project/movie_project.h"
#include "project/project_file_writer.h"
#include "tools/command_registry.h"
#include "tools/projector_writer.h"
#include "util/path_text.h"

namespace {

constexpr const char* kUsage = "import LEGACY -o OUTPUT [--player PATH]";

void PrintHelp() {
    std::printf(
        "usage: projector-tool %s\n\n"
        "Makes a projector of a standalone-player projector (a program followed by a\n"
        "Flash movie and its trailer) or of a plain Flash movie: one playlist item with\n"
        "the movie, the window sized to its stage, the title from the file name.\n\n"
        "  LEGACY          the standalone-player projector or movie\n"
        "  -o OUTPUT       the projector to write\n"
        "  --player PATH   the player program (default: the projector next to this tool)\n",
        kUsage);
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "import: %s\n", message.c_str());
    return 1;
}

// Parses the arguments, refuses files that are already projectors of this kind or cannot be
// opened, reads the movie, checks the player, then writes the player followed by a container whose
// single entry is a project of that movie.
int RunImport(const std::vector<std::string>& args) {
    if (WantsHelp(args)) {
        PrintHelp();
        return 0;
    }
    std::string legacy, output, player;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // -o and --player each take the next argument, and a repeat replaces the earlier value;
        // such a flag given last, without its value, falls to the unexpected-argument branch and
        // exits with 2.
        if ((args[i] == "-o" || args[i] == "--player") && i + 1 < args.size()) {
            std::string& option = args[i] == "-o" ? output : player;
            option = args[++i];
        } else if (!args[i].empty() && args[i][0] != '-' && legacy.empty()) {
            legacy = args[i];
        } else {
            std::fprintf(stderr, "import: unexpected argument '%s'\nusage: projector-tool %s\n",
                         args[i].c_str(), kUsage);
            return 2;
        }
    }
    if (legacy.empty() || output.empty()) {
        std::fprintf(stderr, "import: a file and -o OUTPUT are needed\nusage: projector-tool %s\n", kUsage);
        return 2;
    }

    OpenedFile file = ExamineOpenedFile(legacy);
    // Checked first, so a projector of this kind gets this message and is not imported again.
    if (file.kind == OpenedFileKind::Projector)
        return Fail("\"" + legacy + "\" is already a projector of this kind; nothing to import");
    if (!IsOpenable(file.kind)) return Fail(OpenedFileProblem(legacy, file.kind));
    std::string movie;
    if (!ReadOpenedMovie(legacy, file, movie)) return Fail("cannot read \"" + legacy + "\"");

    std::string error;
    // An empty player stands for the default named in the help text; CheckPlayer also gets the
    // output path.
    if (!CheckPlayer(player, output, error)) return Fail(error);

    // The title is the file name without its extension, as the help text says: /shows/Demo.exe
    // gives Demo.
    const std::string title = WithoutExtension(FileNameOf(legacy));
    std::vector<PackEntry> entries(1);
    // The project is the container's only entry, under the name tempArc.arc.
    entries[0].name = "tempArc.arc";
    entries[0].bytes = WriteProjectFile(MovieProject(title, MovieFileNameFor(legacy), std::move(movie)));
    if (!WriteProjector(player, entries, RunType::Player, output, error)) {
        // A partly written output is deleted so that a failed import leaves no broken projector.
        std::remove(output.c_str());
        return Fail(error);
    }
    std::printf("imported %s (%s) into %s\n", legacy.c_str(),
                file.kind == OpenedFileKind::Movie ? "movie" : "standalone-player projector", output.c_str());
    return 0;
}

const CommandRegistration kImport{"import", kUsage, RunImport};

}  // namespace
