// projector-tool run MOVIE.swf [--frames N] [--set NAME=VALUE]... [--audio OUT.wav]
// Plays a movie without a display: every trace() becomes a line on standard output,
// every fscommand a line "fscommand: COMMAND ARGS", in UTF-8 (movies before version 6
// hold 8-bit Windows-1252 text). The clock seen by getTimer() moves one frame period
// per frame, so runs repeat exactly. With --audio, the mixer's output for the frames
// played (one frame period of sound per frame, the last frame included) is written as
// a 16-bit 44.1 kHz stereo WAV file.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "flash/movie_player.h"
#include "util/code_page.h"
#include "util/text_case.h"
#include "tools/command_registry.h"

namespace {

constexpr const char* kUsage = "run MOVIE.swf [--frames N] [--set NAME=VALUE]... [--audio OUT.wav]";
constexpr const char* kDescription =
    "Plays MOVIE without a display for N frames (the movie's frame count by default):\n"
    "trace() output and fscommand calls are printed, one line each. --set gives root\n"
    "variables before the first frame. --audio OUT.wav also writes the sound the movie\n"
    "made during those frames (the last one included) as a 16-bit 44.1 kHz stereo WAV\n"
    "file; codecs that are not played are reported once on standard error.\n";

struct RunOptions {
    std::string movie;
    int frames = -1;  // -1: the movie's frame count
    std::vector<std::pair<std::string, std::string>> variables;
    std::string audio;  // WAV file to write, when set
};

bool ParseCount(const std::string& text, int& out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoi(text);
    return true;
}

bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--frames" && i + 1 < args.size()) {
            if (!ParseCount(args[++i], options.frames)) return false;
        } else if (a == "--audio" && i + 1 < args.size()) {
            options.audio = args[++i];
        } else if (a == "--set" && i + 1 < args.size()) {
            const std::string& pair = args[++i];
            size_t eq = pair.find('=');
            if (eq == std::string::npos || eq == 0) return false;
            options.variables.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
        } else if (!a.empty() && a[0] != '-' && options.movie.empty()) {
            options.movie = a;
        } else {
            return false;
        }
    }
    return !options.movie.empty();
}

// "name=value&..." with the characters that would break the pairs escaped as %XX.
std::string QueryText(const std::vector<std::pair<std::string, std::string>>& variables) {
    auto escape = [](const std::string& text) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : text) {
            if (c == '&' || c == '=' || c == '%' || c == '+' || c == '#' || c < 0x20) {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    };
    std::string query;
    for (const auto& [name, value] : variables) {
        if (!query.empty()) query += '&';
        query += escape(name) + "=" + escape(value);
    }
    return query;
}

// Movies of version 6 and later hold UTF-8 text; older ones the 8-bit code page.
bool HoldsUtf8Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[4] = {};
    if (!in.read(header, sizeof header)) return true;
    std::string signature(header, 3);
    bool swf = signature == "FWS" || signature == "CWS" || signature == "ZWS";
    return !swf || static_cast<unsigned char>(header[3]) >= 6;
}

// A RIFF WAVE file of 16-bit stereo samples at the mixer's rate, written as the
// samples come; the sizes in the header are filled in at the end.
class WavWriter {
public:
    explicit WavWriter(const std::string& path) : out_(path, std::ios::binary) {
        out_.write("RIFF", 4);
        U32(0);
        out_.write("WAVEfmt ", 8);
        U32(16);
        U16(1);  // PCM
        U16(2);
        U32(flash::kAudioRate);
        U32(flash::kAudioRate * 4);
        U16(4);
        U16(16);
        out_.write("data", 4);
        U32(0);
    }
    void Write(const int16_t* samples, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) U16(uint16_t(samples[i]));
        dataBytes_ += count * 2;
    }
    bool Finish() {
        out_.seekp(4);
        U32(uint32_t(36 + dataBytes_));
        out_.seekp(40);
        U32(uint32_t(dataBytes_));
        out_.flush();
        return bool(out_);
    }
    bool Ok() const { return bool(out_); }

private:
    void U16(uint16_t v) {
        char b[2] = {char(v), char(v >> 8)};
        out_.write(b, 2);
    }
    void U32(uint32_t v) {
        char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        out_.write(b, 4);
    }
    std::ofstream out_;
    std::size_t dataBytes_ = 0;
};

int RunMovie(const std::vector<std::string>& args) {
    RunOptions options;
    if (WantsHelp(args)) {
        std::printf("usage: projector-tool %s\n\n%s", kUsage, kDescription);
        return 0;
    }
    if (!ParseRunOptions(args, options)) {
        std::fprintf(stderr, "usage: projector-tool %s\n", kUsage);
        return 2;
    }

    flash::MoviePlayer player;
    int framesRun = 0;
    double framePeriodMs = 0;
    bool quit = false;
    const bool utf8 = HoldsUtf8Text(options.movie);
    // fscommand("quit") ends the run at once: what scripts print after it is not shown.
    auto print = [utf8, &quit](const std::string& line) {
        if (quit) return;
        std::string text = utf8 ? line : AnsiToUtf8(line);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
    };
    flash::MovieCallbacks callbacks;
    callbacks.trace = print;
    callbacks.fsCommand = [&quit, &print](const std::string& command, const std::string& commandArgs) {
        std::string line = "fscommand: " + command;
        if (!commandArgs.empty()) line += " " + commandArgs;
        print(line);
        if (EqualsIgnoringAsciiCase(command, "quit")) quit = true;
    };
    // The clock during frame k (counted from 1) reads (k - 1) frame periods.
    callbacks.timer = [&]() { return static_cast<uint32_t>(std::lround((framesRun - 1) * framePeriodMs)); };
    callbacks.notice = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    player.SetCallbacks(callbacks);

    std::string address = options.movie;
    if (!options.variables.empty()) address += "?" + QueryText(options.variables);
    framesRun = 1;  // loading shows the first frame
    if (!player.LoadMovie(address)) {
        std::fprintf(stderr, "projector-tool run: cannot read '%s'\n", options.movie.c_str());
        return 1;
    }
    framePeriodMs = 1000.0 / player.FrameRate();
    int frames = options.frames >= 0 ? options.frames : player.FrameCount();
    // Each frame is followed by its period of sound: frame k ends at sample k * rate / fps.
    std::unique_ptr<WavWriter> wav;
    if (!options.audio.empty()) {
        wav = std::make_unique<WavWriter>(options.audio);
        if (!wav->Ok()) {
            std::fprintf(stderr, "projector-tool run: cannot write '%s'\n", options.audio.c_str());
            return 1;
        }
    }
    uint64_t mixed = 0;
    std::vector<int16_t> block;
    auto mixFrame = [&]() {
        if (!wav) return;
        auto end = uint64_t(std::llround(framesRun * double(flash::kAudioRate) / player.FrameRate()));
        if (end <= mixed) return;
        block.resize(2 * std::size_t(end - mixed));
        player.MixAudio(block.data(), std::size_t(end - mixed));
        wav->Write(block.data(), block.size());
        mixed = end;
    };
    if (frames > 0) mixFrame();
    while (framesRun < frames && !quit) {
        ++framesRun;
        player.AdvanceFrame();
        mixFrame();
        std::fflush(stdout);
    }
    if (wav && !wav->Finish()) {
        std::fprintf(stderr, "projector-tool run: cannot write '%s'\n", options.audio.c_str());
        return 1;
    }
    return 0;
}

const CommandRegistration kRun{"run", kUsage, RunMovie};

}  // namespace
