// projector-tool render MOVIE.swf --frame N -o OUT.png [--size WxH] [--quality Q]
//                       [--compare EXPECTED.png [--tolerance T]]
// Plays a movie without a display up to frame N (counted from 1), or until it asks
// to quit, and writes that frame as a PNG picture, at the stage size unless --size
// asks for another. With --compare it also prints how far the picture is from
// another one: the number of colour channels that differ by more than T (default 0)
// and the largest difference, on a line
//   compare: outliers N, largest D
// or "compare: size WxH differs from WxH".

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "flash/movie_player.h"
#include "images/png_decoder.h"
#include "images/png_encoder.h"
#include "util/text_case.h"
#include "tools/command_registry.h"
#include "tools/movie_options.h"

namespace {

using movie_options::kMaxSide;
using movie_options::ParseCount;
using movie_options::ParseQuality;
using movie_options::ParseSize;

constexpr const char* kUsage =
    "render MOVIE.swf --frame N -o OUT.png [--size WxH] [--quality Q] [--compare PNG [--tolerance T]]";

struct RenderOptions {
    std::string movie;
    std::string output;
    int frame = 0;
    int width = 0;  // 0: the stage size
    int height = 0;
    flash::Quality quality = flash::Quality::High;
    std::string compareWith;
    int tolerance = 0;
};

bool ParseRenderOptions(const std::vector<std::string>& args, RenderOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--frame" && hasValue) {
            if (!ParseCount(args[++i], options.frame)) return false;
        } else if (a == "-o" && hasValue) {
            options.output = args[++i];
        } else if (a == "--size" && hasValue) {
            if (!ParseSize(args[++i], options.width, options.height)) return false;
        } else if (a == "--quality" && hasValue) {
            if (!ParseQuality(args[++i], options.quality)) return false;
        } else if (a == "--compare" && hasValue) {
            options.compareWith = args[++i];
        } else if (a == "--tolerance" && hasValue) {
            if (!ParseCount(args[++i], options.tolerance)) return false;
        } else if (!a.empty() && a[0] != '-' && options.movie.empty()) {
            options.movie = a;
        } else {
            return false;
        }
    }
    return !options.movie.empty() && !options.output.empty() && options.frame >= 1;
}

// Premultiplied ARGB words (native byte order) to straight RGBA rows.
std::vector<uint8_t> StraightRgba(const std::vector<uint32_t>& argb, int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < argb.size(); ++i) {
        uint32_t p = argb[i];
        uint32_t a = p >> 24;
        auto straight = [a](uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
        rgba[i * 4] = static_cast<uint8_t>(straight((p >> 16) & 0xFF));
        rgba[i * 4 + 1] = static_cast<uint8_t>(straight((p >> 8) & 0xFF));
        rgba[i * 4 + 2] = static_cast<uint8_t>(straight(p & 0xFF));
        rgba[i * 4 + 3] = static_cast<uint8_t>(a);
    }
    return rgba;
}

// Prints how many colour channels of `straight` (RGBA rows) differ from the PNG file
// by more than `tolerance`, and the largest difference. False when it cannot be read.
bool Compare(const std::string& path, const std::vector<uint8_t>& straight, int width, int height,
             int tolerance) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecodedImage expected;
    if (!DecodePng(bytes, expected, AlphaRule::Ignore)) return false;
    if (expected.width != width || expected.height != height) {
        std::printf("compare: size %dx%d differs from %dx%d\n", width, height, expected.width,
                    expected.height);
        return true;
    }
    long outliers = 0;
    int largest = 0;
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            int d = std::abs(int(straight[i * 4 + c]) - int(expected.frames[i * 3 + c]));
            largest = std::max(largest, d);
            if (d > tolerance) ++outliers;
        }
    }
    std::printf("compare: outliers %ld, largest %d\n", outliers, largest);
    return true;
}

int RenderMovie(const std::vector<std::string>& args) {
    if (WantsHelp(args)) {
        std::printf("usage: projector-tool %s\n", kUsage);
        return 0;
    }
    RenderOptions options;
    if (!ParseRenderOptions(args, options)) {
        std::fprintf(stderr, "usage: projector-tool %s\n", kUsage);
        return 2;
    }

    flash::MoviePlayer player;
    int framesRun = 0;
    double framePeriodMs = 0;
    flash::MovieCallbacks callbacks;
    callbacks.trace = [](const std::string&) {};
    bool quit = false;
    callbacks.fsCommand = [&quit](const std::string& command, const std::string&) {
        if (EqualsIgnoringAsciiCase(command, "quit")) quit = true;
    };
    callbacks.timer = [&]() { return static_cast<uint32_t>((framesRun - 1) * framePeriodMs + 0.5); };
    player.SetCallbacks(callbacks);
    player.SetQuality(options.quality);
    framesRun = 1;  // loading shows the first frame
    if (!player.LoadMovie(options.movie)) {
        std::fprintf(stderr, "projector-tool render: cannot read '%s'\n", options.movie.c_str());
        return 1;
    }
    framePeriodMs = 1000.0 / player.FrameRate();

    int width = options.width ? options.width : std::clamp(player.StageWidth(), 1, kMaxSide);
    int height = options.height ? options.height : std::clamp(player.StageHeight(), 1, kMaxSide);
    player.SetViewportSize(width, height);
    while (framesRun < options.frame && !quit) {
        ++framesRun;
        player.AdvanceFrame();
    }

    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    flash::RenderTarget target{reinterpret_cast<uint8_t*>(pixels.data()), width, height, width * 4};
    player.Render(target);
    std::vector<uint8_t> straight = StraightRgba(pixels, width, height);
    if (!WriteRgbaPng(options.output, width, height, straight.data())) {
        std::fprintf(stderr, "projector-tool render: cannot write '%s'\n", options.output.c_str());
        return 1;
    }
    if (!options.compareWith.empty() &&
        !Compare(options.compareWith, straight, width, height, options.tolerance)) {
        std::fprintf(stderr, "projector-tool render: cannot read '%s'\n", options.compareWith.c_str());
        return 1;
    }
    return 0;
}

const CommandRegistration kRender{"render", kUsage, RenderMovie};

}  // namespace
