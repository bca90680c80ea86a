// Speed of the SWF engine, as ratios to the movie's own frame budget (1.0 = exactly
// real time; 4.0 = a frame takes a quarter of its period):
//   - rendering a busy vector movie (hundreds of shapes with gradients and a bitmap)
//     at 640 x 480 and 1920 x 1080, one frame advanced and drawn per iteration;
//   - the same shapes standing still under one small moving square at 1920 x 1080,
//     each frame drawn over the last;
//   - a tight ActionScript loop, one frame of it per iteration, also as actions/s.
// Rates are over CPU time: the work of one core, whatever else the machine runs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "flash/movie_player.h"
#include "builders/action_assembler.h"
#include "builders/swf_builder.h"

using namespace swfbuild;
using Op = ActionAssembler::Op;

namespace {

constexpr double kMovieRate = 24;
constexpr int kShapes = 300;
constexpr int kFrames = 24;

Rgba Colour(int i, uint8_t alpha = 255) {
    return {static_cast<uint8_t>(i * 37 % 256), static_cast<uint8_t>(i * 91 % 256),
            static_cast<uint8_t>(i * 53 % 256), alpha};
}

// 300 characters of four kinds (solid squares with outlines, linear-gradient bars,
// radial-gradient ellipses, bitmap-filled tiles), every one placed rotated and
// moved a little on each of 24 frames. With `oneMover`, the 300 stay where they are
// and one small outlined square on top moves a little on each frame instead.
std::string BusyMovie(bool oneMover = false) {
    SwfBuilder swf(8, 550, 400, kMovieRate);
    swf.SetBackgroundColor({250, 250, 245});
    Picture picture = Picture::Filled(128, 128, {0, 0, 0, 255});
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            picture.At(x, y) = {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 2),
                                static_cast<uint8_t>((x ^ y) * 2), 255};
    uint16_t bitmap = swf.DefineBitsLossless(picture, false);

    std::vector<uint16_t> ids;
    for (int i = 0; i < kShapes; ++i) {
        ShapeBuilder shape;
        switch (i % 4) {
        case 0: {
            int line = shape.AddLine({2, Colour(i + 1)});
            shape.Rect(-20, -20, 40, 40, shape.AddFill(FillStyle::Solid(Colour(i, 200))), line);
            break;
        }
        case 1: {
            Gradient g;
            g.stops = {{0, Colour(i)}, {128, Colour(i + 7, 180)}, {255, Colour(i + 13)}};
            g.matrix = Gradient::Horizontal(-40, 40);
            shape.Rect(-40, -10, 80, 20, shape.AddFill(FillStyle::Linear(g)));
            break;
        }
        case 2: {
            Gradient g;
            g.stops = {{0, Colour(i)}, {255, Colour(i + 3, 60)}};
            g.matrix = Gradient::Circle(0, 0, 30);
            shape.Ellipse(0, 0, 30, 20, shape.AddFill(FillStyle::Radial(g)));
            break;
        }
        default:
            shape.Rect(-32, -32, 64, 64, shape.AddFill(FillStyle::Bitmap(bitmap, -64, -64, true)));
            break;
        }
        ids.push_back(swf.DefineShape(shape));
    }
    ShapeBuilder small;
    small.Rect(-10, -10, 20, 20, small.AddFill(FillStyle::Solid({200, 30, 30, 255})),
               small.AddLine({1, {0, 0, 0, 255}}));
    uint16_t mover = oneMover ? swf.DefineShape(small) : 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        if (oneMover) {
            Matrix m = Matrix::Rotate(0.2 * frame, 100 + frame * 7.0, 120 + frame * 3.0);
            if (frame == 0) {
                for (int i = 0; i < kShapes; ++i)
                    swf.Place(
                        ids[i], static_cast<uint16_t>(i + 1),
                        Matrix::Rotate(0.05 * i, std::fmod(i * 47.0, 550.0), std::fmod(i * 29.0, 400.0)));
                swf.Place(mover, kShapes + 1, m);
            } else {
                swf.Move(kShapes + 1, m);
            }
            swf.ShowFrame();
            continue;
        }
        for (int i = 0; i < kShapes; ++i) {
            double x = std::fmod(i * 47.0 + frame * 3.0, 550.0);
            double y = std::fmod(i * 29.0 + frame * 2.0, 400.0);
            Matrix m = Matrix::Rotate(0.05 * i + 0.1 * frame, x, y);
            if (frame == 0) {
                swf.Place(ids[i], static_cast<uint16_t>(i + 1), m);
            } else {
                swf.Move(static_cast<uint16_t>(i + 1), m);
            }
        }
        swf.ShowFrame();
    }
    return swf.Bytes(Compression::Zlib);
}

// The rates a rendering benchmark reports: frames per second of the clock, and the
// times real time at the movie's frame rate.
void CountFrames(benchmark::State& state, const flash::MoviePlayer& player) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] =
        benchmark::Counter(frames / player.FrameRate(), benchmark::Counter::kIsRate);
}

void RenderBusyMovie(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    flash::MoviePlayer player;
    if (!player.LoadMovieBytes(BusyMovie())) {
        state.SkipWithError("the busy movie did not load");
        return;
    }
    player.SetQuality(flash::Quality::High);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    flash::RenderTarget target{reinterpret_cast<uint8_t*>(pixels.data()), width, height, width * 4};
    target.keepsLastFrame = true;
    for (auto _ : state) {
        player.AdvanceFrame();
        player.Render(target);
        benchmark::DoNotOptimize(pixels.data());
    }
    CountFrames(state, player);
}
BENCHMARK(RenderBusyMovie)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The busy movie's 300 shapes standing still under one small moving square, each
// frame drawn over the last as a player does (third argument 1) or afresh (0).
void RenderOneSmallMover(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    flash::MoviePlayer player;
    if (!player.LoadMovieBytes(BusyMovie(true))) {
        state.SkipWithError("the movie did not load");
        return;
    }
    player.SetQuality(flash::Quality::High);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    flash::RenderTarget target{reinterpret_cast<uint8_t*>(pixels.data()), width, height, width * 4};
    target.keepsLastFrame = state.range(2) != 0;
    player.Render(target);  // the first frame, shown when the movie loads
    for (auto _ : state) {
        player.AdvanceFrame();
        player.Render(target);
        benchmark::DoNotOptimize(pixels.data());
    }
    CountFrames(state, player);
}
BENCHMARK(RenderOneSmallMover)->Args({1920, 1080, 0})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);

constexpr int kLoopCount = 5000;
// Actions of one pass of the loop below: the test (6), the sum (6), the count (4), the jump (1).
constexpr int kActionsPerPass = 17;

// Two frames that each run: i = 0; sum = 0; while (i < 5000) { sum = sum + i; i = i + 1; }
std::string LoopMovie() {
    ActionAssembler a;
    auto top = a.NewLabel(), done = a.NewLabel();
    a.Push({"i", 0}).Action(Op::SetVariable).Push({"sum", 0}).Action(Op::SetVariable);
    a.Bind(top);
    a.Push({"i"}).Action(Op::GetVariable).Push({kLoopCount}).Action(Op::Less2).Action(Op::Not).If(done);
    a.Push({"sum", "sum"})
        .Action(Op::GetVariable)
        .Push({"i"})
        .Action(Op::GetVariable)
        .Action(Op::Add2)
        .Action(Op::SetVariable);
    a.Push({"i", "i"}).Action(Op::GetVariable).Action(Op::Increment).Action(Op::SetVariable);
    a.Jump(top);
    a.Bind(done);
    SwfBuilder swf(6, 100, 100, kMovieRate);
    for (int frame = 0; frame < 2; ++frame) {
        swf.DoAction(a.Bytes());
        swf.ShowFrame();
    }
    return swf.Bytes();
}

void ActionLoop(benchmark::State& state) {
    flash::MoviePlayer player;
    if (!player.LoadMovieBytes(LoopMovie())) {
        state.SkipWithError("the loop movie did not load");
        return;
    }
    for (auto _ : state) player.AdvanceFrame();
    if (player.GetVariable("sum") != std::to_string(kLoopCount * (kLoopCount - 1LL) / 2)) {
        state.SkipWithError("the loop did not run to its end (script limit?)");
        return;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["actions_per_s"] =
        benchmark::Counter(frames * kLoopCount * kActionsPerPass, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] =
        benchmark::Counter(frames / player.FrameRate(), benchmark::Counter::kIsRate);
}
BENCHMARK(ActionLoop)->Unit(benchmark::kMillisecond);

constexpr int kCallCount = 2000;

// o = {v: 1, add: function (n) { return this.v + n; }}; an empty clip c; then each
// frame: i = 0; sum = 0; while (i < 2000) { sum = sum + o.add(i) + c._x + o.v; i++; }
// One pass makes one method call and reads four properties (o.add, this.v, c._x, o.v).
std::string CallMovie() {
    ActionAssembler setup;
    ActionAssembler add;
    add.Push({"this"}).Action(Op::GetVariable).Push({"v"}).Action(Op::GetMember);
    add.Push({"n"}).Action(Op::GetVariable).Action(Op::Add2).Action(Op::Return);
    setup.Push({"o", 0, "Object"}).Action(Op::NewObject).Action(Op::SetVariable);
    setup.Push({"o"}).Action(Op::GetVariable).Push({"v", 1}).Action(Op::SetMember);
    setup.Push({"o"})
        .Action(Op::GetVariable)
        .Push({"add"})
        .DefineFunction("", {"n"}, add)
        .Action(Op::SetMember);
    setup.Push({1, "c", 2, "this"})
        .Action(Op::GetVariable)
        .Push({"createEmptyMovieClip"})
        .Action(Op::CallMethod)
        .Action(Op::Pop);
    ActionAssembler a;
    auto top = a.NewLabel(), done = a.NewLabel();
    a.Push({"i", 0}).Action(Op::SetVariable).Push({"sum", 0}).Action(Op::SetVariable);
    a.Bind(top);
    a.Push({"i"}).Action(Op::GetVariable).Push({kCallCount}).Action(Op::Less2).Action(Op::Not).If(done);
    a.Push({"sum", "sum"}).Action(Op::GetVariable);
    a.Push({"i"})
        .Action(Op::GetVariable)
        .Push({1, "o"})
        .Action(Op::GetVariable)
        .Push({"add"})
        .Action(Op::CallMethod);
    a.Action(Op::Add2);
    a.Push({"c"}).Action(Op::GetVariable).Push({"_x"}).Action(Op::GetMember).Action(Op::Add2);
    a.Push({"o"}).Action(Op::GetVariable).Push({"v"}).Action(Op::GetMember).Action(Op::Add2);
    a.Action(Op::SetVariable);
    a.Push({"i", "i"}).Action(Op::GetVariable).Action(Op::Increment).Action(Op::SetVariable);
    a.Jump(top);
    a.Bind(done);
    SwfBuilder swf(6, 100, 100, kMovieRate);
    swf.DoAction(setup.Bytes());
    for (int frame = 0; frame < 2; ++frame) {
        swf.DoAction(a.Bytes());
        swf.ShowFrame();
    }
    return swf.Bytes();
}

void MethodCallsAndLookups(benchmark::State& state) {
    flash::MoviePlayer player;
    if (!player.LoadMovieBytes(CallMovie())) {
        state.SkipWithError("the call movie did not load");
        return;
    }
    for (auto _ : state) player.AdvanceFrame();
    if (player.GetVariable("sum") != std::to_string(2LL * kCallCount + kCallCount * (kCallCount - 1LL) / 2)) {
        state.SkipWithError("the calls did not run to their end (script limit?)");
        return;
    }
    state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCallCount, benchmark::Counter::kIsRate);
}
BENCHMARK(MethodCallsAndLookups)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
