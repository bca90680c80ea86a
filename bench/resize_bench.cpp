// CPicture::Resize against Qt's smooth QImage::scaled on the same pictures, in the
// same run. Each Resize benchmark times both on every iteration and reports the
// ratio of Qt's time to ours (above 1: ours is faster) twice: "qt_time_ratio" for
// elapsed time and "qt_cpu_ratio" for the processor time of the whole process (Qt
// scales on pooled threads, so on a busy machine the elapsed times favour it).
#include <benchmark/benchmark.h>

#include <QImage>

#include <chrono>
#include <ctime>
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
    QImage rgb(picture.Pixels(), picture.Width(), picture.Height(), picture.Width() * 3,
               QImage::Format_RGB888);
    return rgb.convertToFormat(QImage::Format_RGB32);
}

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void ResizeAgainstQt(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int tw = static_cast<int>(state.range(2)), th = static_cast<int>(state.range(3));
    const CPicture source = TestPicture(w, h);
    const QImage qtSource = ToQImage(source);
    double ours = 0, qt = 0, oursCpu = 0, qtCpu = 0;
    for (auto _ : state) {
        CPicture picture;
        picture.CopyFrom(source, false);
        double cpuStart = ProcessCpuSeconds();
        auto start = Clock::now();
        picture.Resize(tw, th, false, true);
        auto middle = Clock::now();
        double cpuMiddle = ProcessCpuSeconds();
        QImage scaled = qtSource.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        auto end = Clock::now();
        double cpuEnd = ProcessCpuSeconds();
        oursCpu += cpuMiddle - cpuStart;
        qtCpu += cpuEnd - cpuMiddle;
        benchmark::DoNotOptimize(picture.Pixels());
        benchmark::DoNotOptimize(scaled.constBits());
        double oursSeconds = std::chrono::duration<double>(middle - start).count();
        ours += oursSeconds;
        qt += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(oursSeconds);
    }
    state.counters["qt_time_ratio"] = ours > 0 ? qt / ours : 0;
    state.counters["qt_cpu_ratio"] = oursCpu > 0 ? qtCpu / oursCpu : 0;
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

BENCHMARK(ResizeAgainstQt)
    ->Args({4000, 3000, 1920, 1080})
    ->Args({640, 480, 1920, 1440})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(QtSmoothScaled)
    ->Args({4000, 3000, 1920, 1080})
    ->Args({640, 480, 1920, 1440})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
