/*
 * A precise Qt timer at the movie's frame rate drives AdvanceMovie. Each tick advances the engine
 * one or more frames, mixes each frame's sound into audioPending_ and hands as much as the sink
 * takes to the device. Painting renders into the cached frame_ only when frameDirty_ is set. Input
 * and control calls go to the engine and then mark the frame dirty. FSCommands from the engine are
 * queued and delivered later through a queued invocation.
 */
#include "player/shockwave_flash.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QKeyEvent>
#include <QMediaDevices>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

#include "player/flash_key_codes.h"

namespace {

// Every button but the right one, the middle included, reaches the movie as the left button.
flash::MouseButton EngineButton(Qt::MouseButton button) {
    return button == Qt::RightButton ? flash::MouseButton::Right : flash::MouseButton::Left;
}

// The character is the first UTF-16 unit of the key's text, or 0 for keys that type nothing, such
// as arrows or Shift.
int CharacterCode(const QKeyEvent* event) {
    const QString text = event->text();
    return text.isEmpty() ? 0 : static_cast<int>(text.at(0).unicode());
}

}  // namespace

// Opaque painting lets Qt skip clearing the background because paintEvent covers the whole widget
// with frame_. Mouse tracking delivers moves with no button held, so hovering and the pointer
// shape follow the movie.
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
    StopAudio();
}

// The engine must hold the new movie before StartAudio and StartFrameTimer, since both return
// early without a loaded movie and the timer reads the new frame rate. The frame and sample
// counters restart so that the sound clock compares from zero.
void CShockwaveFlash::SetMovie(const std::string& address) {
    movie_ = address;
    engine_.LoadMovie(address);
    StopAudio();
    StartAudio();
    framesPlayed_ = 0;
    audioFramesMixed_ = 0;
    StartFrameTimer();
    FrameChanged();
}

int CShockwaveFlash::GetQuality() const { return static_cast<int>(engine_.GetQuality()); }

// Out-of-range values are clamped, so 5 sets high and -1 sets low.
void CShockwaveFlash::SetQuality(int quality) {
    engine_.SetQuality(static_cast<flash::Quality>(std::clamp(quality, 0, 2)));
    FrameChanged();
}

bool CShockwaveFlash::GetLoop() const { return engine_.GetLoop(); }
void CShockwaveFlash::SetLoop(bool loop) { engine_.SetLoop(loop); }

// Unlike FrameChanged, this asks for a repaint even while the widget is hidden.
void CShockwaveFlash::SetScaleMode(flash::ScaleMode mode) {
    engine_.SetScaleMode(mode);
    frameDirty_ = true;
    update();
}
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

void CShockwaveFlash::SetTransparentStage(bool transparent) {
    engine_.SetTransparentStage(transparent);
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

// With 24 fps, lround(41.67) gives a 42 ms interval. A rate of 0 or NaN, which fails the test,
// plays at 12 fps, giving 83 ms. Rates above 2000 round to 0 and are raised to 1 ms.
void CShockwaveFlash::StartFrameTimer() {
    if (frameTimer_) killTimer(frameTimer_);
    frameTimer_ = 0;
    if (!engine_.IsLoaded()) return;
    double rate = engine_.FrameRate();
    if (!(rate > 0.0)) rate = 12.0;
    int interval = std::max(1, static_cast<int>(std::lround(1000.0 / rate)));
    frameTimer_ = startTimer(interval, Qt::PreciseTimer);
}

// Timers other than the frame timer go on to QWidget.
void CShockwaveFlash::timerEvent(QTimerEvent* event) {
    if (event->timerId() != frameTimer_) {
        QWidget::timerEvent(event);
        return;
    }
    AdvanceMovie();
}

namespace {
// This constant converts between the byte counts of audioPending_ and sample frames. The cap below
// is one second of sound.
constexpr int kAudioBytesPerFrame = 4;  // 16-bit stereo
// Sound kept waiting for the device before the oldest is dropped (a stalled device
// must not make the queue grow without end).
constexpr std::size_t kMaxPendingAudioBytes = flash::kAudioRate * kAudioBytesPerFrame;
// Most frames run in one tick to catch up with the sound.
constexpr int kMaxFramesPerTick = 5;
}  // namespace

// A sink is made only when the default output takes 16-bit stereo at the engine's rate. Otherwise,
// or if start() gives no device, audioSink_ stays null and each frame's sound is dropped.
void CShockwaveFlash::StartAudio() {
    if (!engine_.IsLoaded()) return;
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;
    QAudioFormat format;
    format.setSampleRate(flash::kAudioRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) return;
    audioSink_ = std::make_unique<QAudioSink>(device, format);
    audioSink_->setBufferSize(flash::kAudioRate * kAudioBytesPerFrame / 5);  // 200 ms
    audioDevice_ = audioSink_->start();
    if (!audioDevice_) audioSink_.reset();
    audioFramesWritten_ = 0;
}

// The sink is stopped before it is destroyed, and audioDevice_, owned by it, is cleared with it.
// Pending sound of the old movie is discarded so that it never plays after a new SetMovie.
void CShockwaveFlash::StopAudio() {
    if (audioSink_) audioSink_->stop();
    audioSink_.reset();
    audioDevice_ = nullptr;
    audioPending_.clear();
}

// The sound target is the running total round(framesPlayed × kAudioRate / rate). With, say, 44100
// samples per second at 12 fps, frame 1 ends at sample 3675 and frame 2 at 7350. Rounding the
// total rather than each period keeps fractions from drifting.
void CShockwaveFlash::AdvanceOneFrame() {
    engine_.AdvanceFrame();
    ++framesPlayed_;
    // The sound of the frame: up to where the frame's period ends.
    double rate = engine_.FrameRate() > 0 ? engine_.FrameRate() : 12.0;
    auto end = static_cast<uint64_t>(std::llround(framesPlayed_ * double(flash::kAudioRate) / rate));
    // If the frame rate changed so that the target is at or below what is already mixed, this
    // frame adds no sound.
    if (end <= audioFramesMixed_) return;
    std::size_t frames = std::size_t(end - audioFramesMixed_);
    audioFramesMixed_ = end;
    // Interleaved stereo: two int16 values per sample frame.
    audioBlock_.resize(2 * frames);
    engine_.MixAudio(audioBlock_.data(), frames);
    if (!audioDevice_) return;  // no device: the sound is dropped, the timing stays
    const char* bytes = reinterpret_cast<const char*>(audioBlock_.data());
    audioPending_.insert(audioPending_.end(), bytes, bytes + frames * kAudioBytesPerFrame);
    // On overflow the oldest bytes go, rounded down to whole 4-byte frames so left and right stay
    // paired. For example, 10 bytes over drops 8.
    if (audioPending_.size() > kMaxPendingAudioBytes) {
        std::size_t drop = audioPending_.size() - kMaxPendingAudioBytes;
        drop -= drop % kAudioBytesPerFrame;
        audioPending_.erase(audioPending_.begin(), audioPending_.begin() + std::ptrdiff_t(drop));
    }
}

// The amount written is bounded by bytesFree rounded down to whole frames. The frames the device
// took are counted in audioFramesWritten_, which AdvanceMovie's clock relies on.
void CShockwaveFlash::FeedAudio() {
    if (!audioSink_ || !audioDevice_ || audioPending_.empty()) return;
    qsizetype room = audioSink_->bytesFree();
    qsizetype count = std::min<qsizetype>(room - room % kAudioBytesPerFrame, qsizetype(audioPending_.size()));
    if (count <= 0) return;
    qint64 written = audioDevice_->write(audioPending_.data(), count);
    if (written <= 0) return;
    written -= written % kAudioBytesPerFrame;
    audioPending_.erase(audioPending_.begin(), audioPending_.begin() + std::ptrdiff_t(written));
    audioFramesWritten_ += uint64_t(written / kAudioBytesPerFrame);
}

// Without a sink or a playing stream, each tick runs exactly one frame.
void CShockwaveFlash::AdvanceMovie() {
    int frames = 1;
    if (audioSink_ && engine_.StreamPlaying()) {
        // The device's clock: sound it has played since it started, against the sound
        // the frames so far have made. Two frame periods of sound stay queued.
        double rate = engine_.FrameRate() > 0 ? engine_.FrameRate() : 12.0;
        // processedUSecs is turned into sample frames: microseconds × rate / 1e6.
        double played = double(audioSink_->processedUSecs()) * flash::kAudioRate / 1e6;
        double queued =
            double(audioFramesWritten_) + double(audioPending_.size() / kAudioBytesPerFrame) - played;
        double wanted = 2.0 * flash::kAudioRate / rate;
        double perFrame = flash::kAudioRate / rate;
        // Measured in frame periods, with queued at 0.5 this gives ceil(1.5) = 2 frames. With
        // queued at 2.5 it gives 0, and the tick waits. With the device 3 periods ahead of the
        // queue it gives 5, which is also the cap.
        frames = std::clamp(int(std::ceil((wanted - queued) / perFrame)), 0, kMaxFramesPerTick);
    }
    // FeedAudio runs even when no frame advanced, so the device keeps draining the queue. A burst
    // of frames is drawn once.
    for (int i = 0; i < frames; ++i) AdvanceOneFrame();
    FeedAudio();
    if (frames > 0) {
        UpdateCursor();  // scripts may have hidden or shown the pointer
        FrameChanged();
    }
}

// While the widget is hidden no repaint is queued, but the dirty flag stays set, so the first
// paint after showing renders.
void CShockwaveFlash::FrameChanged() {
    frameDirty_ = true;
    if (isVisible()) update();
}

// The engine's viewport follows the widget, so the movie scales to its size.
void CShockwaveFlash::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    engine_.SetViewportSize(width(), height());
    FrameChanged();
}

void CShockwaveFlash::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    // The image keeps the last frame, so the engine draws only what changed since.
    bool fresh = false;
    // A new QImage has uninitialised pixels, so after a resize the engine must draw the whole
    // frame (keepsLastFrame false).
    if (frame_.size() != size()) {
        frame_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        frameDirty_ = true;
        fresh = true;
    }
    if (frameDirty_) {
        if (engine_.IsLoaded()) {
            flash::RenderTarget target{frame_.bits(), frame_.width(), frame_.height(),
                                       static_cast<int>(frame_.bytesPerLine())};
            target.keepsLastFrame = !fresh;
            engine_.Render(target);
        } else {
            // With no movie, the frame is plain white, or transparent for a see-through stage.
            frame_.fill(engine_.TransparentStage() ? Qt::transparent : Qt::white);
        }
        frameDirty_ = false;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, frame_);
}

// A hidden pointer wins over the button hand. This is rechecked after input and after frames,
// since either can change both.
void CShockwaveFlash::UpdateCursor() {
    if (engine_.PointerHidden())
        setCursor(Qt::BlankCursor);
    else
        setCursor(engine_.PointerOverButton() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// The engine learns of the move before the cursor check, so the hover state is current.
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

// The typed text also goes to the engine separately, as UTF-8.
void CShockwaveFlash::keyPressEvent(QKeyEvent* event) {
    engine_.KeyDown(player::FlashKeyCode(event->key()), CharacterCode(event));
    if (!event->text().isEmpty()) engine_.TextInput(event->text().toStdString());
    UpdateCursor();
    FrameChanged();
}

void CShockwaveFlash::keyReleaseEvent(QKeyEvent* event) {
    engine_.KeyUp(player::FlashKeyCode(event->key()), CharacterCode(event));
    FrameChanged();
}

// The engine calls this from inside a frame, an input or a call; the command is
// raised later, on the window's thread, after that call has returned.
void CShockwaveFlash::OnMovieCommand(const std::string& command, const std::string& arguments) {
    // Only the first command of a burst schedules a delivery. Three commands sent in one frame
    // make one queued call that delivers all three in order.
    pendingCommands_.emplace_back(command, arguments);
    if (deliveryScheduled_) return;
    deliveryScheduled_ = true;
    QMetaObject::invokeMethod(
        this, [this] { DeliverCommands(); }, Qt::QueuedConnection);
}

// The flag is cleared first so that commands arriving during a handler schedule another call. If a
// handler runs a nested event loop and that call arrives there, delivering_ makes it return, and
// the outer loop takes the commands.
void CShockwaveFlash::DeliverCommands() {
    deliveryScheduled_ = false;
    if (delivering_) return;  // the running handler's loop takes the rest
    delivering_ = true;
    QPointer<CShockwaveFlash> self(this);
    while (!pendingCommands_.empty()) {
        // Each command is moved out and popped before its handler runs, so a handler that queues
        // new commands leaves the deque consistent.
        auto [command, arguments] = std::move(pendingCommands_.front());
        pendingCommands_.pop_front();
        if (fsCommandHandler_) fsCommandHandler_(command, arguments);
        // A handler may destroy this widget; the QPointer then reads null and the loop stops
        // without touching members.
        if (!self) return;
    }
    delivering_ = false;
}
