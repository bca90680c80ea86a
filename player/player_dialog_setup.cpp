#include <QAction>
#include <QGuiApplication>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QSystemTrayIcon>

#include <algorithm>

#include "chrome/layered_view.h"
#include "chrome/text_label.h"
#include "images/picture.h"
#include "platform/compositor.h"

#include "platform/screen_saver_suspension.h"
#include "player/about_dialog.h"
#include "player/overlay_placement.h"
#include "player/picture_wnd.h"
#include "player/shockwave_flash.h"
#include "player/splash_dialog.h"
#include "platform/top_level_windows.h"
#include "player/player_dialog.h"
#include "project/project_settings.h"
#include "resources/dialog_template.h"

namespace {
// String resource 101 of the program.
constexpr const char* kAboutMenuText = "&About...";
constexpr const char* kSecondInstanceText = "Another instance of this application is already running!";
constexpr std::uint32_t kOverlayBackground = 0xFFFFFF;
constexpr int kTrayMenuDelayMs = 100;

// Seconds from the settings in milliseconds, truncated.
int SecondsToMs(float seconds) { return static_cast<int>(seconds * 1000); }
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

// --- splash, overlay and tray ---------------------------------------------------------

void CPlayerDialog::RunSplash() {
    const ProjectOptions& o = settings_.Options();
    CSplashDialog splash(this, o.splashFile, o.splashSeconds);
    splash.exec();
}

// In the transparent window mode on a desktop that composites windows, this window lets
// the desktop through, so that only the movie's objects show. A window's visual is fixed
// when it is created, and that happens early (plug-ins are given the window's id), so
// the choice is made before anything else.
void CPlayerDialog::ChooseSeeThrough() {
    seeThrough_ = static_cast<WindowMode>(settings_.Options().windowMode) == WindowMode::Transparent &&
                  desktopComposites_ && desktopComposites_();
    if (seeThrough_) setAttribute(Qt::WA_TranslucentBackground);
}

// The popup lies over the window's place from the geometry step: see-through where this
// window is, else the black popup over the hidden movie.
void CPlayerDialog::CreateLayeredView() {
    layeredView_ = std::make_unique<CLayeredView>();
    layeredView_->CreateLayered(QRect(placement_.x, placement_.y, placement_.width, placement_.height), this,
                                seeThrough_ ? LayeredLook::SeeThrough : LayeredLook::Black);
}

// A see-through popup carries the movie, drawn on a transparent stage.
void CPlayerDialog::RequestViewObject() {
    if (!layeredView_ || layeredView_->Look() != LayeredLook::SeeThrough || !flash_) return;
    flash_->SetTransparentStage(true);
    layeredView_->Carry(flash_);
}

bool CPlayerDialog::MovieInLayeredView() const {
    return layeredView_ && flash_ && layeredView_->Content() == flash_;
}

bool DesktopCompositesWindows() { return QGuiApplication::platformName() == "xcb" && CompositorIsRunning(); }

bool CPlayerDialog::OverlayInEffect() const { return !settings_.Options().overlayHidden; }
bool CPlayerDialog::OverlayPictureTakesPart() const {
    return OverlayInEffect() && settings_.Options().showOverlayPicture && overlayPicture_;
}
bool CPlayerDialog::CaptionTakesPart() const {
    return OverlayInEffect() && settings_.Options().showCaption && caption_;
}

void CPlayerDialog::StyleCaption() {
    const ProjectOptions& o = settings_.Options();
    caption_->SetStyle(o.captionUnderline, o.captionBold, o.captionItalic,
                       static_cast<std::uint32_t>(o.captionColor), o.captionAlignment, o.captionSize,
                       o.captionFont);
    caption_->SetText(o.captionText);
}

void CPlayerDialog::SetUpOverlay() {
    if (!OverlayInEffect()) return;
    const ProjectOptions& o = settings_.Options();
    const bool appearNow = o.overlayAppearMode == 0;
    if (OverlayPictureTakesPart()) {
        int w = 0, h = 0;
        if (!CPicture::QueryImageSize(o.overlayPicture, w, h) || w < 0 || h < 0) w = h = 0;
        overlayWidth_ = w;
        overlayHeight_ = h;
        // The window has the picture's own size before it loads, so that the picture
        // is prepared unscaled.
        overlayPicture_->resize(w, h);
        overlayPicture_->LoadPicture(o.overlayPicture, kOverlayBackground);
        if (appearNow) ShowOverlayWindow(overlayPicture_);
    }
    if (CaptionTakesPart()) {
        StyleCaption();
        if (appearNow) ShowOverlayWindow(caption_);
    }
    if (o.overlayAppearMode == 1)
        timers_.Start(player::TimerId::OverlayShow, SecondsToMs(o.overlayDelay));
    else if (o.overlayHideMode == 1)
        timers_.Start(player::TimerId::OverlayHide, SecondsToMs(o.overlayDuration));
}

// The overlay lies over the movie.
void CPlayerDialog::ShowOverlayWindow(QWidget* window) {
    window->show();
    window->raise();
}

void CPlayerDialog::ShowOverlay() {
    if (OverlayPictureTakesPart()) ShowOverlayWindow(overlayPicture_);
    if (CaptionTakesPart()) ShowOverlayWindow(caption_);
    if (settings_.Options().overlayHideMode == 1)
        timers_.Start(player::TimerId::OverlayHide, SecondsToMs(settings_.Options().overlayDuration));
}

void CPlayerDialog::HideOverlay() {
    if (overlayPicture_) overlayPicture_->hide();
    if (caption_) caption_->hide();
}

void CPlayerDialog::PlaceOverlay(const QRect& movieArea) {
    const bool picture = OverlayPictureTakesPart();
    const bool caption = CaptionTakesPart();
    if (!picture && !caption) return;
    if (caption) StyleCaption();
    const player::OverlayLayout layout = player::PlaceOverlay(
        movieArea.left(), movieArea.top(), movieArea.width(), movieArea.height(),
        settings_.Options().overlayPosition, picture, overlayWidth_, overlayHeight_, caption,
        [this](int& width, int& height) { caption_->MeasureText(width, height); });
    auto place = [](QWidget* window, const player::OverlayBox& box) {
        window->setGeometry(box.x, box.y, std::max(box.width, 0), std::max(box.height, 0));
        window->update();
    };
    if (picture) place(overlayPicture_, layout.picture);
    if (caption) place(caption_, layout.caption);
}

// --- tray icon -----------------------------------------------------------------------

const char* CPlayerDialog::TrayTip() const {
    return shown_ ? "Click to hide the application!" : "Click to activate the application!";
}

void CPlayerDialog::UpdateTrayIcon() {
    if (trayIcon_) trayIcon_->setToolTip(QString::fromUtf8(TrayTip()));
}

// Where the desktop has no notification area the icon is not shown; the window still
// hides, as after any failed attempt to add the icon.
void CPlayerDialog::AddTrayIcon() {
    trayIcon_ = new QSystemTrayIcon(icon_, this);
    UpdateTrayIcon();
    connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
        case QSystemTrayIcon::DoubleClick: ToggleShown(); break;
        case QSystemTrayIcon::Context: timers_.Start(player::TimerId::TrayMenu, kTrayMenuDelayMs); break;
        default: break;
        }
    });
    trayIcon_->show();
}

void CPlayerDialog::SetShown(bool shown) {
    shown_ = shown;
    if (shown_)
        ShowFromTray();
    else
        HideKeepingLoop();
    UpdateTrayIcon();
}

void CPlayerDialog::ToggleShown() { SetShown(!shown_); }

void CPlayerDialog::HideToTray() { SetShown(false); }

void CPlayerDialog::ShowTrayMenu() {
    QMenu menu(this);
    QAction* toggle = menu.addAction(QString::fromUtf8(shown_ ? "Hide" : "Activate"));
    menu.addSeparator();
    QAction* exit = menu.addAction(QStringLiteral("Exit"));
    QAction* chosen = menu.exec(QCursor::pos());
    if (chosen == toggle)
        ToggleShown();
    else if (chosen == exit)
        Quit();
}

void CPlayerDialog::RemoveTrayIcon() {
    if (!trayIcon_) return;
    trayIcon_->hide();
    delete trayIcon_;
    trayIcon_ = nullptr;
}
