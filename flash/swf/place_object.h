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
    std::vector<ClipActionRecord> clipActions;
};

// version: 1, 2 or 3 for the three tags; swfVersion decides the clip event width.
std::optional<PlaceObjectRecord> ReadPlaceObject(std::span<const uint8_t> body, int version, int swfVersion);
// Steps over a FILTERLIST (filters are not drawn).
void SkipFilterList(SwfReader& in);
// The depth a RemoveObject (version 1) or RemoveObject2 removes.
std::optional<int> ReadRemoveObject(std::span<const uint8_t> body, int version);

}  // namespace flash::swf
