#pragma once
// The player version this engine answers for: the newest file format it plays
// (SWF 8: its shapes, morphs and file attributes) as a four-part version. Where the
// program asks which Flash Player is installed, this is the answer.

namespace flash {

struct CompatibilityVersion {
    unsigned major, minor, build, revision;
};

inline constexpr CompatibilityVersion kCompatibilityVersion{8, 0, 0, 0};

}  // namespace flash
