// Arbitrary bytes as a movie: load, then run, poke, draw and hear a few frames. The
// engine must neither crash nor hang on any of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "flash/movie_player.h"

namespace {
constexpr int kFrames = 4;
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr std::size_t kAudioFrames = 1837;  // a frame period at 24 frames a second
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    flash::MoviePlayer player;
    uint32_t clock = 0;
    flash::MovieCallbacks callbacks;
    callbacks.trace = [](const std::string&) {};
    callbacks.fsCommand = [](const std::string&, const std::string&) {};
    callbacks.timer = [&clock]() { return clock; };
    player.SetCallbacks(callbacks);
    if (!player.LoadMovieBytes(std::string(reinterpret_cast<const char*>(data), size), "a=1&b=text"))
        return 0;

    std::vector<uint32_t> pixels(kWidth * kHeight);
    flash::RenderTarget target{reinterpret_cast<uint8_t*>(pixels.data()), kWidth, kHeight, kWidth * 4};
    std::vector<int16_t> audio(2 * kAudioFrames);
    for (int frame = 0; frame < kFrames; ++frame) {
        player.AdvanceFrame();
        player.MixAudio(audio.data(), kAudioFrames);
        clock += 40;
        player.Render(target);
        player.MouseMove(kWidth / 2.0, kHeight / 2.0);
        player.MouseDown(kWidth / 2.0, kHeight / 2.0);
        player.MouseUp(kWidth / 2.0, kHeight / 2.0);
        player.KeyDown(13, 13);
        player.KeyUp(13, 13);
    }
    player.SetVariable("_root.QvzRetVal", "0");
    (void)player.GetVariable("_root.QvzRetVal");
    player.Zoom(50);
    player.SetQuality(flash::Quality::Low);
    player.Back();
    player.Render(target);
    return 0;
}
