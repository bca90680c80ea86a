// CPicture::Resize against Qt's smooth QImage::scaled on the same pictures, in the
// same run. Each Resize benchmark times both on every iteration and reports the
// ratio of Qt's time to ours as the counter "qt_time_ratio" (above 1: ours is faster).
#include <benchmark/benchmark.h>

#include <QImage>

#include <chrono>
#include <cstring>
#include <vector>

#include "images/picture.h"

namespace {

// A picture with detail everywhere (so neither side can take a shortcut).
CPicture TestPicture(int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(x ^ y);
            p[2] = static_cast<uint8_t>((x * y) >> 3);
        }
    CPicture picture;
    picture.Assign(width, height, std::move(rgb), 1, {});
    return picture;
}

// The same pixels as a QImage in Qt's own fastest layout for smooth scaling.
QImage ToQImage(const CPicture& picture) {
    QImage rgb(picture.Pixels(), picture.Width(), picture.Height(), picture.Width() * 3, QImage::Format_RGB888);
    return rgb.convertToFormat(QImage::Format_RGB32);
}

using Clock = std::chrono::steady_clock;

void ResizeAgainstQt(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int tw = static_cast<int>(state.range(2)), th = static_cast<int>(state.range(3));
    const CPicture source = TestPicture(w, h);
    const QImage qtSource = ToQImage(source);
    double ours = 0, qt = 0;
    for (auto _ : state) {
        CPicture picture;
        picture.CopyFrom(source, false);
        auto start = Clock::now();
        picture.Resize(tw, th, false, true);
        auto middle = Clock::now();
        QImage scaled = qtSource.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        auto end = Clock::now();
        benchmark::DoNotOptimize(picture.Pixels());
        benchmark::DoNotOptimize(scaled.constBits());
        double oursSeconds = std::chrono::duration<double>(middle - start).count();
        ours += oursSeconds;
        qt += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(oursSeconds);
    }
    state.counters["qt_time_ratio"] = ours > 0 ? qt / ours : 0;
    state.SetLabel("ours vs QImage::scaled(SmoothTransformation)");
}

void QtSmoothScaled(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int tw = static_cast<int>(state.range(2)), th = static_cast<int>(state.range(3));
    const QImage source = ToQImage(TestPicture(w, h));
    for (auto _ : state) {
        QImage scaled = source.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
}

}  // namespace

BENCHMARK(ResizeAgainstQt)->Args({4000, 3000, 1920, 1080})->Args({640, 480, 1920, 1440})
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(QtSmoothScaled)->Args({4000, 3000, 1920, 1080})->Args({640, 480, 1920, 1440})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
