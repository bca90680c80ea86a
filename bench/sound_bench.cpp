// Speed of the sound engine, as ratios to real time (x_realtime: seconds of sound
// handled per second of CPU time on one core):
//   - mixing 32 channels playing at once (mono and stereo, every rate, half with
//     envelopes, all with their own transform), resampled to 44.1 kHz stereo;
//   - decoding MP3 (44.1 kHz stereo, 128 kbit/s) and ADPCM (4 bits, 44.1 kHz stereo).
// The goals: mixing at 50x real time or better (2% of a core), decoding at 100x.
#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "builders/swf_sound.h"
#include "flash/sound/decoders.h"
#include "flash/sound/mixer.h"

namespace {

using flash::sound::Codec;
using flash::sound::SoundFormat;

std::span<const uint8_t> Span(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

void Mix32Channels(benchmark::State& state) {
    flash::sound::Mixer mixer;
    const int rates[] = {5512, 11025, 22050, 44100};
    std::vector<std::shared_ptr<const flash::sound::PcmSound>> sounds;
    for (int i = 0; i < 8; ++i) {
        auto pcm = std::make_shared<flash::sound::PcmSound>();
        pcm->rate = rates[i % 4];
        pcm->channels = 1 + i % 2;
        pcm->samples = swfbuild::Tone(pcm->rate, pcm->channels, 2.0, 200 + 50 * i);
        sounds.push_back(pcm);
    }
    for (int i = 0; i < 32; ++i) {
        flash::sound::PlayRequest request;
        request.sound = sounds[std::size_t(i % 8)];
        request.loops = 65535;
        request.transform = flash::sound::SoundTransform{}.Scaled(0.03f);
        if (i % 2) request.envelope = {{0, 0, 1}, {44100, 1, 0}, {88200, 0.5f, 0.5f}};
        mixer.Play(request);
    }
    constexpr std::size_t kBlock = 1024;
    std::vector<float> out(2 * kBlock);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        mixer.Mix(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    double seconds = double(state.iterations()) * kBlock / 44100.0;
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.counters["channels"] = double(mixer.ChannelCount());
}
BENCHMARK(Mix32Channels);

void DecodeMp3(benchmark::State& state) {
    const double seconds = 5.0;
    auto tone = swfbuild::Tone(44100, 2, seconds, 440, 0.5, 660);
    std::string data = std::string(2, '\0') + swfbuild::EncodeMp3(tone, 2, 44100, 128);
    SoundFormat format;
    format.codec = Codec::Mp3;
    format.rateCode = 3;
    format.stereo = true;
    for (auto _ : state) {
        auto pcm = flash::sound::DecodeSound(Span(data), format, 0);
        benchmark::DoNotOptimize(pcm.samples.data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(DecodeMp3)->Unit(benchmark::kMillisecond);

void DecodeAdpcm(benchmark::State& state) {
    const double seconds = 5.0;
    auto tone = swfbuild::Tone(44100, 2, seconds, 440, 0.5, 660);
    auto adpcm = swfbuild::EncodeAdpcm(tone, 2, 4);
    SoundFormat format;
    format.codec = Codec::Adpcm;
    format.rateCode = 3;
    format.stereo = true;
    for (auto _ : state) {
        auto pcm = flash::sound::DecodeSound(Span(adpcm.bytes), format, 0);
        benchmark::DoNotOptimize(pcm.samples.data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(DecodeAdpcm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
