#include "player/shockwave_flash.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

#include "player/flash_key_codes.h"

namespace {

flash::MouseButton EngineButton(Qt::MouseButton button) {
    return button == Qt::RightButton ? flash::MouseButton::Right : flash::MouseButton::Left;
}

int CharacterCode(const QKeyEvent* event) {
    const QString text = event->text();
    return text.isEmpty() ? 0 : static_cast<int>(text.at(0).unicode());
}

}  // namespace

CShockwaveFlash::CShockwaveFlash(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    flash::MovieCallbacks callbacks;
    callbacks.fsCommand = [this](const std::string& command, const std::string& arguments) {
        OnMovieCommand(command, arguments);
    };
    engine_.SetCallbacks(std::move(callbacks));
}

CShockwaveFlash::~CShockwaveFlash() {
    if (frameTimer_) killTimer(frameTimer_);
}

void CShockwaveFlash::SetMovie(const std::string& address) {
    movie_ = address;
    engine_.LoadMovie(address);
    StartFrameTimer();
    FrameChanged();
}

int CShockwaveFlash::GetQuality() const { return static_cast<int>(engine_.GetQuality()); }

void CShockwaveFlash::SetQuality(int quality) {
    engine_.SetQuality(static_cast<flash::Quality>(std::clamp(quality, 0, 2)));
    FrameChanged();
}

bool CShockwaveFlash::GetLoop() const { return engine_.GetLoop(); }
void CShockwaveFlash::SetLoop(bool loop) { engine_.SetLoop(loop); }
// Frames are numbered from 1, so that a movie standing on its last frame reads the
// frame count of its header (the end-of-item test compares the two); 0 without a movie.
int CShockwaveFlash::FrameNum() const { return engine_.IsLoaded() ? engine_.FrameNum() + 1 : 0; }

void CShockwaveFlash::Play() {
    engine_.Play();
    FrameChanged();
}

void CShockwaveFlash::Back() {
    engine_.Back();
    FrameChanged();
}

void CShockwaveFlash::Forward() {
    engine_.Forward();
    FrameChanged();
}

void CShockwaveFlash::Rewind() {
    engine_.Rewind();
    FrameChanged();
}

void CShockwaveFlash::Zoom(int percent) {
    engine_.Zoom(percent);
    FrameChanged();
}

void CShockwaveFlash::SetBGColor(const std::string& htmlColour) {
    engine_.SetBGColor(htmlColour);
    FrameChanged();
}

void CShockwaveFlash::SetVariable(const std::string& name, const std::string& value) {
    engine_.SetVariable(name, value);
    FrameChanged();
}

std::string CShockwaveFlash::GetVariable(const std::string& name) const { return engine_.GetVariable(name); }

bool CShockwaveFlash::IsMovieLoaded() const { return engine_.IsLoaded(); }

void CShockwaveFlash::StartFrameTimer() {
    if (frameTimer_) killTimer(frameTimer_);
    frameTimer_ = 0;
    if (!engine_.IsLoaded()) return;
    double rate = engine_.FrameRate();
    if (!(rate > 0.0)) rate = 12.0;
    int interval = std::max(1, static_cast<int>(std::lround(1000.0 / rate)));
    frameTimer_ = startTimer(interval, Qt::PreciseTimer);
}

void CShockwaveFlash::timerEvent(QTimerEvent* event) {
    if (event->timerId() != frameTimer_) {
        QWidget::timerEvent(event);
        return;
    }
    engine_.AdvanceFrame();
    FrameChanged();
}

void CShockwaveFlash::FrameChanged() {
    frameDirty_ = true;
    if (isVisible()) update();
}

void CShockwaveFlash::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    engine_.SetViewportSize(width(), height());
    FrameChanged();
}

void CShockwaveFlash::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    if (frame_.size() != size()) {
        frame_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        frameDirty_ = true;
    }
    if (frameDirty_) {
        frame_.fill(Qt::white);
        if (engine_.IsLoaded()) {
            flash::RenderTarget target{frame_.bits(), frame_.width(), frame_.height(),
                                       static_cast<int>(frame_.bytesPerLine())};
            engine_.Render(target);
        }
        frameDirty_ = false;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, frame_);
}

void CShockwaveFlash::UpdateCursor() {
    setCursor(engine_.PointerOverButton() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CShockwaveFlash::mouseMoveEvent(QMouseEvent* event) {
    engine_.MouseMove(event->position().x(), event->position().y());
    UpdateCursor();
    FrameChanged();
    QWidget::mouseMoveEvent(event);
}

void CShockwaveFlash::mousePressEvent(QMouseEvent* event) {
    engine_.MouseDown(event->position().x(), event->position().y(), EngineButton(event->button()));
    FrameChanged();
}

void CShockwaveFlash::mouseReleaseEvent(QMouseEvent* event) {
    engine_.MouseUp(event->position().x(), event->position().y(), EngineButton(event->button()));
    UpdateCursor();
    FrameChanged();
}

void CShockwaveFlash::keyPressEvent(QKeyEvent* event) {
    engine_.KeyDown(player::FlashKeyCode(event->key()), CharacterCode(event));
    FrameChanged();
}

void CShockwaveFlash::keyReleaseEvent(QKeyEvent* event) {
    engine_.KeyUp(player::FlashKeyCode(event->key()), CharacterCode(event));
    FrameChanged();
}

// The engine calls this from inside a frame, an input or a call; the command is
// raised later, on the window's thread, after that call has returned.
void CShockwaveFlash::OnMovieCommand(const std::string& command, const std::string& arguments) {
    pendingCommands_.emplace_back(command, arguments);
    if (deliveryScheduled_) return;
    deliveryScheduled_ = true;
    QMetaObject::invokeMethod(
        this, [this] { DeliverCommands(); }, Qt::QueuedConnection);
}

void CShockwaveFlash::DeliverCommands() {
    deliveryScheduled_ = false;
    if (delivering_) return;  // the running handler's loop takes the rest
    delivering_ = true;
    QPointer<CShockwaveFlash> self(this);
    while (!pendingCommands_.empty()) {
        auto [command, arguments] = std::move(pendingCommands_.front());
        pendingCommands_.pop_front();
        if (fsCommandHandler_) fsCommandHandler_(command, arguments);
        if (!self) return;
    }
    delivering_ = false;
}
