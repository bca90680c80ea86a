#pragma once
// The player's movie control: a widget hosting the SWF engine. It offers the calls
// the player makes on its movie control (Movie, Quality, Loop, FrameNum, Play, Back,
// Forward, Rewind, Zoom, BGColor, SetVariable), advances the movie at its own frame
// rate, paints the frames at the widget's size, hands mouse and keys to the movie and
// raises the FSCommand event on the window's thread, one event at a time: a command
// the movie sends while the engine is busy (inside a frame, an input or a call)
// waits until that has returned.
//
// Sound: after every frame the movie's mixer gives one frame period of sound, which
// goes to the default sound device through a QAudioSink. Without a device the sound
// is dropped and the movie keeps its timing. While a stream sound plays, the timeline
// follows the device's clock: frames are held back while the sound is ahead and run
// several to a tick (drawing only the last) while it falls behind.
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "flash/movie_player.h"

class QAudioSink;
class QIODevice;

class CShockwaveFlash : public QWidget {
public:
    using FSCommandHandler = std::function<void(const std::string& command, const std::string& arguments)>;

    explicit CShockwaveFlash(QWidget* parent = nullptr);
    ~CShockwaveFlash() override;

    void SetFSCommandHandler(FSCommandHandler handler) { fsCommandHandler_ = std::move(handler); }

    // --- the control interface --------------------------------------------------
    // A path, or a path + "?name=value..." query; the movie starts from its first frame.
    void SetMovie(const std::string& address);
    const std::string& GetMovie() const { return movie_; }
    int GetQuality() const;
    void SetQuality(int quality);  // 0 low, 1 medium, 2 high
    bool GetLoop() const;
    void SetLoop(bool loop);
    int FrameNum() const;  // 1 for the first frame; the last frame reads the frame count
    void Play();
    void Back();
    void Forward();
    void Rewind();
    void Zoom(int percent);
    // ShowAll unless the movie asked to keep its own size ("allowscale" false).
    void SetScaleMode(flash::ScaleMode mode);
    flash::ScaleMode GetScaleMode() const { return engine_.GetScaleMode(); }
    void SetBGColor(const std::string& htmlColour);
    // Paints only the movie's objects: the stage is left transparent, for a see-through
    // window to show the desktop there.
    void SetTransparentStage(bool transparent);
    void SetVariable(const std::string& name, const std::string& value);
    std::string GetVariable(const std::string& name) const;

    bool IsMovieLoaded() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void OnMovieCommand(const std::string& command, const std::string& arguments);
    void DeliverCommands();
    void StartFrameTimer();
    void FrameChanged();
    void UpdateCursor();
    // One tick of the movie: a frame, or while a stream plays as many as the sound
    // device's clock asks for.
    void AdvanceMovie();
    void AdvanceOneFrame();
    void StartAudio();
    void StopAudio();
    // Hands the mixed sound waiting in audioPending_ to the device as far as it takes it.
    void FeedAudio();

    flash::MoviePlayer engine_;
    std::string movie_;
    FSCommandHandler fsCommandHandler_;
    std::deque<std::pair<std::string, std::string>> pendingCommands_;
    bool deliveryScheduled_ = false;
    bool delivering_ = false;
    int frameTimer_ = 0;
    QImage frame_;  // the engine renders straight into this image's pixels
    bool frameDirty_ = true;

    std::unique_ptr<QAudioSink> audioSink_;  // null without a sound device
    QIODevice* audioDevice_ = nullptr;       // owned by the sink
    std::vector<char> audioPending_;         // mixed, not yet taken by the device
    std::vector<int16_t> audioBlock_;
    uint64_t framesPlayed_ = 0;        // frames advanced by ticks since the movie started
    uint64_t audioFramesMixed_ = 0;    // sample frames mixed since the movie started
    uint64_t audioFramesWritten_ = 0;  // of those, taken by the device
};
