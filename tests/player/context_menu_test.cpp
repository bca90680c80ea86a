/*
 * Checks how the player's right-click menu is built: ContextMenuEntries turns MenuSettings (which
 * groups to show and the end action) and MenuState (loop and topmost check marks, play position,
 * item count) into a flat list of MenuEntry, and QualityMenuEntries and QualityOf build the
 * quality submenu and read it back. Describe flattens a list into one line so whole menus compare
 * as strings, and NoGroups turns every group off so each case can turn single groups back on. In
 * the expected strings the movie-control block starts without a separator, while each later group
 * starts with one, even when it comes first.
 */
#include "player/context_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/project_options.h"

using player::ContextMenuEntries;
using player::MenuCommand;
using player::MenuEntry;
using player::MenuSettings;
using player::MenuState;

namespace {

// The menu as one line: items by text, "-" for a separator, "[Quality]" for the
// submenu, "*" after a checked item, "(greyed)" after a greyed one.
std::string Describe(const std::vector<MenuEntry>& entries) {
    std::string text;
    for (const MenuEntry& e : entries) {
        // The joiner goes only between entries, so an empty list yields the empty string that the
        // last menu case expects.
        if (!text.empty()) text += " | ";
        switch (e.kind) {
        case MenuEntry::Kind::Separator: text += "-"; break;
        case MenuEntry::Kind::QualitySubmenu: text += "[Quality]"; break;
        case MenuEntry::Kind::Item:
            text += e.text;
            if (e.checked) text += "*";
            if (e.greyed) text += "(greyed)";
            break;
        }
    }
    return text;
}

MenuSettings NoGroups() {
    MenuSettings s;
    s.movieControls = s.playNext = s.playPrevious = s.maximize = s.minimize = s.restore = false;
    s.alwaysOnTop = s.about = s.help = s.exit = false;
    return s;
}

}  // namespace

TEST(ContextMenu, EntriesFollowTheMenuSettings) {
    struct Case {
        std::string what;
        MenuSettings settings;
        MenuState state;
        std::string expected;
    };
    // Play position 2 of 3 items, neither looping nor topmost, so Play Next and Play Previous both
    // lead somewhere.
    MenuState threeItems{false, false, 2, 3};
    MenuSettings all;
    all.help = true;
    MenuSettings nextOnly = NoGroups();
    nextOnly.playNext = true;
    MenuSettings exitOnly = NoGroups();
    exitOnly.exit = true;
    MenuSettings extras = NoGroups();
    extras.about = true;
    extras.restore = true;
    MenuSettings loopAndTop = NoGroups();
    loopAndTop.movieControls = true;
    loopAndTop.alwaysOnTop = true;
    // In the extras case Restore and About each bring their own separator, while the rest of their
    // groups stay hidden.
    const std::vector<Case> cases = {
        {"every group", all, threeItems,
         "Zoom In | Zoom Out | 100% | Show All | - | [Quality] | - | Play | Loop | - | Rewind | Forward | "
         "Back | - | Play Next | Play Previous | - | Maximize | Minimize | Restore | - | Always on top | "
         "About "
         "| Help | - | Exit"},
        {"a group at the top still begins with its separator", nextOnly, threeItems, "- | Play Next"},
        {"exit alone", exitOnly, threeItems, "- | Exit"},
        {"groups keep their separators when items are missing", extras, threeItems,
         "- | Restore | - | About"},
        {"check marks for a looping movie and a topmost window", loopAndTop, MenuState{true, true, 1, 3},
         "Zoom In | Zoom Out | 100% | Show All | - | [Quality] | - | Play | Loop* | - | Rewind | Forward | "
         "Back | - | Always on top*"},
        {"no groups: an empty menu", NoGroups(), threeItems, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(ContextMenuEntries(c.settings, c.state)), c.expected) << c.what;
}

// With the Stop end action the list does not wrap, so Next is greyed on the last item and Previous
// on the first; with Restart it wraps, and both stay live unless the list holds a single item.
TEST(ContextMenu, NextAndPreviousAreGreyedWhereTheyLeadNowhere) {
    struct Case {
        int endAction;
        int playPosition;
        int itemCount;
        bool nextGreyed;
        bool previousGreyed;
    };
    const int stop = static_cast<int>(EndAction::Stop);
    const int restart = static_cast<int>(EndAction::Restart);
    const std::vector<Case> cases = {
        {stop, 3, 3, true, false},   // the last item of a list that stops
        {stop, 1, 3, false, true},   // the first item
        {stop, 2, 3, false, false},  // in the middle
        {restart, 3, 3, false, false}, {restart, 1, 3, false, false},
        {restart, 1, 1, true, true},  // a list of one item
        {stop, 1, 1, true, true},
    };
    // Only the two playlist items are on, so each menu is a separator followed by Play Next and
    // Play Previous, which is why the size is 3 and the indices are 1 and 2.
    MenuSettings settings = NoGroups();
    settings.playNext = settings.playPrevious = true;
    for (const Case& c : cases) {
        settings.endAction = c.endAction;
        std::vector<MenuEntry> entries =
            ContextMenuEntries(settings, {false, false, c.playPosition, c.itemCount});
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[1].command, MenuCommand::PlayNext);
        EXPECT_EQ(entries[1].greyed, c.nextGreyed)
            << c.endAction << " " << c.playPosition << "/" << c.itemCount;
        EXPECT_EQ(entries[2].command, MenuCommand::PlayPrevious);
        EXPECT_EQ(entries[2].greyed, c.previousGreyed)
            << c.endAction << " " << c.playPosition << "/" << c.itemCount;
    }
}

TEST(ContextMenu, QualitySubmenuChecksTheCurrentQuality) {
    // For each quality only the entry with the same index is checked, and QualityOf maps each
    // entry's command back to that index.
    for (int quality : {0, 1, 2}) {
        std::vector<MenuEntry> entries = player::QualityMenuEntries(quality);
        ASSERT_EQ(entries.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(entries[i].checked, i == quality);
            EXPECT_EQ(player::QualityOf(entries[i].command), i);
        }
    }
    EXPECT_EQ(Describe(player::QualityMenuEntries(1)), "Low | Medium* | High");
    // A command outside the quality submenu yields -1.
    EXPECT_EQ(player::QualityOf(MenuCommand::Exit), -1);
}
