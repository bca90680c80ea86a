#include <QGuiApplication>
#include <QScreen>

#include "images/picture.h"
#include "player/player_dialog.h"
#include "project/project_settings.h"

namespace {
constexpr int kReplaceDelayMs = 100;

player::Rect ToRect(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
}  // namespace

// Computes the window's size and place from the settings and applies it.
void CPlayerDialog::ApplyGeometry() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? QRect(QPoint(0, 0), screen->geometry().size()) : QRect(0, 0, 1024, 768);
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
    // The window's size is its client size here: the window system adds its frame
    // outside, so a standard window's frame counts as 0.
    in.platformFrame = {0, 0};
    std::vector<player::Size> items;
    for (int i = 0; i < settings_.MovieItemCount(); ++i) {
        const CMovieItem* item = settings_.MovieItemAt(i);
        items.push_back({item->Width(), item->Height()});
    }
    in.items = items.data();
    in.itemCount = static_cast<int>(items.size());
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
}

void CPlayerDialog::MoveToPlacement() {
    move(placement_.x, placement_.y);
    resize(placement_.width, placement_.height);
    update();
}
