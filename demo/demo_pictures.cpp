/*
 * Computes the demo's pictures pixel by pixel from formulas and encodes them as JPEG or PNG bytes.
 * Each generator starts from a Picture filled with one colour, which is opaque black via Blank or
 * the magenta key for the flower. It then sets pixels from coordinates scaled to 0..1 and returns
 * the Picture by value. Mix and Channel keep every computed colour inside 0..255 with full alpha.
 * JpegFile and PngFile first flatten a Picture to an RGB image, dropping alpha, and then pass it
 * to the writers.
 */
#include "demo/demo_pictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "builders/picture_writer.h"

namespace demo {

using swfbuild::Picture;
using swfbuild::Rgba;

namespace {

// Clamps before truncating, so 300.0 gives 255, -5.0 gives 0 and 127.9 gives 127.
uint8_t Channel(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); }

// Linear blend from a to b with alpha forced to 255. For example, mixing {0,0,0} with {200,100,50}
// at t = 0.5 gives {100,50,25}. A t outside 0..1 is held at the nearer end.
Rgba Mix(Rgba a, Rgba b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {Channel(a.r + (b.r - a.r) * t), Channel(a.g + (b.g - a.g) * t), Channel(a.b + (b.b - a.b) * t),
            255};
}

Picture Blank(int width, int height) { return Picture::Filled(width, height, {0, 0, 0, 255}); }

RgbImage ToRgb(const Picture& picture) {
    RgbImage image = RgbImage::Solid(picture.width, picture.height, 0, 0, 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Rgba& c = picture.At(x, y);
            image.Set(x, y, c.r, c.g, c.b);
        }
    return image;
}

}  // namespace

Picture PlasmaPicture(int width, int height) {
    Picture p = Blank(width, height);
    const double pi = std::numbers::pi;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // w is a sum of four sines, so it lies in -4..4. The last term makes rings around the
            // centre.
            double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            double w = std::sin(u * 7 * pi) + std::sin(v * 5 * pi) + std::sin((u + v) * 4 * pi) +
                       std::sin(std::hypot(u - 0.5, v - 0.5) * 12 * pi);
            // The three channels use the same wave at phases 0, 2.1 and 4.2 radians, which are
            // roughly a third of a turn apart. Each channel therefore peaks at a different w, and
            // 128 ± 127 keeps it within 1..255.
            p.At(x, y) = {Channel(128 + 127 * std::sin(w * pi / 2)),
                          Channel(128 + 127 * std::sin(w * pi / 2 + 2.1)),
                          Channel(128 + 127 * std::sin(w * pi / 2 + 4.2)), 255};
        }
    return p;
}

Picture SunsetPicture(int width, int height) {
    Picture p = Blank(width, height);
    // The sun sits 62% across and 58% down. Its radius is 9% of the height, which is 43.2 px for a
    // height of 480.
    const double sunX = 0.62 * width, sunY = 0.58 * height, sunR = 0.09 * height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double v = static_cast<double>(y) / height;
            // The upper half blends from dusk blue to orange. Below that it blends to gold over v
            // = 0.5..0.7, and Mix's clamp holds gold from 0.7 downwards.
            Rgba sky = v < 0.5 ? Mix({40, 40, 110, 255}, {240, 110, 70, 255}, v / 0.5)
                               : Mix({240, 110, 70, 255}, {255, 200, 110, 255}, (v - 0.5) / 0.2);
            // The glow falls linearly from 1 at the sun's centre to 0 at four radii. Squaring it
            // makes the edge softer.
            double glow = std::max(0.0, 1 - std::hypot(x - sunX, y - sunY) / (sunR * 4));
            sky = Mix(sky, {255, 230, 160, 255}, glow * glow);
            if (std::hypot(x - sunX, y - sunY) < sunR) sky = {255, 245, 200, 255};
            double u = static_cast<double>(x) / width;
            double farHill = 0.66 + 0.05 * std::sin(u * 9) + 0.03 * std::sin(u * 23);
            double nearHill = 0.78 + 0.06 * std::sin(u * 5 + 1) + 0.02 * std::sin(u * 31);
            // The hills are tested after the sun and painted over it. The near hill is tested
            // first so it covers the far one. Its colour reaches the darker end 0.25 of the height
            // below its ridge.
            if (v > nearHill)
                sky = Mix({40, 30, 50, 255}, {15, 10, 20, 255}, (v - nearHill) * 4);
            else if (v > farHill)
                sky = Mix({110, 60, 90, 255}, {70, 40, 70, 255}, (v - farHill) * 6);
            p.At(x, y) = sky;
        }
    return p;
}

Picture AuroraPicture(int width, int height) {
    Picture p = Blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            Rgba c = Mix({2, 6, 25, 255}, {10, 30, 60, 255}, v);
            double curtain = 0.35 + 0.12 * std::sin(u * 11) + 0.06 * std::sin(u * 29 + 1.3);
            // A Gaussian band around the curtain line, about 1/9 of the height wide. Rays scale it
            // by 0.2..1.0 to make vertical streaks.
            double band = std::exp(-std::pow((v - curtain) * 9, 2));
            double rays = 0.6 + 0.4 * std::sin(u * 140 + std::sin(u * 17) * 3);
            c = Mix(c, {60, 255, 150, 255}, band * rays);
            // A violet band is centred 0.12 above the green one, since y grows downwards, and it
            // is blended in at 60% strength.
            double high = std::exp(-std::pow((v - curtain + 0.12) * 10, 2));
            c = Mix(c, {170, 80, 220, 255}, high * rays * 0.6);
            double ground = 0.85 + 0.03 * std::sin(u * 13);
            if (v > ground) c = {5, 8, 12, 255};
            // A sprinkle of stars in the dark part of the sky.
            unsigned hash = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
            // The hash mixes the two coordinates so that about one pixel in 997 in the top quarter
            // becomes a star.
            if (v < 0.25 && hash % 997 == 0) c = {230, 230, 255, 255};
            p.At(x, y) = c;
        }
    return p;
}

Picture FlowerShapePicture(int width, int height) {
    Picture p = Picture::Filled(width, height, {255, 0, 255, 255});
    const double cx = width / 2.0, cy = height / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each axis is scaled to -1..1 separately, so on a non-square picture the flower
            // stretches to fill it.
            const double dx = (x - cx) / (width / 2.0), dy = (y - cy) / (height / 2.0);
            const double r = std::hypot(dx, dy);
            // Seven lobes of cos(7θ) make the edge radius vary between 0.58 and 0.98. Pixels
            // beyond it keep the magenta fill.
            const double petal = 0.78 + 0.2 * std::cos(7 * std::atan2(dy, dx));
            if (r < petal) p.At(x, y) = Mix({250, 220, 120, 255}, {200, 70, 120, 255}, r / petal);
        }
    return p;
}

Picture LogoPicture(int width, int height) {
    Picture p = Blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            Rgba c = Mix({30, 60, 160, 255}, {90, 170, 240, 255}, (u + v) / 2);
            // v is scaled by height/width so that the ring is round in pixels. For 96×48, the
            // radius of 0.18 is about 17 px and the ±0.04 band is about ±4 px.
            const double ring = std::hypot(u - 0.5, (v - 0.5) * height / width * 1.0);
            if (std::abs(ring - 0.18) < 0.04) c = {255, 255, 255, 255};
            p.At(x, y) = c;
        }
    return p;
}

std::string JpegFile(const Picture& picture, int quality) { return WriteJpeg(ToRgb(picture), quality); }

std::string PngFile(const Picture& picture) { return WritePng(ToRgb(picture)); }

}  // namespace demo
