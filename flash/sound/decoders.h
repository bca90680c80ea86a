#pragma once
// The sound decoders: uncompressed (8 and 16 bit), ADPCM (2 to 5 bits per code) and
// MP3 (through libmpg123). Every decoder works on outside bytes: output grows only
// with the data actually present and never beyond kMaxSoundValues; bad data gives a
// shortened or empty sound.
#include <cstddef>
#include <cstdint>
#include <span>

#include "flash/sound/pcm_sound.h"
#include "flash/sound/sound_format.h"

namespace flash::sound {

// Decoded values (frames * channels) one sound may hold: six minutes of 44 kHz stereo.
inline constexpr std::size_t kMaxSoundValues = 32u * 1024 * 1024;
// Rates the mixer accepts; a decoded rate outside them leaves the sound silent.
inline constexpr int kMinRate = 1000;
inline constexpr int kMaxRate = 192000;

// Appends the decoded samples to out (whose rate and channels the caller has set from
// the format). maxFrames trims the result (0: no trim besides kMaxSoundValues).
void DecodeUncompressed(std::span<const uint8_t> data, const SoundFormat& format, std::size_t maxFrames,
                        PcmSound& out);
void DecodeAdpcm(std::span<const uint8_t> data, const SoundFormat& format, std::size_t maxFrames,
                 PcmSound& out);
// Plain MP3 frames; out's rate and channels are those of the first frame.
void DecodeMp3(std::span<const uint8_t> data, std::size_t maxFrames, PcmSound& out);

// A DefineSound's data in its format (the MP3 data starts with its 16-bit seek count,
// which is skipped). sampleCount: the tag's count of frames, a trim when not 0.
// Codecs that are not decodable give an empty sound.
PcmSound DecodeSound(std::span<const uint8_t> data, const SoundFormat& format, std::size_t sampleCount);

}  // namespace flash::sound
