/*
 * Builds and runs the player window. The constructor turns the project's options into input rules,
 * and CreateControl binds the template's controls to the movie, picture, music and caption
 * widgets. OnInitDialog then sets the window up in a fixed order, ending with the first item and
 * the timers. Every tick returns through OnTimer, which routes each TimerId to one action, and
 * Layout places the children whenever the size changes; OnDestroy undoes the set-up once.
 */
#include "player/player_dialog.h"

#include <QApplication>
#include <QResizeEvent>

#include "chrome/layered_view.h"
#include "chrome/text_label.h"
#include "platform/screen_saver_suspension.h"
#include "player/media_wnd.h"
#include "player/picture_wnd.h"
#include "player/program_icon.h"
#include "player/shell_wait_pump.h"
#include "player/shockwave_flash.h"
#include "project/project_settings.h"
#include "util/file_tests.h"

namespace {
// Background of the dialog's static controls: near white.
constexpr std::uint32_t kStaticBackground = 0xFFFFFE;
constexpr std::uint32_t kPictureBackground = 0xFFFFFF;
constexpr int kWatchPeriodMs = 200;
constexpr int kSaverArmPeriodMs = 1000;
constexpr int kHideToTrayDelayMs = 100;
}  // namespace

// The timer table calls OnTimer with each id. settings_ is a reference, so the settings object
// must outlive the dialog.
CPlayerDialog::CPlayerDialog(QWidget* parent, int templateId, RunType runType)
    : CApplyUpdateDialog(templateId, parent, kStaticBackground),
      settings_(*Settings()),
      icon_(ProgramIcon()),
      runType_(runType),
      timers_([this](player::TimerId id) { OnTimer(id); }, this) {
    chromeEnabled = 1;
    player::InstallShellWaitEventPump();
    const ProjectOptions& o = settings_.Options();
    player::InputRules rules;
    rules.exitOnEscape = o.exitOnEscape != 0;
    rules.exitOnAnyKey = o.exitOnAnyKey != 0;
    rules.exitOnHotKey = o.exitOnHotKey != 0;
    rules.exitHotKey = o.exitHotKey;
    rules.blockKeyboard = o.blockKeyboard;
    rules.leftMouseMode = o.leftMouseMode;
    rules.rightMouseMode = o.rightMouseMode;
    // Whether mouse input may end the run comes from the run type, not the options; trapAllKeys
    // stays false until the movie sets it.
    rules.screenSaverRun = runType == RunType::ScreenSaver;
    rules.saverIgnoreMouseMove = o.saverIgnoreMouseMove != 0;
    rules.saverIgnoreMouseClick = o.saverIgnoreMouseClick != 0;
    input_.SetRules(rules);
}

CPlayerDialog::~CPlayerDialog() { OnDestroy(); }

// The controls of the template bound to the dialog's own window classes.
QWidget* CPlayerDialog::CreateControl(const resources::ControlTemplate& control) {
    switch (static_cast<PlayerControlId>(control.id)) {
    case PlayerControlId::Flash:
        flash_ = new CShockwaveFlash(this);
        // FSCommands from the movie go to DispatchFSCommand; the handler captures this, and
        // OnDestroy clears it.
        flash_->SetFSCommandHandler([this](const std::string& command, const std::string& arguments) {
            DispatchFSCommand(command, arguments);
        });
        return flash_;
    case PlayerControlId::PictureItem:
        pictureItem_ = new CPictureWnd(true, kPictureBackground, this);
        pictureItem_->setMouseTracking(true);  // the screen saver's movement rule sees it
        return pictureItem_;
    case PlayerControlId::OverlayPicture:
        overlayPicture_ = new CPictureWnd(false, kPictureBackground, this);
        return overlayPicture_;
    case PlayerControlId::Music: music_ = new CMediaWnd(this); return music_;
    case PlayerControlId::Caption: caption_ = new CTextLabel(this); return caption_;
    }
    // Any other control id is left to the base dialog.
    return CApplyUpdateDialog::CreateControl(control);
}

bool CPlayerDialog::OnControlNotification(int id, ControlNotification) {
    // Only the three chrome button ids report the notification as handled.
    return id == int(ChromeButtonId::Minimize) || id == int(ChromeButtonId::Maximize) ||
           id == int(ChromeButtonId::Close);
}

bool CPlayerDialog::OnInitDialog() {
    ChooseSeeThrough();
    CApplyUpdateDialog::OnInitDialog();
    AddSystemMenu();
    LoadPlugins();
    const ProjectOptions& o = settings_.Options();
    const bool saverRun = runType_ == RunType::ScreenSaver;
    if (!saverRun) {
        // A second instance ends here, before the input filter, window shape, geometry or timers
        // are set up. Screen-saver runs skip both this check and the screen-saver suspension.
        if (o.singleInstance && AnotherInstanceRunning()) {
            EndAsSecondInstance();
            return true;
        }
        if (o.suspendScreenSaver) SuspendScreenSaver();
    }
    // From here on, messages of every window of the program pass the input filter.
    qApp->installEventFilter(this);

    colourStatics = 1;
    dragEnabled = 1;
    ChooseWindowShape();
    setWindowIcon(icon_);
    setWindowTitle(QString::fromStdString(o.windowTitle));

    ApplyGeometry();
    SetResizable(o.resizable);
    // The aspect lock gets the client size: the placement's size minus its frame.
    SetAspectLock(o.keepAspectRatio, placement_.width - placement_.frameWidth,
                  placement_.height - placement_.frameHeight);
    update();

    if (!saverRun && o.showSplash) RunSplash();
    if (static_cast<WindowMode>(o.windowMode) == WindowMode::Transparent) CreateLayeredView();
    SetUpOverlay();
    Layout();
    BuildPlayOrder();
    // Music plays only when it is enabled and its file exists; otherwise musicPath_ stays empty.
    if (o.playMusic && FileExists(o.musicFile)) {
        musicPath_ = o.musicFile;
        PlayMusic();
    }
    if (static_cast<WindowMode>(o.windowMode) == WindowMode::Transparent) RequestViewObject();
    // Position 0 makes LoadCurrentItem show entry 0 and move the position to 1.
    playOrder_.SetPosition(0);
    LoadCurrentItem();

    // A saver run lets mouse input end it only from the first one-second tick on, and tray mode 1
    // hides to the tray after 100 ms. The 200 ms watch timer starts in every case.
    if (saverRun) {
        timers_.Start(player::TimerId::SaverArm, kSaverArmPeriodMs);
    } else if (o.trayMode == 1) {
        AddTrayIcon();
        timers_.Start(player::TimerId::HideToTray, kHideToTrayDelayMs);
    }
    timers_.Start(player::TimerId::Watch, kWatchPeriodMs);
    return true;
}

// The shape kind follows the window mode; a shaped window takes its outline from its
// shape picture, a skinned one from its skin's alpha picture, and paints its skin when
// it has a title bar.
void CPlayerDialog::ChooseWindowShape() {
    const ProjectOptions& o = settings_.Options();
    // A saver run is always rectangular, whatever the window mode.
    if (runType_ == RunType::ScreenSaver) {
        SetWindowShape(static_cast<int>(WindowShape::Rectangle));
        return;
    }
    switch (static_cast<WindowMode>(o.windowMode)) {
    case WindowMode::Standard: SetWindowShape(static_cast<int>(WindowShape::Rectangle)); break;
    case WindowMode::DrawnFrame: {
        static constexpr WindowShape kOutlines[] = {WindowShape::Diamond, WindowShape::Ellipse,
                                                    WindowShape::Triangle, WindowShape::Hexagon};
        // Frame styles 0 to 3 pick diamond, ellipse, triangle and hexagon; other values leave the
        // shape as it was.
        if (o.frameStyle >= 0 && o.frameStyle < 4) SetWindowShape(static_cast<int>(kOutlines[o.frameStyle]));
        break;
    }
    case WindowMode::Shaped:
        SetWindowShape(static_cast<int>(WindowShape::Stored));
        SetShapeFromImage(o.shapeImage, static_cast<std::uint32_t>(o.shapeColor), o.shapeTolerance);
        break;
    case WindowMode::Skinned:
        SetWindowShape(static_cast<int>(WindowShape::SkinCorners));
        LoadSkinCorners(o.skinName);
        titleText = o.windowTitle;
        if (o.titleBar) LoadSkinImage(o.skinName);
        break;
    case WindowMode::Transparent: break;
    }
}

void CPlayerDialog::Layout() {
    const QRect client = rect();
    QRect movieArea = client;
    if (static_cast<WindowMode>(settings_.Options().windowMode) == WindowMode::Skinned) {
        const SkinDescription& skin = settings_.SkinLayout();
        // Example: a 400 by 300 skin whose view runs from 20,30 to 380,270 insets the area by 20
        // left, 30 top, 20 right and 30 bottom.
        movieArea.adjust(skin.view.left, skin.view.top, -(skin.size.width - skin.view.right),
                         -(skin.size.height - skin.view.bottom));
    }
    // The movie is sized here only when the layered view does not carry it; the layered view
    // itself is placed in screen coordinates through mapToGlobal.
    if (flash_ && !MovieInLayeredView()) flash_->setGeometry(movieArea);
    if (pictureItem_) pictureItem_->setGeometry(movieArea);
    if (layeredView_) layeredView_->setGeometry(QRect(mapToGlobal(movieArea.topLeft()), movieArea.size()));
    PlaceOverlay(movieArea);
    // The shape takes the whole client rectangle, after every child is placed.
    ApplyShape(client);
}

void CPlayerDialog::resizeEvent(QResizeEvent* event) {
    CApplyUpdateDialog::resizeEvent(event);
    Layout();
}

// The movie is hidden during a grip drag and comes back when the button is released.
// A movie that was already hidden (a picture item is shown) stays hidden.
void CPlayerDialog::OnBeforeResize() {
    if (!flash_) return;
    // Called at both the start and the end of a grip drag; when no longer resizing, it acts as the
    // end.
    if (IsResizing()) {
        if (flash_->isVisible()) {
            flash_->hide();
            // The flag records only this hiding, so OnAfterResize shows only what was hidden here.
            flashHiddenForResize_ = true;
        }
    } else {
        OnAfterResize();
    }
}

void CPlayerDialog::OnAfterResize() {
    if (flash_ && flashHiddenForResize_) flash_->show();
    flashHiddenForResize_ = false;
}

// Closing the window ends the modal loop with the plain cancel.
void CPlayerDialog::reject() { QDialog::reject(); }

void CPlayerDialog::OnTimer(player::TimerId id) {
    switch (id) {
    case player::TimerId::Watch: WatchTick(); break;
    // ArmSaver only sets a flag, so later ticks change nothing.
    case player::TimerId::SaverArm: input_.ArmSaver(); break;
    case player::TimerId::ContextMenu: ShowContextMenu(); break;
    case player::TimerId::HideToTray:
        // Checked again at the tick, so only a non-saver run in tray mode 1 hides.
        if (runType_ != RunType::ScreenSaver && settings_.Options().trayMode == 1) HideToTray();
        break;
    case player::TimerId::TrayMenu: ShowTrayMenu(); break;
    case player::TimerId::OverlayShow: ShowOverlay(); break;
    case player::TimerId::OverlayHide: HideOverlay(); break;
    case player::TimerId::Replace: ReplaceWithFrame(); break;
    }
}

// Ends the program after the current event: the modal loop and any loop nested in it.
void CPlayerDialog::Quit() {
    player::NoteQuitRequested();
    // Queued so the current event handler returns before the window hides and the event loop exits
    // with 0.
    QMetaObject::invokeMethod(
        this,
        [this] {
            hide();
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

void CPlayerDialog::OnDestroy() {
    // destroyed_ makes the teardown run once, however often it is called.
    if (destroyed_) return;
    destroyed_ = true;
    // The filter is removed first, so no message reaches it while the children are torn down.
    qApp->removeEventFilter(this);
    if (flash_) flash_->SetFSCommandHandler(nullptr);
    // The window owns its movie again, whatever popup carried it.
    if (MovieInLayeredView()) flash_->setParent(this);
    UnloadPlugins();
    if (music_) {
        music_->StopMedia();
        music_->CloseMedia();
    }
    RestoreScreenSaver();
    if (settings_.Options().trayMode == 1) RemoveTrayIcon();
    // Build(0) empties the order and sets the position to 0.
    playOrder_.Build(0);
    currentItem_ = nullptr;
}
