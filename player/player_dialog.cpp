#include "player/player_dialog.h"

#include <QCoreApplication>
#include <QResizeEvent>

#include "player/media_wnd.h"
#include "player/picture_wnd.h"
#include "player/shockwave_flash.h"
#include "project/project_settings.h"
#include "util/file_tests.h"

namespace {
// Background of the dialog's static controls: near white.
constexpr std::uint32_t kStaticBackground = 0xFFFFFE;
constexpr std::uint32_t kPictureBackground = 0xFFFFFF;
constexpr int kWatchPeriodMs = 200;
constexpr int kSaverArmPeriodMs = 1000;
}  // namespace

CPlayerDialog::CPlayerDialog(QWidget* parent, int templateId, RunType runType)
    : CApplyUpdateDialog(templateId, parent, kStaticBackground),
      settings_(*Settings()),
      runType_(runType),
      timers_([this](player::TimerId id) { OnTimer(id); }, this) {
    chromeEnabled = 1;
}

CPlayerDialog::~CPlayerDialog() { OnDestroy(); }

// The controls of the template bound to the dialog's own window classes.
QWidget* CPlayerDialog::CreateControl(const resources::ControlTemplate& control) {
    switch (static_cast<PlayerControlId>(control.id)) {
    case PlayerControlId::Flash:
        flash_ = new CShockwaveFlash(this);
        flash_->SetFSCommandHandler([this](const std::string& command, const std::string& arguments) {
            DispatchFSCommand(command, arguments);
        });
        return flash_;
    case PlayerControlId::PictureItem:
        pictureItem_ = new CPictureWnd(true, kPictureBackground, this);
        return pictureItem_;
    case PlayerControlId::OverlayPicture:
        overlayPicture_ = new CPictureWnd(false, kPictureBackground, this);
        return overlayPicture_;
    case PlayerControlId::Music: music_ = new CMediaWnd(this); return music_;
    case PlayerControlId::Caption: break;
    }
    return CApplyUpdateDialog::CreateControl(control);
}

bool CPlayerDialog::OnInitDialog() {
    CApplyUpdateDialog::OnInitDialog();
    LoadPlugins();

    colourStatics = 1;
    dragEnabled = 1;
    if (static_cast<WindowMode>(settings_.Options().windowMode) == WindowMode::Skinned)
        titleText = settings_.Options().windowTitle;
    setWindowTitle(QString::fromStdString(settings_.Options().windowTitle));

    ApplyGeometry();
    SetResizable(settings_.Options().resizable);
    SetAspectLock(settings_.Options().keepAspectRatio, placement_.width - placement_.frameWidth,
                  placement_.height - placement_.frameHeight);
    update();

    Layout();
    BuildPlayOrder();
    if (settings_.Options().playMusic && FileExists(settings_.Options().musicFile)) {
        musicPath_ = settings_.Options().musicFile;
        PlayMusic();
    }
    playOrder_.SetPosition(0);
    LoadCurrentItem();

    if (runType_ == RunType::ScreenSaver) timers_.Start(player::TimerId::SaverArm, kSaverArmPeriodMs);
    timers_.Start(player::TimerId::Watch, kWatchPeriodMs);
    return true;
}

void CPlayerDialog::Layout() {
    const QRect client = rect();
    QRect movieArea = client;
    if (static_cast<WindowMode>(settings_.Options().windowMode) == WindowMode::Skinned) {
        const SkinDescription& skin = settings_.SkinLayout();
        movieArea.adjust(skin.view.left, skin.view.top, -(skin.size.width - skin.view.right),
                         -(skin.size.height - skin.view.bottom));
    }
    if (flash_) flash_->setGeometry(movieArea);
    if (pictureItem_) pictureItem_->setGeometry(movieArea);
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
    if (IsResizing()) {
        if (flash_->isVisible()) {
            flash_->hide();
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
    case player::TimerId::SaverArm: saverArmed_ = true; break;
    case player::TimerId::Replace: MoveToPlacement(); break;
    default: break;
    }
}

// Ends the program after the current event: the modal loop and any loop nested in it.
void CPlayerDialog::Quit() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            hide();
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

void CPlayerDialog::OnDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (flash_) flash_->SetFSCommandHandler(nullptr);
    UnloadPlugins();
    if (music_) {
        music_->StopMedia();
        music_->CloseMedia();
    }
    playOrder_.Build(0);
    currentItem_ = nullptr;
}
