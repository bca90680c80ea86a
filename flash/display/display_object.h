#pragma once
// A thing on the display list: a character placed at a depth of a clip, with its
// matrix, colour transform, ratio, name and clip depth.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "flash/characters/character.h"
#include "flash/swf/place_object.h"
#include "flash/swf/records.h"

namespace flash {

class DisplayContext;
class MovieClip;
class MovieDefinition;

enum class DisplayType { Graphic, TextField, Button, MovieClip };

// Depths from script (duplicateMovieClip, attachMovie, ...) are stored above the
// timeline's range; scripts see depth - kScriptDepthOffset.
inline constexpr int kScriptDepthOffset = 16384;

// The stored depth of a script depth. Script depths span the whole int range, so the
// few at the very top share the highest stored depth instead of overflowing.
constexpr int StoredDepth(int scriptDepth) {
    return scriptDepth > std::numeric_limits<int>::max() - kScriptDepthOffset
               ? std::numeric_limits<int>::max()
               : scriptDepth + kScriptDepthOffset;
}

// removeMovieClip takes away only what sits at script depths 0 to 1048575.
constexpr bool RemovableDepth(int storedDepth) {
    return storedDepth >= kScriptDepthOffset && storedDepth - kScriptDepthOffset < (1 << 20);
}

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject(DisplayType type, DisplayContext& context, const Character* character);
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    DisplayType Type() const { return type_; }
    const Character* CharacterDef() const { return character_; }
    DisplayContext& Context() const { return context_; }
    // The movie whose dictionary the object's character and its parts come from (an
    // imported library's for imported characters); the context's movie until set.
    const MovieDefinition& Movie() const;
    void SetMovie(const MovieDefinition* movie) { movie_ = movie; }
    // The address of the movie file the object comes from: its movie's, else (for a
    // character of an imported library) the nearest clip's above it with one.
    std::string MovieUrl() const;

    MovieClip* ParentClip() const { return parent_; }
    void SetParentClip(MovieClip* parent) { parent_ = parent; }
    // How many clips up to the root (the root is 0).
    int Nesting() const;

    int depth = 0;
    swf::Matrix matrix;
    swf::ColorTransform colorTransform;
    int ratio = 0;
    std::string name;
    int clipDepth = 0;  // > 0: this object masks depths up to clipDepth
    bool visible = true;
    swf::BlendMode blendMode = swf::BlendMode::Normal;
    std::vector<swf::Filter> filters;
    // Set: the object's bounds are filled with this colour (opaque) beneath it.
    std::optional<swf::Rgba> opaqueBackground;
    bool cacheAsBitmap = false;
    // Set by script: only this rectangle (own space, twips) shows, moved to the origin.
    std::optional<swf::Rect> scrollRect;
    // Placement bookkeeping for rebuilding the list on goto.
    int placedFrame = -1;            // timeline frame that placed it; -1 when placed by script
    bool madeByScript = false;       // attachMovie, createEmptyMovieClip, duplicateMovieClip
    bool scriptTransformed = false;  // a script moved it: the timeline no longer does
    bool removed = false;

    // The matrix from this object's space to the stage (twips).
    swf::Matrix StageMatrix() const;
    // The pointer in this object's space, pixels (_xmouse, _ymouse); 0 when the object
    // is squashed flat.
    double PointerX() const { return LocalPointer(true); }
    double PointerY() const { return LocalPointer(false); }
    // Bounds in the object's own space (twips); empty when it draws nothing.
    virtual swf::Rect LocalBounds() const = 0;
    // The same without the width of lines: the outlines alone.
    virtual swf::Rect EdgeBounds() const { return LocalBounds(); }
    // The point (own space, twips) touches what the object draws.
    virtual bool HitTestLocal(double x, double y) const = 0;
    // Called when the object leaves the display list (recursively for containers).
    virtual void OnRemoved();

    // A mask given by script: only where `mask` draws (wherever it sits on the display
    // list) does this object show, and the mask itself is not drawn. Null removes it.
    // An object masks one object at a time: the one that took it last.
    void SetMask(const std::shared_ptr<DisplayObject>& mask);
    // The object masking this one, or null (also once it left the display list).
    std::shared_ptr<DisplayObject> Mask() const;
    // This object serves as another's mask.
    bool IsMask() const;

private:
    double LocalPointer(bool horizontal) const;

    DisplayType type_;
    DisplayContext& context_;
    const Character* character_;
    const MovieDefinition* movie_ = nullptr;
    MovieClip* parent_ = nullptr;
    std::weak_ptr<DisplayObject> mask_;    // what masks this object
    std::weak_ptr<DisplayObject> masked_;  // what this object masks
};

// Shapes and static text: drawn from their character, no state of their own.
class GraphicObject : public DisplayObject {
public:
    GraphicObject(DisplayContext& context, const Character* character)
        : DisplayObject(DisplayType::Graphic, context, character) {}
    swf::Rect LocalBounds() const override;
    swf::Rect EdgeBounds() const override;
    bool HitTestLocal(double x, double y) const override;
};

}  // namespace flash
