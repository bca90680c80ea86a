#pragma once
// How a sound's samples are stored in a movie: the codec and the format fields
// shared by DefineSound, SoundStreamHead and the Sound object's loaded files.
#include <cstdint>

namespace flash::sound {

enum class Codec : int {
    Uncompressed = 0,  // the writer's byte order: little-endian on every machine that wrote movies
    Adpcm = 1,
    Mp3 = 2,
    UncompressedLittleEndian = 3,
    Nellymoser16k = 4,
    Nellymoser8k = 5,
    Nellymoser = 6,
    Speex = 11,
};

struct SoundFormat {
    Codec codec = Codec::Uncompressed;
    int rateCode = 0;  // 0 5.5 kHz, 1 11 kHz, 2 22 kHz, 3 44 kHz
    bool sixteenBit = true;
    bool stereo = false;

    int Channels() const { return stereo ? 2 : 1; }
    // Samples per second of the rate code (the 5.5 kHz rate is 44100 / 8).
    int RateHz() const { return 44100 >> (3 - (rateCode & 3)); }
    // The packed byte of DefineSound and SoundStreamHead: codec, rate, size, type.
    static SoundFormat FromByte(uint8_t bits) {
        SoundFormat format;
        format.codec = static_cast<Codec>(bits >> 4);
        format.rateCode = (bits >> 2) & 3;
        format.sixteenBit = (bits & 2) != 0;
        format.stereo = (bits & 1) != 0;
        return format;
    }
};

// True for the codecs the decoders read; the others play as silence.
inline bool IsDecodable(Codec codec) {
    return codec == Codec::Uncompressed || codec == Codec::UncompressedLittleEndian ||
           codec == Codec::Adpcm || codec == Codec::Mp3;
}

const char* CodecName(Codec codec);

}  // namespace flash::sound
