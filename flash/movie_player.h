#pragma once
// The SWF engine's public face: one movie at a time, driven by its host.
// The host decides when time passes (AdvanceFrame at the movie's rate), what size
// the picture is (Render into any ARGB buffer) and where input goes (stage is fitted
// into the last viewport size by its scale mode, "show all" unless set). No Qt here.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace flash {

class MovieEngine;  // the internals (timeline, display list, renderer, AVM1)
class MovieClip;

// A 32-bit premultiplied ARGB buffer (cairo's CAIRO_FORMAT_ARGB32, QImage's
// Format_ARGB32_Premultiplied). stride in bytes.
struct RenderTarget {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    // The pixels still hold the frame the last Render drew on them: only what changed
    // since is drawn again.
    bool keepsLastFrame = false;
};

enum class Quality : int { Low = 0, Medium = 1, High = 2 };

// How the stage fits the viewport: whole and undistorted (ShowAll), stretched to fill
// it (ExactFit), filling it undistorted and cropped (NoBorder), or at its own size in
// the viewport's centre (NoScale).
enum class ScaleMode : int { ShowAll = 0, ExactFit = 1, NoBorder = 2, NoScale = 3 };

enum class MouseButton : int { Left = 0, Right = 1 };

struct MovieCallbacks {
    // getURL/getURL2 to "FSCommand:COMMAND" with ARGS as the target.
    std::function<void(const std::string& command, const std::string& args)> fsCommand;
    // trace() output, one line per call.
    std::function<void(const std::string& line)> trace;
    // Milliseconds since the movie started, for getTimer(); the default is a steady clock.
    std::function<uint32_t()> timer;
    // Remarks on what the movie uses that the engine does not play (once each).
    std::function<void(const std::string& line)> notice;
};

// The mixed sound comes out at this rate, stereo.
inline constexpr int kAudioRate = 44100;

class MoviePlayer {
public:
    MoviePlayer();
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    void SetCallbacks(MovieCallbacks callbacks);

    // --- the control interface ------------------------------------------------
    // Loads a SWF (or a plain JPEG, PNG or GIF shown as a one-frame movie) and starts it
    // from its first frame. "path?name=value&..." sets those root variables before the
    // first frame runs. False when the file cannot be read; the previous movie is gone.
    bool LoadMovie(const std::string& pathWithQuery);
    // Same, from bytes already in memory (tests, fuzzing); query is "name=value&...".
    bool LoadMovieBytes(const std::string& bytes, const std::string& query = {});
    void Unload();

    void SetQuality(Quality quality);
    Quality GetQuality() const;
    void SetLoop(bool loop);
    bool GetLoop() const;
    void SetScaleMode(ScaleMode mode);
    ScaleMode GetScaleMode() const;
    // Current frame of the root timeline, counted from 0 as the control does.
    int FrameNum() const;
    void Play();
    void Stop();
    bool IsPlaying() const;
    void Back();     // one frame back and stop
    void Forward();  // one frame on and stop
    void Rewind();   // to the first frame and stop
    // 50 shows half the view (closer), 200 twice the view, 0 or 10000 the whole movie.
    void Zoom(int percent);
    // "#RRGGBB": overrides the movie's own background colour.
    void SetBGColor(const std::string& htmlColour);
    // A transparent stage leaves the pixels outside the movie's objects fully
    // transparent instead of painting the background colour, so a window that lets
    // the desktop through shows the movie's objects alone.
    void SetTransparentStage(bool transparent);
    bool TransparentStage() const { return transparentStage_; }
    // Sets a variable ("name", "_root.name", "/path:name", "clip.name") before returning.
    void SetVariable(const std::string& name, const std::string& value);
    std::string GetVariable(const std::string& name) const;

    // --- time and pictures ----------------------------------------------------
    bool IsLoaded() const;
    double FrameRate() const;  // frames per second (a 0 rate counts as 12)
    int FrameCount() const;    // frames of the root timeline
    int StageWidth() const;    // pixels
    int StageHeight() const;
    int SwfVersion() const;
    // The root timeline's clip and through it the display list, for tests and tools
    // that look at what is on the stage; null while no movie is loaded.
    MovieClip* Root();
    // One tick of the movie's clock: runs the next frame of every playing timeline and
    // its scripts (bounded work; a runaway script is stopped and the movie goes on).
    void AdvanceFrame();
    // Draws the current frame into the whole target (fitted by the scale mode, then Zoom).
    void Render(const RenderTarget& target);
    // The size input coordinates refer to (the host's widget size); Render sets it too.
    void SetViewportSize(int width, int height);

    // --- sound ----------------------------------------------------------------------
    // The next frames of the movie's mixed sound, interleaved stereo at kAudioRate
    // (2 * frames values; silence while no movie is loaded). The host pulls as much as
    // its device needs; the sound of a frame starts at the output position reached when
    // the frame is entered.
    void MixAudio(int16_t* out, std::size_t frames);
    void MixAudio(float* out, std::size_t frames);
    // True while a timeline's stream sound plays: the host then follows the audio clock.
    bool StreamPlaying() const;

    // --- input, in viewport pixels ----------------------------------------------
    void MouseMove(double x, double y);
    void MouseDown(double x, double y, MouseButton button = MouseButton::Left);
    void MouseUp(double x, double y, MouseButton button = MouseButton::Left);
    // keyCode: the Flash key code (Key.getCode()); charCode: the character, 0 if none.
    void KeyDown(int keyCode, int charCode);
    void KeyUp(int keyCode, int charCode);
    // The host's window lost or regained the keyboard: on losing it every key counts as
    // released and the movie's focus is taken away.
    void WindowFocusChanged(bool focused);
    // Text the user typed (UTF-8; "\r" or "\n" for a new line): it goes into the input
    // field that has the focus, if any.
    void TextInput(const std::string& text);
    // True when the pointer is over a button (the host shows a hand cursor).
    bool PointerOverButton() const;
    // Scripts hid the pointer (Mouse.hide): the host shows none over the movie.
    bool PointerHidden() const;

private:
    // Starts a new engine on a definition, carrying over quality, loop, background
    // and viewport size.
    bool StartEngine(std::unique_ptr<class MovieDefinition> movie, const std::string& query,
                     const class LocalFiles* files = nullptr);

    std::unique_ptr<MovieEngine> engine_;
    MovieCallbacks callbacks_;
    Quality quality_ = Quality::High;
    ScaleMode scaleMode_ = ScaleMode::ShowAll;
    bool loop_ = true;
    std::string bgColour_;  // "#RRGGBB" once set
    bool transparentStage_ = false;
    int viewportWidth_ = 0;
    int viewportHeight_ = 0;
};

}  // namespace flash
