#pragma once
// Mixes every playing channel into interleaved stereo float at 44.1 kHz. Channels play
// a shared decoded sound by position (loops never copy samples), resampled linearly,
// with in and out points, a loop count, an envelope and a per-channel transform. The
// host pulls: Mix() renders the next block of output whenever the host asks for it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "flash/sound/pcm_sound.h"

namespace flash::sound {

inline constexpr int kOutputRate = 44100;

struct EnvelopePoint {
    uint32_t position44 = 0;  // output samples at 44.1 kHz from the start of playing
    float left = 1.0f;        // 0 to 1
    float right = 1.0f;
};

// How the left and right input reach the speakers, each 0 to 1 (a sound transform,
// with the volume folded in by the caller).
struct SoundTransform {
    float leftToLeft = 1.0f;
    float leftToRight = 0.0f;
    float rightToRight = 1.0f;
    float rightToLeft = 0.0f;

    SoundTransform Then(const SoundTransform& outer) const;
    SoundTransform Scaled(float volume) const;
};

struct PlayRequest {
    std::shared_ptr<const PcmSound> sound;
    uint64_t soundKey = 0;        // which sound this is (stop and no-multiple match on it)
    const void* owner = nullptr;  // whose transform applies (resolved at mixing time)
    double startFrames = 0;       // first source frame (a seek into the sound)
    int64_t inPoint44 = -1;       // where every loop starts, 44.1 kHz samples; -1 the start
    int64_t outPoint44 = -1;      // where every loop ends; -1 the end
    int loops = 1;                // times played in all (at least 1)
    std::vector<EnvelopePoint> envelope;
    SoundTransform transform;  // the channel's own transform
};

class Mixer {
public:
    using ChannelId = uint64_t;
    // Transform of an owner at mixing time (its clip and the clips above, the global one).
    using TransformResolver = std::function<SoundTransform(const void* owner)>;

    // Channels playing at once; the oldest event channel gives way to a new one.
    static constexpr std::size_t kMaxChannels = 64;

    ChannelId Play(PlayRequest request);
    void Stop(ChannelId id);
    void StopSound(uint64_t soundKey);
    void StopOwner(const void* owner);
    void StopAll();
    bool IsPlaying(ChannelId id) const;
    bool IsSoundPlaying(uint64_t soundKey) const;
    std::size_t ChannelCount() const { return channels_.size(); }
    // Milliseconds of the sound played on the channel (within the current loop); -1 when
    // the channel is gone.
    double PositionMs(ChannelId id) const;
    // Source frame the channel will play next; -1 when gone.
    double SourceFrame(ChannelId id) const;
    void SetTransform(ChannelId id, const SoundTransform& transform);

    void SetResolver(TransformResolver resolver) { resolver_ = std::move(resolver); }
    // Called with the channel ids that finished on their own during Mix().
    void SetFinished(std::function<void(ChannelId)> finished) { finished_ = std::move(finished); }

    // Adds frames of stereo output (2 * frames floats) into out, which the caller has
    // cleared or holds other output to mix with.
    void Mix(float* out, std::size_t frames);
    // Output frames mixed since the mixer was made.
    uint64_t FramesMixed() const { return framesMixed_; }

private:
    struct Channel {
        ChannelId id = 0;
        PlayRequest request;
        double position = 0;  // source frames
        double step = 1;      // source frames per output frame
        double loopStart = 0, loopEnd = 0;
        int loopsLeft = 1;
        uint64_t played44 = 0;  // output frames since the start, for the envelope
        std::size_t envelopeIndex = 0;
    };
    // Mixes one channel; false when it has finished.
    bool MixChannel(Channel& channel, float* out, std::size_t frames);

    std::vector<Channel> channels_;
    ChannelId nextId_ = 1;
    uint64_t framesMixed_ = 0;
    TransformResolver resolver_;
    std::function<void(ChannelId)> finished_;
};

// Interleaved float stereo to signed 16-bit, clipped.
void ToInt16(const float* in, int16_t* out, std::size_t values);

}  // namespace flash::sound
