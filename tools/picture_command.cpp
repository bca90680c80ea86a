// projector-tool picture FILE -o OUT.png [--frame N]: decodes a picture file exactly
// as the player does (the decoder chosen by the file's extension), writes one frame
// as PNG and prints the size, the frame count and the frame delays.
#include <cstdio>
#include <string>
#include <vector>

#include "images/picture.h"
#include "images/png_encoder.h"
#include "tools/command_registry.h"

namespace {

constexpr const char* kUsage = "picture FILE -o OUT.png [--frame N]";

void PrintHelp() {
    std::printf(
        "usage: projector-tool %s\n\n"
        "Loads FILE the way the player loads a picture item (by its extension: jpg, jif,\n"
        "jpeg, png, bmp, gif, tiff, tif, pcx, tga, ico), prints its size, frame count and\n"
        "frame delays, and writes frame N (default 0) to OUT.png. Exits with 1 when the\n"
        "player could not load the file or the frame does not exist.\n",
        kUsage);
}

struct PictureArgs {
    std::string input;
    std::string output;
    int frame = 0;
};

bool ParseArgs(const std::vector<std::string>& args, PictureArgs& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Both options take the next argument as their value, even one starting with '-'; given
        // last, they fall through and fail.
        if ((a == "-o" || a == "--frame") && i + 1 < args.size()) {
            const std::string& value = args[++i];
            if (a == "-o") {
                out.output = value;
                continue;
            }
            size_t used = 0;
            try {
                out.frame = std::stoi(value, &used);
            } catch (...) {
                return false;
            }
            // stoi throws on text without a leading number or outside the int range. `used` then
            // catches trailing text and the sign check catches negatives, so "abc", "3x" and "-1"
            // are all refused.
            if (used != value.size() || out.frame < 0) return false;
        } else if (!a.empty() && a[0] != '-' && out.input.empty()) {
            // Only one input is taken; a second bare argument makes parsing fail.
            out.input = a;
        } else {
            return false;
        }
    }
    return !out.input.empty() && !out.output.empty();
}

int RunPicture(const std::vector<std::string>& args) {
    if (WantsHelp(args)) {
        PrintHelp();
        return 0;
    }
    PictureArgs a;
    if (!ParseArgs(args, a)) {
        std::fprintf(stderr, "picture: FILE and -o OUT.png are needed\nusage: projector-tool %s\n", kUsage);
        return 2;
    }
    CPicture picture;
    if (!picture.Load(a.input)) {
        std::fprintf(stderr,
                     "picture: %s does not load as a picture (missing file, unknown extension, or content "
                     "that the decoder for its extension cannot read)\n",
                     a.input.c_str());
        return 1;
    }
    std::printf("size: %d x %d\nframes: %d\n", picture.Width(), picture.Height(), picture.FrameCount());
    // Delays are listed only for pictures with two or more frames, each truncated to int.
    if (picture.FrameCount() >= 2) {
        std::printf("delays:");
        for (int i = 0; i < picture.FrameCount(); ++i)
            std::printf(" %d", static_cast<int>(picture.FrameDelay(i)));
        std::printf("\n");
    }
    // The frame is checked after the summary is printed, so a bad --frame still shows the frame
    // count first. It exits with 1, not the usage status.
    if (!picture.SelectFrame(a.frame)) {
        std::fprintf(stderr, "picture: frame %d does not exist (the picture has %d)\n", a.frame,
                     picture.FrameCount());
        return 1;
    }
    // The PNG takes the picture's width, height and pixels after the frame has been selected.
    if (!WriteRgbPng(a.output, picture.Width(), picture.Height(), picture.Pixels())) {
        std::fprintf(stderr, "picture: cannot write %s\n", a.output.c_str());
        return 1;
    }
    std::printf("wrote frame %d to %s\n", a.frame, a.output.c_str());
    return 0;
}

const CommandRegistration kPicture{"picture", kUsage, RunPicture};

}  // namespace
