/*
 * Builds the player's context menu as a flat list of entries from the menu settings and the
 * current state. The movie-control block comes first when enabled. Four optional groups follow,
 * and each starts with a separator only when at least one of its items is present. The quality
 * submenu is just a marker entry; QualityMenuEntries supplies its items, and QualityOf maps a
 * chosen item back to its level.
 */
#include "player/context_menu.h"

#include "project/project_options.h"

namespace player {

namespace {

// Items are unchecked and enabled unless a caller says otherwise.
MenuEntry Item(const char* text, MenuCommand command, bool checked = false, bool greyed = false) {
    return {MenuEntry::Kind::Item, text, command, checked, greyed};
}

MenuEntry Separator() { return {MenuEntry::Kind::Separator, "", MenuCommand::None, false, false}; }

// Adds a group's present items, a separator before the first of them.
void AddGroup(std::vector<MenuEntry>& menu, std::initializer_list<std::pair<bool, MenuEntry>> items) {
    // Stays true until the group's first present item has added its separator; a group with no
    // present items adds nothing. With maximize off and minimize and restore on, the group adds a
    // separator, Minimize and Restore.
    bool first = true;
    for (const auto& [present, entry] : items) {
        if (!present) continue;
        if (first) menu.push_back(Separator());
        first = false;
        menu.push_back(entry);
    }
}

}  // namespace

std::vector<MenuEntry> ContextMenuEntries(const MenuSettings& settings, const MenuState& state) {
    std::vector<MenuEntry> menu;
    if (settings.movieControls) {
        // A fixed block with no per-item settings; only Loop carries state, its check mark.
        menu = {Item("Zoom In", MenuCommand::ZoomIn),
                Item("Zoom Out", MenuCommand::ZoomOut),
                Item("100%", MenuCommand::ActualSize),
                Item("Show All", MenuCommand::ShowAll),
                Separator(),
                {MenuEntry::Kind::QualitySubmenu, "Quality", MenuCommand::None, false, false},
                Separator(),
                Item("Play", MenuCommand::Play),
                Item("Loop", MenuCommand::Loop, state.loop),
                Separator(),
                Item("Rewind", MenuCommand::Rewind),
                Item("Forward", MenuCommand::Forward),
                Item("Back", MenuCommand::Back)};
    }
    // Next and previous lead nowhere from the ends of a list that does not restart,
    // nor in a list of one item.
    const bool restarts = settings.endAction == static_cast<int>(EndAction::Restart);
    const bool single = state.itemCount == 1;
    // With 5 items and no restart, position 5 greys Play Next and position 1 greys Play Previous;
    // with one item both are greyed even when the list restarts.
    const bool nextGreyed = (state.playPosition == state.itemCount && !restarts) || single;
    const bool previousGreyed = (state.playPosition == 1 && !restarts) || single;
    AddGroup(menu, {{settings.playNext, Item("Play Next", MenuCommand::PlayNext, false, nextGreyed)},
                    {settings.playPrevious,
                     Item("Play Previous", MenuCommand::PlayPrevious, false, previousGreyed)}});
    AddGroup(menu, {{settings.maximize, Item("Maximize", MenuCommand::Maximize)},
                    {settings.minimize, Item("Minimize", MenuCommand::Minimize)},
                    {settings.restore, Item("Restore", MenuCommand::Restore)}});
    // The check mark shows the window's current topmost state.
    AddGroup(menu, {{settings.alwaysOnTop, Item("Always on top", MenuCommand::AlwaysOnTop, state.topmost)},
                    {settings.about, Item("About", MenuCommand::About)},
                    {settings.help, Item("Help", MenuCommand::Help)}});
    AddGroup(menu, {{settings.exit, Item("Exit", MenuCommand::Exit)}});
    return menu;
}

// A quality outside 0 to 2 leaves all three items unchecked.
std::vector<MenuEntry> QualityMenuEntries(int quality) {
    return {Item("Low", MenuCommand::QualityLow, quality == 0),
            Item("Medium", MenuCommand::QualityMedium, quality == 1),
            Item("High", MenuCommand::QualityHigh, quality == 2)};
}

// Gives the same indices that QualityMenuEntries checks.
int QualityOf(MenuCommand command) {
    switch (command) {
    case MenuCommand::QualityLow: return 0;
    case MenuCommand::QualityMedium: return 1;
    case MenuCommand::QualityHigh: return 2;
    default: return -1;
    }
}

}  // namespace player
