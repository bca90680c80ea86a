#pragma once
// Draws what the display list holds with cairo: shapes, bitmaps, static text and
// buttons, under their matrices and colour transforms, with clip-depth masks.
#include <cairo.h>

#include <map>
#include <optional>
#include <vector>

#include "flash/characters/shape.h"
#include "flash/display/display_object.h"
#include "flash/render/bitmap_cache.h"
#include "flash/render/frame_changes.h"
#include "flash/swf/records.h"

namespace flash {

class PixelsObject;

class MovieDefinition;
class MovieClip;
class TextDefinition;
class TextFieldObject;
class FontDefinition;

class Renderer {
public:
    explicit Renderer(const MovieDefinition& movie) : movie_(movie) {}

    // The surface a frame is drawn on and what lies beneath the movie.
    struct Surface {
        const void* pixels;
        int width, height, stride;
        swf::Rgba background;
        bool antialias;
        bool operator==(const Surface&) const = default;
    };
    // Notes what `roots` show this frame and returns the pixels that must be drawn
    // again: those that changed since the last frame when `kept` (the surface still
    // holds that frame, and it is the same surface), else all of them. The caller
    // destroys the region.
    cairo_region_t* Changes(const std::vector<const MovieClip*>& roots, const swf::Matrix& stageToDevice,
                            const Surface& surface, bool kept);

    // Draws `root` with stageToDevice mapping stage twips to the surface's pixels.
    // antialias off is the low quality.
    void Draw(cairo_t* cr, const MovieClip& root, const swf::Matrix& stageToDevice, bool antialias);
    // Draws what `object` shows in its own space (its own matrix and colour transform
    // left out), with objectToDevice mapping its twips to the surface's pixels.
    void DrawContent(cairo_t* cr, const DisplayObject& object, const swf::Matrix& objectToDevice,
                     const swf::ColorTransform& cx, bool antialias);

private:
    using ObjectList = std::map<int, std::shared_ptr<DisplayObject>>;
    void DrawList(const ObjectList& objects, const swf::Matrix& toDevice, const swf::ColorTransform& cx,
                  int nesting, bool maskMode);
    void DrawObject(const DisplayObject& object, const swf::Matrix& parentToDevice,
                    const swf::ColorTransform& parentCx, int nesting, bool maskMode);
    // Draws a placed object with its filters and blend mode.
    void DrawPlaced(const DisplayObject& object, const swf::Matrix& parentToDevice,
                    const swf::ColorTransform& parentCx, int nesting);
    // Draws a placed object only where the mask a script gave it covers.
    void DrawMasked(const DisplayObject& object, const DisplayObject& mask, const swf::Matrix& parentToDevice,
                    const swf::ColorTransform& parentCx, int nesting);
    // Draws the object on a surface of its own and combines that with what is beneath
    // by the object's blend mode.
    void DrawBlended(const DisplayObject& object, const swf::Matrix& parentToDevice,
                     const swf::ColorTransform& parentCx, int nesting);
    // Draws the object on a surface of its own, runs its filters over that and
    // combines the result with what is beneath by the object's blend mode.
    void DrawFiltered(const DisplayObject& object, const swf::Matrix& parentToDevice,
                      const swf::ColorTransform& parentCx, int nesting);
    // Paints a surface drawn in device space onto the target by a blend mode.
    void Composite(cairo_pattern_t* layer, swf::BlendMode mode);
    void DrawGeometry(const ShapeGeometry& geometry, const swf::Matrix& toDevice,
                      const swf::ColorTransform& cx, bool maskMode, const swf::Rgba* glyphColour);
    void DrawText(const TextDefinition& text, const swf::Matrix& toDevice, const swf::ColorTransform& cx,
                  bool maskMode);
    void DrawTextField(const TextFieldObject& field, const swf::Matrix& toDevice,
                       const swf::ColorTransform& cx, bool maskMode);
    // A text field's background and border.
    void DrawFieldFrame(const TextFieldObject& field, const swf::Matrix& toDevice,
                        const swf::ColorTransform& cx);
    // Draws one line with the font's glyphs from (x, baseline); returns its width.
    double DrawGlyphLine(const FontDefinition& font, const std::string& utf8, double x, double baseline,
                         double height, swf::Rgba colour, const swf::Matrix& toDevice,
                         const swf::ColorTransform& cx, bool maskMode, bool draw);
    // A source pattern for a fill; nullptr to skip the fill.
    cairo_pattern_t* FillPattern(const FillStyle& fill, const swf::ColorTransform& cx, bool maskMode);
    void DrawPixels(const PixelsObject& object, const swf::Matrix& toDevice, const swf::ColorTransform& cx,
                    bool maskMode);
    cairo_pattern_t* PixelsPattern(const avm1::BitmapPixels& pixels, const FillStyle& fill,
                                   const swf::ColorTransform& cx);
    bool SetMatrix(const swf::Matrix& m);
    // True when the shape lies wholly outside the pixels being drawn.
    bool Outside(const ShapeGeometry& geometry, const swf::Matrix& toDevice) const;

    const MovieDefinition& movie_;
    BitmapCache bitmaps_;
    FrameChanges changes_;
    std::optional<Surface> lastSurface_;
    cairo_t* cr_ = nullptr;
    bool antialias_ = true;
    swf::Matrix stageToDevice_;
    double stageScale_ = 1;  // device pixels per stage pixel
    // While culling, shapes whose device box misses cull_ (the clip of the surface)
    // are left out.
    bool culling_ = false;
    DeviceBox cull_;
    int layers_ = 0;  // surfaces of blended objects being drawn: alpha and erase act on them
};

}  // namespace flash
