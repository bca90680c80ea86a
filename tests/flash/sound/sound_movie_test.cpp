// Sound in movies: event sounds of each codec start on their frame and sound as their
// reference decoding; streams follow their timeline through playing on and gotos;
// sound records (stop, no-multiple, loops), button sounds and unplayed codecs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <filesystem>

#include "builders/swf_sound.h"
#include "tests/support/temp_dir.h"
#include "tests/flash/movie_under_test.h"
#include "tests/flash/sound/sound_reference.h"

namespace {

using swfbuild::SoundCodec;
using swfbuild::SoundFormat;

// Frame rate of every test movie; together with 44.1 kHz it fixes 4410 output frames a frame
// period.
constexpr double kFps = 10;
constexpr int kSamplesPerFrame = 4410;  // at 44.1 kHz and 10 frames a second

// Plays a movie as the tools do: each frame is followed by one frame period of sound.
class SoundRecorder {
public:
    // Loading shows frame 1, so that frame's period of sound is mixed at once and frames_ starts
    // at 1.
    bool Load(const swfbuild::SwfBuilder& swf) {
        if (!movie.Load(swf)) return false;
        frames_ = 1;
        MixTo(frames_);
        return true;
    }
    // Advances one frame at a time and mixes after each step, so a sound started on frame n is
    // heard from sample (n - 1) × 4410.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            movie.Frames(1);
            MixTo(++frames_);
        }
    }
    // Left and right channels as 16-bit values.
    int Left(std::size_t frame) const { return audio[2 * frame]; }
    int Right(std::size_t frame) const { return audio[2 * frame + 1]; }

    // Public so tests can drive the mouse, render and read traces and notices between frames.
    MovieUnderTest movie;
    std::vector<int16_t> audio;

private:
    // Grows `audio` to `frames` periods and mixes only the new part. For frames = 2, end is 8820
    // and have is 4410, so 4410 frames are mixed starting at int16 offset 8820.
    void MixTo(int frames) {
        std::size_t end = std::size_t(frames) * kSamplesPerFrame, have = audio.size() / 2;
        audio.resize(2 * end);
        movie.Player().MixAudio(audio.data() + 2 * have, end - have);
    }
    // Number of frame periods mixed so far.
    int frames_ = 0;
};

SoundFormat Format(SoundCodec codec, int rateCode, bool stereo, bool sixteenBit = true) {
    SoundFormat f;
    f.codec = codec;
    f.rateCode = rateCode;
    f.stereo = stereo;
    f.sixteenBit = sixteenBit;
    return f;
}

// The data of a sound in its codec and what a decoder gives back for it.
struct Encoded {
    // The encoded bytes as they go into the movie.
    std::string data;
    // Interleaved 16-bit samples that a player should give back for `data`.
    std::vector<int16_t> reference;
    // Rate and channel count of `reference`. For MP3 these come from the decoder, not from the
    // format.
    int rate = 0, channels = 0;
};

Encoded Encode(const SoundFormat& format, double seconds) {
    Encoded e;
    auto tone = swfbuild::Tone(format.RateHz(), format.Channels(), seconds, 330, 0.5, 550);
    e.rate = format.RateHz();
    e.channels = format.Channels();
    switch (format.codec) {
    case SoundCodec::Adpcm: {
        // The ADPCM encoder returns its own decoding, which serves as the reference.
        auto adpcm = swfbuild::EncodeAdpcm(tone, format.Channels(), 4);
        e.data = adpcm.bytes;
        e.reference = adpcm.decoded;
        break;
    }
    case SoundCodec::Mp3: {
        e.data = swfbuild::EncodeMp3(tone, format.Channels(), format.RateHz());
        long rate = 0;
        // The MP3 reference is a separate decoding. It also reports rate and channels, and these
        // replace the format's values.
        e.reference = ReferenceMp3(e.data, &rate, &e.channels);
        e.rate = int(rate);
        break;
    }
    default:
        e.data = swfbuild::EncodeUncompressed(tone, format.sixteenBit);
        e.reference = tone;
        // An 8-bit sound keeps only the high byte. Arithmetic shift rounds down, so 1000 becomes
        // 768 and -1000 becomes -1024.
        if (!format.sixteenBit)
            for (auto& v : e.reference) v = int16_t((v >> 8) * 256);
        break;
    }
    return e;
}

// Largest difference between the output from `outStart` on and the reference from
// `refStart` on, over `frames` reference frames, read where output and source samples
// coincide (every 44100 / rate output frames).
int WorstDifference(const SoundRecorder& r, std::size_t outStart, const Encoded& e, std::size_t refStart,
                    std::size_t frames) {
    std::size_t factor = std::size_t(44100 / e.rate);  // 8 for the 5.5 kHz rate
    int worst = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        // `out` counts output stereo frames. `ref` indexes interleaved reference samples, one
        // frame of e.channels values per source frame.
        std::size_t out = outStart + i * factor, ref = (refStart + i) * std::size_t(e.channels);
        // Stops at the end of whichever buffer runs out first instead of reading past it.
        if (ref + std::size_t(e.channels) > e.reference.size() || 2 * out + 1 >= r.audio.size()) break;
        // For mono the last channel is channel 0, so left and right are both compared against the
        // one sample.
        int left = e.reference[ref], right = e.reference[ref + std::size_t(e.channels) - 1];
        worst = std::max({worst, std::abs(r.Left(out) - left), std::abs(r.Right(out) - right)});
    }
    return worst;
}

struct CodecCase {
    SoundCodec codec;
    int rateCode;
    bool stereo;
    bool sixteenBit;
};

// Each codec is covered across several rate codes, mono and stereo. The uncompressed cases also
// cover 8 and 16 bits, in both byte orders.
const CodecCase kCodecCases[] = {
    {SoundCodec::UncompressedLE, 3, false, true},
    {SoundCodec::Uncompressed, 2, true, true},
    {SoundCodec::Uncompressed, 0, false, false},
    {SoundCodec::UncompressedLE, 1, true, false},
    {SoundCodec::Adpcm, 0, false, true},
    {SoundCodec::Adpcm, 1, true, true},
    {SoundCodec::Adpcm, 3, true, true},
    {SoundCodec::Mp3, 1, false, true},
    {SoundCodec::Mp3, 2, true, true},
    {SoundCodec::Mp3, 3, false, true},
    {SoundCodec::Mp3, 3, true, true},
};

TEST(SoundMovie, EventSoundsStartOnTheirFrameAndMatchTheirDecoding) {
    for (const auto& c : kCodecCases) {
        SCOPED_TRACE(testing::Message() << "codec " << int(c.codec) << " rate " << c.rateCode << " stereo "
                                        << c.stereo << " 16-bit " << c.sixteenBit);
        SoundFormat format = Format(c.codec, c.rateCode, c.stereo, c.sixteenBit);
        Encoded e = Encode(format, 0.5);
        swfbuild::SwfBuilder swf(8, 100, 100, kFps);
        // The sample count is per channel: reference size divided by channels.
        uint16_t id = swf.DefineSound(format, uint32_t(e.reference.size() / e.channels), e.data);
        swf.ShowFrame();
        swf.ShowFrame();
        // A StartSound goes with the next ShowFrame. Two frames are already shown, so this sound
        // belongs to the third.
        swf.StartSound(id);  // the third frame
        swf.ShowFrame();
        // Enough frames after the start for the 0.4 s compared below to fit in the movie.
        for (int i = 0; i < 8; ++i) swf.ShowFrame();
        SoundRecorder r;
        ASSERT_TRUE(r.Load(swf));
        // Load mixed frame 1. Nine more frames give 10 periods, 44100 output frames in all.
        r.Frames(9);
        // The third frame's period starts after two periods of 4410 frames.
        std::size_t start = 2 * kSamplesPerFrame;
        for (std::size_t i = 0; i < start; ++i) ASSERT_EQ(r.Left(i), 0) << "sound before its frame, at " << i;
        // Compares 0.4 s of source frames against the decoding, allowing 2 steps of 16-bit error.
        EXPECT_LE(WorstDifference(r, start, e, 0, std::size_t(e.rate) * 4 / 10), 2);
    }
}

TEST(SoundMovie, StreamsFollowTheirTimeline) {
    for (const auto& c : kCodecCases) {
        SCOPED_TRACE(testing::Message()
                     << "codec " << int(c.codec) << " rate " << c.rateCode << " stereo " << c.stereo);
        SoundFormat format = Format(c.codec, c.rateCode, c.stereo, c.sixteenBit);
        const int frames = 20;
        swfbuild::SwfBuilder swf(8, 100, 100, kFps);
        // Truncated samples per frame: 551 at 5.5 kHz, where a frame actually holds 551.25.
        int perFrame = int(format.RateHz() / kFps);
        // Uncompressed block f ends where frame f + 1 starts (5.5 kHz makes 551.25 samples
        // a frame). ADPCM blocks all hold the head's count: a block's last byte may have
        // room for codes that are not there, so the count is what bounds a block.
        double exactRate = format.rateCode == 0 ? 44100.0 / 8 : format.RateHz();
        auto blockStart = [&](int f) {
            // ADPCM blocks are all perFrame long. Other blocks round the exact position: at 5.5
            // kHz, f = 1 gives 551 and f = 2 gives lround(1102.5) = 1103, so block 1 holds 552
            // samples.
            return c.codec == SoundCodec::Adpcm ? std::size_t(f * perFrame)
                                                : std::size_t(std::lround(f * exactRate / kFps));
        };
        Encoded whole;  // the reference: what the blocks decode to, in order
        std::vector<std::string> blocks;
        if (c.codec == SoundCodec::Mp3) {
            // MP3 is encoded whole and then cut into per-frame blocks, so its reference is the
            // decoding of the whole file.
            whole = Encode(format, frames / kFps);
            blocks = swfbuild::Mp3StreamBlocks(whole.data, kFps);
        } else {
            auto tone =
                swfbuild::Tone(format.RateHz(), format.Channels(), frames / kFps + 0.1, 330, 0.5, 550);
            whole.rate = format.RateHz();
            whole.channels = format.Channels();
            for (int f = 0; f < frames; ++f) {
                std::vector<int16_t> part(
                    tone.begin() + std::ptrdiff_t(blockStart(f) * format.Channels()),
                    tone.begin() + std::ptrdiff_t(blockStart(f + 1) * format.Channels()));
                if (c.codec == SoundCodec::Adpcm) {
                    // Each block is encoded on its own. The reference concatenates the per-block
                    // decodings in order.
                    auto adpcm = swfbuild::EncodeAdpcm(part, format.Channels(), 3);
                    blocks.push_back(adpcm.bytes);
                    whole.reference.insert(whole.reference.end(), adpcm.decoded.begin(), adpcm.decoded.end());
                } else {
                    blocks.push_back(swfbuild::EncodeUncompressed(part, c.sixteenBit));
                    // The 8-bit reference keeps only the high byte, as in Encode.
                    for (auto v : part) whole.reference.push_back(c.sixteenBit ? v : int16_t((v >> 8) * 256));
                }
            }
        }
        // The stream head announces the truncated per-frame count, for example 551 at 5.5 kHz.
        swf.SoundStreamHead(format, uint16_t(perFrame));
        // The MP3 splitter may give a different number of blocks than frames, so only as many as
        // both allow are placed.
        for (std::size_t f = 0; f < blocks.size() && f < std::size_t(frames); ++f) {
            swf.SoundStreamBlock(blocks[f]);
            swf.ShowFrame();
        }
        SoundRecorder r;
        ASSERT_TRUE(r.Load(swf));
        // Frame 1 plus 19 more mixes all 20 periods.
        r.Frames(frames - 1);
        // 1.9 s of source frames must match the block decodings, laid end to end, within 2.
        EXPECT_LE(WorstDifference(r, 0, whole, 0, std::size_t(whole.rate) * (frames - 1) / std::size_t(kFps)),
                  2);
    }
}

// A stream jumped back by a goto plays from the target frame's block again, and
// the event sounds of the frames replayed to rebuild the display list do not start.
TEST(SoundMovie, GotosMoveTheStreamAndStartOnlyTheTargetFramesSounds) {
    SoundFormat format = Format(SoundCodec::UncompressedLE, 3, false);
    auto ramp = std::vector<int16_t>();
    // The ramp wraps at 20000, so no sample reaches 32767 even with an event sound added. Its
    // value shows which stream position is playing.
    for (int i = 0; i < 20 * kSamplesPerFrame; ++i) ramp.push_back(int16_t(i % 20000));
    swfbuild::SwfBuilder swf(8, 100, 100, kFps);
    // Half a period, 2205 samples, of one constant value, so each event sound ends mid-period.
    auto level = [](int16_t value) { return std::vector<int16_t>(kSamplesPerFrame / 2, value); };
    uint16_t early =
        swf.DefineSound(format, kSamplesPerFrame / 2, swfbuild::EncodeUncompressed(level(3000), true));
    uint16_t target =
        swf.DefineSound(format, kSamplesPerFrame / 2, swfbuild::EncodeUncompressed(level(5000), true));
    swf.SoundStreamHead(format, kSamplesPerFrame);
    for (int f = 0; f < 10; ++f) {
        std::vector<int16_t> part(ramp.begin() + f * kSamplesPerFrame,
                                  ramp.begin() + (f + 1) * kSamplesPerFrame);
        swf.SoundStreamBlock(swfbuild::EncodeUncompressed(part, true));
        // These StartSound records fall on frames 2 and 5, counting from 1.
        if (f == 1) swf.StartSound(early);
        if (f == 4) swf.StartSound(target);
        if (f == 7) {
            ActionAssembler a;
            // GotoFrame(4) counts from 0, so it targets the fifth frame, the one with the target
            // sound. Play keeps the timeline running afterwards.
            a.GotoFrame(4).Action(ActionAssembler::Op::Play);
            swf.DoAction(a.Bytes());
        }
        swf.ShowFrame();
    }
    SoundRecorder r;
    ASSERT_TRUE(r.Load(swf));
    // Ten periods are mixed, so the three periods after the jump can be read.
    r.Frames(9);
    // Frames 1 to 8 as played: stream ramp plus the event sounds on frames 2 and 5.
    std::size_t f = kSamplesPerFrame;
    EXPECT_EQ(r.Left(0 * f + 10), ramp[10]);
    // The frame 2 sound adds 3000 to the stream. The tolerance of 1 allows for rounding in the
    // mix.
    EXPECT_NEAR(r.Left(1 * f + 10), ramp[f + 10] + 3000, 1);
    EXPECT_NEAR(r.Left(4 * f + 10), ramp[4 * f + 10] + 5000, 1);
    // Near the end of frame 7's period the frame 5 sound has long finished, so only the ramp is
    // heard.
    EXPECT_EQ(r.Left(7 * f - 10), ramp[7 * f - 10]);
    // The script of frame 8 went back to frame 5: its block and its sound once more,
    // and nothing of frame 2.
    EXPECT_NEAR(r.Left(7 * f + 10), ramp[4 * f + 10] + 5000, 1);
    // After the jump the stream goes on from frame 6's block, then frame 7's.
    EXPECT_EQ(r.Left(8 * f + 10), ramp[5 * f + 10]);
    EXPECT_EQ(r.Left(9 * f + 10), ramp[6 * f + 10]);
}

TEST(SoundMovie, SoundRecordsStopRefuseAndLoop) {
    SoundFormat format = Format(SoundCodec::UncompressedLE, 3, false);
    swfbuild::SwfBuilder swf(8, 100, 100, kFps);
    // A quarter period, 1102 samples.
    const int length = kSamplesPerFrame / 4;
    uint16_t id = swf.DefineSound(format, length,
                                  swfbuild::EncodeUncompressed(std::vector<int16_t>(length, 1000), true));
    swfbuild::SoundInfo loop;
    // Six quarter periods, which end at 1.5 periods.
    loop.loops = 6;  // one and a half frames of sound
    swf.StartSound(id, loop);
    swf.ShowFrame();
    swfbuild::SoundInfo once;
    once.syncNoMultiple = true;
    // Not started because the looped instance from frame 1 is still playing.
    swf.StartSound(id, once);  // still playing: not started again
    swf.ShowFrame();
    // The first instance ended at 1.5 periods, so this start on frame 3 plays a fresh six-loop
    // instance.
    swf.StartSound(id, loop);
    swf.ShowFrame();
    swfbuild::SoundInfo stop;
    stop.syncStop = true;
    // The instance from frame 3 would run on to 3.5 periods. The stop record on frame 4 ends it at
    // that frame.
    swf.StartSound(id, stop);
    swf.ShowFrame();
    swf.ShowFrame();
    SoundRecorder r;
    ASSERT_TRUE(r.Load(swf));
    r.Frames(4);
    std::size_t f = kSamplesPerFrame;
    EXPECT_NEAR(r.Left(10), 1000, 1);
    // Here the value is 1000 and not 2000, so the refused start added nothing.
    EXPECT_NEAR(r.Left(f + f / 4), 1000, 1);  // the loops go on, alone
    EXPECT_EQ(r.Left(f + f / 2 + 10), 0);     // six loops are over
    EXPECT_NEAR(r.Left(2 * f + 10), 1000, 1);
    EXPECT_EQ(r.Left(3 * f + 10), 0);  // stopped by its frame
}

TEST(SoundMovie, EnvelopesShapeEventSounds) {
    SoundFormat format = Format(SoundCodec::UncompressedLE, 3, false);
    swfbuild::SwfBuilder swf(8, 100, 100, kFps);
    uint16_t id =
        swf.DefineSound(format, 4000, swfbuild::EncodeUncompressed(std::vector<int16_t>(4000, 10000), true));
    swfbuild::SoundInfo info;
    // Levels run up to 32768. The envelope fades from full left and silent right to the reverse
    // over 2000 samples, then holds the last point.
    info.envelope = {{0, 32768, 0}, {2000, 0, 32768}};
    swf.StartSound(id, info);
    swf.ShowFrame();
    SoundRecorder r;
    ASSERT_TRUE(r.Load(swf));
    // Load alone mixes frame 1's 4410 frames, which already covers index 3000.
    EXPECT_NEAR(r.Left(0), 10000, 1);
    EXPECT_NEAR(r.Right(0), 0, 1);
    // Halfway to the second point, both sides are at half of 10000.
    EXPECT_NEAR(r.Left(1000), 5000, 2);
    EXPECT_NEAR(r.Right(1000), 5000, 2);
    EXPECT_NEAR(r.Left(3000), 0, 1);
    EXPECT_NEAR(r.Right(3000), 10000, 1);
}

TEST(SoundMovie, ButtonsPlayTheirTransitionSounds) {
    SoundFormat format = Format(SoundCodec::UncompressedLE, 3, false);
    swfbuild::SwfBuilder swf(8, 100, 100, kFps);
    uint16_t over =
        swf.DefineSound(format, 1000, swfbuild::EncodeUncompressed(std::vector<int16_t>(1000, 2000), true));
    uint16_t press =
        swf.DefineSound(format, 1000, swfbuild::EncodeUncompressed(std::vector<int16_t>(1000, 7000), true));
    uint16_t rect = DefineRect(swf, 0, 0, 100, 100, swfbuild::Rgba{255, 0, 0, 255});
    swfbuild::ButtonRecord record;
    record.character = rect;
    uint16_t button = swf.DefineButton2({record}, {});
    // Four per-transition sound slots. Only slots 1 and 2 get sounds, and the later checks show
    // they play on entering over and on pressing.
    const uint16_t sounds[4] = {0, over, press, 0};
    const swfbuild::SoundInfo infos[4] = {};
    // The SoundInfo records are default-initialised, so no envelope, loops or sync flags apply.
    swf.DefineButtonSound(button, sounds, infos);
    swf.Place(button, 1);
    swf.ShowFrame();
    swf.ShowFrame();
    SoundRecorder r;
    ASSERT_TRUE(r.Load(swf));
    r.movie.Render(100, 100);
    r.movie.Player().MouseMove(50, 50);
    r.Frames(1);
    // The over sound started by the move is heard in frame 2's period, as 2000.
    EXPECT_NEAR(r.Left(kSamplesPerFrame + 10), 2000, 1);
    r.movie.Player().MouseDown(50, 50);
    r.Frames(1);
    // The press sound is heard alone in frame 3's period, because the 1000-sample over sound has
    // long ended.
    EXPECT_NEAR(r.Left(2 * kSamplesPerFrame + 10), 7000, 1);
}

TEST(SoundMovie, UnplayedCodecsAreSilentAndReportedOnce) {
    swfbuild::SwfBuilder swf(8, 100, 100, kFps);
    uint16_t nelly =
        swf.DefineSound(Format(SoundCodec::Nellymoser, 1, false), 1000, std::string(500, '\x55'));
    uint16_t speex = swf.DefineSound(Format(SoundCodec::Speex, 1, false), 1000, std::string(500, '\x55'));
    swf.StartSound(nelly);
    swf.StartSound(speex);
    swf.ShowFrame();
    // A second start of the Nellymoser sound. The expected notice count is 2, one per codec, not
    // one per start.
    swf.StartSound(nelly);
    swf.ShowFrame();
    SoundRecorder r;
    ASSERT_TRUE(r.Load(swf));
    r.Frames(1);
    // Every mixed sample, left and right, must be silent.
    for (std::size_t i = 0; i < r.audio.size(); ++i) ASSERT_EQ(r.audio[i], 0);
    EXPECT_EQ(r.movie.Notices().size(), 2u);
}

}  // namespace

namespace {

using Op = ActionAssembler::Op;

// s.method(args...), result dropped.
void CallOnS(ActionAssembler& a, const std::string& method, std::vector<ActionAssembler::PushValue> args) {
    // Arguments are pushed last to first, then the count and the object named s. CallMethod leaves
    // the result on the stack, so each caller either Pops it or Traces it.
    for (auto it = args.rbegin(); it != args.rend(); ++it) a.Push({*it});
    a.Push({int32_t(args.size()), "s"}).Action(Op::GetVariable).Push({method}).Action(Op::CallMethod);
}

TEST(SoundObject, StartsExportedSoundsWithTheTargetsVolume) {
    SoundFormat format = Format(SoundCodec::UncompressedLE, 3, false);
    swfbuild::SwfBuilder swf(8, 100, 100, kFps);
    // One second at 44.1 kHz, so the duration is 1000 ms.
    uint16_t id =
        swf.DefineSound(format, 44100, swfbuild::EncodeUncompressed(std::vector<int16_t>(44100, 8000), true));
    swf.ExportAssets(id, "tone");
    ActionAssembler a;
    // Runs new Sound() with no arguments and stores the result in s.
    a.Push({"s", int32_t(0), "Sound"}).Action(Op::NewObject).Action(Op::SetVariable);
    CallOnS(a, "attachSound", {"tone"});
    a.Action(Op::Pop);
    CallOnS(a, "setVolume", {int32_t(50)});
    a.Action(Op::Pop);
    CallOnS(a, "start", {});
    a.Action(Op::Pop);
    CallOnS(a, "getDuration", {});
    a.Action(Op::Trace);
    CallOnS(a, "getVolume", {});
    a.Action(Op::Trace);
    a.Push({"s"}).Action(Op::GetVariable).Push({"duration"}).Action(Op::GetMember).Action(Op::Trace);
    // duration is no own property: a script's own value hides it until deleted.
    a.Push({"s"}).Action(Op::GetVariable).Push({"duration", "mine"}).Action(Op::SetMember);
    a.Push({"s"}).Action(Op::GetVariable).Push({"duration"}).Action(Op::GetMember).Action(Op::Trace);
    a.Push({"s"}).Action(Op::GetVariable).Push({"duration"}).Action(Op::Delete).Action(Op::Pop);
    a.Push({"s"}).Action(Op::GetVariable).Push({"duration"}).Action(Op::GetMember).Action(Op::Trace);
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    ActionAssembler later;
    CallOnS(later, "stop", {});
    later.Action(Op::Pop);
    swf.DoAction(later.Bytes());
    swf.ShowFrame();
    SoundRecorder r;
    ASSERT_TRUE(r.Load(swf));
    r.Frames(1);
    // Duration 1000 and volume 50 are traced first. An own "duration" value then hides the
    // built-in one until it is deleted.
    EXPECT_EQ(r.movie.Traces(), (std::vector<std::string>{"1000", "50", "1000", "mine", "1000"}));
    // Volume 50 halves the 8000 level.
    EXPECT_NEAR(r.Left(100), 4000, 1);             // half the volume
    // The stop() in frame 2's script ends the sound before frame 2's period is mixed.
    EXPECT_EQ(r.Left(kSamplesPerFrame + 100), 0);  // stopped on the second frame
}

// A Sound object keeps its clip as a path: renaming the clip loses it, and a new clip
// at that path is found again.
TEST(SoundObject, FollowsTheClipAtItsTargetsPath) {
    swfbuild::SwfBuilder swf(8, 100, 100, kFps);
    ActionAssembler a;
    auto createClip = [&](const std::string& name, int32_t depth) {
        // Calls _root.createEmptyMovieClip(name, depth); the count 2 is pushed after the
        // arguments.
        a.Push({depth, name, int32_t(2), "_root"}).Action(Op::GetVariable);
        a.Push({"createEmptyMovieClip"}).Action(Op::CallMethod).Action(Op::Pop);
    };
    createClip("a", 1);
    // new Sound(a): a Sound object bound to the clip named a.
    a.Push({"s"}).Push({"a"}).Action(Op::GetVariable).Push({int32_t(1), "Sound"}).Action(Op::NewObject);
    a.Action(Op::SetVariable);
    CallOnS(a, "getVolume", {});
    a.Action(Op::Trace);
    // Renames the clip to b, so the path s remembers no longer resolves and getVolume traces
    // undefined.
    a.Push({"a"}).Action(Op::GetVariable).Push({"_name", "b"}).Action(Op::SetMember);
    CallOnS(a, "getVolume", {});
    a.Action(Op::Trace);
    // A new clip named a, at another depth, is found again through the same path.
    createClip("a", 2);
    CallOnS(a, "getVolume", {});
    a.Action(Op::Trace);
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    SoundRecorder r;
    ASSERT_TRUE(r.Load(swf));
    r.Frames(1);
    EXPECT_EQ(r.movie.Traces(), (std::vector<std::string>{"100", "undefined", "100"}));
}

// A text field keeps settings of its own, apart from the global ones; the methods
// do nothing for an object the Sound constructor did not make.
TEST(SoundObject, TextFieldsKeepTheirOwnSettingsAndOtherObjectsHaveNone) {
    swfbuild::SwfBuilder swf(8, 100, 100, kFps);
    ActionAssembler a;
    // Calls _root.createTextField("t", 1, 0, 0, 10, 10). The arguments are pushed in reverse,
    // followed by the count of 6.
    a.Push({int32_t(10), int32_t(10), int32_t(0), int32_t(0), int32_t(1), "t", int32_t(6), "_root"});
    a.Action(Op::GetVariable).Push({"createTextField"}).Action(Op::CallMethod).Action(Op::Pop);
    a.Push({"s"}).Push({"t"}).Action(Op::GetVariable).Push({int32_t(1), "Sound"}).Action(Op::NewObject);
    a.Action(Op::SetVariable);
    CallOnS(a, "setPan", {int32_t(50)});
    a.Action(Op::Pop);
    CallOnS(a, "getPan", {});
    a.Action(Op::Trace);
    // A Sound with no target reads the global pan, still 0, so the text field's setPan stayed with
    // the field.
    a.Push({"s", int32_t(0), "Sound"}).Action(Op::NewObject).Action(Op::SetVariable);
    CallOnS(a, "getPan", {});
    a.Action(Op::Trace);
    // Sound.prototype.getVolume is called on a plain Object. It returns undefined rather than a
    // volume.
    a.Push({int32_t(0), "Object"}).Action(Op::NewObject).Push({int32_t(1), "Sound"}).Action(Op::GetVariable);
    a.Push({"prototype"}).Action(Op::GetMember).Push({"getVolume"}).Action(Op::GetMember);
    a.Push({"call"}).Action(Op::CallMethod).Action(Op::Trace);
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    SoundRecorder r;
    ASSERT_TRUE(r.Load(swf));
    EXPECT_EQ(r.movie.Traces(), (std::vector<std::string>{"50", "0", "undefined"}));
}

}  // namespace

namespace {

// A minute of stream: at the last frames the sound heard is still the sound of the
// frame's own block (within a frame), for a rate that is no whole number of samples
// per frame (5.5 kHz) and for MP3, whose blocks hold whole MP3 frames.
TEST(SoundMovie, AMinuteOfStreamStaysWithItsTimeline) {
    const int frames = 600;  // 60 s at 10 frames a second
    for (bool mp3 : {false, true}) {
        SCOPED_TRACE(mp3 ? "MP3 22 kHz" : "uncompressed 5.5 kHz");
        SoundFormat format = Format(mp3 ? SoundCodec::Mp3 : SoundCodec::UncompressedLE, mp3 ? 2 : 0, false);
        // The exact samples per second: 22050 for MP3, 5512.5 for the 5.5 kHz case.
        double exactRate = mp3 ? 22050 : 44100.0 / 8;
        // The tone runs one second past the 600 frames, so every block and reference read stays
        // inside it.
        auto tone = swfbuild::Tone(format.RateHz(), 1, frames / kFps + 1, 220, 0.5);
        std::vector<std::string> blocks;
        std::vector<int16_t> reference;
        std::vector<double> blockStarts;  // source sample where each frame's block starts
        if (mp3) {
            std::string data = swfbuild::EncodeMp3(tone, 1, format.RateHz(), 48);
            blocks = swfbuild::Mp3StreamBlocks(data, kFps);
            reference = ReferenceMp3(data);
            double at = 0;
            for (const auto& b : blocks) {
                blockStarts.push_back(at);
                // Each MP3 block begins with a little-endian 16-bit sample count. Summing these
                // gives where each block starts in the source.
                at += uint8_t(b[0]) | uint8_t(b[1]) << 8;
            }
        } else {
            // One block more than the frames, cut at rounded exact positions as in the 20-frame
            // test. The extra block is never placed.
            for (int f = 0; f <= frames; ++f) {
                auto from = std::size_t(std::lround(f * exactRate / kFps));
                auto to = std::size_t(std::lround((f + 1) * exactRate / kFps));
                blockStarts.push_back(double(from));
                blocks.push_back(
                    swfbuild::EncodeUncompressed(std::vector<int16_t>(tone.begin() + std::ptrdiff_t(from),
                                                                      tone.begin() + std::ptrdiff_t(to)),
                                                 true));
            }
            reference = tone;
        }
        ASSERT_GE(blocks.size(), std::size_t(frames));
        swfbuild::SwfBuilder swf(8, 100, 100, kFps);
        // Truncated per-frame count: 551 at 5.5 kHz, 2205 for MP3.
        swf.SoundStreamHead(format, uint16_t(exactRate / kFps));
        for (int f = 0; f < frames; ++f) {
            swf.SoundStreamBlock(blocks[std::size_t(f)]);
            swf.ShowFrame();
        }
        SoundRecorder r;
        ASSERT_TRUE(r.Load(swf));
        r.Frames(frames - 1);
        // At 5.5 kHz these give positions 2205, 165375 and 328545, all whole, so no rounding blurs
        // the comparison.
        for (int f : {4, 300, 596}) {  // frames whose start is a whole sample at 5.5 kHz
            // The output of frame f is the stream from where the timeline stands; the
            // block of frame f starts less than a frame away from there.
            double position = f * exactRate / kFps;
            EXPECT_LT(std::abs(position - blockStarts[std::size_t(f)]), exactRate / kFps) << f;
            std::size_t out = std::size_t(f) * kSamplesPerFrame;
            int worst = 0;
            // The first 400 output frames of the period are checked, every eighth frame.
            for (int k = 0; k < 400; k += 8) {
                // Each output frame advances the source by exactRate / 44100. At 5.5 kHz, k = 8 is
                // one source sample on.
                auto source = std::size_t(std::lround(position + k * exactRate / 44100));
                worst = std::max(worst, std::abs(r.Left(out + std::size_t(k)) - reference[source]));
            }
            EXPECT_LE(worst, 2) << "frame " << f;
        }
    }
}

}  // namespace

namespace {

TEST(SoundObject, OnSoundCompleteFollowsTheEndOfTheLastLoop) {
    SoundFormat format = Format(SoundCodec::UncompressedLE, 3, false);
    swfbuild::SwfBuilder swf(8, 100, 100, kFps);
    // Half a frame of sound, played three times: it ends during the second frame's period.
    uint16_t id =
        swf.DefineSound(format, kSamplesPerFrame / 2,
                        swfbuild::EncodeUncompressed(std::vector<int16_t>(kSamplesPerFrame / 2, 100), true));
    swf.ExportAssets(id, "blip");
    ActionAssembler a;
    a.Push({"s", int32_t(0), "Sound"}).Action(Op::NewObject).Action(Op::SetVariable);
    CallOnS(a, "attachSound", {"blip"});
    a.Action(Op::Pop);
    // s.onSoundComplete = function () { trace("complete"); }
    ActionAssembler body;
    body.Trace("complete");
    a.Push({"s"})
        .Action(Op::GetVariable)
        .Push({"onSoundComplete"})
        .DefineFunction("", {}, body)
        .Action(Op::SetMember);
    // start(0, 3): from offset 0, three loops.
    CallOnS(a, "start", {int32_t(0), int32_t(3)});
    a.Action(Op::Pop);
    swf.DoAction(a.Bytes());
    swf.ShowFrame();
    // Extra frames keep the movie running past the end of the last loop.
    for (int i = 0; i < 4; ++i) swf.ShowFrame();
    SoundRecorder r;
    ASSERT_TRUE(r.Load(swf));
    // Load mixed loops one and two, so the sound has not ended yet.
    EXPECT_TRUE(r.movie.Traces().empty());
    r.Frames(1);  // two loops played in the first frame's period, the third plays
    EXPECT_TRUE(r.movie.Traces().empty());
    r.Frames(2);
    // The trace appears once the frames after the end of the third loop have played, and it
    // appears once.
    EXPECT_EQ(r.movie.Traces(), std::vector<std::string>{"complete"});
}

}  // namespace

namespace {

// A movie played from a file, as the player plays it: its loads reach its folder
// tree only. Each frame is followed by its period of sound.
struct MovieFromFile {
    // Lines traced by the movie, collected through the trace callback.
    std::vector<std::string> traces;
    flash::MoviePlayer player;
    std::vector<int16_t> audio;

    // The trace callback is installed before LoadMovie, so traces from the first frame are caught.
    bool Load(const std::filesystem::path& path) {
        flash::MovieCallbacks callbacks;
        callbacks.trace = [this](const std::string& line) { traces.push_back(line); };
        player.SetCallbacks(callbacks);
        return player.LoadMovie(path.string());
    }
    // Advances one frame, then appends its period of 4410 stereo frames.
    void Frame() {
        player.AdvanceFrame();
        std::size_t have = audio.size();
        audio.resize(have + 2 * kSamplesPerFrame);
        player.MixAudio(audio.data() + have, kSamplesPerFrame);
    }
};

// The trace of s.<what> after the call.
void TraceOfS(ActionAssembler& a, const std::string& what) {
    a.Push({"s"}).Action(Op::GetVariable).Push({what}).Action(Op::GetMember).Action(Op::Trace);
}

TEST(SoundObject, LoadSoundReadsLocalMp3FilesWithTheirTags) {
    const std::string mp3 = swfbuild::EncodeMp3(swfbuild::Tone(44100, 2, 0.5, 440), 2, 44100);
    // Builds an ID3 v2.3 frame: the 4-byte id, a size with only its low byte set (so bodies stay
    // under 256 bytes), two zero flag bytes, and a body that starts with a zero encoding byte.
    auto frame = [](const std::string& id, const std::string& text) {
        std::string body = std::string(1, '\0') + text;
        return id + std::string{0, 0, 0, char(body.size())} + std::string(2, '\0') + body;
    };
    // Two COMM frames, so both the last comment alone and the list of all comments can be traced.
    const std::string frames = frame("TPE1", "Someone") + frame("COMM", std::string("eng\0", 4) + "first") +
                               frame("TIT2", "A Song") + frame("COMM", std::string("eng\0", 4) + "second");
    // Tag header: "ID3", version 3.0, no flags, and a four-byte size with only the last byte set,
    // which holds while the frames stay under 128 bytes.
    const std::string tag = std::string("ID3\3\0\0\0\0\0", 9) + char(frames.size()) + frames;

    struct Case {
        const char* what;
        std::string url;
        bool streaming;
        std::vector<std::string> traces;
        bool sounds;  // something is heard in the next frame
    };
    // getBytesTotal is expected to count the whole file, tag and MP3 together.
    const std::string size = std::to_string(tag.size() + mp3.size());
    long rate = 0;
    int channels = 0;
    const std::size_t samples = ReferenceMp3(mp3, &rate, &channels).size();
    // Duration in ms is interleaved samples × 1000 / (channels × rate), rounded.
    const std::string duration = std::to_string(std::lround(samples * 1000.0 / double(channels * rate)));
    // For the tagged file, onID3 runs before onLoad. comment gives the last COMM and COMM gives
    // both comments joined by a comma. Failed loads leave size, duration and position undefined.
    std::vector<Case> cases{
        {"a tagged streaming file plays at once",
         "song.mp3",
         true,
         {"id3 true Someone A Song second first,second", "load true", size, duration, "0", "end"},
         true},
        {"an event sound waits for start()",
         "sub/plain.mp3",
         false,
         {"load true", std::to_string(mp3.size()), duration, "0", "end"},
         false},
        {"a file that holds no sound",
         "main.swf",
         true,
         {"load false", "undefined", "undefined", "undefined", "end"},
         false},
        {"a missing file",
         "none.mp3",
         true,
         {"load false", "undefined", "undefined", "undefined", "end"},
         false},
        {"a file outside the folder",
         "../song.mp3",
         true,
         {"load false", "undefined", "undefined", "undefined", "end"},
         false},
    };
    for (const Case& c : cases) {
        swfbuild::SwfBuilder swf(8, 100, 100, kFps);
        ActionAssembler a;
        a.Push({"s", int32_t(0), "Sound"}).Action(Op::NewObject).Action(Op::SetVariable);
        // s.onID3 = function (ok) { trace("id3 " + ok + " " + this.id3.artist + ...); }
        ActionAssembler onId3;
        onId3.Push({"id3 "}).Push({"ok"}).Action(Op::GetVariable).Action(Op::Add2);
        for (const char* field : {"artist", "songname", "comment", "COMM"}) {
            onId3.Push({" "}).Action(Op::Add2);
            onId3.Push({"this"}).Action(Op::GetVariable).Push({"id3"}).Action(Op::GetMember);
            onId3.Push({field}).Action(Op::GetMember).Action(Op::Add2);
        }
        onId3.Action(Op::Trace);
        a.Push({"s"})
            .Action(Op::GetVariable)
            .Push({"onID3"})
            .DefineFunction("", {"ok"}, onId3)
            .Action(Op::SetMember);
        ActionAssembler onLoad;
        onLoad.Push({"load "}).Push({"ok"}).Action(Op::GetVariable).Action(Op::Add2).Action(Op::Trace);
        a.Push({"s"})
            .Action(Op::GetVariable)
            .Push({"onLoad"})
            .DefineFunction("", {"ok"}, onLoad)
            .Action(Op::SetMember);
        // loadSound(url, streaming). A streaming load starts playing by itself; an event load
        // waits for start().
        CallOnS(a, "loadSound", {c.url, c.streaming});
        a.Action(Op::Pop);
        CallOnS(a, "getBytesTotal", {});
        a.Action(Op::Trace);
        TraceOfS(a, "duration");
        TraceOfS(a, "position");
        // Stop holds the movie on its only frame, so the script runs once.
        a.Trace("end").Action(Op::Stop);
        swf.DoAction(a.Bytes());
        swf.ShowFrame();

        TempDir dir;
        const auto folder = dir.Path() / "movie";
        std::filesystem::create_directories(folder / "sub");
        // A copy above the movie's folder, which "../song.mp3" would reach if loads were not kept
        // inside the folder tree.
        WriteFileBytes((dir.Path() / "song.mp3").string(), tag + mp3);
        WriteFileBytes((folder / "song.mp3").string(), tag + mp3);
        WriteFileBytes((folder / "sub" / "plain.mp3").string(), mp3);
        WriteFileBytes((folder / "main.swf").string(), swf.Bytes());
        MovieFromFile movie;
        // Each case gets a fresh temporary folder and a freshly loaded movie.
        ASSERT_TRUE(movie.Load(folder / "main.swf")) << c.what;
        movie.Frame();
        EXPECT_EQ(movie.traces, c.traces) << c.what;
        bool heard = false;
        // True as soon as any sample is non-zero.
        for (int16_t v : movie.audio) heard = heard || v != 0;
        EXPECT_EQ(heard, c.sounds) << c.what;
    }
}

}  // namespace
