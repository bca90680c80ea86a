#include "builders/swf_sound.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>

namespace swfbuild {

void WriteSoundInfo(SwfWriter& w, const SoundInfo& info) {
    uint8_t flags = (info.syncStop ? 0x20 : 0) | (info.syncNoMultiple ? 0x10 : 0) |
                    (!info.envelope.empty() ? 0x08 : 0) | (info.loops ? 0x04 : 0) |
                    (info.outPoint44 ? 0x02 : 0) | (info.inPoint44 ? 0x01 : 0);
    w.UI8(flags);
    if (info.inPoint44) w.UI32(*info.inPoint44);
    if (info.outPoint44) w.UI32(*info.outPoint44);
    if (info.loops) w.UI16(*info.loops);
    if (!info.envelope.empty()) {
        w.UI8(uint32_t(info.envelope.size()));
        for (const auto& p : info.envelope) {
            w.UI32(p.position44);
            w.UI16(p.left);
            w.UI16(p.right);
        }
    }
}

std::vector<int16_t> Tone(int rate, int channels, double seconds, double hz, double amplitude,
                          double rightHz) {
    std::size_t frames = std::size_t(seconds * rate);
    std::vector<int16_t> out(frames * std::size_t(channels));
    const double pi = 3.14159265358979323846;
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            double f = (c == 1 && rightHz > 0) ? rightHz : hz;
            out[i * channels + c] =
                int16_t(std::lrint(32767 * amplitude * std::sin(2 * pi * f * double(i) / rate)));
        }
    }
    return out;
}

std::string EncodeUncompressed(const std::vector<int16_t>& interleaved, bool sixteenBit) {
    std::string out;
    for (int16_t v : interleaved) {
        if (sixteenBit) {
            out += char(uint16_t(v) & 0xFF);
            out += char(uint16_t(v) >> 8);
        } else {
            out += char(uint8_t((v >> 8) + 128));
        }
    }
    return out;
}

namespace {

const int kSteps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
const std::vector<std::vector<int>> kIndexChanges = {
    {-1, 2},
    {-1, -1, 2, 4},
    {-1, -1, -1, -1, 2, 4, 6, 8},
    {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16}};

struct BitWriter {
    std::string bytes;
    int used = 8;
    void Put(int count, uint32_t value) {
        for (int i = count - 1; i >= 0; --i) {
            if (used == 8) {
                bytes += '\0';
                used = 0;
            }
            if ((value >> i) & 1) bytes.back() = char(uint8_t(bytes.back()) | (0x80 >> used));
            ++used;
        }
    }
};

struct Predictor {
    int sample = 0, index = 0;

    // Picks the code closest to `target` and moves the state as a decoder would.
    uint32_t Encode(int target, int bits) {
        uint32_t signBit = 1u << (bits - 1);
        int step = kSteps[index];
        int diff = target - sample;
        uint32_t code = 0;
        if (diff < 0) {
            code = signBit;
            diff = -diff;
        }
        // Successive approximation of |diff| by halving steps.
        for (uint32_t mask = signBit >> 1; mask != 0; mask >>= 1) {
            if (diff >= step) {
                code |= mask;
                diff -= step;
            }
            step >>= 1;
        }
        Decode(code, bits);
        return code;
    }
    void Decode(uint32_t code, int bits) {
        uint32_t signBit = 1u << (bits - 1);
        int step = kSteps[index];
        int delta = 0;
        for (uint32_t mask = signBit >> 1; mask != 0; mask >>= 1) {
            if (code & mask) delta += step;
            step >>= 1;
        }
        delta += step;
        sample = std::clamp(sample + ((code & signBit) ? -delta : delta), -32768, 32767);
        index = std::clamp(index + kIndexChanges[std::size_t(bits - 2)][code & (signBit - 1)], 0, 88);
    }
};

}  // namespace

AdpcmData EncodeAdpcm(const std::vector<int16_t>& interleaved, int channels, int bits) {
    AdpcmData out;
    BitWriter w;
    w.Put(2, uint32_t(bits - 2));
    std::size_t frames = interleaved.size() / std::size_t(channels);
    Predictor state[2];
    for (std::size_t i = 0; i < frames; ++i) {
        if (i % 4096 == 0) {
            for (int c = 0; c < channels; ++c) {
                state[c].sample = interleaved[i * channels + c];
                // A start index that suits the signal's first step.
                int firstStep =
                    i + 1 < frames ? std::abs(interleaved[(i + 1) * channels + c] - state[c].sample) : 0;
                state[c].index = 0;
                while (state[c].index < 63 && kSteps[state[c].index] < firstStep)
                    ++state[c].index;  // six bits
                w.Put(16, uint16_t(state[c].sample));
                w.Put(6, uint32_t(state[c].index));
                out.decoded.push_back(int16_t(state[c].sample));
            }
            continue;
        }
        for (int c = 0; c < channels; ++c) {
            w.Put(bits, state[c].Encode(interleaved[i * channels + c], bits));
            out.decoded.push_back(int16_t(state[c].sample));
        }
    }
    out.bytes = std::move(w.bytes);
    return out;
}

std::string EncodeMp3(const std::vector<int16_t>& interleaved, int channels, int rate, int kbps) {
    lame_t lame = lame_init();
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_brate(lame, kbps);
    lame_set_mode(lame, channels == 2 ? JOINT_STEREO : MONO);
    lame_set_bWriteVbrTag(lame, 0);
    lame_set_quality(lame, 5);
    std::string out;
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return out;
    }
    int frames = int(interleaved.size() / std::size_t(channels));
    std::vector<unsigned char> buffer(std::size_t(1.25 * frames + 7200) + 16384);
    std::vector<short> left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        left[i] = interleaved[std::size_t(i) * channels];
        right[i] = interleaved[std::size_t(i) * channels + (channels - 1)];
    }
    int n = lame_encode_buffer(lame, left.data(), right.data(), frames, buffer.data(), int(buffer.size()));
    if (n > 0) out.append(reinterpret_cast<char*>(buffer.data()), std::size_t(n));
    n = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
    if (n > 0) out.append(reinterpret_cast<char*>(buffer.data()), std::size_t(n));
    lame_close(lame);
    return out;
}

namespace {

// Length and samples of the MPEG audio Layer III frame at `p`; 0 when no frame starts there.
std::size_t FrameAt(const std::string& data, std::size_t p, int& samples) {
    if (p + 4 > data.size()) return 0;
    auto b = [&](std::size_t i) { return uint8_t(data[p + i]); };
    if (b(0) != 0xFF || (b(1) & 0xE0) != 0xE0) return 0;
    int version = (b(1) >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    // One two-row table, not a choice between two arrays: GCC 12 with
    // -fsanitize=undefined reads the wrong element through `(c ? a : b)[i]`.
    static const int kBitrates[2][16] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
    static const int kRates[3] = {44100, 48000, 32000};
    int bitrate = kBitrates[version == 3 ? 0 : 1][b(2) >> 4] * 1000;
    int rateIndex = (b(2) >> 2) & 3;
    if (bitrate == 0 || rateIndex == 3 || version == 1) return 0;
    int rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    int padding = (b(2) >> 1) & 1;
    samples = version == 3 ? 1152 : 576;
    return std::size_t((version == 3 ? 144 : 72) * bitrate / rate + padding);
}

}  // namespace

std::vector<std::string> Mp3StreamBlocks(const std::string& mp3, double fps) {
    std::vector<std::string> blocks;
    int rate = 0;
    {
        int samples = 0;
        if (FrameAt(mp3, 0, samples) == 0) return blocks;
        static const int kRates[3] = {44100, 48000, 32000};
        int version = (uint8_t(mp3[1]) >> 3) & 3;
        rate = kRates[(uint8_t(mp3[2]) >> 2) & 3] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    }
    double perFrame = rate / fps;
    std::size_t p = 0;
    double wanted = 0;    // samples the movie has reached
    long long given = 0;  // samples put into blocks
    while (p < mp3.size()) {
        wanted += perFrame;
        SwfWriter w;
        std::string frames;
        int count = 0;
        while (given + count < wanted && p < mp3.size()) {
            int samples = 0;
            std::size_t size = FrameAt(mp3, p, samples);
            if (size == 0 || p + size > mp3.size()) {
                p = mp3.size();
                break;
            }
            frames.append(mp3, p, size);
            p += size;
            count += samples;
        }
        w.UI16(uint32_t(count));
        w.SI16(0);
        w.Bytes(frames);
        given += count;
        blocks.push_back(w.Data());
    }
    return blocks;
}

}  // namespace swfbuild
