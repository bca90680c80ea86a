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

    std::size_t Frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
    bool Empty() const { return Frames() == 0; }
    // Duration in milliseconds.
    double DurationMs() const { return rate > 0 ? Frames() * 1000.0 / rate : 0; }
};

}  // namespace flash::sound
