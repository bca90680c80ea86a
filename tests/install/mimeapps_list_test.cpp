/*
 * Checks the text functions that edit a mimeapps.list: setting a default under [Default
 * Applications], putting an application first in a semicolon list or taking it out, and dropping
 * an empty group. Each function takes the whole file as a string and returns the edited copy, so
 * every case compares bytes exactly. Most cases apply the edit a second time to show that a repeat
 * changes nothing. The cases pin down where new lines go and which existing lines, comments and
 * blank lines stay untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/mimeapps_list.h"

TEST(MimeappsList, SettingADefaultKeepsEveryOtherLineWhereItWas) {
    const std::string entry = "application/x-qzp=qzpFile.desktop";
    struct Case {
        const char* why;
        std::string before, after;
    };
    // The expected texts show the placement rules. A missing group is appended after one blank
    // line, and a missing final line break is added first. Inside the group, the entry follows the
    // last key line, so a trailing comment and blank line stay below it. A key written with blanks
    // around '=' is still matched and replaced where it stands.
    for (const Case& c : std::vector<Case>{
             {"no file yet", "", "[Default Applications]\n" + entry + "\n"},
             {"group missing", "# mine\n[Added Associations]\ntext/plain=ed.desktop;\n",
              "# mine\n[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\n" + entry +
                  "\n"},
             {"group missing, no final line break", "[Added Associations]\na/b=c.desktop",
              "[Added Associations]\na/b=c.desktop\n\n[Default Applications]\n" + entry + "\n"},
             {"added after the group's last entry, before its trailing comment and blank line",
              "[Default Applications]\n# browser\ntext/html=web.desktop\n# end\n\n[Added "
              "Associations]\nx/y=z;\n",
              "[Default Applications]\n# browser\ntext/html=web.desktop\n" + entry +
                  "\n# end\n\n[Added Associations]\nx/y=z;\n"},
             {"empty group", "[Default Applications]\n[Other]\nk=v\n",
              "[Default Applications]\n" + entry + "\n[Other]\nk=v\n"},
             {"existing default replaced where it stands",
              "[Default Applications]\napplication/x-qzp = old.desktop\ntext/html=web.desktop\n",
              "[Default Applications]\n" + entry + "\ntext/html=web.desktop\n"},
             {"same key in another group left alone",
              "[Added Associations]\napplication/x-qzp=other.desktop;\n[Default Applications]\na/b=c.desktop",
              "[Added Associations]\napplication/x-qzp=other.desktop;\n[Default "
              "Applications]\na/b=c.desktop\n" +
                  entry + "\n"},
             {"a commented-out entry is not the entry",
              "[Default Applications]\n#application/x-qzp=old.desktop\n",
              "[Default Applications]\n" + entry + "\n#application/x-qzp=old.desktop\n"},
             {"already there: unchanged, even without a final line break",
              "[Default Applications]\n" + entry + "\nz/z=z.desktop",
              "[Default Applications]\n" + entry + "\nz/z=z.desktop"},
         }) {
        SCOPED_TRACE(c.why);
        const std::string once = WithDefaultApplication(c.before, "application/x-qzp", "qzpFile.desktop");
        EXPECT_EQ(once, c.after);
        // A second call on its own result must return it unchanged, including the last case where
        // the entry is already there and the file has no final line break.
        EXPECT_EQ(WithDefaultApplication(once, "application/x-qzp", "qzpFile.desktop"), once);
    }
}

TEST(MimeappsList, ApplicationsGoFirstInTheirListAndOutAgainLeavingTheOthers) {
    const std::string id = "mine.desktop";
    struct Case {
        const char* why;
        std::string before, withMine;
    };
    // A new list goes at the end of the group and ends in ';'. The id is put ahead of existing
    // entries, which keep their order and gain a trailing ';'.
    for (const Case& c : std::vector<Case>{
             {"no list yet", "[Added Associations]\nx/y=z;\n",
              "[Added Associations]\nx/y=z;\na/b=mine.desktop;\n"},
             {"others kept behind", "[Added Associations]\na/b=old.desktop;other.desktop\n",
              "[Added Associations]\na/b=mine.desktop;old.desktop;other.desktop\n"},
             {"already first: unchanged", "[Added Associations]\na/b=mine.desktop;old.desktop;\n",
              "[Added Associations]\na/b=mine.desktop;old.desktop;\n"},
         }) {
        SCOPED_TRACE(c.why);
        const std::string once = WithApplicationFirst(c.before, kAddedAssociationsGroup, "a/b", id);
        EXPECT_EQ(once, c.withMine);
        EXPECT_EQ(WithApplicationFirst(once, kAddedAssociationsGroup, "a/b", id), once);
        const std::string without = WithoutApplication(once, kAddedAssociationsGroup, "a/b", id);
        // Removal restores the original only when the id was absent before; in "already first" it
        // would also drop the id the user had placed there.
        if (c.before.find("mine.desktop") == std::string::npos) EXPECT_EQ(without, c.before);
    }
    // Moved to the front from further back.
    EXPECT_EQ(WithApplicationFirst("[G]\na/b=x;mine.desktop;y;\n", "[G]", "a/b", id),
              "[G]\na/b=mine.desktop;x;y;\n");
    // Taken out of a list that does not hold it: unchanged, byte for byte.
    EXPECT_EQ(WithoutApplication("[G]\na/b = x ; y\n", "[G]", "a/b", id), "[G]\na/b = x ; y\n");
    // With the group absent, removal returns the text untouched.
    EXPECT_EQ(WithoutApplication("# none\n", "[G]", "a/b", id), "# none\n");
}

TEST(MimeappsList, AnEmptyGroupGoesWithTheBlankLineBeforeIt) {
    struct Case {
        std::string before, after;
    };
    // Only the group header and the single blank line directly before it go. In the second case
    // the blank line after [G] stays in front of [H]. A key or a comment inside the group keeps
    // it.
    for (const Case& c : std::vector<Case>{
             {"a=b\n\n[G]\n", "a=b\n"},
             {"[G]\n\n[H]\nx=y\n", "\n[H]\nx=y\n"},
             {"a=b\n\n[G]\n[H]\nx=y", "a=b\n[H]\nx=y"},
             {"[G]\nk=v\n", "[G]\nk=v\n"},        // not empty
             {"[G]\n# note\n", "[G]\n# note\n"},  // a comment is content
             {"[H]\nk=v\n", "[H]\nk=v\n"},        // no such group
         }) {
        EXPECT_EQ(WithoutEmptyGroup(c.before, "[G]"), c.after) << c.before;
    }
}
