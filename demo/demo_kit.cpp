/*
 * Builds the demo's shared movie pieces on the SWF builder. Each Place function defines its shapes
 * or texts and places the result at the depth its caller gives. Button faces share one
 * rounded-rectangle path and a vertical gradient scaled to the button height, and their colour
 * variants come from Shade.
 */
#include "demo/demo_kit.h"

#include "builders/action_assembler.h"

namespace demo {

using namespace swfbuild;

namespace {

constexpr double kGradientSquare = 1638.4;  // pixels spanned by a gradient at scale 1
constexpr double kButtonHeight = 36;
constexpr double kLabelWidth = 560;
constexpr double kLabelHeight = 22;

// Each channel is multiplied and capped at 255, and alpha is left alone: 200 at factor 1.35 would
// be 270 and becomes 255.
Rgba Shade(Rgba c, double factor) {
    auto scale = [factor](uint8_t v) { return static_cast<uint8_t>(std::min(255.0, v * factor)); };
    return {scale(c.r), scale(c.g), scale(c.b), c.a};
}

// A rectangle with rounded corners of radius r, clockwise, filled with `fill`.
void RoundedRect(ShapeBuilder& shape, double x, double y, double w, double h, double r, int fill, int line) {
    // The path starts r to the right of (x, y) and goes clockwise, each straight edge stopping r
    // short of the next corner.
    shape.Fill1(fill).Line(line).MoveTo(x + r, y);
    shape.LineTo(x + w - r, y).CurveTo(x + w, y, x + w, y + r);
    shape.LineTo(x + w, y + h - r).CurveTo(x + w, y + h, x + w - r, y + h);
    shape.LineTo(x + r, y + h).CurveTo(x, y + h, x, y + h - r);
    shape.LineTo(x, y + r).CurveTo(x, y, x + r, y);
}

uint16_t ButtonFace(SwfBuilder& swf, double width, Rgba colour) {
    ShapeBuilder face;
    Gradient g;
    g.stops = {{0, Shade(colour, 1.35)}, {255, Shade(colour, 0.8)}};
    // Scales the 1638.4-pixel gradient square to the 36-pixel button height (s is about 0.022) and
    // centres it on the face.
    double s = kButtonHeight / kGradientSquare;
    g.matrix = {0, s, -s, 0, width / 2, kButtonHeight / 2};
    int fill = face.AddFill(FillStyle::Linear(g));
    int line = face.AddLine(LineStyle{1.5, Shade(colour, 0.55)});
    RoundedRect(face, 0, 0, width, kButtonHeight, 10, fill, line);
    return swf.DefineShape(face);
}

}  // namespace

SwfBuilder NewMovie(Rgba background) {
    SwfBuilder swf(kSwfVersion, kStageWidth, kStageHeight, kFrameRate);
    swf.SetBackgroundColor(background);
    return swf;
}

void PlaceBackdrop(SwfBuilder& swf, uint16_t depth, Rgba top, Rgba bottom) {
    ShapeBuilder backdrop;
    Gradient g;
    g.stops = {{0, top}, {255, bottom}};
    double s = kStageHeight / kGradientSquare;
    g.matrix = {0, s, -s, 0, kStageWidth / 2, kStageHeight / 2};  // the gradient runs downwards
    backdrop.Rect(0, 0, kStageWidth, kStageHeight, backdrop.AddFill(FillStyle::Linear(g)));
    swf.Place(swf.DefineShape(backdrop), depth);
}

void PlaceLabel(SwfBuilder& swf, uint16_t depth, const std::string& text, double x, double y, double scale,
                Rgba colour, const std::string& variable) {
    uint16_t id = swf.DefineEditText(variable, text, kLabelWidth, kLabelHeight, colour);
    swf.Place(id, depth, Matrix::Scale(scale, scale, x, y));
}

ActionBytes FsCommand(const std::string& command, const std::string& arguments) {
    ActionAssembler a;
    a.GetUrl("FSCommand:" + command, arguments);
    return a.Bytes();
}

void PlaceButton(SwfBuilder& swf, uint16_t depth, const std::string& caption, double x, double y,
                 double width, Rgba colour, const ActionBytes& onRelease) {
    uint16_t up = ButtonFace(swf, width, colour);
    uint16_t over = ButtonFace(swf, width, Shade(colour, 1.2));
    uint16_t down = ButtonFace(swf, width, Shade(colour, 0.75));
    // The caption field is 16 pixels narrower than the face and is placed 12 in and 8 down.
    uint16_t text = swf.DefineEditText({}, caption, width - 16, kLabelHeight, {255, 255, 255, 255});
    const Matrix textPlace = Matrix::Translate(12, 8);
    // The pressed face drops one pixel, and the caption's pressed record moves from (12,8) to
    // (12,9) so the caption drops with it.
    std::vector<ButtonRecord> records = {
        {kUp, up, 1, {}, {}},
        {kOver, over, 1, {}, {}},
        {kDown, down, 1, Matrix::Translate(0, 1), {}},
        {kHit, up, 1, {}, {}},
        {kUp | kOver, text, 2, textPlace, {}},
        {kDown, text, 2, Matrix::Translate(12, 9), {}},
    };
    // The action runs on a release over the button, the change from the over-down state to
    // over-up.
    uint16_t button = swf.DefineButton2(records, {ButtonAction{kOverDownToOverUp, onRelease}});
    swf.Place(button, depth, Matrix::Translate(x, y));
}

void PlaceNavigation(SwfBuilder& swf, uint16_t firstDepth, bool previous, bool next) {
    const Rgba navy{40, 70, 140, 255};
    // y is 480 - 36 - 16 = 428; Next sits at 640 - 150 = 490.
    const double y = kStageHeight - kButtonHeight - 16;
    if (previous) PlaceButton(swf, firstDepth, "< Previous", 20, y, 130, navy, FsCommand("PlayPreviousItem"));
    // Each button keeps its own depth, firstDepth or firstDepth + 1, whether or not the other
    // button is placed.
    if (next)
        PlaceButton(swf, firstDepth + 1, "Next >", kStageWidth - 130 - 20, y, 130, navy,
                    FsCommand("PlayNextItem"));
}

void FinishStill(SwfBuilder& swf) {
    ActionAssembler stop;
    // The stop keeps the one-frame movie from looping, while its placed sprites run their own
    // timelines.
    stop.Action(ActionAssembler::Op::Stop);
    swf.DoAction(stop.Bytes());
    swf.ShowFrame();
}

}  // namespace demo
