/*
 * Filters keyboard and mouse events for the dialog and runs its right-click menu. eventFilter
 * passes key events to FilterKey and mouse events to FilterMouse, which turn them into player
 * messages for the input rules in `input_`. The verdict the rules return decides the outcome: the
 * event is passed on or swallowed, the program quits, the window is dragged, or the menu is
 * scheduled. For the menu, FilterMouse records the point and starts a timer, and when the timer
 * fires ShowContextMenu builds the menu from the settings and playback state, runs it, and hands
 * the chosen command to RunMenuCommand.
 */
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWindow>

#include "player/flash_key_codes.h"
#include "player/picture_wnd.h"
#include "player/player_dialog.h"
#include "player/shockwave_flash.h"
#include "project/project_settings.h"
#include "util/file_tests.h"
#include "util/shell_open.h"

namespace {

// The pause between the mouse verdict and the menu opening.
constexpr int kContextMenuDelayMs = 100;
constexpr int kCommandRole = Qt::UserRole;

// Only the left and right buttons and moves are mapped; other buttons and event types give
// nullopt, and the event passes on unfiltered.
std::optional<player::MouseMessage> MouseMessageOf(const QMouseEvent& event) {
    const bool left = event.button() == Qt::LeftButton;
    const bool right = event.button() == Qt::RightButton;
    switch (event.type()) {
    case QEvent::MouseMove: return player::MouseMessage::Move;
    // A second press in quick succession arrives as a double click; it is a press all the same.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (left) return player::MouseMessage::LeftDown;
        if (right) return player::MouseMessage::RightDown;
        break;
    case QEvent::MouseButtonRelease:
        if (left) return player::MouseMessage::LeftUp;
        if (right) return player::MouseMessage::RightUp;
        break;
    default: break;
    }
    return std::nullopt;
}

// The quality submenu is inserted where its entry appears, and it is skipped when null, as it is
// while the quality menu itself is built. Each item stores its command as an int in the action's
// data, which ShowContextMenu reads back.
void AddEntries(QMenu& menu, const std::vector<player::MenuEntry>& entries, QMenu* qualityMenu) {
    for (const player::MenuEntry& entry : entries) {
        switch (entry.kind) {
        case player::MenuEntry::Kind::Separator: menu.addSeparator(); break;
        case player::MenuEntry::Kind::QualitySubmenu:
            if (qualityMenu) menu.addMenu(qualityMenu);
            break;
        case player::MenuEntry::Kind::Item: {
            QAction* action = menu.addAction(QString::fromStdString(entry.text));
            action->setData(static_cast<int>(entry.command));
            if (entry.checked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            action->setEnabled(!entry.greyed);
            break;
        }
        }
    }
}

}  // namespace

// Key messages are looked at once, when they reach a window of the program, and
// mouse messages when they reach the movie control or the picture-item window.
bool CPlayerDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!watched->isWindowType()) break;
        switch (FilterKey(watched, static_cast<QKeyEvent*>(event))) {
        case player::KeyVerdict::PassOn: break;
        case player::KeyVerdict::Swallow: return true;
        // The key still reaches the base filter after Quit is called.
        case player::KeyVerdict::QuitAndPassOn: Quit(); break;
        }
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        // Mouse events go on to FilterMouse only when the watched object is the movie control or
        // the picture window and that pointer is set.
        if (watched != flash_ || !flash_) {
            if (watched != pictureItem_ || !pictureItem_) break;
        }
        if (FilterMouse(static_cast<QMouseEvent*>(event))) return true;
        break;
    default: break;
    }
    // Anything not swallowed goes on to the base dialog's filter.
    return CApplyUpdateDialog::eventFilter(watched, event);
}

player::KeyVerdict CPlayerDialog::FilterKey(QObject* window, QKeyEvent* event) const {
    // An open pop-up menu runs its own loop, which the filter does not see.
    if (QApplication::activePopupWidget()) return player::KeyVerdict::PassOn;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    player::KeyMessage key;
    // The Qt key is translated into the movie's key code.
    key.virtualKey = player::FlashKeyCode(event->key());
    key.ctrl = modifiers.testFlag(Qt::ControlModifier);
    key.alt = modifiers.testFlag(Qt::AltModifier);
    key.shift = modifiers.testFlag(Qt::ShiftModifier);
    // The key counts as meant for the player when the focused object of the receiving window is
    // the dialog, the movie control or the picture window.
    QObject* target = static_cast<QWindow*>(window)->focusObject();
    key.toPlayer = target == this || (flash_ && target == flash_) || (pictureItem_ && target == pictureItem_);
    return input_.Key(key);
}

// True when the message is swallowed.
bool CPlayerDialog::FilterMouse(QMouseEvent* event) {
    std::optional<player::MouseMessage> message = MouseMessageOf(*event);
    if (!message) return false;
    // Global screen coordinates are used, since the rules see clicks on both the control and the
    // picture window.
    const QPoint cursor = event->globalPosition().toPoint();
    switch (input_.Mouse(*message, {cursor.x(), cursor.y()})) {
    case player::MouseVerdict::PassOn: return false;
    case player::MouseVerdict::Swallow: return true;
    case player::MouseVerdict::QuitAndPassOn: Quit(); return false;
    case player::MouseVerdict::DragWindow:
        // The same message, coordinates still relative to the control, for the
        // window's own left-button handling: it drags the window.
        QCoreApplication::postEvent(this, event->clone());
        return true;
    case player::MouseVerdict::OpenMenu:
        // The cursor position is taken now, in dialog coordinates, so the menu opens where the
        // press happened even after the delay.
        menuPoint_ = mapFromGlobal(QCursor::pos());
        timers_.Start(player::TimerId::ContextMenu, kContextMenuDelayMs);
        return true;
    }
    return false;
}

std::unique_ptr<QMenu> CPlayerDialog::CreateContextMenu() {
    const ProjectOptions& o = settings_.Options();
    player::MenuSettings menu;
    // Movie controls need both the project option and `showMenu_`, which a movie can switch with
    // SetShowMenu.
    menu.movieControls = o.menuMovieControls != 0 && showMenu_;
    menu.playNext = o.menuPlayNext != 0;
    menu.playPrevious = o.menuPlayPrevious != 0;
    menu.maximize = o.menuMaximize != 0;
    menu.minimize = o.menuMinimize != 0;
    menu.restore = o.menuRestore != 0;
    menu.alwaysOnTop = o.menuAlwaysOnTop != 0;
    menu.about = o.menuAbout != 0;
    // A help entry needs the option and a shortcut, and a help file must also exist when help is a
    // file.
    menu.help = o.menuHelp && o.helpShortcut && (!o.helpIsFile || FileExists(o.helpFile));
    menu.exit = o.menuExit != 0;
    menu.endAction = o.endAction;
    player::MenuState state;
    state.loop = flash_ && flash_->GetLoop();
    state.topmost = topmost_;
    state.playPosition = playOrder_.Position();
    state.itemCount = playOrder_.Count();

    auto main = std::make_unique<QMenu>(this);
    // Built in every case; shown only within the movie controls.
    auto* quality = new QMenu(QStringLiteral("Quality"), main.get());
    // -1 stands for the quality when there is no movie control.
    AddEntries(*quality, player::QualityMenuEntries(flash_ ? flash_->GetQuality() : -1), nullptr);
    AddEntries(*main, player::ContextMenuEntries(menu, state), quality);
    return main;
}

// Timer 150: the menu opens where the right button was pressed and the chosen
// command is carried out here, after the menu has closed.
void CPlayerDialog::ShowContextMenu() {
    std::unique_ptr<QMenu> menu = CreateContextMenu();
    // exec blocks until the menu closes; a dismissed menu yields null, which becomes None and
    // falls to the default branch.
    QAction* chosen = menu->exec(mapToGlobal(menuPoint_));
    const auto command =
        chosen ? static_cast<player::MenuCommand>(chosen->data().toInt()) : player::MenuCommand::None;
    // The menu is destroyed before the command runs, so commands such as Exit or the topmost
    // toggle act with no menu open.
    menu.reset();
    RunMenuCommand(command);
}

void CPlayerDialog::RunMenuCommand(player::MenuCommand command) {
    using player::MenuCommand;
    // Quality commands are recognised first, by QualityOf returning zero or more, and they never
    // reach the switch.
    if (int quality = player::QualityOf(command); quality >= 0) {
        if (flash_) flash_->SetQuality(quality);
        return;
    }
    switch (command) {
    case MenuCommand::ZoomIn:
        if (flash_) flash_->Zoom(50);
        break;
    case MenuCommand::ZoomOut:
        if (flash_) flash_->Zoom(200);
        break;
    case MenuCommand::ActualSize:
    // Actual size and show all send the same zoom value.
    case MenuCommand::ShowAll:
        if (flash_) flash_->Zoom(10000);
        break;
    case MenuCommand::Play:
        if (flash_) flash_->Play();
        break;
    case MenuCommand::Loop:
        // Each choice flips looping relative to the control's current state.
        if (flash_) flash_->SetLoop(!flash_->GetLoop());
        break;
    case MenuCommand::Rewind:
        if (flash_) flash_->Rewind();
        break;
    case MenuCommand::Forward:
        if (flash_) flash_->Forward();
        break;
    case MenuCommand::Back:
        if (flash_) flash_->Back();
        break;
    case MenuCommand::PlayNext: PlayNext(); break;
    case MenuCommand::PlayPrevious: PlayPrevious(); break;
    case MenuCommand::Maximize: showMaximized(); break;
    case MenuCommand::Minimize: showMinimized(); break;
    case MenuCommand::Restore: showNormal(); break;
    case MenuCommand::AlwaysOnTop: SetTopmost(!topmost_); break;
    case MenuCommand::About: RunAboutBox(); break;
    case MenuCommand::Help: RunHelp(); break;
    case MenuCommand::Exit: Quit(); break;
    default: break;
    }
}

// Topmost or not, without moving or resizing the window.
void CPlayerDialog::SetTopmost(bool topmost) {
    topmost_ = topmost;
    const QRect frame = geometry();
    const bool visible = isVisible();
    // Changing a window flag hides a Qt window, so the geometry is saved, reapplied, and the
    // window is shown again only if it was visible before.
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    setGeometry(frame);
    if (visible) show();
}

void CPlayerDialog::RunHelp() {
    const ProjectOptions& o = settings_.Options();
    ShellOpen(o.helpIsFile ? o.helpFile : o.helpLocation, "");
}
