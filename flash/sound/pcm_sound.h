#pragma once
// Decoded sound: interleaved signed 16-bit samples at one rate, one or two channels.
// Shared read-only between the definition that decoded it and the channels playing it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace flash::sound {

struct PcmSound {
    int rate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // frames * channels values

    // Samples per second as played: the format's 5.5 kHz rate, kept here as 5512, is
    // exactly an eighth of 44.1 kHz.
    double ExactRate() const { return rate == 5512 ? 44100.0 / 8 : double(rate); }
    std::size_t Frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
    bool Empty() const { return Frames() == 0; }
    // Duration in milliseconds.
    double DurationMs() const { return rate > 0 ? Frames() * 1000.0 / ExactRate() : 0; }
};

}  // namespace flash::sound
