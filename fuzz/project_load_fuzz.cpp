// Loads arbitrary bytes as a project file: the load must end in success or a clean
// failure, and every file it writes must land inside the Workspace folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "project/project_settings.h"
#include "util/work_folders.h"

namespace fs = std::filesystem;

namespace {

std::string gProjectPath;
CProjectSettings* gSettings = nullptr;

// Every file below the work folder lies below the Workspace folder.
void CheckNothingOutsideWorkspace() {
    const std::string workspace = WorkspaceFolder() + "/";
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(WorkFolder(), ignored)) {
        if (!entry.is_regular_file()) continue;
        if (entry.path().string().rfind(workspace, 0) != 0) {
            std::fprintf(stderr, "file outside the Workspace folder: %s\n", entry.path().c_str());
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A private data folder, so that the work folder never touches the real home.
    std::string home = (fs::temp_directory_path() / "pj-project-fuzz-XXXXXX").string();
    if (!mkdtemp(home.data())) std::abort();
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    gProjectPath = home + "/tempArc.arc";
    gSettings = new CProjectSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(gProjectPath.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    if (gSettings->Load(gProjectPath)) {
        for (CMovieItem* item = gSettings->FirstMovieItem(); item; item = gSettings->NextMovieItem())
            (void)item->FilePath();
    }
    CheckNothingOutsideWorkspace();
    return 0;
}
