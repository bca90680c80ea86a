/*
 * Reads the sound tags into SoundDefinition, ButtonSounds and StreamSound, and decodes their
 * samples on demand into shared PcmSound objects. Both Decoded methods cache their result in a
 * mutable member, so the first call does the work and later calls return the same pointer.
 * StreamSound::AddBlock clears that cache, so a block added after a decode causes a fresh decode.
 * FrameStart reads the starts_ vector that Decoded fills, which is why it calls Decoded before
 * indexing it.
 */
#include "flash/sound_definition.h"

#include <algorithm>

#include "flash/sound/decoders.h"

namespace flash {

namespace {
constexpr int kMaxEnvelopePoints = 255;  // the count is one byte
}

bool ReadSoundInfo(swf::SwfReader& in, SoundInfo& info) {
    uint8_t flags = in.U8();
    info.syncStop = flags & 0x20;
    info.syncNoMultiple = flags & 0x10;
    if (flags & 0x01) info.inPoint44 = in.U32();
    if (flags & 0x02) info.outPoint44 = in.U32();
    // A stored loop count of zero is raised to one, so loops is at least one whenever the field is
    // present.
    if (flags & 0x04) info.loops = std::max<int>(1, in.U16());
    if (flags & 0x08) {
        int count = std::min<int>(in.U8(), kMaxEnvelopePoints);
        // The loop also stops as soon as the reader fails, so a cut record keeps the points read
        // before the damage.
        for (int i = 0; i < count && in; ++i) {
            sound::EnvelopePoint point;
            point.position44 = in.U32();
            // Levels are scaled so that 32768 is full volume and larger stored values clamp: 16384
            // gives 0.5 and 65535 gives 1.0.
            point.left = std::min<float>(in.U16(), 32768) / 32768.0f;
            point.right = std::min<float>(in.U16(), 32768) / 32768.0f;
            info.envelope.push_back(point);
        }
    }
    return bool(in);
}

std::unique_ptr<SoundDefinition> SoundDefinition::Read(std::span<const uint8_t> body) {
    swf::SwfReader in(body);
    uint16_t id = in.U16();
    auto format = sound::SoundFormat::FromByte(in.U8());
    uint32_t count = in.U32();
    if (!in) return nullptr;
    // Whatever follows the count becomes the sample data.
    return std::make_unique<SoundDefinition>(id, format, count, in.Rest());
}

std::shared_ptr<const sound::PcmSound> SoundDefinition::Decoded() const {
    // The decode happens once; the mutable cache lets const callers share a single PcmSound.
    if (!decoded_)
        decoded_ = std::make_shared<const sound::PcmSound>(sound::DecodeSound(data_, format_, sampleCount_));
    return decoded_;
}

std::optional<std::pair<uint16_t, ButtonSounds>> ButtonSounds::Read(std::span<const uint8_t> body) {
    swf::SwfReader in(body);
    uint16_t button = in.U16();
    if (!in) return std::nullopt;
    ButtonSounds sounds;
    // The four slots are filled in Transition order, and an id of 0 leaves a slot empty. A cut
    // record stops the loop, but the slots read so far are still returned with the button id.
    for (auto& slot : sounds.sounds) {
        uint16_t id = in.U16();
        if (!in) break;
        if (id == 0) continue;
        SoundStart start;
        start.soundId = id;
        if (!ReadSoundInfo(in, start.info)) break;
        slot = std::move(start);
    }
    return std::make_pair(button, std::move(sounds));
}

std::unique_ptr<StreamSound> StreamSound::ReadHead(std::span<const uint8_t> body) {
    swf::SwfReader in(body);
    in.U8();  // the suggested playback format: the mixer has its own
    auto stream = std::make_unique<StreamSound>();
    stream->format_ = sound::SoundFormat::FromByte(in.U8());
    stream->samplesPerBlock_ = in.U16();
    if (!in) return nullptr;
    // The MP3 latency seek is an optional trailing S16, read only when at least two bytes remain.
    if (stream->format_.codec == sound::Codec::Mp3 && in.Remaining() >= 2) stream->latencySeek_ = in.S16();
    return stream;
}

void StreamSound::AddBlock(int frame, std::span<const uint8_t> block) {
    // A block for a frame at or before the last one is dropped, which keeps blocks_ sorted for the
    // lower_bound searches in HasBlock and FrameStart.
    if (!blocks_.empty() && blocks_.back().first >= frame) return;  // one block per frame
    blocks_.emplace_back(frame, block);
    decoded_.reset();
}

bool StreamSound::HasBlock(int frame) const {
    auto it = std::lower_bound(blocks_.begin(), blocks_.end(), frame,
                               [](const auto& block, int f) { return block.first < f; });
    return it != blocks_.end() && it->first == frame;
}

double StreamSound::FrameStart(int frame) const {
    auto it = std::lower_bound(blocks_.begin(), blocks_.end(), frame,
                               [](const auto& block, int f) { return block.first < f; });
    if (it == blocks_.end() || it->first != frame) return -1;
    // Called for its side effect of filling starts_; if a decode is already cached, starts_ comes
    // from that decode.
    Decoded();
    return starts_[std::size_t(it - blocks_.begin())];
}

std::shared_ptr<const sound::PcmSound> StreamSound::Decoded() const {
    if (decoded_) return decoded_;
    auto pcm = std::make_shared<sound::PcmSound>();
    pcm->rate = format_.RateHz();
    pcm->channels = format_.Channels();
    starts_.assign(blocks_.size(), 0);
    if (format_.codec == sound::Codec::Mp3) {
        // The blocks' MP3 frames make one stream; each block announces its samples, and
        // the decoder's output runs late by the head's latency.
        std::vector<uint8_t> frames;
        // Start positions begin at the latency, with a negative latency treated as 0. A latency of
        // 1152 and blocks of 576 samples give starts 1152, 1728 and 2304.
        double position = std::max(latencySeek_, 0);
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            swf::SwfReader in(blocks_[i].second);
            uint16_t samples = in.U16();
            in.S16();  // seek samples within the block: the start position already covers it
            starts_[i] = position;
            // A block too short for its header keeps the current position as its start and adds
            // nothing to the stream.
            if (!in) continue;
            position += samples;
            auto rest = in.Rest();
            // Appending stops before the collected bytes would exceed kMaxSoundValues; the blocks
            // left over keep the start of 0 set by assign.
            if (frames.size() + rest.size() > sound::kMaxSoundValues) break;
            frames.insert(frames.end(), rest.begin(), rest.end());
        }
        sound::DecodeMp3(frames, 0, *pcm);
        // Starts are counted at the head's rate and rescaled to the decoded rate: with a head of
        // 22050 and a decode at 44100, a start of 1152 becomes 2304.
        if (pcm->rate != format_.RateHz() && pcm->rate > 0)  // positions follow the decoded rate
            for (double& s : starts_) s = s * pcm->rate / format_.RateHz();
    } else if (sound::IsDecodable(format_.codec)) {
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            // For PCM and ADPCM, a block starts at the frame count reached before it is appended.
            starts_[i] = double(pcm->Frames());
            if (format_.codec == sound::Codec::Adpcm) {
                // The last byte's spare bits could pass for codes: a block holds at most the
                // head's count.
                std::size_t limit = samplesPerBlock_ > 0 ? pcm->Frames() + std::size_t(samplesPerBlock_) : 0;
                sound::DecodeAdpcm(blocks_[i].second, format_, limit, *pcm);
            } else {
                sound::DecodeUncompressed(blocks_[i].second, format_, 0, *pcm);
            }
        }
    }
    // A rate outside the accepted range leaves the sound empty, but starts_ stays filled.
    if (pcm->rate < sound::kMinRate || pcm->rate > sound::kMaxRate) pcm->samples.clear();
    decoded_ = std::move(pcm);
    return decoded_;
}

}  // namespace flash
