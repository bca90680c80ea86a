// projector-tool bench MOVIE.swf [--frames N] [--size WxH] [--quality Q]
// Plays N frames of a movie (default: its frame count) without a display and draws
// every one, then tells whether the movie would keep up with its frame rate: the last
// line is
//   frames F, elapsed E s, cpu C s, x_realtime R
// where R is the frames drawn per second of processor time divided by the movie's
// frame rate (2 means it could play twice as fast as it asks). Loading is not timed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "flash/movie_player.h"
#include "tools/command_registry.h"
#include "tools/movie_options.h"

namespace {

constexpr const char* kUsage = "bench MOVIE.swf [--frames N] [--size WxH] [--quality Q]";

struct BenchOptions {
    std::string movie;
    int frames = -1;  // -1: the movie's frame count
    int width = 0;    // 0: the stage size
    int height = 0;
    flash::Quality quality = flash::Quality::High;
};

bool ParseBenchOptions(const std::vector<std::string>& args, BenchOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--frames" && hasValue) {
            if (!movie_options::ParseCount(args[++i], options.frames) || options.frames < 1) return false;
        } else if (a == "--size" && hasValue) {
            if (!movie_options::ParseSize(args[++i], options.width, options.height)) return false;
        } else if (a == "--quality" && hasValue) {
            if (!movie_options::ParseQuality(args[++i], options.quality)) return false;
        } else if (!a.empty() && a[0] != '-' && options.movie.empty()) {
            options.movie = a;
        } else {
            return false;
        }
    }
    return !options.movie.empty();
}

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

int BenchMovie(const std::vector<std::string>& args) {
    if (WantsHelp(args)) {
        std::printf("usage: projector-tool %s\n", kUsage);
        return 0;
    }
    BenchOptions options;
    if (!ParseBenchOptions(args, options)) {
        std::fprintf(stderr, "usage: projector-tool %s\n", kUsage);
        return 2;
    }

    flash::MoviePlayer player;
    int framesRun = 0;
    double framePeriodMs = 0;
    flash::MovieCallbacks callbacks;
    callbacks.trace = [](const std::string&) {};
    callbacks.fsCommand = [](const std::string&, const std::string&) {};
    callbacks.timer = [&]() { return static_cast<uint32_t>((framesRun - 1) * framePeriodMs + 0.5); };
    player.SetCallbacks(callbacks);
    player.SetQuality(options.quality);
    framesRun = 1;
    if (!player.LoadMovie(options.movie)) {
        std::fprintf(stderr, "projector-tool bench: cannot read '%s'\n", options.movie.c_str());
        return 1;
    }
    double fps = player.FrameRate();
    framePeriodMs = fps > 0 ? 1000.0 / fps : 0;
    int frames = options.frames > 0 ? options.frames : std::max(1, player.FrameCount());
    int width = options.width ? options.width : std::clamp(player.StageWidth(), 1, movie_options::kMaxSide);
    int height =
        options.height ? options.height : std::clamp(player.StageHeight(), 1, movie_options::kMaxSide);
    player.SetViewportSize(width, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    flash::RenderTarget target{reinterpret_cast<uint8_t*>(pixels.data()), width, height, width * 4};
    target.keepsLastFrame = true;  // drawn over the last frame, as a player shows them

    double wallStart = Seconds(CLOCK_MONOTONIC), cpuStart = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    player.Render(target);  // the first frame, shown by loading
    for (int f = 1; f < frames; ++f) {
        ++framesRun;
        player.AdvanceFrame();
        player.Render(target);
    }
    double elapsed = Seconds(CLOCK_MONOTONIC) - wallStart;
    double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    double realtime = cpu > 0 && fps > 0 ? frames / cpu / fps : 0;
    std::printf("size %dx%d, frame rate %.2f\n", width, height, fps);
    std::printf("frames %d, elapsed %.3f s, cpu %.3f s, x_realtime %.2f\n", frames, elapsed, cpu, realtime);
    return 0;
}

const CommandRegistration kBench{"bench", kUsage, BenchMovie};

}  // namespace
