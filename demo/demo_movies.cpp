/*
 * Builds the four demo movies as compressed SWF bytes. Each movie starts from NewMovie and a
 * backdrop, then defines its shapes and sprites and places them at fixed depths, with the
 * navigation at 60 and above. Each ends with FinishStill, so every movie is one stopped frame and
 * its animation lives in sprites. The sprite helpers share one pattern: they place the character
 * at depth 1 on frame 0 and move it on each later frame.
 */
#include "demo/demo_movies.h"

#include <cmath>
#include <numbers>

#include "demo/demo_kit.h"
#include "demo/demo_pictures.h"
#include "builders/swf_builder.h"

namespace demo {

using namespace swfbuild;

namespace {

const Rgba kWhite{255, 255, 255, 255};
const Rgba kInk{30, 30, 50, 255};

uint16_t BallShape(SwfBuilder& swf, double radius, Rgba light, Rgba dark) {
    ShapeBuilder ball;
    Gradient g;
    g.stops = {{0, light}, {255, dark}};
    // The gradient centre is offset by minus a third of the radius on both axes, up and to the
    // left of the ball's centre.
    g.matrix = Gradient::Circle(-radius / 3, -radius / 3, radius * 1.4);
    ball.Ellipse(0, 0, radius, radius, ball.AddFill(FillStyle::Radial(g)));
    return swf.DefineShape(ball);
}

// A regular polygon (or a star when `inner` is below 1) around the origin.
uint16_t PolygonShape(SwfBuilder& swf, int corners, double radius, double inner, const FillStyle& fill,
                      const LineStyle& line) {
    ShapeBuilder shape;
    int f = shape.AddFill(fill);
    int l = shape.AddLine(line);
    // A star alternates outer and inner points, so it needs twice as many: 5 corners with inner
    // 0.45 make 10 points 36 degrees apart.
    const int points = inner < 1 ? corners * 2 : corners;
    shape.Fill1(f).Line(l);
    // The loop runs up to and including points, so the last point equals the first and closes the
    // outline.
    for (int i = 0; i <= points; ++i) {
        // Starting at -pi/2 puts the first point straight up, since y grows downwards.
        double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / points;
        double r = (inner < 1 && i % 2 == 1) ? radius * inner : radius;
        double x = r * std::cos(angle), y = r * std::sin(angle);
        if (i == 0)
            shape.MoveTo(x, y);
        else
            shape.LineTo(x, y);
    }
    return swf.DefineShape(shape);
}

// A sprite that moves a ball along a bouncing path across the stage.
uint16_t BouncingBall(SwfBuilder& swf) {
    uint16_t ball = BallShape(swf, 22, {255, 240, 160, 255}, {230, 90, 20, 255});
    SpriteBuilder sprite = swf.Sprite();
    const int frames = 96;
    for (int f = 0; f < frames; ++f) {
        double t = static_cast<double>(f) / frames;
        // x goes from 60 to 580 at t = 0.5 (frame 48) and back again; |sin(3 pi t)| makes three
        // arches per cycle, with y rising from the floor at 400 to 250.
        double x = 60 + 520 * (t < 0.5 ? 2 * t : 2 - 2 * t);
        double bounce = std::fabs(std::sin(t * 3 * std::numbers::pi));
        double y = 400 - 150 * bounce;
        if (f == 0)
            sprite.Place(ball, 1, Matrix::Translate(x, y));
        else
            sprite.Move(1, Matrix::Translate(x, y));
        sprite.ShowFrame();
    }
    return swf.DefineSprite(sprite);
}

// A star that fades in and out, starting at `phase` of its cycle.
uint16_t TwinklingStar(SwfBuilder& swf, uint16_t starShape, int phase) {
    SpriteBuilder sprite = swf.Sprite();
    const int frames = 48;
    for (int f = 0; f < frames; ++f) {
        // alpha runs from 1.0 when the cosine is 1 down to 0.35 when it is -1, so a star never
        // disappears; phase sets where on that curve frame 0 starts.
        double alpha = 0.35 + 0.65 * (0.5 + 0.5 * std::cos(2 * std::numbers::pi * (f + phase) / frames));
        PlaceObject place;
        place.depth = 1;
        if (f == 0) {
            place.character = starShape;
            place.matrix = Matrix{};
        } else {
            // Later frames move the same object and change only its colour transform, keeping the
            // position set on frame 0.
            place.move = true;
        }
        ColorTransform cx;
        cx.multA = alpha;
        place.cxform = cx;
        sprite.Place(place);
        sprite.ShowFrame();
    }
    return swf.DefineSprite(sprite);
}

// A sprite that turns `shape` once around in `frames` frames.
uint16_t Spinner(SwfBuilder& swf, uint16_t shape, int frames) {
    SpriteBuilder sprite = swf.Sprite();
    for (int f = 0; f < frames; ++f) {
        // Frame f is turned by 2 pi f / frames: 72 frames give 5 degrees a frame and one turn in 3
        // seconds at 24 fps.
        Matrix turn = Matrix::Rotate(2 * std::numbers::pi * f / frames);
        if (f == 0)
            sprite.Place(shape, 1, turn);
        else
            sprite.Move(1, turn);
        sprite.ShowFrame();
    }
    return swf.DefineSprite(sprite);
}

// A sprite that grows and shrinks `shape` around its origin.
uint16_t Pulse(SwfBuilder& swf, uint16_t shape, int frames, double low, double high) {
    SpriteBuilder sprite = swf.Sprite();
    for (int f = 0; f < frames; ++f) {
        // The scale starts at low on frame 0 and reaches high halfway through: with 36 frames from
        // 0.7 to 1.1, frame 18 is at 1.1.
        double s = low + (high - low) * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * f / frames));
        if (f == 0)
            sprite.Place(shape, 1, Matrix::Scale(s, s));
        else
            sprite.Move(1, Matrix::Scale(s, s));
        sprite.ShowFrame();
    }
    return swf.DefineSprite(sprite);
}

}  // namespace

std::string WelcomeMovie() {
    SwfBuilder swf = NewMovie({10, 12, 40, 255});
    PlaceBackdrop(swf, 1, {8, 10, 40, 255}, {70, 30, 110, 255});

    uint16_t star = PolygonShape(swf, 5, 7, 0.45, FillStyle::Solid({255, 250, 210, 255}),
                                 LineStyle{0.5, {255, 255, 255, 255}});
    const double stars[][2] = {{50, 40},  {130, 95},  {210, 30}, {300, 70},  {395, 25},  {470, 90},
                               {560, 45}, {610, 120}, {40, 200}, {520, 180}, {350, 140}, {20, 250}};
    // Stars take depths 10 to 21, below the labels at 40 to 42, the ball at 50 and Next at 61.
    uint16_t depth = 10;
    int phase = 0;
    for (const auto& p : stars) {
        uint16_t twinkle = TwinklingStar(swf, star, phase);
        // Phases step by 11 frames; values past 48 wrap round because the cosine is periodic.
        phase += 11;
        swf.Place(twinkle, depth++, Matrix::Translate(p[0], p[1]));
    }

    PlaceLabel(swf, 40, "Welcome to the demo show", 70, 150, 2.4, kWhite);
    PlaceLabel(swf, 41, "Movies and pictures, played one after another.", 120, 215, 1.2,
               {220, 220, 255, 255});
    PlaceLabel(swf, 42, "Press Next to move on; the show also knows Previous.", 120, 240, 1.2,
               {220, 220, 255, 255});

    swf.Place(BouncingBall(swf), 50);
    // The first movie has no Previous button, and Next goes to depth 61.
    PlaceNavigation(swf, 60, false, true);
    FinishStill(swf);
    return swf.Bytes(Compression::Zlib);
}

std::string ShapesMovie() {
    SwfBuilder swf = NewMovie({245, 245, 250, 255});
    PlaceBackdrop(swf, 1, {250, 250, 255, 255}, {200, 215, 240, 255});
    PlaceLabel(swf, 2, "Shapes and gradients", 30, 20, 2.0, kInk);

    // Three radial balls.
    const Rgba lights[] = {{255, 200, 200, 255}, {200, 255, 200, 255}, {200, 210, 255, 255}};
    const Rgba darks[] = {{190, 20, 40, 255}, {20, 140, 50, 255}, {30, 50, 190, 255}};
    // The balls sit at x 80, 175 and 270 on depths 10, 11 and 12.
    for (int i = 0; i < 3; ++i)
        swf.Place(BallShape(swf, 38, lights[i], darks[i]), 10 + i, Matrix::Translate(80 + 95 * i, 140));

    // A rainbow bar with a linear gradient and an outline.
    ShapeBuilder bar;
    Gradient rainbow;
    rainbow.stops = {{0, {230, 30, 30, 255}},   {50, {240, 150, 20, 255}}, {100, {240, 230, 30, 255}},
                     {150, {40, 190, 60, 255}}, {200, {40, 90, 220, 255}}, {255, {140, 40, 190, 255}}};
    rainbow.matrix = Gradient::Horizontal(40, 320);
    // The bar runs from x 40 and is 280 wide, the same 40 to 320 span given to the gradient.
    bar.Rect(40, 210, 280, 40, bar.AddFill(FillStyle::Linear(rainbow)), bar.AddLine(LineStyle{2, kInk}));
    swf.Place(swf.DefineShape(bar), 20);

    // A curved blob drawn with quadratic curves.
    ShapeBuilder blob;
    int blobFill = blob.AddFill(FillStyle::Solid({255, 170, 60, 220}));
    int blobLine = blob.AddLine(LineStyle{3, {150, 70, 0, 255}});
    blob.Fill1(blobFill).Line(blobLine).MoveTo(60, 300);
    blob.CurveTo(120, 260, 180, 300).CurveTo(260, 330, 200, 380).CurveTo(140, 420, 80, 380);
    blob.CurveTo(20, 340, 60, 300);
    swf.Place(swf.DefineShape(blob), 21);

    // A spinning hexagon and a pulsing star.
    Gradient hexFill;
    hexFill.stops = {{0, {120, 220, 255, 255}}, {255, {20, 80, 160, 255}}};
    hexFill.matrix = Gradient::Horizontal(-70, 70);
    uint16_t hexagon =
        PolygonShape(swf, 6, 70, 1, FillStyle::Linear(hexFill), LineStyle{3, {10, 40, 90, 255}});
    swf.Place(Spinner(swf, hexagon, 72), 30, Matrix::Translate(470, 170));

    uint16_t star = PolygonShape(swf, 5, 55, 0.45, FillStyle::Solid({250, 200, 30, 255}),
                                 LineStyle{2, {160, 100, 0, 255}});
    swf.Place(Pulse(swf, star, 36, 0.7, 1.1), 31, Matrix::Translate(470, 340));

    PlaceNavigation(swf, 60, true, true);
    FinishStill(swf);
    return swf.Bytes(Compression::Zlib);
}

std::string BitmapsMovie() {
    SwfBuilder swf = NewMovie({20, 20, 24, 255});
    PlaceBackdrop(swf, 1, {30, 30, 36, 255}, {5, 5, 8, 255});
    PlaceLabel(swf, 2, "Bitmaps", 30, 20, 2.0, kWhite);

    // A lossless bitmap in a frame.
    Picture plasma = PlasmaPicture(256, 192);
    uint16_t lossless = swf.DefineBitsLossless(plasma, false);
    ShapeBuilder left;
    // The bitmap fill is anchored at the rectangle's corner, so the picture's top-left lies on the
    // frame's top-left.
    left.Rect(40, 90, 256, 192, left.AddFill(FillStyle::Bitmap(lossless, 40, 90)),
              left.AddLine(LineStyle{4, kWhite}));
    swf.Place(swf.DefineShape(left), 10);
    PlaceLabel(swf, 11, "lossless (zlib) bitmap", 40, 295, 1.0, {200, 200, 200, 255});

    // A JPEG bitmap that slowly zooms in and out inside its frame.
    Picture sunset = SunsetPicture(240, 180);
    uint16_t jpeg = swf.DefineBitsJpeg2(sunset, 90);
    ShapeBuilder photo;
    // The photo is centred on the origin so that Pulse scales it around its middle; the sprite is
    // then moved to (470, 186).
    photo.Rect(-120, -90, 240, 180, photo.AddFill(FillStyle::Bitmap(jpeg, -120, -90)));
    uint16_t photoShape = swf.DefineShape(photo);
    // 120 frames make one zoom cycle of 5 seconds at 24 fps.
    swf.Place(Pulse(swf, photoShape, 120, 0.85, 1.05), 20, Matrix::Translate(470, 186));
    PlaceLabel(swf, 21, "JPEG bitmap, zooming", 360, 295, 1.0, {200, 200, 200, 255});

    PlaceNavigation(swf, 60, true, true);
    FinishStill(swf);
    return swf.Bytes(Compression::Zlib);
}

std::string PluginMovie() {
    SwfBuilder swf = NewMovie({235, 245, 235, 255});
    PlaceBackdrop(swf, 1, {240, 250, 240, 255}, {180, 215, 190, 255});
    PlaceLabel(swf, 2, "Talking to a plug-in", 30, 20, 2.0, kInk);
    PlaceLabel(swf, 3, "The buttons send fscommands that the player does not know itself;", 30, 75, 1.0,
               kInk);
    PlaceLabel(swf, 4, "the example plug-in shipped with the show answers them.", 30, 95, 1.0, kInk);

    const Rgba green{30, 120, 70, 255};
    PlaceButton(swf, 10, "Greet me", 30, 140, 140, green, FsCommand("Greet", "demo visitor"));
    // The labels at 11, 14, 16 and 18 are bound to movie variables and show them as they change;
    // the other labels are fixed text.
    PlaceLabel(swf, 11, "(press the button)", 200, 146, 1.4, {20, 90, 40, 255}, "greeting");

    PlaceButton(swf, 12, "Count calls", 30, 200, 140, green, FsCommand("CountCalls"));
    PlaceLabel(swf, 13, "calls:", 200, 208, 1.2, kInk);
    PlaceLabel(swf, 14, "-", 270, 208, 1.2, {20, 90, 40, 255}, "calls");
    PlaceLabel(swf, 15, "initialised:", 330, 208, 1.2, kInk);
    PlaceLabel(swf, 16, "-", 460, 208, 1.2, {20, 90, 40, 255}, "inits");

    PlaceLabel(swf, 17, "return code of the last command:", 30, 270, 1.0, kInk);
    PlaceLabel(swf, 18, "-", 270, 270, 1.0, {20, 90, 40, 255}, "QvzRetVal");

    const Rgba red{170, 40, 40, 255};
    const Rgba navy{40, 70, 140, 255};
    // The bottom bar is laid out by hand, with three buttons including Quit, at the same y as
    // PlaceNavigation uses: 480 - 36 - 16 = 428.
    const double y = kStageHeight - 36 - 16;
    PlaceButton(swf, 60, "< Previous", 20, y, 130, navy, FsCommand("PlayPreviousItem"));
    PlaceButton(swf, 61, "From the start", 250, y, 140, navy, FsCommand("PlayFirstItem"));
    // Quit is 100 wide and ends 20 from the right edge, at x 520.
    PlaceButton(swf, 62, "Quit", kStageWidth - 100 - 20, y, 100, red, FsCommand("Exit"));
    FinishStill(swf);
    return swf.Bytes(Compression::Zlib);
}

}  // namespace demo
