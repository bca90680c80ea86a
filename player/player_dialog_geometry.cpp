#include <QGuiApplication>
#include <QEvent>

#include <algorithm>
#include <QScreen>
#include <QWindow>

#include "images/picture.h"
#include "platform/foreign_window.h"
#include "player/player_dialog.h"
#include "project/project_settings.h"
#include "resources/dialog_template.h"

namespace {
constexpr int kReplaceDelayMs = 100;

player::Rect ToRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
}  // namespace

// Computes the window's size and place from the settings and applies it.
void CPlayerDialog::ApplyGeometry() {
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect desktop = screen ? QRect(QPoint(0, 0), screen->geometry().size()) : QRect(0, 0, 1024, 768);
    const ForeignWindowSize host = ForeignWindowSizeOf(hostWindow_);
    if (host.width > 0) desktop = QRect(0, 0, host.width, host.height);
    const QRect workArea = screen ? screen->availableGeometry() : desktop;

    player::GeometryInput in;
    in.screenSaverRun = runType_ == RunType::ScreenSaver;
    in.windowMode = settings_.Options().windowMode;
    in.sizeMode = settings_.Options().sizeMode;
    in.desktop = ToRect(desktop);
    in.workArea = ToRect(workArea);
    if (static_cast<WindowMode>(in.windowMode) == WindowMode::Shaped) {
        CPicture shape;
        if (shape.Load(settings_.Options().shapeImage)) in.shapeImage = {shape.Width(), shape.Height()};
    }
    in.titleBar = settings_.Options().titleBar;
    const SkinDescription& skin = settings_.SkinLayout();
    in.skinFrame = {skin.size.width - (skin.view.right - skin.view.left),
                    skin.size.height - (skin.view.bottom - skin.view.top)};
    // The window system's frame is known once the window is shown; the placement is
    // computed again with it when timer 567 fires.
    in.platformFrame = MeasuredFrame();
    geometryItems_.clear();
    for (int i = 0; i < settings_.MovieItemCount(); ++i) {
        const CMovieItem* item = settings_.MovieItemAt(i);
        geometryItems_.push_back({item->Width(), item->Height()});
    }
    in.items = geometryItems_.data();
    in.itemCount = static_cast<int>(geometryItems_.size());
    in.sizePercent = settings_.Options().sizePercent;
    in.fixedWidth = settings_.Options().fixedWidth;
    in.fixedHeight = settings_.Options().fixedHeight;
    in.presetPosition = settings_.Options().presetPosition;
    in.positionMode = settings_.Options().positionMode;
    in.customFromLeft = settings_.Options().customFromLeft;
    in.customFromTop = settings_.Options().customFromTop;
    in.offsetLeft = settings_.Options().offsetLeft;
    in.offsetTop = settings_.Options().offsetTop;
    in.offsetRight = settings_.Options().offsetRight;
    in.offsetBottom = settings_.Options().offsetBottom;
    in.alwaysOnTop = settings_.Options().alwaysOnTop;

    geometryInput_ = in;
    placement_ = player::ComputeWindowPlacement(in);
    if (placement_.topmost) {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        // The screen saver's window is topmost without the menu's check mark.
        topmost_ = !in.screenSaverRun;
    }
    switch (placement_.kind) {
    case player::Placement::Kind::CoverDesktop:
        setGeometry(desktop.left(), desktop.top(), placement_.width, placement_.height);
        break;
    case player::Placement::Kind::Place:
        MoveToPlacement();
        timers_.Start(player::TimerId::Replace, kReplaceDelayMs);
        break;
    case player::Placement::Kind::Keep: break;
    }
    if (host.width > 0) EmbedInHostWindow();
}

// The window becomes a child of the host window, over the whole of it.
void CPlayerDialog::EmbedInHostWindow() {
    winId();
    windowHandle()->setParent(QWindow::fromWinId(hostWindow_));
    move(0, 0);
}

// Whether the template gives the window a frame of the window system (a title bar).
bool CPlayerDialog::HasPlatformFrame() const {
    const resources::DialogTemplate* dialogTemplate = resources::FindDialogTemplate(TemplateId());
    return dialogTemplate && (dialogTemplate->style & resources::kCaption);
}

// Templates with a fixed dialog frame: the window system may not resize them.
bool CPlayerDialog::HasFixedFrame() const {
    const resources::DialogTemplate* dialogTemplate = resources::FindDialogTemplate(TemplateId());
    return dialogTemplate && (dialogTemplate->style & resources::kCaption) &&
           !(dialogTemplate->style & resources::kSizingBorder);
}

player::Size CPlayerDialog::MeasuredFrame() const {
    if (!HasPlatformFrame() || !isVisible()) return {0, 0};
    const QSize frame = frameGeometry().size() - size();
    return {std::max(0, frame.width()), std::max(0, frame.height())};
}

// Timer 567: by now the window system has put its frame around the window; a
// placement computed without it is computed again, so that the whole window, frame
// included, has the size and place the settings ask for.
void CPlayerDialog::ReplaceWithFrame() {
    const player::Size frame = MeasuredFrame();
    if (frame.width != geometryInput_.platformFrame.width ||
        frame.height != geometryInput_.platformFrame.height) {
        geometryInput_.platformFrame = frame;
        geometryInput_.items = geometryItems_.data();
        const player::Placement again = player::ComputeWindowPlacement(geometryInput_);
        if (again.kind == player::Placement::Kind::Place) placement_ = again;
    }
    MoveToPlacement();
}

// The placement is the whole window: its position is the frame's, and the client
// area is what the frame leaves of its size.
void CPlayerDialog::MoveToPlacement() {
    const player::Size frame = MeasuredFrame();
    const QSize client(std::max(1, placement_.width - frame.width),
                       std::max(1, placement_.height - frame.height));
    move(placement_.x, placement_.y);
    if (HasFixedFrame() && windowState() == Qt::WindowNoState)
        setFixedSize(client);
    else
        resize(client);
    update();
}

// A fixed frame gives way to the maximised state and holds the placement's size again
// when the window is restored.
void CPlayerDialog::changeEvent(QEvent* event) {
    CApplyUpdateDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !HasFixedFrame()) return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else if (windowState() == Qt::WindowNoState) {
        const player::Size frame = MeasuredFrame();
        setFixedSize(std::max(1, placement_.width - frame.width),
                     std::max(1, placement_.height - frame.height));
    }
}
