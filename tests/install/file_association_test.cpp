/*
 * Tests registering the qzp file type for the current user. AssociateFileType writes a MIME
 * package under the data folder, a hidden desktop entry under data/applications and a default line
 * in the config folder's mimeapps.list. It calls the update callback with the data/mime folder
 * when the database needs rebuilding. The tests check exact file contents, that existing user
 * lines and permissions survive, that a link is followed, and that a second run changes nothing.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "install/file_association.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

TEST(FileAssociation, DesktopEntryKeepsTheCommandShape) {
    // The program path is quoted because it may hold spaces, and %f passes the opened file;
    // NoDisplay keeps the entry out of menus.
    EXPECT_EQ(AssociationExecLine("/opt/Tools"), "\"/opt/Tools/Krellix.exe\" %f");
    EXPECT_EQ(AssociationExecLine("/home/a b/my tools"), "\"/home/a b/my tools/Krellix.exe\" %f");
    EXPECT_EQ(AssociationDesktopEntry("/opt/Tools"),
              "[Desktop Entry]\nType=Application\nName=qzpFile\nExec=\"/opt/Tools/Krellix.exe\" %f\n"
              "MimeType=application/x-qzp;\nNoDisplay=true\nTerminal=false\n");
    const std::string package = ProjectMimePackage();
    EXPECT_NE(package.find("<mime-type type=\"application/x-qzp\">"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.qzp\"/>"), std::string::npos);
    EXPECT_NE(package.find("<comment>qzpFile</comment>"), std::string::npos);
}

TEST(FileAssociation, WritesThreeFilesOnceAndASecondRunChangesNothing) {
    TempDir dir;
    // These are the data folder, the config folder and the program's folder, which goes into the
    // Exec line.
    AssociationPlaces places{dir / "data", dir / "config", "/opt/Tools"};
    fs::create_directories(dir / "config");
    const std::string mimeapps = dir / "config/mimeapps.list";
    WriteFileBytes(mimeapps, "# user's own\n[Default Applications]\ntext/html=web.desktop\n");
    // Mode 0600 lets the later check prove that the rewrite keeps the file's permissions instead
    // of resetting them.
    chmod(mimeapps.c_str(), 0600);
    std::vector<std::string> updates;
    auto update = [&](const std::string& folder) { updates.push_back(folder); };

    ASSERT_TRUE(AssociateFileType(places, update));
    const std::string package = dir / "data/mime/packages/qzpFile.xml";
    const std::string entry = dir / "data/applications/qzpFile.desktop";
    EXPECT_EQ(ReadFileBytes(package), ProjectMimePackage());
    EXPECT_EQ(ReadFileBytes(entry), AssociationDesktopEntry("/opt/Tools"));
    // The new default is appended after the existing lines, which stay as they were, comment
    // included.
    EXPECT_EQ(
        ReadFileBytes(mimeapps),
        "# user's own\n[Default Applications]\ntext/html=web.desktop\napplication/x-qzp=qzpFile.desktop\n");
    EXPECT_EQ(fs::status(mimeapps).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // There is one update call, for the mime folder under the data folder.
    EXPECT_EQ(updates, std::vector<std::string>{dir / "data/mime"});

    // Modification time and inode together show whether a file was rewritten: an in-place write
    // changes the time, and a replace by rename changes the inode.
    auto stamps = [&] {
        std::vector<std::pair<fs::file_time_type, ino_t>> result;
        for (const std::string& path : {package, entry, mimeapps}) {
            struct stat info {};
            stat(path.c_str(), &info);
            result.emplace_back(fs::last_write_time(path), info.st_ino);
        }
        return result;
    };
    auto before = stamps();
    ASSERT_TRUE(AssociateFileType(places, update));
    // Identical stamps mean the second run found each file already correct and wrote none of them.
    EXPECT_EQ(stamps(), before) << "a second run rewrote a file";
    // The callback is not called again when nothing changed.
    EXPECT_EQ(updates.size(), 1u) << "the MIME database was rebuilt without a change";
    // Every entry in config has to be mimeapps.list, so no temporary file from a write survives.
    for (const auto& file : fs::directory_iterator(dir / "config"))
        EXPECT_EQ(file.path().filename(), "mimeapps.list") << "a temporary file was left behind";
}

// When mimeapps.list is a symbolic link, the new line goes into its target, and the link itself is
// kept instead of being replaced by a regular file.
TEST(FileAssociation, AMimeappsLinkIsFollowedAndStaysALink) {
    TempDir dir;
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "dotfiles");
    WriteFileBytes(dir / "dotfiles/mimeapps.list", "[Default Applications]\n");
    fs::create_symlink(dir / "dotfiles/mimeapps.list", dir / "config/mimeapps.list");
    // A null update callback is accepted here.
    ASSERT_TRUE(AssociateFileType({dir / "data", dir / "config", "/opt"}, nullptr));
    EXPECT_TRUE(fs::is_symlink(dir / "config/mimeapps.list"));
    EXPECT_EQ(ReadFileBytes(dir / "dotfiles/mimeapps.list"),
              "[Default Applications]\napplication/x-qzp=qzpFile.desktop\n");
}
