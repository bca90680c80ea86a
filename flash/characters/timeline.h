#pragma once
// The frames of a timeline (the movie's or a sprite's) as the file lists them:
// display-list changes, frame scripts and init scripts, and frame labels.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flash/swf/place_object.h"

namespace flash {

struct FrameOp {
    enum class Kind { Place, Remove } kind = Kind::Place;
    swf::PlaceObjectRecord place;  // depth only, for Remove
};

struct InitAction {
    uint16_t spriteId = 0;
    std::span<const uint8_t> code;
};

struct Frame {
    std::vector<FrameOp> ops;
    std::vector<std::span<const uint8_t>> actions;  // DoAction, in file order
    // For each DoAction, how many of the frame's display-list changes come before it.
    std::vector<std::size_t> actionOpCounts;
    std::vector<InitAction> initActions;
};

struct FrameLabel {
    std::string name;
    int frame = 0;  // 0-based
};

struct Timeline {
    std::vector<Frame> frames;
    std::vector<FrameLabel> labels;
    // A sprite that declares no frames and shows none still plays one empty frame,
    // but scripts count 0 frames in it.
    bool declaresNoFrames = false;

    int FrameCount() const { return int(frames.size()); }
    // 0-based frame of a label (compared without regard to ASCII case); -1 when absent.
    int FindLabel(const std::string& name) const;
};

}  // namespace flash
