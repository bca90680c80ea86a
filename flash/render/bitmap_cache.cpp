/*
 * Keeps a cairo surface over each bitmap's own pixels and a colour-transformed copy for each
 * bitmap and transform pair used. Plain surfaces live until Clear; copies live only until
 * EndFrame, so pointers to them must not be kept across frames. The copies share a byte budget,
 * and once it is spent, tinted draws fall back to the untinted surface.
 */
#include "flash/render/bitmap_cache.h"

#include <algorithm>
#include <cmath>

#include "flash/limits.h"

namespace flash {

// Clear destroys every surface, plain ones included, so any pointer Surface returned is invalid
// afterwards.
BitmapCache::~BitmapCache() { Clear(); }

void BitmapCache::EndFrame() {
    // Every copy returned since the last EndFrame is destroyed here, and the budget starts again
    // from zero.
    for (auto& [key, s] : transformed_) cairo_surface_destroy(s);
    transformed_.clear();
    transformedBytes_ = 0;
}

void BitmapCache::Clear() {
    EndFrame();
    for (auto& [bitmap, s] : plain_) cairo_surface_destroy(s);
    plain_.clear();
}

cairo_surface_t* BitmapCache::Surface(const BitmapDefinition& bitmap, const swf::ColorTransform& t) {
    auto it = plain_.find(&bitmap);
    cairo_surface_t* plain = nullptr;
    if (it != plain_.end()) {
        plain = it->second;
    } else {
        // cairo only reads from the pixels; the definition outlives the cache.
        auto* data = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(bitmap.Pixels().data()));
        plain = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, bitmap.Width(),
                                                    bitmap.Height(), bitmap.Width() * 4);
        if (cairo_surface_status(plain) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(plain);
            return nullptr;
        }
        plain_[&bitmap] = plain;
    }
    // The identity transform needs no copy and never counts against the budget.
    if (t.IsIdentity()) return plain;
    // The key holds all eight multipliers and offsets, so any two transforms that differ in one
    // value get separate copies.
    TransformKey key{&bitmap, {t.rm, t.gm, t.bm, t.am, t.ra, t.ga, t.ba, t.aa}};
    if (auto found = transformed_.find(key); found != transformed_.end()) return found->second;
    // Four bytes per pixel, the size of the ARGB32 copy.
    std::size_t bytes = bitmap.Pixels().size() * 4;
    if (transformedBytes_ + bytes > limits::kMaxTransformedBitmapBytes)
        return plain;  // over budget: untinted
    transformedBytes_ += bytes;

    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.Width(), bitmap.Height());
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return plain;
    }
    cairo_surface_flush(copy);
    unsigned char* out = cairo_image_surface_get_data(copy);
    int stride = cairo_image_surface_get_stride(copy);
    const uint32_t* in = bitmap.Pixels().data();
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(out + std::size_t(y) * stride);
        for (int x = 0; x < bitmap.Width(); ++x) {
            uint32_t px = in[std::size_t(y) * bitmap.Width() + x];
            // Pixels are premultiplied: with alpha 128, a stored red of 64 becomes 64 × 255 / 128
            // ≈ 127 before the transform is applied; fully transparent pixels keep black.
            double a = px >> 24;
            swf::Rgba c{0, 0, 0, uint8_t(a)};
            if (a > 0) {
                c.r = uint8_t(std::min(255.0, ((px >> 16) & 0xFF) * 255.0 / a));
                c.g = uint8_t(std::min(255.0, ((px >> 8) & 0xFF) * 255.0 / a));
                c.b = uint8_t(std::min(255.0, (px & 0xFF) * 255.0 / a));
            }
            swf::Rgba o = t.Apply(c);
            unsigned oa = o.a;
            // The transformed colour is premultiplied again by its new alpha to match cairo's
            // ARGB32 layout.
            row[x] = (oa << 24) | ((o.r * oa / 255) << 16) | ((o.g * oa / 255) << 8) | (o.b * oa / 255);
        }
    }
    // cairo is told that the pixels were written directly, after the earlier flush.
    cairo_surface_mark_dirty(copy);
    transformed_[key] = copy;
    return copy;
}

}  // namespace flash
