#pragma once
// What the ActionScript 1/2 machine needs from the display list, and what it needs
// from the engine around it. The display list's sprites implement DisplayHandle;
// the engine implements VmHost. Both sides may add methods with default bodies;
// nobody changes an existing signature.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "flash/avm1/clip_ref.h"
#include "flash/avm1/drawing_style.h"
#include "flash/avm1/filter_values.h"
#include "flash/avm1/text_format.h"

namespace flash::avm1 {

class Object;  // a script object, owned by the machine (vm.h)
class TextFieldHandle;

// The depths attachMovie, duplicateMovieClip and CloneSprite place clips at and
// swapDepths moves them to.
inline constexpr int kLowestScriptDepth = -16384;
inline constexpr int kHighestScriptDepth = 2130690044;
// CloneSprite's depth counts from the bottom of the timeline's range.
inline constexpr int kCloneSpriteDepthBias = 16384;

// Property numbers of GetProperty/SetProperty (ActionGetProperty's index).
enum class PropertyIndex : int {
    X = 0,
    Y = 1,
    XScale = 2,
    YScale = 3,
    CurrentFrame = 4,
    TotalFrames = 5,
    Alpha = 6,
    Visible = 7,
    Width = 8,
    Height = 9,
    Rotation = 10,
    Target = 11,
    FramesLoaded = 12,
    Name = 13,
    DropTarget = 14,
    Url = 15,
    HighQuality = 16,
    FocusRect = 17,
    SoundBufTime = 18,
    Quality = 19,
    XMouse = 20,
    YMouse = 21,
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty, the translation in twips.
struct ClipMatrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// A rectangle in twips; `empty` when it holds nothing (a clip that draws nothing).
struct ClipRect {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool empty = true;
};

// colour' = colour * mult + add per channel (red, green, blue, alpha; add in 0-255 units).
struct ClipColor {
    double mult[4] = {1, 1, 1, 1};
    double add[4] = {0, 0, 0, 0};
};

// A movie clip (sprite, the root, a level) or another named display object seen by scripts.
// Scripts hold it only through ClipRef (clip_ref.h), never by a bare pointer kept past
// the action that looked it up.
class DisplayHandle {
public:
    DisplayHandle() : anchor_(std::make_shared<ClipAnchor>(ClipAnchor{this})) {}
    DisplayHandle(const DisplayHandle&) = delete;
    DisplayHandle& operator=(const DisplayHandle&) = delete;
    virtual ~DisplayHandle() { *anchor_ = ClipAnchor{nullptr, false}; }

    // A reference that stops reaching this clip once it left the display list.
    ClipRef Ref() const { return ClipRef(anchor_); }
    // The clip left the display list; references from scripts no longer reach it.
    void Unlist() { anchor_->listed = false; }
    bool Listed() const { return anchor_->listed; }

    virtual std::string Name() const = 0;
    virtual void SetName(const std::string& name) = 0;
    // Dot form "_level0.a.b" (for _target use TargetPath's slash form "/a/b").
    virtual std::string DotPath() const = 0;
    virtual std::string TargetPath() const = 0;
    virtual DisplayHandle* Parent() = 0;
    // Child display object by instance name (the caller passes its case rule).
    virtual DisplayHandle* ChildByName(const std::string& name, bool caseSensitive) = 0;
    virtual bool IsMovieClip() const = 0;
    // _url: the address of the movie file the object comes from; empty when unknown.
    virtual std::string Url() const { return {}; }
    // A button placed on a timeline (a Button object from version 6).
    virtual bool IsButton() const { return false; }

    // The object holding the clip's variables; created by the machine on first use
    // through Machine::ObjectForClip and remembered here. The machine keeps it alive for
    // as long as the clip exists.
    virtual Object* ScriptObject() const = 0;
    virtual void SetScriptObject(Object* object) = 0;

    // Numeric properties by index (_x, _y, _xscale, _alpha, _visible as 0/1, ...);
    // _name, _target, _url and _droptarget go through their own methods.
    virtual double GetProperty(PropertyIndex index) const = 0;
    virtual void SetProperty(PropertyIndex index, double value) = 0;

    // Timeline (frames counted from 1 as scripts see them).
    virtual int CurrentFrame() const = 0;
    virtual int TotalFrames() const = 0;
    virtual int FramesLoaded() const { return TotalFrames(); }
    // The bytes of the movie file the clip plays (the header's length): 0 for a clip
    // made by a script or placed from a library.
    virtual double BytesTotal() const { return 0; }
    virtual void GotoFrame(int frame, bool play) = 0;
    virtual bool GotoLabel(const std::string& label, bool play) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void NextFrame() = 0;
    virtual void PrevFrame() = 0;
    // ActionCall: runs the actions of a frame (by number or label) without going there.
    virtual void CallFrame(int frame) {}
    virtual void CallFrameLabel(const std::string& label) {}

    // Clip management; false when not possible for this object.
    virtual bool DuplicateMovieClip(const std::string& newName, int depth) { return false; }
    virtual bool RemoveMovieClip() { return false; }
    virtual bool AttachMovie(const std::string& exportName, const std::string& newName, int depth) {
        return false;
    }
    virtual bool CreateEmptyMovieClip(const std::string& newName, int depth) { return false; }
    // createTextField: a new empty field of the given bounds (pixels) at a depth.
    virtual bool CreateTextField(const std::string& newName, int depth, double x, double y, double width,
                                 double height) {
        return false;
    }
    // The text field this handle is, or null for a clip.
    virtual TextFieldHandle* AsTextField() { return nullptr; }
    virtual int GetDepth() const { return 0; }
    virtual void SwapDepths(int depth) {}
    virtual bool HitTestPoint(double stageX, double stageY, bool shapeFlag) const { return false; }
    virtual bool HitTestObject(const DisplayHandle& other) const { return false; }
    virtual void StartDrag(bool lockCenter) {}
    virtual void StopDrag() {}
    // The drawing API (pixels in the clip's space). lineStyle(nullptr) ends lines.
    virtual void DrawMoveTo(double x, double y) {}
    virtual void DrawLineTo(double x, double y) {}
    virtual void DrawCurveTo(double cx, double cy, double x, double y) {}
    virtual void DrawBeginFill(const DrawingFill* fill) {}  // null: no fill until the next
    virtual void DrawEndFill() {}
    virtual void DrawLineStyle(const DrawingLine* line) {}
    virtual void DrawLineFill(const DrawingFill& fill) {}  // lineGradientStyle
    virtual void DrawClear() {}
    // Filters, blend mode (1 normal .. 14 hardlight), caching and backgrounds as the
    // clip's properties show them to scripts.
    virtual std::vector<ScriptFilter> Filters() const { return {}; }
    virtual void SetFilters(const std::vector<ScriptFilter>& filters) {}
    virtual int BlendMode() const { return 1; }
    virtual void SetBlendMode(int mode) {}
    virtual bool CacheAsBitmap() const { return false; }
    virtual void SetCacheAsBitmap(bool on) {}
    virtual std::optional<uint32_t> OpaqueBackground() const { return std::nullopt; }
    virtual void SetOpaqueBackground(std::optional<uint32_t> rgb) {}
    virtual std::optional<ScriptRect> ScrollRect() const { return std::nullopt; }
    virtual void SetScrollRect(std::optional<ScriptRect> rect) {}
    // attachBitmap: a child showing the pixels at a depth; false when not possible.
    virtual bool AttachBitmap(std::shared_ptr<BitmapPixels> pixels, int depth, bool smoothing) {
        return false;
    }

    // Geometry. Matrix: to the parent's space; ConcatenatedMatrix: to the stage.
    virtual ClipMatrix Matrix() const { return {}; }
    virtual void SetMatrix(const ClipMatrix& matrix) {}
    virtual ClipMatrix ConcatenatedMatrix() const { return {}; }
    // What the clip draws in its own space; `withStrokes` false leaves out line widths.
    virtual ClipRect Bounds(bool withStrokes) const { return {}; }
    virtual ClipColor ColorTransform() const { return {}; }
    virtual void SetColorTransform(const ClipColor& color) {}
    // Depths as scripts see them. InstanceAtDepth: null when the depth is empty.
    virtual DisplayHandle* InstanceAtDepth(int depth) { return nullptr; }
    virtual bool DepthTaken(int depth) const { return false; }
    virtual int NextHighestDepth() const { return 0; }
    // A mask given by script; null removes it.
    virtual void SetScriptMask(DisplayHandle* mask) {}
    // The version of the movie the clip comes from.
    virtual int SwfVersion() const { return 0; }
    virtual bool LockRoot() const { return false; }
    virtual void SetLockRoot(bool lock) {}
    // The object's own _focusrect (version 6 on): unset until a script gives one.
    virtual std::optional<bool> OwnFocusRect() const { return std::nullopt; }
    virtual void SetOwnFocusRect(std::optional<bool> show) {}

private:
    std::shared_ptr<ClipAnchor> anchor_;
};

// A sound target's settings as scripts set them (the Sound object): percentages of
// each input channel sent to each speaker, and the volume.
struct SoundSettings {
    double leftToLeft = 100, leftToRight = 0, rightToRight = 100, rightToLeft = 0;
    double volume = 100;
};

// Stage.align: the edges the stage keeps to when the window is not its size.
enum StageAlign : int { kAlignLeft = 1, kAlignTop = 2, kAlignRight = 4, kAlignBottom = 8 };
// The size of a text in a format (TextFormat.getTextExtent), pixels: the text's own,
// and that of a field that would show it (with its gutters).
struct TextExtent {
    double ascent = 0, descent = 0, width = 0, height = 0;
    double fieldWidth = 0, fieldHeight = 0;
};

// What the machine needs from the engine around it.
class VmHost {
public:
    virtual ~VmHost() = default;
    virtual DisplayHandle* Level(int number) = 0;  // nullptr when no movie is on that level
    virtual void Trace(const std::string& line) = 0;
    // getURL: "FSCommand:..." urls raise the host's FSCommand event; nothing else is opened.
    virtual void GetUrl(const std::string& url, const std::string& target) = 0;
    // loadMovie: the movie at `url` replaces the clip (an empty url unloads it), or,
    // with a null clip, plays on level `level` (loadMovieNum, unloadMovieNum).
    virtual void LoadMovie(const std::string& url, DisplayHandle* clip, int level) {}
    // The bytes of a local file a script loads as data (XML.load, LoadVars.load,
    // loadVariables); nothing when the address is refused, the file is missing or it
    // holds more than maxBytes.
    virtual std::optional<std::string> ReadFile(const std::string& url, std::size_t maxBytes) {
        return std::nullopt;
    }
    // Variables were loaded into the clip: its data event follows.
    virtual void ClipDataLoaded(DisplayHandle& clip) {}
    // MovieClipLoader.loadClip: LoadMovie whose progress the engine reports back through
    // Vm::ReportLoad under `request`; false when nothing will be loaded.
    virtual bool LoadClip(const std::string& url, DisplayHandle* clip, int level, int request) {
        return false;
    }
    // MovieClipLoader.unloadClip: the pending loads into the clip or level are dropped
    // and it is unloaded.
    virtual bool UnloadClip(DisplayHandle* clip, int level) { return false; }
    virtual uint32_t TimerMs() = 0;
    virtual double MouseX() const { return 0; }  // stage pixels
    virtual double MouseY() const { return 0; }
    virtual bool IsKeyDown(int keyCode) const { return false; }
    virtual int LastKeyCode() const { return 0; }
    virtual int LastKeyAscii() const { return 0; }
    // Caps Lock and Num Lock: whether the key's state is on.
    virtual bool IsKeyToggled(int keyCode) const { return false; }
    // Mouse.hide and Mouse.show: the pointer is drawn over the movie or not.
    virtual void SetPointerVisible(bool visible) {}
    // The Stage object. Sizes are pixels; the scale mode is one of "showAll",
    // "noBorder", "exactFit", "noScale"; align is a set of StageAlign bits.
    virtual double StageWidth() const { return 0; }
    virtual double StageHeight() const { return 0; }
    virtual std::string StageScaleMode() const { return "showAll"; }
    virtual void SetStageScaleMode(const std::string& mode) {}
    virtual int StageAlignment() const { return 0; }
    virtual void SetStageAlignment(int align) {}
    // Keyboard focus (Selection): the clip that has it, or null; SetFocus(null) clears
    // it. False when the object cannot take the focus.
    virtual DisplayHandle* Focus() { return nullptr; }
    virtual bool SetFocus(DisplayHandle* target) { return false; }
    // The clip takes the focus without asking for it (it acts as a button).
    virtual bool ActsAsButton(DisplayHandle& clip) { return false; }
    virtual void StopAllSounds() {}
    // The Sound object. A null target is the global sound; sound ids are those of
    // DefineSound, found by their exported names.
    virtual int ExportedSoundId(const std::string& name) { return -1; }
    virtual uint64_t StartSound(int soundId, DisplayHandle* target, double offsetSeconds, int loops) {
        return 0;
    }
    virtual void StopSounds(DisplayHandle* target, int soundId) {}  // soundId -1: every sound of the target
    virtual SoundSettings GetSoundSettings(DisplayHandle* target) { return {}; }
    virtual void SetSoundSettings(DisplayHandle* target, const SoundSettings& settings) {}
    virtual double SoundDurationMs(int soundId) { return 0; }
    virtual double SoundPositionMs(uint64_t channel) { return 0; }
    enum class SoundState { Gone, Playing, Completed };
    // Completed is answered once, for a sound that played to its end (not stopped).
    virtual SoundState TakeSoundState(uint64_t channel) { return SoundState::Gone; }
    // A sound file a script loads (Sound.loadSound), read and decoded when asked: the
    // loaded sound's id for StartSound (-1 when the file could not be read or holds no
    // sound), the file's size, and its ID3 frames (id, text) in file order.
    struct SoundFile {
        int soundId = -1;
        double bytes = 0;
        bool hasId3 = false;
        std::vector<std::pair<std::string, std::string>> id3;
    };
    virtual SoundFile LoadSoundFile(const std::string& url) { return {}; }
    // Settings of one playing sound of its own, on top of its target's.
    virtual void SetSoundChannelSettings(uint64_t channel, const SoundSettings& settings) {}
    virtual void ToggleQuality() {}
    // wrapWidth: the width lines wrap at; NaN for no wrapping.
    virtual TextExtent MeasureText(const TextFormat& format, const std::string& text, double wrapWidth) {
        return {};
    }
    // BitmapData.draw: renders the clip into the pixels, through `matrix` (a, b, c, d,
    // tx, ty in pixels) and the colour transform (multipliers then offsets), blending
    // over what is there.
    virtual void DrawClip(DisplayHandle& clip, BitmapPixels& target, const double matrix[6],
                          const double colorTransform[8], bool smoothing) {}
    // BitmapData.loadBitmap: the pixels of the bitmap exported under `name`; false when
    // there is none.
    virtual bool ExportedBitmap(const std::string& name, BitmapPixels& out) { return false; }
};

}  // namespace flash::avm1
