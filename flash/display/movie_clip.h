#pragma once
// A movie clip: a timeline (the movie's or a sprite's) playing on its own display
// list. Scripts see it through avm1::DisplayHandle.
#include <map>
#include <memory>
#include <vector>

#include "flash/avm1/display_handle.h"
#include "flash/characters/timeline.h"
#include "flash/display/display_object.h"
#include "flash/display/drawing.h"

namespace flash {

class ButtonObject;

// One frame with nothing in it: the timeline of empty clips and unloaded ones.
const Timeline& EmptyTimeline();

class MovieClip : public DisplayObject, public avm1::DisplayHandle {
public:
    using Children = std::map<int, std::shared_ptr<DisplayObject>>;

    // `character` is the sprite (nullptr for the movie's root timeline).
    MovieClip(DisplayContext& context, const Character* character, const Timeline& timeline);
    ~MovieClip() override;

    const Children& DisplayList() const { return children_; }
    int FrameIndex() const { return currentFrame_; }  // 0-based
    bool IsPlaying() const { return playing_; }
    const Timeline& GetTimeline() const { return timeline_; }
    // The root stops at its last frame instead of starting over.
    void SetStopAtEnd(bool stop) { stopAtEnd_ = stop; }

    std::vector<swf::ClipActionRecord> clipActions;
    int levelNumber = 0;  // for a level's root clip (no parent): _levelN
    // The button whose state shows this clip: its path runs through the button, and from
    // version 6 the button is its _parent. The button clears it when it drops the clip.
    ButtonObject* holdingButton = nullptr;

    // Builds the first frame and queues its scripts; called once after placing.
    void EnterFirstFrame();
    // One tick: enterFrame event, the next frame when playing, then the children.
    void RunFrame();
    // Moves to a frame (0-based), rebuilding the display list as the timeline says
    // and queueing the scripts of the frame reached.
    void GotoIndex(int frame);

    // Display objects below the point (stage twips), topmost first.
    swf::Rect LocalBounds() const override;
    swf::Rect EdgeBounds() const override;
    bool HitTestLocal(double x, double y) const override;
    void OnRemoved() override;

    // Child management for scripts and buttons.
    DisplayObject* ChildAt(int depth) const;
    // Inserts at a free depth; false when the depth is taken.
    bool AddChild(std::shared_ptr<DisplayObject> child, int depth);
    // Removes the object at a depth. With runUnload, a clip with unload handlers in it
    // moves to a depth below the timeline's (the old depth d becomes -1 - d) and leaves
    // once the handlers have run; without, it goes at once.
    void RemoveChild(int depth, bool runUnload = true);
    // Unloads the clip and its children, queueing their unload handlers (children
    // first). Children up to the first one with handlers go at once; the rest stay
    // until the clip leaves. False when nothing in it has unload handlers.
    bool Unload();
    // Unloaded and waiting for its unload handlers to run before it leaves.
    bool Unloading() const { return unloading_; }

    // --- avm1::DisplayHandle ---
    std::string Name() const override { return name; }
    void SetName(const std::string& newName) override { name = newName; }
    std::string DotPath() const override;
    std::string TargetPath() const override;
    avm1::DisplayHandle* Parent() override;
    avm1::DisplayHandle* ChildByName(const std::string& childName, bool caseSensitive) override;
    bool IsMovieClip() const override { return true; }
    std::string Url() const override { return MovieUrl(); }
    avm1::Object* ScriptObject() const override { return scriptObject_; }
    void SetScriptObject(avm1::Object* object) override { scriptObject_ = object; }
    double GetProperty(avm1::PropertyIndex index) const override;
    void SetProperty(avm1::PropertyIndex index, double value) override;
    int CurrentFrame() const override { return currentFrame_ + 1; }
    int TotalFrames() const override { return timeline_.declaresNoFrames ? 0 : timeline_.FrameCount(); }
    double BytesTotal() const override;
    void GotoFrame(int frame, bool play) override;
    bool GotoLabel(const std::string& label, bool play) override;
    void Play() override { playing_ = true; }
    void Stop() override { playing_ = false; }
    void NextFrame() override;
    void PrevFrame() override;
    void CallFrame(int frame) override;
    void CallFrameLabel(const std::string& label) override;
    bool DuplicateMovieClip(const std::string& newName, int depth) override;
    bool RemoveMovieClip() override;
    bool AttachMovie(const std::string& exportName, const std::string& newName, int depth) override;
    bool CreateEmptyMovieClip(const std::string& newName, int depth) override;
    bool CreateTextField(const std::string& newName, int depth, double x, double y, double width,
                         double height) override;
    int GetDepth() const override { return depth - kScriptDepthOffset; }
    void SwapDepths(int newDepth) override;
    bool HitTestPoint(double stageX, double stageY, bool shapeFlag) const override;
    bool HitTestObject(const avm1::DisplayHandle& other) const override;
    void StartDrag(bool lockCenter) override;
    void StopDrag() override;
    avm1::ClipMatrix Matrix() const override;
    void SetMatrix(const avm1::ClipMatrix& m) override;
    avm1::ClipMatrix ConcatenatedMatrix() const override;
    avm1::ClipRect Bounds(bool withStrokes) const override;
    avm1::ClipColor ColorTransform() const override;
    void SetColorTransform(const avm1::ClipColor& color) override;
    avm1::DisplayHandle* InstanceAtDepth(int scriptDepth) override;
    bool DepthTaken(int scriptDepth) const override;
    int NextHighestDepth() const override;
    void SetScriptMask(avm1::DisplayHandle* mask) override;
    int SwfVersion() const override;
    bool LockRoot() const override { return lockRoot_; }
    void SetLockRoot(bool lock) override { lockRoot_ = lock; }
    std::optional<bool> OwnFocusRect() const override { return focusRect_; }
    void SetOwnFocusRect(std::optional<bool> show) override { focusRect_ = show; }
    // The drawing API (movie_clip_drawing.cpp); the drawing lies beneath the children.
    void DrawMoveTo(double x, double y) override;
    void DrawLineTo(double x, double y) override;
    void DrawCurveTo(double cx, double cy, double x, double y) override;
    void DrawBeginFill(const avm1::DrawingFill* fill) override;
    void DrawEndFill() override;
    void DrawLineStyle(const avm1::DrawingLine* line) override;
    void DrawLineFill(const avm1::DrawingFill& fill) override;
    void DrawClear() override;
    // Null until a script draws.
    const Drawing* GetDrawing() const { return drawing_.get(); }
    std::vector<avm1::ScriptFilter> Filters() const override;
    void SetFilters(const std::vector<avm1::ScriptFilter>& filters) override;
    int BlendMode() const override { return int(blendMode); }
    void SetBlendMode(int mode) override;
    bool CacheAsBitmap() const override { return cacheAsBitmap; }
    void SetCacheAsBitmap(bool on) override { cacheAsBitmap = on; }
    std::optional<uint32_t> OpaqueBackground() const override;
    void SetOpaqueBackground(std::optional<uint32_t> rgb) override;
    std::optional<avm1::ScriptRect> ScrollRect() const override;
    void SetScrollRect(std::optional<avm1::ScriptRect> rect) override;
    bool AttachBitmap(std::shared_ptr<avm1::BitmapPixels> pixels, int depth, bool smoothing) override;

private:
    struct Placement;
    using Placements = std::map<int, Placement>;

    Placements Snapshot() const;
    // `opIndex`: the op's place in the frame being entered, -1 for an earlier frame.
    void ApplyOp(Placements& placements, const FrameOp& op, int frame, int opIndex) const;
    bool SwapsCharacter(uint16_t from, uint16_t to) const;
    // Brings the display list to `wanted` and queues the scripts of `frame`, the frame
    // entered, in file order with the events of the clips its tags place.
    void Reconcile(const Placements& wanted, int frame);
    void QueueInitScripts(int from, int to);
    // Whether the movie's tags have defined a character by the time this timeline places
    // it: the root timeline defines characters as it first reaches their frames.
    bool DefinedYet(uint16_t id, int placedFrame, int placedOp) const;
    std::shared_ptr<MovieClip> NewScriptClip(const Character* character, const Timeline& timeline,
                                             const std::string& newName, int scriptDepth);
    // Scale (percent) and rotation (degrees) as scripts see them. Scripts' values are
    // kept apart from the matrix, so that setting one does not lose the others to
    // rounding, for as long as the matrix is the one they made.
    struct ScriptTransform {
        double xScale = 100, yScale = 100, rotation = 0;
    };
    ScriptTransform CurrentTransform() const;
    void ApplyTransform(const ScriptTransform& t);

    ScriptTransform scriptTransform_;
    swf::Matrix scriptTransformMatrix_;  // the matrix scriptTransform_ describes
    bool hasScriptTransform_ = false;
    bool lockRoot_ = false;
    std::optional<bool> focusRect_;
    bool unloading_ = false;

    const Timeline& timeline_;
    Children children_;
    int currentFrame_ = 0;
    int reachedFrame_ = 0;  // the furthest frame entered
    bool playing_ = true;
    bool stopAtEnd_ = false;
    bool firstFrameDone_ = false;
    uint64_t createdTick_ = 0;
    uint64_t serial_ = 0;  // order of making: later clips run their frames first
    avm1::Object* scriptObject_ = nullptr;
    std::unique_ptr<Drawing> drawing_;
};

}  // namespace flash
