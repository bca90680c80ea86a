/*
 * Tests editing an xscreensaver preferences file so that it runs a given program.
 * WithXScreenSaverProgram works on the text: it appends an entry to the programs list or finds an
 * enabled one with the same path, sets selected to that entry's index and mode to one, and adds
 * whichever of these lines are missing. SelectXScreenSaverProgram applies the same edit to a file
 * on disk, and XScreenSaverProgramEntry builds an entry's text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/xscreensaver_config.h"
#include "tests/support/temp_dir.h"

namespace {

// A preferences file as xscreensaver writes it: comments, settings, and a list with
// a disabled entry, a visual, a quoted name and an entry over two lines.
const std::string kWritten =
    "# XScreenSaver Preferences File\n"
    "# Written by xscreensaver-settings 6.06.\n"
    "\n"
    "timeout:\t0:10:00\n"
    "mode:\t\trandom\n"
    "selected:\t3\n"
    "! a comment of the user\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze -root\t\t\t\t\t    \\n\\\n"
    "  -\t\t\t\tattraction -root\t\t\t    \\n\\\n"
    "  GL:\t\"Atlantis\"\t\tatlantis -root\t\t\t    \\n\\\n"
    "\t\t\t\tqix -root -solid\t\t\t      \\\n"
    "\t\t\t\t  -segments 100\t\t\t    \\n\n"
    "\n"
    "pointerHysteresis: 10\n";

// The entry as expected in the list: four tabs, the quoted name, a tab, the single-quoted path
// with -root, then the escaped newline that separates entries.
const std::string kShowEntry = "\t\t\t\t\"My Show\"\t'/home/u/.local/opt/My Show/My_Show.scr' -root \\n";

}  // namespace

TEST(XScreenSaverConfig, AddsTheProgramAtTheEndOfTheListAndSelectsIt) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    // The index counts disabled entries too: maze, attraction, Atlantis and qix take 0 to 3, so
    // the new entry is 4. The old last entry gains a continuation backslash so the list runs on
    // into the new one, and missing selected and mode lines are appended after the list.
    const std::vector<Case> cases{
        {"a file written by xscreensaver", kWritten,
         "# XScreenSaver Preferences File\n"
         "# Written by xscreensaver-settings 6.06.\n"
         "\n"
         "timeout:\t0:10:00\n"
         "mode:\t\tone\n"
         "selected:\t4\n"
         "! a comment of the user\n"
         "programs:\t\t\t\t\t\t\t\t      \\\n"
         "\t\t\t\tmaze -root\t\t\t\t\t    \\n\\\n"
         "  -\t\t\t\tattraction -root\t\t\t    \\n\\\n"
         "  GL:\t\"Atlantis\"\t\tatlantis -root\t\t\t    \\n\\\n"
         "\t\t\t\tqix -root -solid\t\t\t      \\\n"
         "\t\t\t\t  -segments 100\t\t\t    \\n\\\n" +
             kShowEntry +
             "\n"
             "\n"
             "pointerHysteresis: 10\n"},
        {"a list whose last entry has no separator and ends the file without a line break",
         "programs: maze -root \\n\\\n  qix -root",
         "programs: maze -root \\n\\\n  qix -root \\n\\\n" + kShowEntry + "\nselected:\t\t2\nmode:\t\tone\n"},
        {"a file without a list", "timeout: 0:05:00\n",
         "timeout: 0:05:00\nprograms:\t\t\\\n" + kShowEntry + "\nselected:\t\t0\nmode:\t\tone\n"},
        {"no file", "", "programs:\t\t\\\n" + kShowEntry + "\nselected:\t\t0\nmode:\t\tone\n"},
        {"a list cut off by the end of the file", "programs: maze -root \\n\\",
         "programs: maze -root \\n\\\n" + kShowEntry + "\nselected:\t\t1\nmode:\t\tone\n"},
        {"a last line that would carry on into the added ones", "timeout: 1 \\",
         "timeout: 1 \\\n\nprograms:\t\t\\\n" + kShowEntry + "\nselected:\t\t0\nmode:\t\tone\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithXScreenSaverProgram(c.before, "My Show", "/home/u/.local/opt/My Show/My_Show.scr"),
                  c.after)
            << c.what;
}

TEST(XScreenSaverConfig, AProgramListedAlreadyIsSelectedWhereItStands) {
    const std::string once = WithXScreenSaverProgram(kWritten, "My Show", "/opt/Show.scr");
    // Once the path is listed, a second call under another name changes nothing, since that entry
    // is already selected and mode is one.
    EXPECT_EQ(WithXScreenSaverProgram(once, "Renamed", "/opt/Show.scr"), once);

    // Only an enabled entry counts; a disabled one is left as it is and another added.
    const std::string disabled =
        "selected: 0\nprograms: maze -root \\n\\\n - \"Show\" '/opt/Show.scr' -root \\n\n";
    // The disabled entry still holds index 1, so the entry added after it is 2.
    const std::string added = WithXScreenSaverProgram(disabled, "Show", "/opt/Show.scr");
    EXPECT_NE(added.find("selected: 2\n"), std::string::npos) << added;
    EXPECT_NE(added.find(" - \"Show\" '/opt/Show.scr' -root \\n\\\n"), std::string::npos) << added;
}

TEST(XScreenSaverConfig, EntryQuotesThePathForTheShellAndTheFile) {
    // Double quotes are dropped from the name; the path's own quote becomes the shell's '\''
    // sequence, and every backslash, that one included, is doubled for the file.
    EXPECT_EQ(XScreenSaverProgramEntry("A \"quoted\" name", "/opt/it's here\\x.scr"),
              "\"A quoted name\"\t'/opt/it'\\\\''s here\\\\x.scr' -root");
}

TEST(XScreenSaverConfig, FileIsReplacedWholeKeepingItsPermissions) {
    TempDir dir;
    const std::string path = dir / ".xscreensaver";
    WriteFileBytes(path, kWritten);
    // The check after the write shows this mode was carried over to the replacing file.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);

    ASSERT_TRUE(SelectXScreenSaverProgram(path, "My Show", "/opt/Show.scr"));
    EXPECT_EQ(ReadFileBytes(path), WithXScreenSaverProgram(kWritten, "My Show", "/opt/Show.scr"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // Nothing but the file itself is left in the folder (no temporary file).
    int files = 0;
    // Counting every directory entry catches a leftover temporary file under any name.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 1);

    // A missing file is created.
    const std::string fresh = dir / "fresh";
    ASSERT_TRUE(SelectXScreenSaverProgram(fresh, "My Show", "/opt/Show.scr"));
    // An absent file gets the same text as editing an empty one.
    EXPECT_EQ(ReadFileBytes(fresh), WithXScreenSaverProgram("", "My Show", "/opt/Show.scr"));
}

TEST(XScreenSaverConfig, APathThatIsNoFileIsLeftAlone) {
    TempDir dir;
    const std::string folder = dir / "folder";
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(SelectXScreenSaverProgram(folder, "My Show", "/opt/Show.scr"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    const std::string plain = dir / "plain";
    WriteFileBytes(plain, "not a folder");
    // A path whose parent is a plain file cannot be written; the call fails and that file keeps
    // its bytes.
    EXPECT_FALSE(SelectXScreenSaverProgram(plain + "/.xscreensaver", "My Show", "/opt/Show.scr"));
    EXPECT_EQ(ReadFileBytes(plain), "not a folder");
}
