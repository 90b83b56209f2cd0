// What every benchmark program shares: each figure is the median of repeated
// runs set as a ratio to an anchor measured in the same run, printed and
// written as one row of the figures table.
#pragma once

#include <cstddef>

namespace vekbench {

// How a figure is set against its anchor.
enum class Compare {
    Throughput,    // anchor's time over the figure's: at least the target
    Time,          // figure's time over the anchor's: at most the target
    RealTime,      // the audio one iteration makes over its time: at least the target
    AtMost,        // a counter of the benchmark, in `unit`: at most the target
    CounterRatio,  // a counter of the benchmark over the same counter of the anchor's: at most the target
};

struct Figure {
    const char* title;       // as the tables name it
    const char* measured;    // the benchmark that measures it
    const char* anchor;      // the benchmark that measures its anchor; none for RealTime and AtMost
    const char* anchorText;  // what the anchor is, for the table
    Compare compare;
    double target;  // 0: a part shown beside the figures, not a figure of the table
    // RealTime: the seconds of audio one iteration makes, an anchor that no
    // load of the machine moves. AtMost and CounterRatio: the counter and its unit.
    double audioSeconds = 0;
    const char* counter = nullptr;
    const char* unit = nullptr;
};

// Runs the program's benchmarks: each repeated (15 times unless the command
// line says otherwise) with the repetitions of all of them interleaved at
// random, so that the load of a shared machine falls on figures and anchors
// alike. Prints every figure beside its anchor from the medians of CPU time,
// then appends a row per figure to the CSV file named by VEK_BENCH_CSV
// (figure,value,anchor,target,met) and a row per benchmark to the one named
// by VEK_BENCH_TIMES (build,benchmark,cpu_ns,real_ns,repetitions).
int RunBenchmarks(int argc, char** argv, const Figure* figures, size_t count);

template <size_t N>
int RunBenchmarks(int argc, char** argv, const Figure (&figures)[N]) {
    return RunBenchmarks(argc, argv, figures, N);
}

// Whether the program runs under an emulator (VEK_BENCH_EMULATED=1, set by
// scripts/run-bench.sh): its figures are shown, but not held to their targets.
bool Emulated();

// "64-bit", "32-bit" or "32-bit emulated": the build the program is.
const char* BuildName();

}  // namespace vekbench
