// The parts of a movie clip scripts see as geometry and depths: its matrix taken
// apart into scale and rotation, bounds, colour transform, depths and masks.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "flash/avm1/number_conversion.h"
#include "flash/display/display_context.h"
#include "flash/display/movie_clip.h"
#include "flash/movie_definition.h"

namespace flash {
namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

avm1::ClipMatrix ToClip(const swf::Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }
swf::Matrix FromClip(const avm1::ClipMatrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

// An alpha in percent as the clip keeps it: a multiplier in 1/256 steps, a signed
// 16-bit number.
double AlphaMultiplier(double percent) {
    if (!std::isfinite(percent)) return percent / 100;
    return static_cast<int16_t>(avm1::ToInt32(percent * 256 / 100)) / 256.0;
}

// An angle in degrees brought into -180..180.
double WrapDegrees(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    if (r < -180) r += 360;
    return r;
}

// Width or height in pixels, whole twips, of the bounds under a matrix.
double Extent(const swf::Rect& local, const swf::Matrix& m, bool width) {
    if (local.Empty()) return 0;
    swf::Rect b = m.Apply(local);
    return std::round(width ? b.Width() : b.Height()) / swf::kTwipsPerPixel;
}

}  // namespace

MovieClip::ScriptTransform MovieClip::CurrentTransform() const {
    if (hasScriptTransform_ && scriptTransformMatrix_ == matrix) return scriptTransform_;
    ScriptTransform t;
    t.xScale = std::hypot(matrix.a, matrix.b) * 100;
    t.yScale = std::hypot(matrix.c, matrix.d) * 100;
    t.rotation = std::atan2(matrix.b, matrix.a) * kDegrees;
    return t;
}

// Keeps the skew the matrix has (the angle between its axes).
void MovieClip::ApplyTransform(const ScriptTransform& t) {
    double skew = std::atan2(-matrix.c, matrix.d) - std::atan2(matrix.b, matrix.a);
    if (!std::isfinite(skew)) skew = 0;
    double r = std::isfinite(t.rotation) ? t.rotation / kDegrees : 0;
    double sx = std::isfinite(t.xScale) ? t.xScale / 100 : 0;
    double sy = std::isfinite(t.yScale) ? t.yScale / 100 : 0;
    matrix.a = sx * std::cos(r);
    matrix.b = sx * std::sin(r);
    matrix.c = -sy * std::sin(r + skew);
    matrix.d = sy * std::cos(r + skew);
    scriptTransformed = true;
    scriptTransform_ = t;
    scriptTransformMatrix_ = matrix;
    hasScriptTransform_ = true;
}

double MovieClip::GetProperty(avm1::PropertyIndex index) const {
    using P = avm1::PropertyIndex;
    switch (index) {
    case P::X: return matrix.tx / swf::kTwipsPerPixel;
    case P::Y: return matrix.ty / swf::kTwipsPerPixel;
    case P::XScale: return CurrentTransform().xScale;
    case P::YScale: return CurrentTransform().yScale;
    case P::Rotation: return CurrentTransform().rotation;
    case P::CurrentFrame: return CurrentFrame();
    case P::TotalFrames: return TotalFrames();
    case P::FramesLoaded: return TotalFrames();
    case P::Alpha: return colorTransform.am * 100;
    case P::Visible: return visible ? 1 : 0;
    case P::Width: return Extent(LocalBounds(), matrix, true);
    case P::Height: return Extent(LocalBounds(), matrix, false);
    case P::HighQuality: return Context().QualityLevel() >= 2 ? 1 : 0;
    case P::Quality: return Context().QualityLevel();
    case P::FocusRect: return 1;
    case P::SoundBufTime: return 5;
    case P::XMouse: return PointerX();
    case P::YMouse: return PointerY();
    default: return 0;
    }
}

void MovieClip::SetProperty(avm1::PropertyIndex index, double value) {
    using P = avm1::PropertyIndex;
    ScriptTransform t = CurrentTransform();
    switch (index) {
    case P::X:
    case P::Y:
        if (!std::isfinite(value)) return;
        (index == P::X ? matrix.tx : matrix.ty) = std::trunc(value * swf::kTwipsPerPixel);
        if (hasScriptTransform_) scriptTransformMatrix_ = matrix;
        scriptTransformed = true;
        break;
    case P::XScale:
    case P::YScale:
        if (std::isnan(value)) return;
        (index == P::XScale ? t.xScale : t.yScale) = value;
        ApplyTransform(t);
        break;
    case P::Rotation:
        t.rotation = WrapDegrees(value);
        ApplyTransform(t);
        break;
    case P::Alpha:
        if (std::isnan(value)) return;
        colorTransform.am = AlphaMultiplier(value);
        scriptTransformed = true;
        break;
    case P::Visible: visible = value != 0; break;
    case P::Width:
    case P::Height: {
        if (std::isnan(value)) return;
        bool width = index == P::Width;
        // The scale that gives the size, found from the size at a scale of one.
        ScriptTransform unit = t;
        (width ? unit.xScale : unit.yScale) = 100;
        swf::Matrix saved = matrix;
        ScriptTransform savedT = scriptTransform_;
        bool savedHas = hasScriptTransform_;
        ApplyTransform(unit);
        double extent = Extent(LocalBounds(), matrix, width);
        matrix = saved;
        scriptTransform_ = savedT;
        hasScriptTransform_ = savedHas;
        double scale = extent > 0 ? value / extent * 100 : 0;
        (width ? t.xScale : t.yScale) = scale;
        ApplyTransform(t);
        break;
    }
    default: break;
    }
}

avm1::ClipMatrix MovieClip::Matrix() const { return ToClip(matrix); }

void MovieClip::SetMatrix(const avm1::ClipMatrix& m) {
    matrix = FromClip(m);
    scriptTransformed = true;
}

avm1::ClipMatrix MovieClip::ConcatenatedMatrix() const { return ToClip(StageMatrix()); }

avm1::ClipRect MovieClip::Bounds(bool withStrokes) const {
    swf::Rect b = withStrokes ? LocalBounds() : EdgeBounds();
    if (b.Empty()) return {};
    return {b.xMin, b.yMin, b.xMax, b.yMax, false};
}

avm1::ClipColor MovieClip::ColorTransform() const {
    const swf::ColorTransform& c = colorTransform;
    return {{c.rm, c.gm, c.bm, c.am}, {c.ra, c.ga, c.ba, c.aa}};
}

void MovieClip::SetColorTransform(const avm1::ClipColor& color) {
    colorTransform = {color.mult[0], color.mult[1], color.mult[2], color.mult[3],
                      color.add[0],  color.add[1],  color.add[2],  color.add[3]};
    scriptTransformed = true;
}

// A shape or static text at the depth answers for the clip holding it.
avm1::DisplayHandle* MovieClip::InstanceAtDepth(int scriptDepth) {
    DisplayObject* child = ChildAt(StoredDepth(scriptDepth));
    if (!child) return nullptr;
    if (child->Type() == DisplayType::MovieClip) return static_cast<MovieClip*>(child);
    return this;
}

bool MovieClip::DepthTaken(int scriptDepth) const { return ChildAt(StoredDepth(scriptDepth)) != nullptr; }

// One above the highest depth in use, never below 0.
int MovieClip::NextHighestDepth() const {
    if (children_.empty()) return 0;
    int highest = children_.rbegin()->first - kScriptDepthOffset;
    return std::max(highest + 1, 0);
}

// A clip that masks layers of its timeline stops doing so once a script masks it or
// masks another clip with it; a clip that such a mask already masks keeps that mask
// as it is.
void MovieClip::SetScriptMask(avm1::DisplayHandle* mask) {
    auto* clip = dynamic_cast<MovieClip*>(mask);
    if (clip && clip->clipDepth > 0 && clip->ParentClip() == ParentClip() && depth > clip->depth &&
        depth <= clip->clipDepth)
        return;
    // Any display object masks: a clip, or a text field.
    auto* object = dynamic_cast<DisplayObject*>(mask);
    clipDepth = 0;
    if (object) object->clipDepth = 0;
    DisplayObject::SetMask(object ? object->shared_from_this() : nullptr);
}

int MovieClip::SwfVersion() const { return Movie().Version(); }

}  // namespace flash
