#include "flash/sound/mixer.h"

#include <algorithm>
#include <cmath>

#include "flash/sound/decoders.h"

namespace flash::sound {

SoundTransform SoundTransform::Then(const SoundTransform& outer) const {
    // The inner transform makes speaker signals that the outer one then mixes again.
    SoundTransform t;
    t.leftToLeft = leftToLeft * outer.leftToLeft + leftToRight * outer.rightToLeft;
    t.leftToRight = leftToLeft * outer.leftToRight + leftToRight * outer.rightToRight;
    t.rightToLeft = rightToLeft * outer.leftToLeft + rightToRight * outer.rightToLeft;
    t.rightToRight = rightToLeft * outer.leftToRight + rightToRight * outer.rightToRight;
    return t;
}

SoundTransform SoundTransform::Scaled(float volume) const {
    return {leftToLeft * volume, leftToRight * volume, rightToRight * volume, rightToLeft * volume};
}

Mixer::ChannelId Mixer::Play(PlayRequest request) {
    const PcmSound* pcm = request.sound.get();
    if (!pcm || pcm->Empty() || pcm->rate < kMinRate || pcm->rate > kMaxRate || pcm->channels < 1 ||
        pcm->channels > 2)
        return 0;
    Channel channel;
    channel.id = nextId_++;
    double frames = double(pcm->Frames());
    double perSample44 = pcm->ExactRate() / kOutputRate;
    channel.loopStart = request.inPoint44 >= 0 ? std::min(frames, request.inPoint44 * perSample44) : 0;
    channel.loopEnd = request.outPoint44 >= 0 ? std::min(frames, request.outPoint44 * perSample44) : frames;
    if (channel.loopEnd <= channel.loopStart) return 0;
    channel.step = perSample44;
    channel.loopsLeft = std::max(request.loops, 1);
    channel.position = std::clamp(std::max(request.startFrames, channel.loopStart), 0.0, channel.loopEnd);
    // Envelope points that go back in time are dropped: positions only grow.
    auto& envelope = request.envelope;
    uint32_t last = 0;
    envelope.erase(std::remove_if(envelope.begin(), envelope.end(),
                                  [&last](const EnvelopePoint& p) {
                                      if (p.position44 < last) return true;
                                      last = p.position44;
                                      return false;
                                  }),
                   envelope.end());
    channel.request = std::move(request);
    if (channels_.size() >= kMaxChannels) channels_.erase(channels_.begin());
    channels_.push_back(std::move(channel));
    return channels_.back().id;
}

void Mixer::Stop(ChannelId id) {
    std::erase_if(channels_, [id](const Channel& c) { return c.id == id; });
}

void Mixer::StopSound(uint64_t soundKey) {
    std::erase_if(channels_, [soundKey](const Channel& c) { return c.request.soundKey == soundKey; });
}

void Mixer::StopOwner(const void* owner) {
    std::erase_if(channels_, [owner](const Channel& c) { return c.request.owner == owner; });
}

void Mixer::StopAll() { channels_.clear(); }

bool Mixer::IsPlaying(ChannelId id) const {
    return std::any_of(channels_.begin(), channels_.end(), [id](const Channel& c) { return c.id == id; });
}

bool Mixer::IsSoundPlaying(uint64_t soundKey) const {
    return std::any_of(channels_.begin(), channels_.end(),
                       [soundKey](const Channel& c) { return c.request.soundKey == soundKey; });
}

double Mixer::PositionMs(ChannelId id) const {
    for (const auto& c : channels_)
        if (c.id == id) return c.position * 1000.0 / c.request.sound->ExactRate();
    return -1;
}

double Mixer::SourceFrame(ChannelId id) const {
    for (const auto& c : channels_)
        if (c.id == id) return c.position;
    return -1;
}

void Mixer::SetTransform(ChannelId id, const SoundTransform& transform) {
    for (auto& c : channels_)
        if (c.id == id) c.request.transform = transform;
}

void Mixer::Mix(float* out, std::size_t frames) {
    std::vector<ChannelId> done;
    for (auto it = channels_.begin(); it != channels_.end();) {
        if (MixChannel(*it, out, frames)) {
            ++it;
        } else {
            done.push_back(it->id);
            it = channels_.erase(it);
        }
    }
    framesMixed_ += frames;
    if (finished_)
        for (ChannelId id : done) finished_(id);
}

namespace {

// Envelope levels at a position: linear between points, held before the first and
// after the last.
void EnvelopeAt(const std::vector<EnvelopePoint>& points, std::size_t& index, uint64_t at, float& left,
                float& right) {
    while (index + 1 < points.size() && points[index + 1].position44 <= at) ++index;
    const EnvelopePoint& a = points[index];
    if (at <= a.position44 || index + 1 >= points.size()) {
        left = a.left;
        right = a.right;
        return;
    }
    const EnvelopePoint& b = points[index + 1];
    float t = float(double(at - a.position44) / double(b.position44 - a.position44));
    left = a.left + (b.left - a.left) * t;
    right = a.right + (b.right - a.right) * t;
}

}  // namespace

bool Mixer::MixChannel(Channel& channel, float* out, std::size_t frames) {
    const PcmSound& pcm = *channel.request.sound;
    SoundTransform t = channel.request.transform;
    if (resolver_) t = t.Then(resolver_(channel.request.owner));
    constexpr float kScale = 1.0f / 32768.0f;
    const float ll = t.leftToLeft * kScale, lr = t.leftToRight * kScale;
    const float rl = t.rightToLeft * kScale, rr = t.rightToRight * kScale;
    const int16_t* s = pcm.samples.data();
    const std::size_t last = pcm.Frames() - 1;
    const bool stereo = pcm.channels == 2;
    const auto& envelope = channel.request.envelope;

    std::size_t i = 0;
    while (i < frames) {
        if (channel.position >= channel.loopEnd) {
            if (--channel.loopsLeft <= 0) return false;
            channel.position = channel.loopStart + std::fmod(channel.position - channel.loopEnd,
                                                             channel.loopEnd - channel.loopStart);
        }
        // Output frames until the loop's end, mixed without further checks.
        double toEnd = std::ceil((channel.loopEnd - channel.position) / channel.step);
        std::size_t run = std::min<std::size_t>(frames - i, std::max<std::size_t>(1, std::size_t(toEnd)));
        double position = channel.position;
        const double step = channel.step;
        float* o = out + 2 * i;
        if (envelope.empty()) {
            for (std::size_t k = 0; k < run; ++k, position += step, o += 2) {
                std::size_t at = std::min(std::size_t(position), last);
                std::size_t next = std::min(at + 1, last);
                float frac = float(position - double(at));
                float left, right;
                if (stereo) {
                    left = s[2 * at] + (s[2 * next] - s[2 * at]) * frac;
                    right = s[2 * at + 1] + (s[2 * next + 1] - s[2 * at + 1]) * frac;
                } else {
                    left = right = s[at] + (s[next] - s[at]) * frac;
                }
                o[0] += left * ll + right * rl;
                o[1] += right * rr + left * lr;
            }
        } else {
            for (std::size_t k = 0; k < run; ++k, position += step, o += 2) {
                std::size_t at = std::min(std::size_t(position), last);
                std::size_t next = std::min(at + 1, last);
                float frac = float(position - double(at));
                float left, right;
                if (stereo) {
                    left = s[2 * at] + (s[2 * next] - s[2 * at]) * frac;
                    right = s[2 * at + 1] + (s[2 * next + 1] - s[2 * at + 1]) * frac;
                } else {
                    left = right = s[at] + (s[next] - s[at]) * frac;
                }
                float gainLeft, gainRight;
                EnvelopeAt(envelope, channel.envelopeIndex, channel.played44 + k, gainLeft, gainRight);
                o[0] += (left * ll + right * rl) * gainLeft;
                o[1] += (right * rr + left * lr) * gainRight;
            }
        }
        channel.position = position;
        channel.played44 += run;
        i += run;
    }
    // A channel that ends exactly at the block's end finishes now.
    return !(channel.position >= channel.loopEnd && channel.loopsLeft <= 1);
}

void ToInt16(const float* in, int16_t* out, std::size_t values) {
    for (std::size_t i = 0; i < values; ++i) {
        float v = std::clamp(in[i] * 32768.0f, -32768.0f, 32767.0f);
        out[i] = int16_t(std::lrint(v));
    }
}

}  // namespace flash::sound
