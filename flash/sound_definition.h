#pragma once
// The sound tags of a movie as the engine keeps them: DefineSound characters (decoded
// the first time they play), the sound records of StartSound, StartSound2 and
// DefineButtonSound, and a timeline's stream (SoundStreamHead and its blocks).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "flash/sound/mixer.h"
#include "flash/sound/pcm_sound.h"
#include "flash/sound/sound_format.h"
#include "flash/swf/swf_reader.h"

namespace flash {

// A SOUNDINFO record: how one start of a sound plays.
struct SoundInfo {
    bool syncStop = false;        // stops the sound instead of starting it
    bool syncNoMultiple = false;  // does not start while the sound already plays
    int64_t inPoint44 = -1;       // 44.1 kHz samples; -1 none
    int64_t outPoint44 = -1;
    int loops = 1;  // times played in all
    std::vector<sound::EnvelopePoint> envelope;
};
// False when the record is cut short.
bool ReadSoundInfo(swf::SwfReader& in, SoundInfo& info);

struct SoundStart {
    uint16_t soundId = 0;
    std::string className;  // StartSound2: the sound by its exported name
    SoundInfo info;
};

class SoundDefinition {
public:
    SoundDefinition(uint16_t id, sound::SoundFormat format, uint32_t sampleCount,
                    std::span<const uint8_t> data)
        : id_(id), format_(format), sampleCount_(sampleCount), data_(data) {}
    // Nothing when the tag is cut short.
    static std::unique_ptr<SoundDefinition> Read(std::span<const uint8_t> body);

    uint16_t Id() const { return id_; }
    const sound::SoundFormat& Format() const { return format_; }
    uint32_t SampleCount() const { return sampleCount_; }
    // The decoded samples; empty for the codecs that are not decoded.
    std::shared_ptr<const sound::PcmSound> Decoded() const;

private:
    uint16_t id_;
    sound::SoundFormat format_;
    uint32_t sampleCount_;
    std::span<const uint8_t> data_;  // points into the movie's bytes
    mutable std::shared_ptr<const sound::PcmSound> decoded_;
};

// The four transitions of a button that may have a sound (DefineButtonSound).
struct ButtonSounds {
    enum Transition { OverUpToIdle = 0, IdleToOverUp = 1, OverUpToOverDown = 2, OverDownToOverUp = 3 };
    std::array<std::optional<SoundStart>, 4> sounds;
    static std::optional<std::pair<uint16_t, ButtonSounds>> Read(std::span<const uint8_t> body);
};

// A timeline's stream sound: the head's format and the blocks of the frames that
// have one, decoded as one sound the first time the stream plays.
class StreamSound {
public:
    // Nothing when the head is cut short.
    static std::unique_ptr<StreamSound> ReadHead(std::span<const uint8_t> body);
    void AddBlock(int frame, std::span<const uint8_t> block);

    const sound::SoundFormat& Format() const { return format_; }
    bool HasBlock(int frame) const;
    // Source frame of the decoded stream where a frame's block starts; -1 without a block.
    double FrameStart(int frame) const;
    std::shared_ptr<const sound::PcmSound> Decoded() const;

private:
    sound::SoundFormat format_;
    int samplesPerBlock_ = 0;
    int latencySeek_ = 0;
    std::vector<std::pair<int, std::span<const uint8_t>>> blocks_;  // frame, block, in frame order
    mutable std::shared_ptr<const sound::PcmSound> decoded_;
    mutable std::vector<double> starts_;  // per block, once decoded
};

}  // namespace flash
