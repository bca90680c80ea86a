// Writes the movies and pictures of the demo show into a folder:
//   make-demo-assets OUTPUT_FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "demo/demo_movies.h"
#include "demo/demo_pictures.h"

int main(int argc, char** argv) {
    // Exactly one argument is required. Any other count prints the usage and returns 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo-assets OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // The error_code overload does not throw. A folder that could not be made shows up instead as
    // a failed write below.
    std::filesystem::create_directories(folder, ec);

    // All nine files are produced in memory before anything is written. The picture sizes here are
    // fixed.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"welcome.swf", demo::WelcomeMovie()},
        {"shapes.swf", demo::ShapesMovie()},
        {"sunset.jpg", demo::JpegFile(demo::SunsetPicture(640, 480))},
        {"bitmaps.swf", demo::BitmapsMovie()},
        {"aurora.png", demo::PngFile(demo::AuroraPicture(640, 480))},
        {"plugin.swf", demo::PluginMovie()},
        // The second show: a flower-shaped window, a splash picture and a logo.
        {"flower.png", demo::PngFile(demo::FlowerShapePicture(560, 520))},
        {"splash.jpg", demo::JpegFile(demo::PlasmaPicture(480, 270))},
        {"logo.png", demo::PngFile(demo::LogoPicture(96, 48))},
    };
    for (const auto& [name, bytes] : files) {
        // Binary mode keeps the bytes unchanged. Truncation means a second run overwrites old
        // files.
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // This one check also catches a file that failed to open, because the write on a closed
        // stream sets failbit. Files written before the failure stay on disk.
        if (!out) {
            std::fprintf(stderr, "make-demo-assets: cannot write %s\n", (folder / name).c_str());
            return 1;
        }
    }
    return 0;
}
