/*
 * Tests the desktop entry writer. QuoteExecArgument and EscapeDesktopString are the two escaping
 * layers for Exec values, and CreateShortcut writes a complete entry for a program or a document
 * and refuses over-long link paths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "install/desktop_entry.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

// Each argument is wrapped in double quotes. Inside them, double quote, $, backquote and backslash
// get a backslash, % is doubled, and an empty argument still becomes a pair of quotes.
TEST(DesktopEntry, ExecArgumentsAreQuotedWithTheirSpecialCharactersEscaped) {
    for (auto [argument, quoted] : std::vector<std::pair<std::string, std::string>>{
             {"/opt/Show/Show.exe", R"("/opt/Show/Show.exe")"},
             {"/home/a b/Demo Show.exe", R"("/home/a b/Demo Show.exe")"},
             {"say \"hi\"", R"("say \"hi\"")"},
             {"$HOME`x`", R"("\$HOME\`x\`")"},
             {"back\\slash", R"("back\\slash")"},
             {"100%", R"("100%%")"},
             {"", R"("")"},
         }) {
        EXPECT_EQ(QuoteExecArgument(argument), quoted) << argument;
    }
}

TEST(DesktopEntry, ValuesEscapeBackslashesAndLineBreaks) {
    // Value escaping doubles each backslash, so an already quoted Exec argument gains a second
    // layer; a newline and a tab become \n and \t.
    EXPECT_EQ(EscapeDesktopString(R"("a\\b")"), R"("a\\\\b")");
    EXPECT_EQ(EscapeDesktopString("two\nlines\tand tab"), "two\\nlines\\tand tab");
}

TEST(DesktopEntry, ShortcutNamesItsDescriptionAndStartsAProgramOrOpensADocument) {
    TempDir dir;
    const std::string program = dir / "Demo Show.exe";
    WriteFileBytes(program, "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all);
    const std::string document = dir / "help $1.html";
    WriteFileBytes(document, "<p>help</p>");

    // The argument string is split at spaces outside quotes, so "b c" stays one argument, and each
    // part is quoted. The entry is also made executable for its owner.
    ASSERT_TRUE(CreateShortcut(program, dir / "show.desktop", "Demo Show", "-a \"b c\""));
    EXPECT_EQ(ReadFileBytes(dir / "show.desktop"),
              "[Desktop Entry]\nType=Application\nName=Demo Show\nExec=\"" + program +
                  "\" \"-a\" \"b c\"\nTerminal=false\n");
    EXPECT_NE(fs::status(dir / "show.desktop").permissions() & fs::perms::owner_exec, fs::perms::none);

    // A document target is opened through xdg-open and the arguments are dropped. Its $ is escaped
    // twice: quoting gives \$ and value escaping then gives \\$.
    ASSERT_TRUE(CreateShortcut(document, dir / "help.desktop", "Demo Show Help File", "ignored"));
    EXPECT_EQ(ReadFileBytes(dir / "help.desktop"),
              "[Desktop Entry]\nType=Application\nName=Demo Show Help File\nExec=xdg-open \"" +
                  dir.Path().string() + "/help \\\\$1.html\"\nTerminal=false\n");
}

TEST(DesktopEntry, ALinkPathLongerThan259CharactersIsNotCreated) {
    TempDir dir;
    std::string base = dir / "";
    // The temporary path is padded with letters to exactly 259 characters, which is accepted, and
    // to 260, which is refused without creating a file.
    std::string fits = base + std::string(259 - base.size(), 'a');
    std::string tooLong = base + std::string(260 - base.size(), 'b');
    EXPECT_TRUE(CreateShortcut("/bin/true", fits, "Fits"));
    EXPECT_FALSE(CreateShortcut("/bin/true", tooLong, "Too long"));
    EXPECT_TRUE(fs::exists(fits));
    EXPECT_FALSE(fs::exists(tooLong));
}
