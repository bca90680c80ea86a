// Payload extraction speed against a baseline measured in the same run, and the peak
// memory of extracting one very large entry.
//
//   extract_bench                    both benchmarks, the ratio, then the memory check
//
// Baseline: each blob read whole and inflated with zlib's one-shot uncompress into a
// buffer of its announced size, written to the same folder. Measured: the extractor
// (which also copies the container to "pts.dat" first, as the player does).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "payload/archive_reader.h"
#include "payload/archive_writer.h"
#include "payload/container.h"
#include "payload/payload_extractor.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

fs::path BenchFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "extract-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

std::uint32_t state = 12345;
std::uint8_t NextRandom() {
    state = state * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(state >> 16);
}

// Content like a project's: text and markup (compresses well), movie-like data with
// repeated structures (compresses somewhat), and already-compressed pictures and
// sounds (does not compress).
std::vector<std::uint8_t> TypicalFile(std::size_t size, int kind) {
    std::vector<std::uint8_t> bytes(size);
    static const std::string words[] = {"<item name=\"", "movie",   "\" duration=\"", "12.5",    "\"/>\n",
                                        "picture",       "support", "the ",           "player ", "window "};
    std::size_t i = 0;
    while (i < size) {
        if (kind == 0) {
            const std::string& w = words[NextRandom() % 10];
            for (char c : w)
                if (i < size) bytes[i++] = static_cast<std::uint8_t>(c);
        } else if (kind == 1) {
            std::uint8_t run = NextRandom() % 24;
            std::uint8_t value = NextRandom();
            for (std::uint8_t k = 0; k < run && i < size; ++k)
                bytes[i++] = (k % 3 == 0) ? NextRandom() : value;
        } else {
            bytes[i++] = NextRandom();
        }
    }
    return bytes;
}

// Writes a projector file with the given entries; returns its path.
std::string WriteProjector(const std::string& name,
                           const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& entries) {
    std::string path = (BenchFolder() / name).string();
    ArchiveWriter out(path);
    std::vector<std::uint8_t> player(256 * 1024, 0x90);
    out.Write(player);
    std::uint64_t start = out.Position();
    WriteContainerHeader(out, {1, RunType::Player, static_cast<std::int32_t>(entries.size())});
    for (const auto& [entryName, data] : entries) {
        out.String(entryName);
        WriteBlob(out, data);
    }
    out.Int32(static_cast<std::int32_t>(out.Position() - start));
    out.Int32(static_cast<std::int32_t>(kPayloadSignature));
    if (!out.Close()) std::abort();
    return path;
}

// About 64 MiB in 24 files of 256 KiB to 6 MiB.
const std::string& TypicalProjector() {
    static const std::string path = [] {
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> entries;
        std::size_t total = 0;
        for (int i = 0; total < 64 * kMiB; ++i) {
            std::size_t size = std::min<std::size_t>((256 + (i * 977) % 5900) * 1024, 64 * kMiB - total);
            entries.emplace_back("file" + std::to_string(i) + ".bin", TypicalFile(size, i % 3));
            total += size;
        }
        return WriteProjector("typical.exe", entries);
    }();
    return path;
}

std::string FreshFolder(const std::string& name) {
    fs::path folder = BenchFolder() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

// The baseline: whole blobs, one-shot uncompress, written to the folder.
bool ExtractWithUncompress(const std::string& program, const std::string& folder) {
    PayloadLocation location;
    if (!LocatePayload(program, location)) return false;
    ArchiveReader in(program, location.containerStart, location.containerLength);
    ContainerHeader header;
    if (!ReadContainerHeader(in, header)) return false;
    for (int i = 0; i < header.entryCount; ++i) {
        std::string name = in.String();
        std::vector<std::uint8_t> blob = in.Block();
        if (!in || blob.size() < 4) return false;
        uLongf size = blob[0] | (blob[1] << 8) | (blob[2] << 16) | (static_cast<uLongf>(blob[3]) << 24);
        std::vector<std::uint8_t> output(size);
        if (uncompress(output.data(), &size, blob.data() + 4, blob.size() - 4) != Z_OK) return false;
        std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        if (!f) return false;
        std::fwrite(output.data(), 1, size, f);
        std::fclose(f);
    }
    return true;
}

void BM_ExtractBaselineUncompress(benchmark::State& state) {
    const std::string& program = TypicalProjector();
    std::string folder = FreshFolder("baseline");
    for (auto _ : state)
        if (!ExtractWithUncompress(program, folder)) state.SkipWithError("baseline extraction failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 64 * kMiB));
}
BENCHMARK(BM_ExtractBaselineUncompress)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_ExtractPayload(benchmark::State& state) {
    const std::string& program = TypicalProjector();
    std::string folder = FreshFolder("extract");
    for (auto _ : state) {
        RunType runType;
        if (!CPayloadExtractor().Extract(program, folder, runType)) state.SkipWithError("extraction failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 64 * kMiB));
}
BENCHMARK(BM_ExtractPayload)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Remembers each benchmark's real time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of the benchmark whose name starts with `prefix` (0 when it did not run).
    double TimeOf(const std::string& prefix) const {
        for (const auto& [name, time] : times)
            if (name.rfind(prefix, 0) == 0) return time;
        return 0;
    }
    std::map<std::string, double> times;
};

// The peak resident memory of this process in KiB (VmHWM: belongs to the process's
// own address space, so a freshly started program reports only what it used itself).
long OwnPeakKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long peak = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1) break;
    std::fclose(status);
    return peak;
}

// Runs this program again as a fresh process in the mode `mode` and returns the peak
// resident memory it reports (0 when it failed).
long PeakOfChild(const char* self, const std::string& mode, const std::string& program,
                 const std::string& folder) {
    std::string command = std::string("'") + self + "' " + mode + " '" + program + "' '" + folder + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return 0;
    long peak = 0;
    if (std::fscanf(pipe, "%ld", &peak) != 1) peak = 0;
    return pclose(pipe) == 0 ? peak : 0;
}

void ReportPeakMemory(const char* self) {
    std::vector<std::uint8_t> big = TypicalFile(200 * kMiB, 1);
    std::string program = WriteProjector("big.exe", {{"big.bin", big}});
    big = {};
    std::string folder = FreshFolder("big");
    long idle = PeakOfChild(self, "--child-idle", program, folder);
    long extract = PeakOfChild(self, "--child-extract", program, folder);
    long baseline = PeakOfChild(self, "--child-uncompress", program, folder);
    std::printf("\nPeak memory while extracting one 200 MiB entry (resident, fresh process):\n");
    std::printf("  idle process                   %8.1f MiB\n", idle / 1024.0);
    std::printf("  extractor                      %8.1f MiB  (%.1f MiB above idle)\n", extract / 1024.0,
                (extract - idle) / 1024.0);
    std::printf("  baseline (one-shot uncompress) %8.1f MiB  (%.1f MiB above idle)\n", baseline / 1024.0,
                (baseline - idle) / 1024.0);
    if (extract == 0 || baseline == 0) std::printf("  (a child process failed)\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]).rfind("--child-", 0) == 0) {
        std::string mode = argv[1];
        RunType runType;
        bool ok = mode == "--child-idle" ||
                  (mode == "--child-extract" && CPayloadExtractor().Extract(argv[2], argv[3], runType)) ||
                  (mode == "--child-uncompress" && ExtractWithUncompress(argv[2], argv[3]));
        std::printf("%ld\n", OwnPeakKiB());
        return ok ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double baseline = reporter.TimeOf("BM_ExtractBaselineUncompress");
    double extract = reporter.TimeOf("BM_ExtractPayload");
    if (baseline > 0 && extract > 0)
        std::printf(
            "\nExtraction of 64 MiB: %.1f ms, baseline %.1f ms, ratio extractor/baseline %.2f "
            "(below 1 is faster)\n",
            extract, baseline, extract / baseline);
    ReportPeakMemory(argv[0]);
    fs::remove_all(BenchFolder());
    benchmark::Shutdown();
    return 0;
}
