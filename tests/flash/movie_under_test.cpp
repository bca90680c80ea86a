/*
 * Wraps a flash::MoviePlayer the way a host drives it: the constructor points the player's trace,
 * fscommand and notice callbacks at vectors and its timer at clockMs, Load gives the view the
 * stage's size, and Render draws into a zeroed buffer that RenderedFrame::At reads back as
 * straight colour. Free helpers make rectangle shapes and one-action scripts for the SWF builder.
 * The callbacks capture this, so they write into the object that built them.
 */
#include "tests/flash/movie_under_test.h"

#include <cstdlib>
#include <stdexcept>

// Alpha is not compared; with tolerance 3 an expected 255 accepts 252 to 255 but not 251.
bool Near(const Pixel& p, int r, int g, int b, int tolerance) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "rgba(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

Pixel RenderedFrame::At(int x, int y) const {
    // Rows are packed with no padding, so (x, y) sits at y * width + x; at() throws
    // std::out_of_range past the buffer's end.
    uint32_t v = argb.at(static_cast<size_t>(y) * width + x);
    int a = static_cast<int>(v >> 24);
    // Un-premultiplies with rounding: alpha 128 and stored red 64 give (64 * 255 + 64) / 128 =
    // 128; a fully transparent pixel reads as 0, 0, 0.
    auto straight = [a](uint32_t c) { return a == 0 ? 0 : static_cast<int>((c * 255 + a / 2) / a); };
    return {straight((v >> 16) & 0xFF), straight((v >> 8) & 0xFF), straight(v & 0xFF), a};
}

MovieUnderTest::MovieUnderTest() {
    flash::MovieCallbacks callbacks;
    callbacks.trace = [this](const std::string& line) { traces_.push_back(line); };
    callbacks.fsCommand = [this](const std::string& command, const std::string& args) {
        fsCommands_.emplace_back(command, args);
    };
    // Read at each call, so changing clockMs between frames changes what getTimer() answers.
    callbacks.timer = [this] { return clockMs; };
    callbacks.notice = [this](const std::string& line) { notices_.push_back(line); };
    player_.SetCallbacks(callbacks);
}

bool MovieUnderTest::Load(const swfbuild::SwfBuilder& swf, const std::string& query) {
    return Load(swf.Bytes(), query);
}

bool MovieUnderTest::Load(const std::string& bytes, const std::string& query) {
    if (!player_.LoadMovieBytes(bytes, query)) return false;
    // A host gives the movie its view size; input coordinates refer to it.
    player_.SetViewportSize(player_.StageWidth(), player_.StageHeight());
    return true;
}

void MovieUnderTest::Frames(int count) {
    for (int i = 0; i < count; ++i) player_.AdvanceFrame();
}

RenderedFrame MovieUnderTest::Render(int width, int height) {
    RenderedFrame frame;
    frame.width = width;
    frame.height = height;
    // Zero is transparent black, so pixels the engine leaves alone read back as rgba(0, 0, 0, 0).
    frame.argb.assign(static_cast<size_t>(width) * height, 0);
    player_.Render({reinterpret_cast<uint8_t*>(frame.argb.data()), width, height, width * 4});
    return frame;
}

flash::MovieClip& MovieUnderTest::Root() {
    flash::MovieClip* root = player_.Root();
    if (!root) throw std::logic_error("no movie loaded");
    return *root;
}

uint16_t DefineRect(swfbuild::SwfBuilder& swf, double x, double y, double width, double height,
                    const swfbuild::FillStyle& fill, int shapeVersion) {
    swfbuild::ShapeBuilder shape;
    shape.Rect(x, y, width, height, shape.AddFill(fill));
    return swf.DefineShape(shape, shapeVersion);
}

uint16_t DefineRect(swfbuild::SwfBuilder& swf, double x, double y, double width, double height,
                    swfbuild::Rgba colour) {
    return DefineRect(swf, x, y, width, height, swfbuild::FillStyle::Solid(colour));
}

swfbuild::ActionBytes TraceAction(const std::string& text) {
    ActionAssembler a;
    a.Trace(text);
    return a.Bytes();
}

swfbuild::ActionBytes StopAction() {
    ActionAssembler a;
    a.Action(ActionAssembler::Op::Stop);
    return a.Bytes();
}
