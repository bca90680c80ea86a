#pragma once
// Shapes for DefineShape 1-4 and font glyphs: fill and line styles plus a small
// drawing API (move, line, curve) in pixels. Paths drawn clockwise on screen with
// the fill set as fill 1 (the right-hand side) are filled inside.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "builders/swf_records.h"
#include "builders/swf_writer.h"

namespace swfbuild {

enum class SpreadMode : uint8_t { Pad = 0, Reflect = 1, Repeat = 2 };

struct GradientStop {
    uint8_t ratio = 0;  // 0..255 along the gradient square
    Rgba colour;
};

// A gradient lives in the square -819.2..819.2 pixels (the gradient square);
// `matrix` maps it onto the shape.
struct Gradient {
    std::vector<GradientStop> stops;
    Matrix matrix;
    SpreadMode spread = SpreadMode::Pad;
    bool linearRgb = false;
    double focalPoint = 0;  // -1..1, only for focal radial gradients

    // Gradient matrix that spans a linear gradient from x0 to x1 (pixels) horizontally,
    // or a radial gradient of the given radius around (cx, cy).
    static Matrix Horizontal(double x0, double x1);
    static Matrix Circle(double cx, double cy, double radius);
};

struct FillStyle {
    enum class Kind : uint8_t {
        Solid = 0x00,
        Linear = 0x10,
        Radial = 0x12,
        Focal = 0x13,
        RepeatingBitmap = 0x40,
        ClippedBitmap = 0x41,
        RepeatingBitmapHard = 0x42,
        ClippedBitmapHard = 0x43,
    };
    Kind kind = Kind::Solid;
    Rgba colour;
    Gradient gradient;
    uint16_t bitmapId = 0;
    Matrix bitmapMatrix;  // maps bitmap pixels to shape pixels (1 bitmap pixel = 1/20 px unscaled)

    static FillStyle Solid(Rgba c);
    static FillStyle Linear(Gradient g);
    static FillStyle Radial(Gradient g);
    static FillStyle Focal(Gradient g);
    // A bitmap drawn with its pixels the size of shape pixels, top left at (x, y).
    static FillStyle Bitmap(uint16_t id, double x, double y, bool repeat = false, bool smooth = true);
};

struct LineStyle {
    double width = 1;  // pixels
    Rgba colour;
    // DefineShape4 only: 0 round, 1 none, 2 square caps; joins 0 round, 1 bevel, 2 miter.
    int capStyle = 0;
    int joinStyle = 0;
    double miterLimit = 3;
    // DefineShape4 only: the width does not follow the horizontal or vertical scale.
    bool noHScale = false, noVScale = false;
};

class ShapeBuilder {
public:
    // Styles are numbered from 1 in the order they are added (0 = none).
    int AddFill(const FillStyle& fill);
    int AddLine(const LineStyle& line);
    // Starts a new set of styles (DefineShape2 and later): styles added from here on
    // are numbered from 1 again and the edges that follow use them.
    ShapeBuilder& NewStyles();

    ShapeBuilder& Fill0(int index);
    ShapeBuilder& Fill1(int index);
    ShapeBuilder& Line(int index);
    ShapeBuilder& MoveTo(double x, double y);
    ShapeBuilder& LineTo(double x, double y);
    ShapeBuilder& CurveTo(double controlX, double controlY, double x, double y);

    // Conveniences: a closed clockwise rectangle / an ellipse of four curves... each
    // filled with `fill` as fill 1 and outlined with `line` (0 for none).
    ShapeBuilder& Rect(double x, double y, double w, double h, int fill, int line = 0);
    ShapeBuilder& Ellipse(double cx, double cy, double rx, double ry, int fill, int line = 0);

    // The bounds of all edges (pixels in twips), widened by half the widest line.
    int XMin() const { return xMin_; }
    int XMax() const { return xMax_; }
    int YMin() const { return yMin_; }
    int YMax() const { return yMax_; }
    bool Empty() const { return empty_; }

    // SHAPEWITHSTYLE for DefineShape `version` (1..4), styles included.
    void WriteWithStyles(SwfWriter& out, int version) const;
    // SHAPE without styles (font glyphs): one fill style, no lines; coordinates
    // divided by `divisor` (20 turns the builder's twips back into em units).
    void WriteGlyph(SwfWriter& out, int divisor) const;
    // The widest line style, in twips.
    int MaxLineWidth() const;

private:
    struct Record {
        enum class Type { Style, Straight, Curve } type;
        bool moveTo = false;
        int x = 0, y = 0;                       // moveTo target (absolute) or edge delta
        int cx = 0, cy = 0;                     // curve control delta
        int fill0 = -1, fill1 = -1, line = -1;  // -1 = unchanged
        int newStyles = -1;                     // index of a style group that starts here
    };
    struct StyleGroup {
        std::vector<FillStyle> fills;
        std::vector<LineStyle> lines;
    };
    void Grow(int x, int y);
    Record& StyleRecord();
    void WriteRecords(SwfWriter& out, int version, int divisor) const;

    std::vector<StyleGroup> groups_{1};
    std::vector<Record> records_;
    int penX_ = 0, penY_ = 0;
    int xMin_ = 0, xMax_ = 0, yMin_ = 0, yMax_ = 0;
    bool empty_ = true;
};

}  // namespace swfbuild
