#include <gtest/gtest.h>

#include <filesystem>

#include "player/multimedia_backend.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

// A folder counts only when a shared object in it really loads: not a file that merely
// has the ending, not an empty or a missing folder.
TEST(MultimediaBackend, APluginFolderCountsWhenAPluginInItLoads) {
    TempDir dir;
    fs::create_directories(dir / "broken");
    WriteFileBytes(dir / "broken/libbackend.so", "not a shared object");
    fs::create_directories(dir / "empty");
    fs::create_directories(dir / "working");
    fs::copy_file(EXAMPLE_PLUGIN_PATH, dir / "working/libbackend.so");
    fs::copy_file(EXAMPLE_PLUGIN_PATH, dir / "working/readme.txt");

    EXPECT_FALSE(MultimediaPluginLoads(dir / "broken"));
    EXPECT_FALSE(MultimediaPluginLoads(dir / "empty"));
    EXPECT_FALSE(MultimediaPluginLoads(dir / "missing"));
    EXPECT_TRUE(MultimediaPluginLoads(dir / "working"));
}
