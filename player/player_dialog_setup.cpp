#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>

#include "platform/screen_saver_suspension.h"
#include "player/about_dialog.h"
#include "platform/top_level_windows.h"
#include "player/player_dialog.h"
#include "project/project_settings.h"
#include "resources/dialog_template.h"

namespace {
// String resource 101 of the program.
constexpr const char* kAboutMenuText = "&About...";
constexpr const char* kSecondInstanceText = "Another instance of this application is already running!";
}  // namespace

// The window manager's window menu is not the program's to extend, so a window whose
// template has a system menu gets a small one of its own, opened with Alt+Space (the
// key that opens the system menu) at the window's top-left corner.
void CPlayerDialog::AddSystemMenu() {
    const resources::DialogTemplate* dialogTemplate = resources::FindDialogTemplate(TemplateId());
    if (!dialogTemplate || !(dialogTemplate->style & resources::kSystemMenu)) return;
    const QString text = QString::fromUtf8(kAboutMenuText);
    if (text.isEmpty()) return;
    systemMenu_ = new QMenu(this);
    systemMenu_->addSeparator();
    QAction* about = systemMenu_->addAction(text);
    about->setData(static_cast<int>(SysCommand::About));
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(shortcut, &QShortcut::activated, this, [this] {
        QAction* chosen = systemMenu_->exec(mapToGlobal(QPoint(0, 0)));
        if (chosen) OnSysCommand(chosen->data().toInt());
    });
}

void CPlayerDialog::RunAboutBox() {
    CAboutDialog about(this);
    about.exec();
}

// A command whose id without its low four bits is About runs the About box.
void CPlayerDialog::OnSysCommand(int id) {
    if ((id & ~0xF) == static_cast<int>(SysCommand::About)) RunAboutBox();
}

// Another instance shows itself as a visible window with the project's title. This
// window does not count: it has no title yet and is not shown.
bool CPlayerDialog::AnotherInstanceRunning() const {
    return AnyVisibleWindowTitled(TopLevelWindows(), settings_.Options().windowTitle);
}

void CPlayerDialog::EndAsSecondInstance() {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Error"), QString::fromUtf8(kSecondInstanceText),
                    QMessageBox::Ok);
    box.exec();
    endedDuringInit_ = true;
    Quit();
}

void CPlayerDialog::SuspendScreenSaver() {
    screenSaver_ = std::make_unique<CScreenSaverSuspension>();
    screenSaver_->Suspend();
}

void CPlayerDialog::RestoreScreenSaver() {
    if (screenSaver_) screenSaver_->Restore();
    screenSaver_.reset();
}

// --- windows that come with their own classes ------------------------------------
// The splash screen, the layered view, the overlay and the tray icon are windows of
// their own that the player does not have yet. The set-up calls them at their steps
// and the timers route to them; until they exist, each step leaves the window as it
// is.

void CPlayerDialog::RunSplash() {}
void CPlayerDialog::CreateLayeredView() {}
void CPlayerDialog::SetUpOverlay() {}
void CPlayerDialog::ShowOverlay() {}
void CPlayerDialog::HideOverlay() {}
void CPlayerDialog::RequestViewObject() {}
void CPlayerDialog::AddTrayIcon() {}
// Hiding the window needs the tray icon to bring it back.
void CPlayerDialog::HideToTray() {}
void CPlayerDialog::ShowTrayMenu() {}
void CPlayerDialog::RemoveTrayIcon() {}
