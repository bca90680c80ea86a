// The sound decoders against the builders' encodings: uncompressed and ADPCM give back
// exactly what the format's own decoding gives, MP3 what libmpg123 gives for the same
// frames; damaged data gives a shortened or empty sound.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <cstring>
#include <string>
#include <vector>

#include "builders/swf_sound.h"
#include "flash/sound/decoders.h"
#include "tests/flash/sound/sound_reference.h"

namespace {

using flash::sound::Codec;
using flash::sound::SoundFormat;

std::span<const uint8_t> Span(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

SoundFormat Format(Codec codec, int rateCode, bool sixteenBit, bool stereo) {
    SoundFormat f;
    f.codec = codec;
    f.rateCode = rateCode;
    f.sixteenBit = sixteenBit;
    f.stereo = stereo;
    return f;
}

struct PcmCase {
    Codec codec;
    int rateCode;
    bool sixteenBit;
    bool stereo;
};

TEST(SoundDecoders, UncompressedGivesTheSamplesBack) {
    const PcmCase cases[] = {
        {Codec::UncompressedLittleEndian, 3, true, false},
        {Codec::UncompressedLittleEndian, 2, true, true},
        {Codec::Uncompressed, 1, true, false},
        {Codec::Uncompressed, 0, true, true},
        {Codec::UncompressedLittleEndian, 3, false, false},
        {Codec::Uncompressed, 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.codec) << " rate " << c.rateCode << " 16-bit "
                                        << c.sixteenBit << " stereo " << c.stereo);
        SoundFormat format = Format(c.codec, c.rateCode, c.sixteenBit, c.stereo);
        auto samples = swfbuild::Tone(format.RateHz(), format.Channels(), 0.1, 440, 0.8, 660);
        auto pcm = flash::sound::DecodeSound(Span(swfbuild::EncodeUncompressed(samples, c.sixteenBit)),
                                             format, uint32_t(samples.size() / format.Channels()));
        EXPECT_EQ(pcm.rate, format.RateHz());
        EXPECT_EQ(pcm.channels, format.Channels());
        ASSERT_EQ(pcm.samples.size(), samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) {
            int expected = c.sixteenBit ? samples[i] : (samples[i] >> 8) * 256;
            ASSERT_EQ(pcm.samples[i], expected) << "sample " << i;
        }
    }
}

TEST(SoundDecoders, AdpcmFollowsTheFormatsDecoding) {
    for (int bits = 2; bits <= 5; ++bits) {
        for (bool stereo : {false, true}) {
            for (int rateCode : {0, 3}) {
                SCOPED_TRACE(testing::Message()
                             << bits << " bits, stereo " << stereo << ", rate " << rateCode);
                SoundFormat format = Format(Codec::Adpcm, rateCode, true, stereo);
                // Longer than one 4096-sample packet, ending part way into the next.
                auto samples = swfbuild::Tone(format.RateHz(), format.Channels(), 10000.0 / format.RateHz(),
                                              300, 0.6, 500);
                auto encoded = swfbuild::EncodeAdpcm(samples, format.Channels(), bits);
                auto pcm = flash::sound::DecodeSound(Span(encoded.bytes), format, 10000);
                ASSERT_EQ(pcm.samples.size(), encoded.decoded.size());
                EXPECT_EQ(pcm.samples, encoded.decoded);
                // The encoder follows the tone closely enough for the codes to mean something.
                EXPECT_LT(MaxDifference(pcm.samples, samples), bits == 2 ? 12000 : 8000);
            }
        }
    }
}

TEST(SoundDecoders, Mp3MatchesLibmpg123) {
    struct Mp3Case {
        int rateCode;
        bool stereo;
    };
    for (const Mp3Case& c : {Mp3Case{1, false}, Mp3Case{1, true}, Mp3Case{2, false}, Mp3Case{2, true},
                             Mp3Case{3, false}, Mp3Case{3, true}}) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rateCode << " stereo " << c.stereo);
        SoundFormat format = Format(Codec::Mp3, c.rateCode, true, c.stereo);
        auto samples = swfbuild::Tone(format.RateHz(), format.Channels(), 0.5, 440, 0.5, 880);
        std::string mp3 = swfbuild::EncodeMp3(samples, format.Channels(), format.RateHz());
        ASSERT_FALSE(mp3.empty());
        std::string data = std::string("\0\0", 2) + mp3;  // the seek count of DefineSound
        auto pcm = flash::sound::DecodeSound(Span(data), format, 0);
        auto reference = ReferenceMp3(mp3);
        EXPECT_EQ(pcm.rate, format.RateHz());
        EXPECT_EQ(pcm.channels, format.Channels());
        EXPECT_GE(pcm.Frames(), samples.size() / format.Channels());
        EXPECT_EQ(pcm.samples, reference);
    }
}

TEST(SoundDecoders, DamagedDataGivesAShortOrEmptySound) {
    auto tone = swfbuild::Tone(22050, 1, 1.0, 440);
    std::string mp3 = swfbuild::EncodeMp3(tone, 1, 22050);
    auto adpcm = swfbuild::EncodeAdpcm(tone, 1, 4);
    std::string pcm16 = swfbuild::EncodeUncompressed(tone, true);
    std::string garbage(5000, '\xFF');

    struct DamageCase {
        const char* what;
        Codec codec;
        bool stereo;
        std::string data;
        uint32_t sampleCount;
        std::size_t maxFrames;  // the result holds at most this many frames
    };
    const DamageCase cases[] = {
        {"MP3 cut in the middle of a frame", Codec::Mp3, false,
         std::string(2, '\0') + mp3.substr(0, mp3.size() / 2 + 7), 0, tone.size()},
        {"MP3 of garbage", Codec::Mp3, false, std::string(2, '\0') + garbage, 0, 0},
        {"MP3 without its seek count", Codec::Mp3, false, "\x01", 0, 0},
        {"ADPCM with a count far beyond its data", Codec::Adpcm, false, adpcm.bytes, 0xFFFFFFFF, tone.size()},
        {"ADPCM mono data read as stereo", Codec::Adpcm, true, adpcm.bytes, uint32_t(tone.size()),
         tone.size()},
        {"ADPCM cut inside a packet header", Codec::Adpcm, false, adpcm.bytes.substr(0, 2), 100, 0},
        {"uncompressed with a count far beyond its data", Codec::UncompressedLittleEndian, false, pcm16,
         0xFFFFFFFF, tone.size()},
        {"uncompressed stereo with an odd byte count", Codec::UncompressedLittleEndian, true,
         pcm16.substr(0, 7), 1000, 1},
        {"Nellymoser", Codec::Nellymoser, false, pcm16, 1000, 0},
        {"Speex", Codec::Speex, false, pcm16, 1000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sound =
            flash::sound::DecodeSound(Span(c.data), Format(c.codec, 2, true, c.stereo), c.sampleCount);
        EXPECT_LE(sound.Frames(), c.maxFrames);
        EXPECT_EQ(sound.samples.size() % std::size_t(sound.channels), 0u);
    }
}

TEST(SoundDecoders, TheSampleCountTrimsTheSound) {
    auto tone = swfbuild::Tone(44100, 1, 0.5, 440);
    auto adpcm = swfbuild::EncodeAdpcm(tone, 1, 3);
    std::string mp3 = std::string(2, '\0') + swfbuild::EncodeMp3(tone, 1, 44100);
    std::string pcm = swfbuild::EncodeUncompressed(tone, true);
    for (auto [codec, data] : {std::pair{Codec::Adpcm, adpcm.bytes}, std::pair{Codec::Mp3, mp3},
                               std::pair{Codec::UncompressedLittleEndian, pcm}}) {
        SCOPED_TRACE(int(codec));
        auto sound = flash::sound::DecodeSound(Span(data), Format(codec, 3, true, false), 5000);
        EXPECT_EQ(sound.Frames(), 5000u);
    }
}

}  // namespace
