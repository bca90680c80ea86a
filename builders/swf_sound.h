#pragma once
// Sound for fixture movies: the sound tags (DefineSound, StartSound, StartSound2,
// DefineButtonSound, SoundStreamHead, SoundStreamBlock) and the sample encodings they
// carry: uncompressed, ADPCM (with the samples a decoder must give back) and MP3
// (encoded with libmp3lame), plus test signals.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "builders/swf_writer.h"

namespace swfbuild {

enum class SoundCodec : uint8_t {
    Uncompressed = 0,
    Adpcm = 1,
    Mp3 = 2,
    UncompressedLE = 3,
    Nellymoser = 6,
    Speex = 11
};

struct SoundFormat {
    SoundCodec codec = SoundCodec::UncompressedLE;
    uint8_t rateCode = 3;  // 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz
    bool sixteenBit = true;
    bool stereo = false;

    uint8_t Byte() const {
        return uint8_t((uint8_t(codec) << 4) | ((rateCode & 3) << 2) | (sixteenBit ? 2 : 0) |
                       (stereo ? 1 : 0));
    }
    int RateHz() const { return 44100 >> (3 - (rateCode & 3)); }
    int Channels() const { return stereo ? 2 : 1; }
};

struct EnvelopePoint {
    uint32_t position44 = 0;
    uint16_t left = 32768, right = 32768;
};

struct SoundInfo {
    bool syncStop = false;
    bool syncNoMultiple = false;
    std::optional<uint32_t> inPoint44, outPoint44;
    std::optional<uint16_t> loops;
    std::vector<EnvelopePoint> envelope;
};
void WriteSoundInfo(SwfWriter& w, const SoundInfo& info);

// --- samples -----------------------------------------------------------------------
// A sine tone, interleaved (both channels alike unless `rightHz` differs).
std::vector<int16_t> Tone(int rate, int channels, double seconds, double hz, double amplitude = 0.5,
                          double rightHz = 0);
// Little-endian 16-bit, or unsigned 8-bit (the top byte of each sample).
std::string EncodeUncompressed(const std::vector<int16_t>& interleaved, bool sixteenBit);

struct AdpcmData {
    std::string bytes;
    std::vector<int16_t> decoded;  // what the format's decoder gives back, interleaved
};
// bits: 2 to 5 per code; packets of 4096 samples per channel.
AdpcmData EncodeAdpcm(const std::vector<int16_t>& interleaved, int channels, int bits);

// Plain MP3 frames (no tag frames) at the given rate (one of the MP3 rates).
std::string EncodeMp3(const std::vector<int16_t>& interleaved, int channels, int rate, int kbps = 64);
// MP3 frames split at frame boundaries into one SoundStreamBlock body per movie frame
// (sample count, seek samples, frames), until the data runs out.
std::vector<std::string> Mp3StreamBlocks(const std::string& mp3, double fps);

}  // namespace swfbuild
