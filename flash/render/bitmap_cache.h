#pragma once
// cairo surfaces over the movie's bitmaps, made once per bitmap, plus colour-
// transformed copies for the frame being drawn.
#include <cairo.h>

#include <array>
#include <map>
#include <tuple>
#include <utility>

#include "flash/characters/bitmap.h"
#include "flash/swf/records.h"

namespace flash {

class BitmapCache {
public:
    BitmapCache() = default;
    ~BitmapCache();
    BitmapCache(const BitmapCache&) = delete;
    BitmapCache& operator=(const BitmapCache&) = delete;

    // Borrowed surface; nullptr when cairo cannot make one.
    cairo_surface_t* Surface(const BitmapDefinition& bitmap, const swf::ColorTransform& transform);
    // Drops the colour-transformed copies (once per frame).
    void EndFrame();
    void Clear();

private:
    struct TransformKey {
        const BitmapDefinition* bitmap;
        std::array<double, 8> transform;
        bool operator<(const TransformKey& o) const {
            return std::tie(bitmap, transform) < std::tie(o.bitmap, o.transform);
        }
    };
    std::map<const BitmapDefinition*, cairo_surface_t*> plain_;
    std::map<TransformKey, cairo_surface_t*> transformed_;
    std::size_t transformedBytes_ = 0;
};

}  // namespace flash
