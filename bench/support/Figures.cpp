/*
 * Runs the registered benchmarks and judges a table of figures from their medians. RunBenchmarks
 * fixes the allocator, adds default flags and hands a FigureReporter to Google Benchmark. The
 * library feeds ReportRuns, which gathers times and counters per benchmark name. Finalize then
 * turns them into ratios, prints them and appends rows to the CSV files named by two environment
 * variables. A negative number stands for "not measured" from the counter and anchor lookups
 * through to the printing.
 */
#include "bench/support/Figures.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vekbench {

namespace {

// An odd number of repetitions makes the median one of the measured values rather than a mean of
// two. Given compares the part before '=', so a value on the command line replaces this default.
constexpr const char* kRepetitions = "--benchmark_repetitions=15";
constexpr const char* kInterleaving = "--benchmark_enable_random_interleaving=true";
constexpr const char* kMinTime = "--benchmark_min_time=0.1";

// glibc maps every block above a threshold freshly and unmaps it when freed,
// but a 64-bit process raises that threshold to the size of the largest block
// freed (up to 32 MB), after which a freed 10 MB buffer is handed out again
// with its pages already mapped; a 32-bit process keeps mapping. Fixed here,
// both builds give every buffer of a sound fresh pages, as a game gets them
// for the sounds it keeps, and every figure and its anchor pay alike for them.
void MapEveryLargeBlockFreshly() { mallopt(M_MMAP_THRESHOLD, 128 * 1024); }

struct Medians {
    double cpu = 0;  // seconds per iteration
    double real = 0;
    size_t repetitions = 0;
};

// Takes its own copy, so sorting leaves the caller's samples in order. The list must not be empty,
// which the callers check first. {3, 1, 2} gives 2 and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Picks the unit by size: 0.0000025 s is below 1e-3 but not below 1e-6, so it reads "2.500 us".
std::string TimeText(double seconds) {
    char text[32];
    if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    else if (seconds >= 1e-6)
        std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
    return text;
}

// True where a larger value is better. RatioOf, Met and TargetText share this choice, so the way a
// ratio is divided and the sign of its target stay in step.
bool AtLeast(const Figure& figure) {
    return figure.compare == Compare::Throughput || figure.compare == Compare::RealTime;
}

// What the figure's value counts: "x throughput", "MB", ...
std::string UnitText(const Figure& figure) {
    switch (figure.compare) {
        case Compare::Throughput: return "x throughput";
        case Compare::Time: return "x time";
        case Compare::RealTime: return "x real time";
        case Compare::CounterRatio: return std::string("x ") + (figure.counter != nullptr ? figure.counter : "");
        case Compare::AtMost: break;
    }
    return figure.unit != nullptr ? figure.unit : "";
}

std::string TargetText(const Figure& figure) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %g %s", AtLeast(figure) ? ">=" : "<=", figure.target,
                  UnitText(figure).c_str());
    return text;
}

// A CSV field, quoted when it holds a comma or a quote.
std::string CsvField(const std::string& text) {
    // Quotes inside the text are doubled: a "b", c is written as "a ""b"", c".
    if (text.find_first_of(",\"") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Keeps every repetition of every benchmark and shows only the medians.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    // Copies the array of figures but not the text they point to, which must outlive the reporter.
    FigureReporter(const Figure* figures, size_t count)
        : ConsoleReporter(OO_Tabular), figures_(figures, figures + count) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.error_occurred) {
                // A failed run is shown but leaves no sample, so a benchmark whose repetitions all
                // fail ends up as not measured.
                shown.push_back(run);
                continue;
            }
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // Figures find their samples by this exact name, so the measured and anchor names
                // must match it in full.
                Samples& samples = samples_[run.benchmark_name()];
                // The accumulated times cover the whole run: 0.2 s over 1000 iterations is stored
                // as 0.0002 s. Counters are stored below as reported, without this division.
                samples.cpu.push_back(run.cpu_accumulated_time / double(run.iterations));
                samples.real.push_back(run.real_accumulated_time / double(run.iterations));
                for (const auto& [name, counter] : run.counters) samples.counters[name].push_back(counter.value);
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // A single repetition yields no median aggregate, so that run is shown itself.
            if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1)) shown.push_back(run);
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    void Finalize() override {
        // The library calls this after the last run, so the samples are complete before the first
        // median is worked out and kept.
        ConsoleReporter::Finalize();
        std::printf("\n%s figures: medians of CPU time, each set against its anchor from the same run\n", BuildName());
        for (const Figure& figure : figures_) PrintFigure(figure);
        std::fflush(stdout);
        AppendFigureRows();
        AppendTimeRows();
    }

private:
    struct Samples {
        std::vector<double> cpu, real;
        std::map<std::string, std::vector<double>> counters;
    };

    // Works out the medians on first use and keeps them, so it must not be called while samples
    // are still arriving. The pointer stays valid when later calls add entries, because std::map
    // does not move its elements; RatioOf relies on this when it holds one result while looking up
    // the anchor.
    const Medians* Find(const std::string& name) const {
        auto known = medians_.find(name);
        if (known != medians_.end()) return &known->second;
        auto samples = samples_.find(name);
        if (samples == samples_.end() || samples->second.cpu.empty()) return nullptr;
        Medians m{Median(samples->second.cpu), Median(samples->second.real), samples->second.cpu.size()};
        return &(medians_[name] = m);
    }

    // The median of a counter over the repetitions, or a negative number.
    double CounterMedian(const std::string& benchmark, const std::string& counter) const {
        auto samples = samples_.find(benchmark);
        if (samples == samples_.end()) return -1;
        auto values = samples->second.counters.find(counter);
        return values == samples->second.counters.end() || values->second.empty() ? -1 : Median(values->second);
    }

    // The anchor's time per iteration, or a negative number when it was not measured.
    double AnchorSeconds(const Figure& figure) const {
        // Here the anchor is the length of the audio: 10 s of sound made in 0.02 s of CPU time
        // gives 500 x real time.
        if (figure.compare == Compare::RealTime) return figure.audioSeconds;
        const Medians* theirs = figure.anchor != nullptr ? Find(figure.anchor) : nullptr;
        return theirs != nullptr ? theirs->cpu : -1;
    }

    // The figure's value, or a negative number when figure or anchor was not measured.
    double RatioOf(const Figure& figure) const {
        // This case and the next need a counter name in the figure.
        if (figure.compare == Compare::AtMost) return CounterMedian(figure.measured, figure.counter);
        if (figure.compare == Compare::CounterRatio) {
            const double mine = CounterMedian(figure.measured, figure.counter);
            const double theirs = figure.anchor != nullptr ? CounterMedian(figure.anchor, figure.counter) : -1;
            // An anchor of zero cannot be divided by, while a measured zero is a valid ratio of 0.
            return mine < 0 || theirs <= 0 ? -1 : mine / theirs;
        }
        const Medians* mine = Find(figure.measured);
        const double anchor = AnchorSeconds(figure);
        if (mine == nullptr || mine->cpu <= 0 || anchor <= 0) return -1;
        // With an anchor of 6 ms and a measured 2 ms, Throughput gives 3 and Time gives 0.333.
        return AtLeast(figure) ? anchor / mine->cpu : mine->cpu / anchor;
    }

    // Under an emulator a figure compares code paths, not native speed.
    static const char* Verdict(const Figure& figure, double ratio) {
        if (Emulated()) return "not counted (emulated)";
        return Met(figure, ratio) ? "met" : "NOT MET";
    }

    static bool Met(const Figure& figure, double ratio) {
        // Without this, the -1 of a missing measurement would pass as being under an upper limit.
        if (ratio < 0) return false;
        return AtLeast(figure) ? ratio >= figure.target : ratio <= figure.target;
    }

    void PrintFigure(const Figure& figure) const {
        const double ratio = RatioOf(figure);
        // Past this return both sides are known to be measured, so the code below uses Find's
        // result and the anchor without checking for null.
        if (ratio < 0) {
            std::printf("  %-58s not measured\n", figure.title);
            return;
        }
        if (figure.compare == Compare::AtMost) {
            std::printf("  %-58s %11.3f %-34s", figure.title, ratio, UnitText(figure).c_str());
        } else if (figure.compare == Compare::CounterRatio) {
            const std::string unit = figure.unit != nullptr ? figure.unit : "";
            std::printf("  %-58s %8.2f %-2s  anchor %8.2f %-2s  %7.3f %-13s", figure.title,
                        CounterMedian(figure.measured, figure.counter), unit.c_str(),
                        CounterMedian(figure.anchor, figure.counter), unit.c_str(), ratio, UnitText(figure).c_str());
        } else {
            std::printf("  %-58s %11s  anchor %11s  %7.3f %-13s", figure.title,
                        TimeText(Find(figure.measured)->cpu).c_str(), TimeText(AnchorSeconds(figure)).c_str(), ratio,
                        UnitText(figure).c_str());
        }
        // A target of zero or less marks a figure shown only for information; AppendFigureRows
        // leaves it out.
        if (figure.target > 0)
            std::printf("  target %-22s %s\n", TargetText(figure).c_str(), Verdict(figure, ratio));
        else
            std::printf("  (a part, no target)\n");
    }

    // Null when the variable is unset or empty or the file does not open, and the callers then
    // write nothing. Appending lets runs of several builds collect in one file. The caller closes
    // it.
    static std::FILE* OpenForAppending(const char* variable) {
        const char* path = std::getenv(variable);
        return path != nullptr && *path != '\0' ? std::fopen(path, "a") : nullptr;
    }

    void AppendFigureRows() const {
        std::FILE* table = OpenForAppending("VEK_BENCH_CSV");
        if (table == nullptr) return;
        for (const Figure& figure : figures_) {
            if (figure.target <= 0) continue;
            const double ratio = RatioOf(figure);
            // An unmeasured figure still gets its row, with this text as its value.
            char value[32] = "not measured";
            if (ratio >= 0) std::snprintf(value, sizeof value, "%.3f", ratio);
            std::fprintf(table, "%s,%s,%s,%s,%s\n", CsvField(std::string(BuildName()) + ": " + figure.title).c_str(),
                         value, CsvField(figure.anchorText).c_str(), CsvField(TargetText(figure)).c_str(),
                         Emulated()           ? "not counted"
                         : Met(figure, ratio) ? "yes"
                                              : "no");
        }
        std::fclose(table);
    }

    // Writes a row for each benchmark with samples, whether or not a figure uses it: build, name,
    // CPU and real nanoseconds per iteration, repetitions.
    void AppendTimeRows() const {
        std::FILE* table = OpenForAppending("VEK_BENCH_TIMES");
        if (table == nullptr) return;
        for (const auto& [name, samples] : samples_) {
            const Medians* m = Find(name);
            if (m == nullptr) continue;
            std::fprintf(table, "%s,%s,%.1f,%.1f,%zu\n", BuildName(), CsvField(name).c_str(), m->cpu * 1e9,
                         m->real * 1e9, m->repetitions);
        }
        std::fclose(table);
    }

    std::vector<Figure> figures_;
    std::map<std::string, Samples> samples_;
    // Mutable because the const Find fills it.
    mutable std::map<std::string, Medians> medians_;
};

// Compares only up to the '=', so --benchmark_repetitions=3 counts as giving
// --benchmark_repetitions=15.
bool Given(const std::vector<char*>& args, const char* flag) {
    const char* name_end = std::strchr(flag, '=');
    const size_t length = name_end != nullptr ? size_t(name_end - flag) : std::strlen(flag);
    for (const char* arg : args)
        if (std::strncmp(arg, flag, length) == 0) return true;
    return false;
}

}  // namespace

bool Emulated() {
    const char* emulated = std::getenv("VEK_BENCH_EMULATED");
    return emulated != nullptr && std::strcmp(emulated, "1") == 0;
}

const char* BuildName() {
    if (sizeof(void*) == 8) return "64-bit";
    return Emulated() ? "32-bit emulated" : "32-bit";
}

int RunBenchmarks(int argc, char** argv, const Figure* figures, size_t count) {
    // Comes before the benchmarks so that the buffers they allocate fall under the fixed
    // threshold.
    MapEveryLargeBlockFreshly();
    std::vector<char*> args(argv, argv + argc);
    for (const char* flag : {kRepetitions, kInterleaving, kMinTime})
        if (!Given(args, flag)) args.push_back(const_cast<char*>(flag));
    // Counted before the closing null is added, as argc leaves out the null that ends argv.
    int argumentCount = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&argumentCount, args.data());
    // Initialize has removed the flags it knows, so anything left besides the program name stops
    // the run before a benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argumentCount, args.data())) return 1;
    FigureReporter reporter(figures, count);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace vekbench
