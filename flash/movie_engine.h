#pragma once
// The engine behind MoviePlayer: one loaded movie, its root clip, the script
// machine, the renderer, the script queue and the input state.
#include <cstdint>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "flash/avm1/display_handle.h"
#include "flash/avm1/vm.h"
#include "flash/display/display_context.h"
#include "flash/local_files.h"
#include "flash/movie_definition.h"
#include "flash/movie_player.h"
#include "flash/swf/records.h"

struct _cairo;  // cairo_t

namespace flash {

namespace avm1 {
class Vm;
}
class MovieClip;
class ButtonObject;
class TextFieldObject;
class Renderer;
class MovieSound;

class MovieEngine final : public DisplayContext, public avm1::VmHost {
public:
    explicit MovieEngine(const MovieCallbacks& callbacks);
    ~MovieEngine() override;

    // Starts the movie from its first frame; the query ("a=1&b=2") sets root
    // variables before the first frame's scripts run.
    void Start(std::unique_ptr<MovieDefinition> movie, const std::string& query);
    // The folder tree that loadMovie and imports read from (nothing is read without one).
    void SetLocalFiles(const LocalFiles& files) { files_ = files; }
    const MovieDefinition& Definition() const { return *movie_; }
    MovieClip& Root() { return *root_; }

    void SetQuality(Quality quality) { quality_ = quality; }
    Quality GetQuality() const { return quality_; }
    void SetLoop(bool loop);
    bool GetLoop() const { return loop_; }
    void SetScaleMode(ScaleMode mode) { scaleMode_ = mode; }
    ScaleMode GetScaleMode() const { return scaleMode_; }
    int FrameNum() const;
    void Play();
    void Stop();
    bool IsPlaying() const;
    void Back();
    void Forward();
    void Rewind();
    void Zoom(int percent);
    void SetBackground(swf::Rgba colour) { backgroundOverride_ = colour; }
    // Renders clear to transparent black instead of the background colour.
    void SetTransparentStage(bool transparent) { transparentStage_ = transparent; }
    void SetVariable(const std::string& name, const std::string& value);
    std::string GetVariable(const std::string& name);
    // Text typed into an input field: added within its maxChars and restrict, given
    // to its variable, and its listeners told (onChanged).
    void TypeIntoField(TextFieldObject& field, const std::string& text);

    void AdvanceFrame();
    void Render(const RenderTarget& target);
    void SetViewportSize(int width, int height);
    // Stage twips -> viewport pixels for the current viewport, scale mode and zoom.
    swf::Matrix StageToViewport() const;

    void MouseMove(double x, double y);
    void MouseDown(double x, double y);
    void MouseUp(double x, double y);
    void KeyDown(int keyCode, int charCode);
    void KeyUp(int keyCode, int charCode);
    void WindowFocusChanged(bool focused);
    // Typed text for the focused input field (movie_engine_focus.cpp).
    void TextInput(const std::string& text);
    bool PointerOverButton() const;
    // Scripts hid the pointer (Mouse.hide) while it is over the movie.
    bool PointerHidden() const { return !pointerVisible_; }

    // --- DisplayContext ---
    const MovieDefinition& Movie() const override { return *movie_; }
    uint64_t Tick() const override { return tick_; }
    void QueueActions(MovieClip& clip, std::span<const uint8_t> code) override;
    void QueueInitActions(MovieClip& clip, uint16_t spriteId, std::span<const uint8_t> code) override;
    void QueueClipEvent(MovieClip& clip, uint32_t event) override;
    void RunActionsNow(MovieClip& clip, std::span<const uint8_t> code) override;
    bool QueueUnload(MovieClip& clip) override;
    void QueueRemoval(MovieClip& clip) override;
    bool ReserveObject() override;
    void ReleaseObject() override;
    void ObjectRemoved(DisplayObject& object) override;
    double PointerX() const override { return pointerX_; }
    double PointerY() const override { return pointerY_; }
    int QualityLevel() const override { return int(quality_); }
    void StartDrag(MovieClip& clip, bool lockCenter) override;
    void StopDrag() override;
    bool AllowGoto() override;
    int NextInstanceNumber() override { return ++instanceCounter_; }
    void FrameEntered(MovieClip& clip, int frame, bool jumped) override;

    // --- sound ---
    MovieSound& Sound() { return *sound_; }
    // Adds the next frames of mixed stereo output at 44.1 kHz into out (2 * frames floats).
    void MixAudio(float* out, std::size_t frames);
    bool StreamPlaying() const;

    // --- avm1::VmHost ---
    avm1::DisplayHandle* Level(int number) override;
    void Trace(const std::string& line) override;
    void GetUrl(const std::string& url, const std::string& target) override;
    void LoadMovie(const std::string& url, avm1::DisplayHandle* clip, int level) override;
    std::optional<std::string> ReadFile(const std::string& url, std::size_t maxBytes) override;
    void ClipDataLoaded(avm1::DisplayHandle& clip) override;
    bool LoadClip(const std::string& url, avm1::DisplayHandle* clip, int level, int request) override;
    bool UnloadClip(avm1::DisplayHandle* clip, int level) override;
    uint32_t TimerMs() override;
    double MouseX() const override { return pointerX_ / swf::kTwipsPerPixel; }
    double MouseY() const override { return pointerY_ / swf::kTwipsPerPixel; }
    bool IsKeyDown(int keyCode) const override { return keysDown_.count(keyCode) > 0; }
    int LastKeyCode() const override { return lastKeyCode_; }
    int LastKeyAscii() const override { return lastKeyAscii_; }
    void ToggleQuality() override;
    bool IsKeyToggled(int keyCode) const override { return keysToggled_.count(keyCode) > 0; }
    void SetPointerVisible(bool visible) override { pointerVisible_ = visible; }
    double StageWidth() const override;
    double StageHeight() const override;
    std::string StageScaleMode() const override;
    void SetStageScaleMode(const std::string& mode) override;
    int StageAlignment() const override { return stageAlign_; }
    void SetStageAlignment(int align) override { stageAlign_ = align; }
    avm1::DisplayHandle* Focus() override;
    bool SetFocus(avm1::DisplayHandle* target) override;
    bool ActsAsButton(avm1::DisplayHandle& clip) override;
    avm1::TextExtent MeasureText(const avm1::TextFormat& format, const std::string& text,
                                 double wrapWidth) override;
    void StopAllSounds() override;
    int ExportedSoundId(const std::string& name) override;
    void DrawClip(avm1::DisplayHandle& clip, avm1::BitmapPixels& target, const double matrix[6],
                  const double colorTransform[8], bool smoothing) override;
    bool ExportedBitmap(const std::string& name, avm1::BitmapPixels& out) override;
    uint64_t StartSound(int soundId, avm1::DisplayHandle* target, double offsetSeconds, int loops) override;
    void StopSounds(avm1::DisplayHandle* target, int soundId) override;
    avm1::SoundSettings GetSoundSettings(avm1::DisplayHandle* target) override;
    void SetSoundSettings(avm1::DisplayHandle* target, const avm1::SoundSettings& settings) override;
    double SoundDurationMs(int soundId) override;
    double SoundPositionMs(uint64_t channel) override;
    SoundState TakeSoundState(uint64_t channel) override;
    SoundFile LoadSoundFile(const std::string& url) override;
    void SetSoundChannelSettings(uint64_t channel, const avm1::SoundSettings& settings) override;

private:
    struct QueuedScript {
        std::weak_ptr<DisplayObject> target;
        std::span<const uint8_t> code;
        uint32_t event = 0;  // a clip event instead of code
        // An unloaded clip that leaves its parent's list here, after its unload
        // handlers, and that parent: both stay alive until then.
        std::shared_ptr<MovieClip> unloading;
        std::shared_ptr<DisplayObject> unloadingParent;
    };

    void RunQueue();
    // Loads asked for by scripts take effect at the end of the next frame, after its scripts.
    bool QueueLoad(const std::string& url, avm1::DisplayHandle* clip, int level, int request);
    void FinishLoads();
    // A movie or picture file read for a load; null with the loader's error name.
    const MovieDefinition* ReadMovie(const std::string& url, const char** error);
    std::shared_ptr<MovieClip> NewRootClip(const MovieDefinition& movie);
    // Empties the queues; unloaded clips leave without their handlers.
    void DropQueue();
    // An unloaded clip leaves its parent's list.
    static void FinishRemoval(MovieClip& clip);
    // Text fields bound to variables show the variables' current values.
    // Shows bound variables in their fields (onlyNew: only in fields not yet bound).
    void RefreshTextFields(bool onlyNew = false);
    void RunClipEvent(MovieClip& clip, uint32_t event);
    void BroadcastClipEvent(MovieClip& clip, uint32_t event, uint8_t keyCode, int nesting);
    void Transition(const std::shared_ptr<DisplayObject>& object, uint16_t buttonCondition,
                    uint32_t clipEvent);
    void UpdateButtonStates();
    void QueueKeyActions(MovieClip& clip, int buttonKey, int nesting);
    std::shared_ptr<DisplayObject> FindInteractive(MovieClip& clip, double x, double y, int nesting);
    bool IsInteractiveClip(MovieClip& clip) const;
    void SetPointer(double viewX, double viewY);
    // Tab order (movie_engine_focus.cpp).
    struct TabStop {
        std::shared_ptr<DisplayObject> object;
        std::optional<int32_t> index;
        double x = 0, y = 0;  // the stage position that orders it when no index is given
    };
    void CollectTabStops(MovieClip& clip, std::vector<TabStop>& stops, int nesting);
    std::vector<std::shared_ptr<DisplayObject>> TabOrder();
    // Tab and Shift+Tab: the focus goes to the next (previous) object of the Tab order.
    void MoveFocusByTab(bool backwards);
    // The yellow frame over the bounds of a focused clip (not a text field).
    // The focus frame around the focused clip in viewport pixels; none without one.
    std::optional<swf::Rect> FocusFrameBox();
    void DrawFocusRect(::_cairo* cr, const swf::Rect& box);
    std::optional<swf::Rect> lastFocusFrame_;  // as drawn in the last frame
    // The input field that has the focus, or null.
    TextFieldObject* FocusedInputField();
    // The topmost input field under a stage point, or null.
    std::shared_ptr<DisplayObject> FindInputField(MovieClip& clip, double x, double y, int nesting);
    // Backspace in the focused input field removes the character before the end.
    void EraseInFocusedField();
    void UpdateHover();
    void UpdateDrag();

    const MovieCallbacks& callbacks_;
    std::unique_ptr<MovieDefinition> movie_;
    std::unique_ptr<avm1::Vm> vm_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<MovieSound> sound_;
    std::shared_ptr<MovieClip> root_;
    std::deque<QueuedScript> queue_;
    struct PendingLoad {
        std::string url;
        std::weak_ptr<DisplayObject> clip;  // empty for a level
        int level = -1;
        int request = 0;  // a MovieClipLoader's, told of the progress
    };
    std::vector<PendingLoad> pendingLoads_;
    LocalFiles files_;
    std::vector<std::unique_ptr<MovieDefinition>> loadedMovies_;
    std::size_t loadedBytes_ = 0;                       // files read for loadedMovies_
    std::map<int, std::shared_ptr<MovieClip>> levels_;  // levels above 0
    // construct and initialize events: they run before anything in queue_.
    std::deque<QueuedScript> priorityQueue_;
    std::set<uint16_t> initDone_;
    uint64_t tick_ = 0;
    std::size_t objectCount_ = 0;
    std::size_t gotosThisTick_ = 0;
    int nestedFrameCalls_ = 0;
    int instanceCounter_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();

    Quality quality_ = Quality::High;
    bool loop_ = true;
    double zoom_ = 1.0;  // fraction of the movie shown
    ScaleMode scaleMode_ = ScaleMode::ShowAll;
    std::optional<swf::Rgba> backgroundOverride_;
    bool transparentStage_ = false;
    std::optional<swf::Rgba> levelBackground_;  // the first loaded level's own colour
    int viewportWidth_ = 0, viewportHeight_ = 0;

    double pointerX_ = 0, pointerY_ = 0;  // stage twips
    bool mouseDown_ = false;
    std::weak_ptr<DisplayObject> hovered_;
    std::weak_ptr<DisplayObject> pressed_;
    std::weak_ptr<MovieClip> dragged_;
    double dragOffsetX_ = 0, dragOffsetY_ = 0;
    std::set<int> keysDown_;
    std::set<int> keysToggled_;  // Caps Lock and Num Lock when on
    bool pointerVisible_ = true;
    int stageAlign_ = 0;
    bool resizePending_ = false;  // the stage's size changed: onResize at the next frame
    std::weak_ptr<DisplayObject> focus_;
    int lastKeyCode_ = 0, lastKeyAscii_ = 0;
};

}  // namespace flash
