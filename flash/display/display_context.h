#pragma once
// What display objects need from the engine that holds them: the movie's
// definitions, the script queue, object accounting and a few pieces of global state.
#include <cstdint>
#include <span>

namespace flash {

class MovieDefinition;
class MovieClip;
class DisplayObject;

class DisplayContext {
public:
    virtual ~DisplayContext() = default;

    virtual const MovieDefinition& Movie() const = 0;
    // Counts frame ticks; objects created in a tick do not advance in the same tick.
    virtual uint64_t Tick() const = 0;

    // Frame scripts run after the display list of the frame is built.
    virtual void QueueActions(MovieClip& clip, std::span<const uint8_t> code) = 0;
    // Init scripts of a sprite run once per movie, before the frame's scripts.
    virtual void QueueInitActions(MovieClip& clip, uint16_t spriteId, std::span<const uint8_t> code) = 0;
    // A clip event (swf::ClipEvent bit): the clip's own event actions, then its script handler.
    virtual void QueueClipEvent(MovieClip& clip, uint32_t event) = 0;
    // A clip is being unloaded: queues its unload handlers; false when it has none.
    virtual bool QueueUnload(MovieClip& clip) { return false; }
    // A clip kept in its parent's list while unload handlers run leaves it after them.
    virtual void QueueRemoval(MovieClip& clip) {}
    // Runs code at once (ActionCall).
    virtual void RunActionsNow(MovieClip& clip, std::span<const uint8_t> code) = 0;

    // Object accounting: false when the cap on live display objects is reached.
    virtual bool ReserveObject() = 0;
    virtual void ReleaseObject() = 0;
    // The object left the display list (scripts must forget it).
    virtual void ObjectRemoved(DisplayObject& object) = 0;

    // Pointer position on the stage, twips.
    virtual double PointerX() const = 0;
    virtual double PointerY() const = 0;
    virtual int QualityLevel() const = 0;  // 0 low, 1 medium, 2 high
    virtual void StartDrag(MovieClip& clip, bool lockCenter) = 0;
    virtual void StopDrag() = 0;
    // False once scripts of this tick have moved timelines too often.
    virtual bool AllowGoto() = 0;
    // A fresh "instanceN" name for unnamed clips.
    virtual int NextInstanceNumber() = 0;
    // A clip entered a frame (0-based), by playing on or, jumped, by a goto; the frame's
    // sounds start. Frames passed over while a goto rebuilds the display list do not count.
    virtual void FrameEntered(MovieClip& clip, int frame, bool jumped) {}
};

}  // namespace flash
