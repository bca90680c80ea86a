#pragma once
// PlaceObject, PlaceObject2, PlaceObject3 and their clip actions; RemoveObject 1/2.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "flash/swf/records.h"

namespace flash::swf {

// Clip event bits as the 32-bit form of CLIPEVENTFLAGS stores them (the 16-bit form
// of SWF 5 is the low half).
enum ClipEvent : uint32_t {
    kClipLoad = 1u << 0,
    kClipEnterFrame = 1u << 1,
    kClipUnload = 1u << 2,
    kClipMouseMove = 1u << 3,
    kClipMouseDown = 1u << 4,
    kClipMouseUp = 1u << 5,
    kClipKeyDown = 1u << 6,
    kClipKeyUp = 1u << 7,
    kClipData = 1u << 8,
    kClipInitialize = 1u << 9,
    kClipPress = 1u << 10,
    kClipRelease = 1u << 11,
    kClipReleaseOutside = 1u << 12,
    kClipRollOver = 1u << 13,
    kClipRollOut = 1u << 14,
    kClipDragOver = 1u << 15,
    kClipDragOut = 1u << 16,
    kClipKeyPress = 1u << 17,
    kClipConstruct = 1u << 18,
};

struct ClipActionRecord {
    uint32_t events = 0;
    uint8_t keyCode = 0;  // with kClipKeyPress
    std::span<const uint8_t> code;
};

// How an object's pixels combine with what is beneath it (the stored byte; 0 and 1
// are both normal, unknown values draw as normal).
enum class BlendMode : uint8_t {
    Normal = 1,
    Layer = 2,
    Multiply = 3,
    Screen = 4,
    Lighten = 5,
    Darken = 6,
    Difference = 7,
    Add = 8,
    Subtract = 9,
    Invert = 10,
    Alpha = 11,
    Erase = 12,
    Overlay = 13,
    HardLight = 14,
};

enum class FilterKind : uint8_t {
    DropShadow = 0,
    Blur = 1,
    Glow = 2,
    Bevel = 3,
    GradientGlow = 4,
    Convolution = 5,
    ColorMatrix = 6,
    GradientBevel = 7,
};

// One entry of a FILTERLIST; the fields a kind does not use keep their defaults.
struct Filter {
    FilterKind kind = FilterKind::Blur;
    Rgba color;                   // shadow, glow or bevel shadow colour
    Rgba highlight;               // bevel highlight
    double blurX = 0, blurY = 0;  // pixels
    double angle = 0;             // radians
    double distance = 0;          // pixels
    double strength = 1;
    bool inner = false, knockout = false, compositeSource = true, onTop = false;
    int passes = 1;
    std::vector<Rgba> gradientColors;  // gradient glow and bevel
    std::vector<uint8_t> gradientRatios;
    int matrixX = 0, matrixY = 0;  // convolution
    float divisor = 1, bias = 0;
    std::vector<float> matrix;  // convolution (matrixX * matrixY) or colour matrix (20)
    Rgba defaultColor;
    bool clamp = true, preserveAlpha = false;
};

struct PlaceObjectRecord {
    int depth = 0;
    bool move = false;  // modifies the object already at the depth
    std::optional<uint16_t> characterId;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<int> ratio;
    std::optional<std::string> name;
    std::optional<int> clipDepth;
    std::optional<bool> visible;
    std::optional<BlendMode> blendMode;
    std::optional<std::vector<Filter>> filters;
    std::optional<bool> cacheAsBitmap;
    std::optional<Rgba> opaqueBackground;
    std::vector<ClipActionRecord> clipActions;
};

// version: 1, 2 or 3 for the three tags; swfVersion decides the clip event width.
std::optional<PlaceObjectRecord> ReadPlaceObject(std::span<const uint8_t> body, int version, int swfVersion);
// A FILTERLIST; on damage the reader fails and what was read stays.
std::vector<Filter> ReadFilterList(SwfReader& in);
// The blend mode a stored byte names.
BlendMode ToBlendMode(uint8_t value);
// The depth a RemoveObject (version 1) or RemoveObject2 removes.
std::optional<int> ReadRemoveObject(std::span<const uint8_t> body, int version);

}  // namespace flash::swf
