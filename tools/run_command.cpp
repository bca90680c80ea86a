// projector-tool run MOVIE.swf [--frames N] [--set NAME=VALUE]... [--audio OUT.wav] [--input FILE]
// Plays a movie without a display: every trace() becomes a line on standard output,
// every fscommand a line "fscommand: COMMAND ARGS", in UTF-8 (movies before version 6
// hold 8-bit Windows-1252 text). The clock seen by getTimer() moves one frame period
// per frame, so runs repeat exactly. With --audio, the mixer's output for the frames
// played (one frame period of sound per frame, the last frame included) is written as
// a 16-bit 44.1 kHz stereo WAV file. With --input, mouse and key events are replayed
// from a JSON list in the conformance corpus' input.json form: each "Wait" ends the
// events of one frame.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "flash/key_codes.h"
#include "flash/movie_player.h"
#include "util/code_page.h"
#include "util/text_case.h"
#include "tools/command_registry.h"

namespace {

constexpr const char* kUsage =
    "run MOVIE.swf [--frames N] [--set NAME=VALUE]... [--audio OUT.wav] [--input FILE]";
constexpr const char* kDescription =
    "Plays MOVIE without a display for N frames (the movie's frame count by default):\n"
    "trace() output and fscommand calls are printed, one line each. --set gives root\n"
    "variables before the first frame. --audio OUT.wav also writes the sound the movie\n"
    "made during those frames (the last one included) as a 16-bit 44.1 kHz stereo WAV\n"
    "file; codecs that are not played are reported once on standard error. --input FILE\n"
    "replays mouse and key events from a JSON list of {\"type\": ...} entries (MouseMove,\n"
    "MouseDown, MouseUp with \"pos\": [x, y] in stage pixels, KeyDown, KeyUp with \"key\",\n"
    "TextInput with the typed \"codepoint\", TextControl with \"code\" Enter);\n"
    "each {\"type\": \"Wait\"} ends the events given before one frame (those of the first\n"
    "frame come right after loading shows it). Other entries are skipped.\n";

struct RunOptions {
    std::string movie;
    int frames = -1;  // -1: the movie's frame count
    std::vector<std::pair<std::string, std::string>> variables;
    std::string audio;  // WAV file to write, when set
    std::string input;  // JSON list of input events, when set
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
        } else if (a == "--input" && i + 1 < args.size()) {
            options.input = args[++i];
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

// One replayed input event.
struct InputEvent {
    enum class Kind { Move, Down, Up, KeyDown, KeyUp, Text, FocusLost, FocusGained } kind = Kind::Move;
    double x = 0, y = 0;
    flash::MouseButton button = flash::MouseButton::Left;
    int keyCode = 0, charCode = 0;
    std::string text;  // typed text (UTF-8)
};

// The key code and character of a key as the input list names it: {"Char": "a"} or a
// name such as "Tab", "ArrowLeft", "LeftShift". Code 0 for keys without one.
std::pair<int, int> KeyFor(const nlohmann::json& key) {
    using flash::KeyCode;
    if (key.is_object() && key.contains("Char") && key["Char"].is_string()) {
        std::string text = key["Char"].get<std::string>();
        if (text.size() != 1) return {0, 0};
        unsigned char c = static_cast<unsigned char>(text[0]);
        int code = c;
        if (c >= 'a' && c <= 'z') code = c - 'a' + int(KeyCode::LetterA);
        return {code, c};
    }
    if (!key.is_string()) return {0, 0};
    static const std::pair<const char*, std::pair<KeyCode, int>> kNamed[] = {
        {"Backspace", {KeyCode::Backspace, 8}},
        {"Tab", {KeyCode::Tab, 9}},
        {"Enter", {KeyCode::Enter, 13}},
        {"LeftShift", {KeyCode::Shift, 0}},
        {"RightShift", {KeyCode::Shift, 0}},
        {"LeftControl", {KeyCode::Control, 0}},
        {"RightControl", {KeyCode::Control, 0}},
        {"LeftAlt", {KeyCode::Alt, 0}},
        {"Escape", {KeyCode::Escape, 27}},
        {"Space", {KeyCode::Space, 32}},
        {"PageUp", {KeyCode::PageUp, 0}},
        {"PageDown", {KeyCode::PageDown, 0}},
        {"End", {KeyCode::End, 0}},
        {"Home", {KeyCode::Home, 0}},
        {"ArrowLeft", {KeyCode::Left, 0}},
        {"ArrowUp", {KeyCode::Up, 0}},
        {"ArrowRight", {KeyCode::Right, 0}},
        {"ArrowDown", {KeyCode::Down, 0}},
        {"Insert", {KeyCode::Insert, 0}},
        {"Delete", {KeyCode::Delete, 127}},
    };
    std::string name = key.get<std::string>();
    for (const auto& [n, code] : kNamed)
        if (name == n) return {int(code.first), code.second};
    return {0, 0};
}

// The events of each frame, in order; false when the file is no such list.
bool ReadInput(const std::string& path, std::vector<std::vector<InputEvent>>& frames) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    if (!list.is_array()) return false;
    frames.assign(1, {});
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) return false;
        std::string type = entry["type"].get<std::string>();
        InputEvent event;
        if (type == "Wait") {
            frames.emplace_back();
            continue;
        } else if (type == "MouseMove" || type == "MouseDown" || type == "MouseUp") {
            const auto& pos = entry.value("pos", nlohmann::json());
            if (!pos.is_array() || pos.size() != 2 || !pos[0].is_number() || !pos[1].is_number())
                return false;
            event.x = pos[0].get<double>();
            event.y = pos[1].get<double>();
            event.kind = type == "MouseMove"   ? InputEvent::Kind::Move
                         : type == "MouseDown" ? InputEvent::Kind::Down
                                               : InputEvent::Kind::Up;
            if (entry.value("btn", std::string("Left")) == "Right") event.button = flash::MouseButton::Right;
            // Only the left button presses buttons; the others move the pointer there.
            if (event.kind != InputEvent::Kind::Move && entry.value("btn", std::string("Left")) == "Middle")
                event.kind = InputEvent::Kind::Move;
        } else if (type == "KeyDown" || type == "KeyUp") {
            auto [code, character] = KeyFor(entry.value("key", nlohmann::json()));
            if (code == 0) continue;
            event.kind = type == "KeyDown" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            event.keyCode = code;
            event.charCode = character;
        } else if (type == "TextInput") {
            const auto& codepoint = entry.value("codepoint", nlohmann::json());
            if (!codepoint.is_string()) continue;
            event.kind = InputEvent::Kind::Text;
            event.text = codepoint.get<std::string>();
        } else if (type == "TextControl" && entry.value("code", std::string()) == "Enter") {
            // The editing command for a new line types one.
            event.kind = InputEvent::Kind::Text;
            event.text = "\r";
        } else if (type == "FocusLost" || type == "FocusGained") {
            event.kind = type == "FocusLost" ? InputEvent::Kind::FocusLost : InputEvent::Kind::FocusGained;
        } else {
            // Editing commands, the clipboard and the input method.
            continue;
        }
        frames.back().push_back(event);
    }
    return true;
}

void Replay(flash::MoviePlayer& player, const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) {
        switch (e.kind) {
        case InputEvent::Kind::Move: player.MouseMove(e.x, e.y); break;
        case InputEvent::Kind::Down: player.MouseDown(e.x, e.y, e.button); break;
        case InputEvent::Kind::Up: player.MouseUp(e.x, e.y, e.button); break;
        case InputEvent::Kind::KeyDown: player.KeyDown(e.keyCode, e.charCode); break;
        case InputEvent::Kind::KeyUp: player.KeyUp(e.keyCode, e.charCode); break;
        case InputEvent::Kind::Text: player.TextInput(e.text); break;
        case InputEvent::Kind::FocusLost: player.WindowFocusChanged(false); break;
        case InputEvent::Kind::FocusGained: player.WindowFocusChanged(true); break;
        }
    }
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

    std::vector<std::vector<InputEvent>> input;
    if (!options.input.empty() && !ReadInput(options.input, input)) {
        std::fprintf(stderr, "projector-tool run: cannot read input events from '%s'\n",
                     options.input.c_str());
        return 1;
    }

    flash::MoviePlayer player;
    int framesRun = 0;
    double framePeriodMs = 0;
    bool quit = false;
    const bool utf8 = HoldsUtf8Text(options.movie);
    auto print = [utf8](const std::string& line) {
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
    // Input positions are stage pixels: the view is the stage at its own size.
    player.SetViewportSize(player.StageWidth(), player.StageHeight());
    std::size_t inputFrame = 0;
    auto replayNext = [&]() {
        if (inputFrame < input.size()) Replay(player, input[inputFrame++]);
    };
    replayNext();  // the events given for the first frame, which loading has shown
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
    // The mixer runs with or without a file, as a player with no sound device does,
    // so that sounds end and report their end at the same frames.
    auto mixFrame = [&]() {
        auto end = uint64_t(std::llround(framesRun * double(flash::kAudioRate) / player.FrameRate()));
        if (end <= mixed) return;
        block.resize(2 * std::size_t(end - mixed));
        player.MixAudio(block.data(), std::size_t(end - mixed));
        if (wav) wav->Write(block.data(), block.size());
        mixed = end;
    };
    if (frames > 0) mixFrame();
    while (framesRun < frames && !quit) {
        ++framesRun;
        replayNext();
        if (quit) break;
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
