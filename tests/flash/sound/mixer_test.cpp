// The mixer: resampling to 44.1 kHz, loops by position, in and out points, envelopes,
// transforms and the end of a channel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "flash/sound/mixer.h"

namespace {

using flash::sound::EnvelopePoint;
using flash::sound::Mixer;
using flash::sound::PcmSound;
using flash::sound::PlayRequest;
using flash::sound::SoundTransform;

// A ramp 0, step, 2 * step, ... of `frames` frames, at `rate`.
std::shared_ptr<const PcmSound> Ramp(int rate, int channels, std::size_t frames, int step = 1) {
    // Samples are interleaved frame by frame. Channel 0 rises by `step` each frame and any other
    // channel falls by the same amount, so Ramp(44100, 2, 3, 2) holds 0, 0, 2, -2, 4, -4.
    auto pcm = std::make_shared<PcmSound>();
    pcm->rate = rate;
    pcm->channels = channels;
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) pcm->samples.push_back(int16_t((c == 0 ? 1 : -1) * int(i) * step));
    return pcm;
}

// Only `frames` values are stored and the channel count is left at PcmSound's default, so each
// value is one frame only where that default is mono.
std::shared_ptr<const PcmSound> Constant(int rate, std::size_t frames, int16_t value) {
    auto pcm = std::make_shared<PcmSound>();
    pcm->rate = rate;
    pcm->samples.assign(frames, value);
    return pcm;
}

// The buffer is interleaved stereo, two floats a frame, and starts at zero, so anything a test
// reads as zero was left silent by Mix.
std::vector<float> MixFrames(Mixer& mixer, std::size_t frames) {
    std::vector<float> out(2 * frames, 0.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

// Scales a 16-bit value into the mixer's float range, so 16384 gives 0.5 and -8192 gives -0.25.
float Sample(int value) { return value / 32768.0f; }

TEST(Mixer, ResamplesEachRateTo44k) {
    for (int rate : {5512, 11025, 22050, 44100}) {
        SCOPED_TRACE(rate);
        Mixer mixer;
        PlayRequest request;
        request.sound = Ramp(rate, 1, 100, 64);
        ASSERT_NE(mixer.Play(request), 0u);
        // Integer division gives the output frames per source frame: 8 for 5512, 4 for 11025, 2
        // for 22050 and 1 for 44100.
        int factor = 44100 / rate;
        // Ten frames are mixed past the end of the sound, so the tail can be checked for silence
        // and for the channel being gone.
        auto out = MixFrames(mixer, 100 * factor + 10);
        // Output frame k lies at source position k / factor, between two ramp steps.
        for (int k = 0; k < 99 * factor; k += 7) {
            // With factor 2 and k = 7, the source position is 3.5, halfway between ramp values 192
            // and 256, so the expected value is Sample(224).
            ASSERT_NEAR(out[2 * k], Sample(64) * k / factor, 1e-4) << k;
            ASSERT_EQ(out[2 * k], out[2 * k + 1]);  // mono reaches both speakers
        }
        // This index is five output frames past the last source frame's span, so the channel has
        // ended by then.
        EXPECT_FLOAT_EQ(out[2 * (100 * factor + 5)], 0.0f);  // and then it has ended
        EXPECT_EQ(mixer.ChannelCount(), 0u);
    }
}

TEST(Mixer, LoopsPlayByPositionWithInAndOutPoints) {
    Mixer mixer;
    PlayRequest request;
    request.sound = Ramp(44100, 1, 1000);
    // In and out points count 44.1 kHz samples. Each pass plays source frames 100 to 299, so
    // output frame k = 250 reads ramp value 100 + 50 = 150.
    request.inPoint44 = 100;
    request.outPoint44 = 300;
    // 65535 loops run far past the 50 passes mixed here, so the channel is still alive at the end.
    request.loops = 65535;
    ASSERT_NE(mixer.Play(request), 0u);
    auto out = MixFrames(mixer, 200 * 50);
    for (int k = 0; k < 200 * 50; k += 13) ASSERT_NEAR(out[2 * k], Sample(100 + k % 200), 1e-6) << k;
    EXPECT_EQ(mixer.ChannelCount(), 1u);
}

TEST(Mixer, ALoopCountEndsTheChannel) {
    Mixer mixer;
    std::vector<Mixer::ChannelId> finished;
    mixer.SetFinished([&finished](Mixer::ChannelId id) { finished.push_back(id); });
    PlayRequest request;
    request.sound = Constant(44100, 100, 1000);
    request.loops = 3;
    auto id = mixer.Play(request);
    // Three loops of 100 frames fill output frames 0 to 299. Frame 300 is the first silent one.
    auto out = MixFrames(mixer, 400);
    EXPECT_NEAR(out[2 * 299], Sample(1000), 1e-6);
    EXPECT_FLOAT_EQ(out[2 * 300], 0.0f);
    // The finished callback fires once, with the id Play returned.
    EXPECT_EQ(finished, std::vector<Mixer::ChannelId>{id});
}

TEST(Mixer, EnvelopesInterpolateAndIgnorePointsOutOfOrder) {
    Mixer mixer;
    PlayRequest request;
    request.sound = Constant(44100, 2000, 16384);
    // From silence to full on the left over 1000 samples; the right stays at half.
    // The point that goes back in time is dropped.
    request.envelope = {{0, 0.0f, 0.5f}, {1000, 1.0f, 0.5f}, {500, 0.0f, 0.0f}};
    mixer.Play(request);
    auto out = MixFrames(mixer, 1500);
    for (int k : {0, 250, 500, 999, 1200}) {
        // Past the last kept point at 1000, the level holds at that point's value, so k = 1200
        // still expects full level.
        float level = std::min(k / 1000.0f, 1.0f);
        EXPECT_NEAR(out[2 * k], 0.5f * level, 1e-4) << k;
        EXPECT_NEAR(out[2 * k + 1], 0.25f, 1e-4) << k;
    }
}

TEST(Mixer, TransformsRouteAndScaleChannels) {
    struct Case {
        const char* what;
        SoundTransform own;
        SoundTransform owner;
        // The expected output comes from the stereo input described below. In the last case, the
        // own transform runs first and gives (0.5, 0), then the owner's swap turns that into (0,
        // 0.5).
        float left, right;  // for a stereo input of left +0.5, right -0.25
    };
    const Case cases[] = {
        {"plain", {}, {}, 0.5f, -0.25f},
        {"left only", {1, 0, 0, 0}, {}, 0.5f, 0.0f},
        {"swapped", {0, 1, 0, 1}, {}, -0.25f, 0.5f},
        {"half volume from the owner", {}, SoundTransform{}.Scaled(0.5f), 0.25f, -0.125f},
        {"own pan then owner swap", {1, 0, 0, 0}, {0, 1, 0, 1}, 0.0f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer mixer;
        int owner = 0;
        // The resolver is keyed by the owner's address. Any other owner gets a default transform.
        mixer.SetResolver([&](const void* who) { return who == &owner ? c.owner : SoundTransform{}; });
        auto pcm = std::make_shared<PcmSound>();
        pcm->channels = 2;
        // Three stereo frames of 16384 and -8192, which are 0.5 and -0.25 after Sample scaling.
        pcm->samples = {16384, -8192, 16384, -8192, 16384, -8192};
        PlayRequest request;
        request.sound = pcm;
        request.owner = &owner;
        request.transform = c.own;
        mixer.Play(request);
        auto out = MixFrames(mixer, 2);
        EXPECT_NEAR(out[0], c.left, 1e-5);
        EXPECT_NEAR(out[1], c.right, 1e-5);
    }
}

TEST(Mixer, StopsBySoundOwnerAndChannel) {
    Mixer mixer;
    int a = 0, b = 0;
    PlayRequest request;
    request.sound = Constant(44100, 1000, 100);
    // The three channels are (key 1, a), (key 2, a) and (key 2, b). StopSound(1) ends the first,
    // StopOwner(&a) ends the second, and Stop ends the third.
    request.soundKey = 1;
    request.owner = &a;
    auto first = mixer.Play(request);
    request.soundKey = 2;
    mixer.Play(request);
    request.owner = &b;
    auto third = mixer.Play(request);
    EXPECT_TRUE(mixer.IsSoundPlaying(1));
    mixer.StopSound(1);
    EXPECT_FALSE(mixer.IsPlaying(first));
    mixer.StopOwner(&a);
    EXPECT_EQ(mixer.ChannelCount(), 1u);
    mixer.Stop(third);
    EXPECT_EQ(mixer.ChannelCount(), 0u);
}

TEST(Mixer, RefusesSoundsItCannotPlay) {
    Mixer mixer;
    PlayRequest request;
    // A refused request returns channel id 0 and adds no channel.
    EXPECT_EQ(mixer.Play(request), 0u);  // no sound
    request.sound = std::make_shared<PcmSound>();
    EXPECT_EQ(mixer.Play(request), 0u);  // empty
    // A copy of a playable sound with only the rate changed, so the rate alone causes the refusal.
    auto odd = std::make_shared<PcmSound>(*Constant(44100, 10, 1));
    odd->rate = 500000;
    request.sound = odd;
    EXPECT_EQ(mixer.Play(request), 0u);  // absurd rate
    request.sound = Constant(44100, 10, 1);
    // The out point comes before the in point, leaving an empty span.
    request.inPoint44 = 20;
    request.outPoint44 = 10;
    EXPECT_EQ(mixer.Play(request), 0u);  // out before in
}

}  // namespace
