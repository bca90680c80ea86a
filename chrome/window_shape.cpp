/*
 * Turns window shapes into Qt regions. OutlineRegion draws outlines from the window size alone.
 * RegionFromMask scans a picture's three-byte pixels into banded rectangles; RegionFromShapeImage
 * uses it for shape files, and MeasureSkinCorners uses it for the four corners of a skin's alpha
 * picture. MeasureSkinCorners also records the border widths and edge insets, so SkinCornerRegion
 * can outline a window of any size from one measurement.
 */
#include "chrome/window_shape.h"

#include <QPolygon>
#include <QRect>

#include <cstdlib>
#include <vector>

namespace {

// A corner piece: a 1 x 1 region at its origin when it has no opaque pixel.
QRegion CornerOrSinglePixel(const QRegion& corner) { return corner.isEmpty() ? QRegion(0, 0, 1, 1) : corner; }

// Rectangles include their left and top edges and exclude their right and bottom ones.
QRegion Span(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return QRegion();
    return QRegion(left, top, right - left, bottom - top);
}

bool Opaque(const std::uint8_t* pixel, int keyRed, int keyGreen, int keyBlue, int tolerance) {
    // A pixel is keyed only when all three channels are within the tolerance; a tolerance of 0
    // keys nothing, so every pixel is opaque.
    const bool keyed = std::abs(pixel[0] - keyRed) < tolerance && std::abs(pixel[1] - keyGreen) < tolerance &&
                       std::abs(pixel[2] - keyBlue) < tolerance;
    return !keyed;
}

}  // namespace

std::optional<QRegion> OutlineRegion(int kind, int w, int h) {
    switch (static_cast<WindowShape>(kind)) {
    case WindowShape::Diamond:
        // Integer halves: for a 101 x 51 window the diamond's points are (50,0), (101,25), (50,51)
        // and (0,25).
        return QRegion(QPolygon({QPoint(w / 2, 0), QPoint(w, h / 2), QPoint(w / 2, h), QPoint(0, h / 2)}),
                       Qt::WindingFill);
    case WindowShape::Ellipse: return QRegion(0, 0, w, h, QRegion::Ellipse);
    case WindowShape::Triangle:
        return QRegion(QPolygon({QPoint(w / 2, 0), QPoint(w, h), QPoint(0, h)}), Qt::WindingFill);
    case WindowShape::Hexagon:
        // The side edges run between a third and two thirds of the height, so a 90 x 90 window has
        // corners at y 30 and 60.
        return QRegion(QPolygon({QPoint(w / 2, 0), QPoint(w, h / 3), QPoint(w, (2 * h) / 3), QPoint(w / 2, h),
                                 QPoint(0, (2 * h) / 3), QPoint(0, h / 3)}),
                       Qt::WindingFill);
    default: return std::nullopt;
    }
}

// Rows are scanned top to bottom, each left to right; every maximal run of opaque
// pixels adds a one-pixel-high rectangle. Rows with the same runs as the row above
// extend that band instead, so that the region is built in one pass of banded
// rectangles rather than by one union per run.
QRegion RegionFromMask(const CPicture& image, std::uint32_t keyColor, int tolerance, std::size_t maxRects) {
    const std::uint8_t* pixels = image.Pixels();
    const int w = image.Width();
    const int h = image.Height();
    if (!pixels || w <= 0 || h <= 0) return QRegion();
    const int keyRed = keyColor & 0xFF;
    const int keyGreen = (keyColor >> 8) & 0xFF;
    const int keyBlue = (keyColor >> 16) & 0xFF;

    std::vector<QRect> bands;
    std::vector<std::pair<int, int>> previousRuns;
    std::size_t previousFirst = 0;
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < h; ++y) {
        runs.clear();
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * w * 3;
        for (int x = 0; x < w;) {
            if (!Opaque(row + x * 3, keyRed, keyGreen, keyBlue, tolerance)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < w && Opaque(row + x * 3, keyRed, keyGreen, keyBlue, tolerance)) ++x;
            runs.emplace_back(start, x);
        }
        // A row merges only when its runs equal the previous row's and that row's bands end just
        // above it; a row without runs leaves previousRuns empty, so the next opaque row always
        // starts new bands.
        if (!runs.empty() && runs == previousRuns && previousFirst < bands.size() &&
            bands[previousFirst].bottom() + 1 == y) {
            // Every band from previousFirst on belongs to the previous row, so all of them grow:
            // runs (1,3) on rows 0 and 1 become one rectangle from (1,0) to (2,1).
            for (std::size_t i = previousFirst; i < bands.size(); ++i) bands[i].setBottom(y);
            continue;
        }
        previousFirst = bands.size();
        // Checked before appending, so the result never holds more than maxRects rectangles; on
        // overflow the whole region is dropped.
        if (bands.size() + runs.size() > maxRects) return QRegion();
        // Runs end one past their last opaque pixel, while QRect's bottom-right point is
        // inclusive, hence end - 1.
        for (auto [start, end] : runs) bands.emplace_back(QPoint(start, y), QPoint(end - 1, y));
        previousRuns = runs;
    }
    QRegion region;
    // Bands are appended row by row and left to right, and each band's rectangles share top and
    // bottom, which is the banded order setRects takes.
    if (!bands.empty()) region.setRects(bands.data(), static_cast<int>(bands.size()));
    return region;
}

std::optional<QRegion> RegionFromShapeImage(const std::string& path, std::uint32_t keyColor, int tolerance) {
    int w = 0, h = 0;
    // The size is queried before decoding, so an oversized file is rejected without loading its
    // pixels.
    if (!CPicture::QueryImageSize(path, w, h) || w <= 0 || h <= 0 || w > kMaxShapeSide || h > kMaxShapeSide)
        return std::nullopt;
    CPicture image;
    if (!image.Load(path) || image.IsEmpty()) return std::nullopt;
    if (image.Width() > kMaxShapeSide || image.Height() > kMaxShapeSide) return std::nullopt;
    QRegion region = RegionFromMask(image, keyColor, tolerance);
    if (region.isEmpty()) return std::nullopt;
    return region;
}

SkinCornerShape MeasureSkinCorners(const CPicture& alpha, const SkinRect& border) {
    constexpr std::uint32_t kOutside = 0x000000;
    constexpr int kTolerance = 50;
    const int iw = alpha.Width();
    const int ih = alpha.Height();
    SkinCornerShape shape;
    auto corner = [&](int left, int top, int right, int bottom) {
        CPicture piece;
        piece.CropFrom(alpha, std::max(left, 0), std::max(top, 0), std::min(right, iw - 1),
                       std::min(bottom, ih - 1));
        return RegionFromMask(piece, kOutside, kTolerance);
    };
    shape.topLeft = corner(0, 0, border.left + 1, border.top + 1);
    shape.topRight = corner(border.right, 0, iw, border.top + 1);
    shape.bottomLeft = corner(0, border.bottom, border.left + 1, ih);
    shape.bottomRight = corner(border.right, border.bottom, iw, ih);
    shape.leftWidth = border.left;
    shape.topHeight = border.top;
    // With a 200-pixel-wide picture and border.right 180, rightWidth is 20, and SkinCornerRegion
    // starts the right side 20 pixels from the window's right edge.
    shape.rightWidth = iw - border.right;
    shape.bottomHeight = ih - border.bottom;

    const std::uint8_t* pixels = alpha.Pixels();
    if (!pixels) return shape;
    // Only the first byte of a pixel is tested: a pixel counts when that byte is non-zero.
    auto counts = [&](int x, int y) { return pixels[(static_cast<std::size_t>(y) * iw + x) * 3] != 0; };
    auto columnCounts = [&](int x) {
        for (int y = std::max(border.top + 1, 0); y < std::min(border.bottom, ih); ++y)
            if (counts(x, y)) return true;
        return false;
    };
    auto rowCounts = [&](int y) {
        for (int x = std::max(border.left + 1, 0); x < std::min(border.right, iw); ++x)
            if (counts(x, y)) return true;
        return false;
    };
    for (int x = 0; x < iw; ++x)
        if (columnCounts(x)) {
            shape.leftInset = x;
            break;
        }
    for (int x = iw - 1; x >= 0; --x)
        if (columnCounts(x)) {
            // The inset counts the found column itself, so a counting last column, x = iw - 1,
            // gives rightInset 1.
            shape.rightInset = iw - x;
            break;
        }
    for (int y = 0; y < ih; ++y)
        if (rowCounts(y)) {
            shape.topInset = y;
            break;
        }
    for (int y = ih - 1; y >= 0; --y)
        if (rowCounts(y)) {
            shape.bottomInset = ih - y;
            break;
        }
    return shape;
}

QRegion SkinCornerRegion(const SkinCornerShape& s, const SkinRect& border, int w, int h) {
    const int rightX = w - s.rightWidth;
    const int bottomY = h - s.bottomHeight;
    QRegion region = CornerOrSinglePixel(s.topLeft);
    region += CornerOrSinglePixel(s.topRight).translated(rightX, 0);
    region += CornerOrSinglePixel(s.bottomLeft).translated(0, bottomY);
    region += CornerOrSinglePixel(s.bottomRight).translated(rightX, bottomY);
    region += Span(border.left, border.top, rightX, bottomY);
    region += Span(s.leftInset, border.top, border.left, bottomY);
    // The + 1 undoes the inset counting its own column: rightInset 1 on a 500-wide window ends the
    // strip at 500, which includes the last column.
    region += Span(rightX, border.top, w - s.rightInset + 1, bottomY);
    region += Span(border.left, s.topInset, rightX, border.top + 1);
    region += Span(border.left, bottomY, rightX, h - s.bottomInset + 1);
    return region;
}
