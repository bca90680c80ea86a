/*
 * Checks registering the player as the handler for two movie MIME types. Registering writes a
 * desktop entry into the data folder and edits mimeapps.list in the config folder. The round-trip
 * test runs once with a user's list present and once without. It requires registration to be
 * repeatable and unregistration to restore the earlier state exactly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "install/movie_association.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

TEST(MovieAssociation, DesktopEntryOpensMoviesWithThePlayer) {
    // The Exec path is quoted because it holds a blank, and %f passes a single file; NoDisplay
    // keeps the entry out of application menus.
    EXPECT_EQ(MovieDesktopEntry("/home/a b/projector"),
              "[Desktop Entry]\nType=Application\nName=Projector\nExec=\"/home/a b/projector\" %f\n"
              "MimeType=application/x-shockwave-flash;application/vnd.adobe.flash.movie;\nNoDisplay=true\n"
              "Terminal=false\n");
}

// Registering puts the player first for both movie types in both groups; a second run
// changes nothing; unregistering gives the user's file back byte for byte and removes
// the entry, or removes a list that registering created.
TEST(MovieAssociation, UnregisterTakesOutExactlyWhatRegisterPutIn) {
    const std::string users =
        "# kept\n[Default Applications]\napplication/x-shockwave-flash=other.desktop\ntext/html=web.desktop\n"
        "\n[Added Associations]\napplication/vnd.adobe.flash.movie=other.desktop;\n";
    for (bool hadList : {true, false}) {
        SCOPED_TRACE(hadList ? "the user's list" : "no list before");
        TempDir dir;
        // The data folder, the config folder, and the program path that is written into Exec.
        MovieAssociationPlaces places{dir / "data", dir / "config", "/opt/p/projector"};
        const std::string list = dir / "config/mimeapps.list";
        const std::string entry = dir / "data/applications/projector-movies.desktop";
        if (hadList) {
            fs::create_directories(dir / "config");
            WriteFileBytes(list, users);
        }
        ASSERT_TRUE(RegisterMovieFiles(places));
        EXPECT_EQ(ReadFileBytes(entry), MovieDesktopEntry("/opt/p/projector"));
        const std::string registered = ReadFileBytes(list);
        for (const char* line : {"application/x-shockwave-flash=projector-movies.desktop;",
                                 "application/vnd.adobe.flash.movie=projector-movies.desktop;"})
            EXPECT_NE(registered.find(line), std::string::npos) << registered;
        if (hadList) {
            EXPECT_NE(
                registered.find("application/x-shockwave-flash=projector-movies.desktop;other.desktop\n"),
                std::string::npos)
                << registered;
            // An rfind at position 0 tests that the file still starts with the user's comment.
            EXPECT_EQ(registered.rfind("# kept\n", 0), 0u);
        }
        ASSERT_TRUE(RegisterMovieFiles(places));
        // A second registration must leave the list exactly as the first one wrote it.
        EXPECT_EQ(ReadFileBytes(list), registered);

        ASSERT_TRUE(UnregisterMovieFiles(places));
        EXPECT_FALSE(fs::exists(entry));
        if (hadList)
            EXPECT_EQ(ReadFileBytes(list), users);
        else
            EXPECT_FALSE(fs::exists(list)) << ReadFileBytes(list);
        // Unregistering when nothing is registered still reports success.
        ASSERT_TRUE(UnregisterMovieFiles(places));  // nothing left to take out
    }
}
