#include "flash/sound/decoders.h"

#include <algorithm>

namespace flash::sound {

const char* CodecName(Codec codec) {
    switch (codec) {
    case Codec::Uncompressed: return "uncompressed";
    case Codec::Adpcm: return "ADPCM";
    case Codec::Mp3: return "MP3";
    case Codec::UncompressedLittleEndian: return "uncompressed little-endian";
    case Codec::Nellymoser16k: return "Nellymoser 16 kHz";
    case Codec::Nellymoser8k: return "Nellymoser 8 kHz";
    case Codec::Nellymoser: return "Nellymoser";
    case Codec::Speex: return "Speex";
    }
    return "unknown";
}

namespace {

// Frames that may still be appended to out under the caller's trim and the global cap.
std::size_t RoomFor(const PcmSound& out, std::size_t maxFrames) {
    std::size_t channels = std::size_t(std::max(out.channels, 1));
    std::size_t room = (kMaxSoundValues - std::min(out.samples.size(), kMaxSoundValues)) / channels;
    if (maxFrames != 0) {
        std::size_t have = out.Frames();
        room = std::min(room, maxFrames > have ? maxFrames - have : 0);
    }
    return room;
}

}  // namespace

void DecodeUncompressed(std::span<const uint8_t> data, const SoundFormat& format, std::size_t maxFrames,
                        PcmSound& out) {
    std::size_t channels = std::size_t(format.Channels());
    std::size_t bytesPerFrame = channels * (format.sixteenBit ? 2 : 1);
    std::size_t frames = std::min(data.size() / bytesPerFrame, RoomFor(out, maxFrames));
    std::size_t values = frames * channels;
    std::size_t start = out.samples.size();
    out.samples.resize(start + values);
    int16_t* to = out.samples.data() + start;
    const uint8_t* from = data.data();
    if (format.sixteenBit) {
        for (std::size_t i = 0; i < values; ++i)
            to[i] = int16_t(uint16_t(from[2 * i] | (from[2 * i + 1] << 8)));
    } else {
        for (std::size_t i = 0; i < values; ++i) to[i] = int16_t((int(from[i]) - 128) * 256);
    }
}

namespace {

constexpr int kAdpcmSteps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Index changes by code magnitude, for 2, 3, 4 and 5 bits per code.
constexpr int kIndex2[2] = {-1, 2};
constexpr int kIndex3[4] = {-1, -1, 2, 4};
constexpr int kIndex4[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kIndex5[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
constexpr const int* kIndexTables[4] = {kIndex2, kIndex3, kIndex4, kIndex5};

// Bits most significant first, with the count of bits left known up front.
class Bits {
public:
    explicit Bits(std::span<const uint8_t> data) : data_(data), left_(data.size() * 8) {}
    std::size_t Left() const { return left_; }
    uint32_t Read(int count) {  // the caller checks Left() first
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            std::size_t bit = data_.size() * 8 - left_;
            value = (value << 1) | ((data_[bit >> 3] >> (7 - (bit & 7))) & 1);
            --left_;
        }
        return value;
    }

private:
    std::span<const uint8_t> data_;
    std::size_t left_;
};

struct AdpcmChannel {
    int sample = 0;
    int index = 0;

    int16_t Step(uint32_t code, int bits, const int* indexTable) {
        uint32_t signBit = 1u << (bits - 1);
        int step = kAdpcmSteps[index];
        int diff = 0;
        for (uint32_t mask = signBit >> 1; mask != 0; mask >>= 1) {
            if (code & mask) diff += step;
            step >>= 1;
        }
        diff += step;
        sample += (code & signBit) ? -diff : diff;
        sample = std::clamp(sample, -32768, 32767);
        index = std::clamp(index + indexTable[code & (signBit - 1)], 0, 88);
        return int16_t(sample);
    }
};

constexpr int kAdpcmPacketFrames = 4096;  // the packet's first sample plus 4095 codes

}  // namespace

void DecodeAdpcm(std::span<const uint8_t> data, const SoundFormat& format, std::size_t maxFrames,
                 PcmSound& out) {
    Bits in(data);
    if (in.Left() < 2) return;
    int bits = int(in.Read(2)) + 2;
    const int* indexTable = kIndexTables[bits - 2];
    int channels = format.Channels();
    std::size_t room = RoomFor(out, maxFrames);
    std::size_t headerBits = std::size_t(22 * channels);
    std::size_t codeBits = std::size_t(bits * channels);
    // Frames the bits can hold, so the output is sized once and never by a count in the data.
    std::size_t available = 0;
    for (std::size_t left = in.Left(); left >= headerBits && available < room;) {
        left -= headerBits;
        std::size_t codes = std::min<std::size_t>(left / codeBits, kAdpcmPacketFrames - 1);
        left -= codes * codeBits;
        available += 1 + codes;
    }
    available = std::min(available, room);
    out.samples.reserve(out.samples.size() + available * std::size_t(channels));

    AdpcmChannel state[2];
    std::size_t produced = 0;
    while (produced < available && in.Left() >= headerBits) {
        for (int c = 0; c < channels; ++c) {
            state[c].sample = int16_t(uint16_t(in.Read(16)));
            state[c].index = int(in.Read(6));
            state[c].index = std::min(state[c].index, 88);
            out.samples.push_back(int16_t(state[c].sample));
        }
        ++produced;
        for (int i = 1; i < kAdpcmPacketFrames && produced < available && in.Left() >= codeBits; ++i) {
            for (int c = 0; c < channels; ++c)
                out.samples.push_back(state[c].Step(in.Read(bits), bits, indexTable));
            ++produced;
        }
    }
}

PcmSound DecodeSound(std::span<const uint8_t> data, const SoundFormat& format, std::size_t sampleCount) {
    PcmSound pcm;
    pcm.rate = format.RateHz();
    pcm.channels = format.Channels();
    switch (format.codec) {
    case Codec::Uncompressed:
    case Codec::UncompressedLittleEndian: DecodeUncompressed(data, format, sampleCount, pcm); break;
    case Codec::Adpcm: DecodeAdpcm(data, format, sampleCount, pcm); break;
    case Codec::Mp3:
        if (data.size() >= 2) DecodeMp3(data.subspan(2), sampleCount, pcm);
        break;
    default: break;
    }
    if (pcm.rate < kMinRate || pcm.rate > kMaxRate || pcm.channels < 1 || pcm.channels > 2)
        pcm.samples.clear();
    return pcm;
}

}  // namespace flash::sound
