#pragma once
// What changed on the surface since the last frame drawn on it: each frame notes
// every shape, text and bitmap it shows (with its device matrix, colour transform and
// device box); the device boxes of the ones that appeared, went or changed are the
// pixels that must be drawn again. Everything else on the surface stays as it was.
#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "flash/characters/shape.h"
#include "flash/swf/records.h"

namespace flash {

class DisplayObject;
class MovieClip;

// An axis-aligned box of device pixels.
struct DeviceBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Overlaps(const DeviceBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The device box of everything a shape draws under `toDevice` (strokes, their joins
// and antialiasing included); false when the shape draws nothing or the box cannot be
// told (a matrix out of range).
bool GeometryDeviceBox(const ShapeGeometry& geometry, const swf::Matrix& toDevice, double stageScale,
                       DeviceBox& box);

class FrameChanges {
public:
    // Notes what `roots` show this frame. Returns the device pixels (of a width x
    // height surface) that differ from the frame noted before; the whole surface when
    // `lastFrameKept` is false or the frames cannot be compared piece by piece.
    // The caller destroys the region.
    cairo_region_t* Note(const std::vector<const MovieClip*>& roots, const swf::Matrix& stageToDevice,
                         int width, int height, bool lastFrameKept);

private:
    struct Piece {
        const DisplayObject* object;  // who shows it (compared by address only)
        const void* content;          // the character, geometry or field drawn
        swf::Matrix toDevice;
        swf::ColorTransform cx;
        int ratio;
        uint64_t masks;  // the clip-depth masks over it, hashed
        bool maskMode;
        bool changing;  // drawn from state that changes in place (text fields, pixels, drawings)
        bool bounded;   // false: `box` is unknown
        DeviceBox box;
    };
    // false: the frame holds something whose changes cannot be told piecewise.
    bool Collect(const DisplayObject& object, const swf::Matrix& parentToDevice,
                 const swf::ColorTransform& parentCx, int nesting, bool maskMode);
    bool CollectList(const std::map<int, std::shared_ptr<DisplayObject>>& objects,
                     const swf::Matrix& toDevice, const swf::ColorTransform& cx, int nesting, bool maskMode);
    void Add(const DisplayObject& object, const void* content, const swf::Matrix& toDevice,
             const swf::ColorTransform& cx, bool maskMode, bool changing, bool bounded, const DeviceBox& box);
    bool Compare(cairo_region_t* region, int width, int height) const;

    std::vector<Piece> last_, now_;
    uint64_t masks_ = 0;  // the masks over what is being collected, hashed
    double stageScale_ = 1;
    bool haveLast_ = false;
};

}  // namespace flash
