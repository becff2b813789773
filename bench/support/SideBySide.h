#pragma once

#include <cstdint>
#include <string>

// Pairs of benchmarks of one binary, ours and a reference doing the same work, compared after
// both have run in the same process. The main of a side-by-side binary prints one line per pair:
//     side-by-side<TAB>label<TAB>value<TAB>goal
// where goal is "none" for a figure shown without one,
// which scripts/bench collects over several runs.
class SideBySide {
public:
    enum class Measure {
        speedOfReference,  // reference time / our time: 1.0 is parity, higher is better
        timeOfReference,   // our time / reference time: 1.0 is parity, lower is better
        // our time / reference time in real time, for work that waits on a peer or the disk
        realTimeOfReference,
    };

    // Registers a pair by full benchmark names (as printed, "Name/4096"); returns true so that it
    // can initialise a namespace-scope constant.
    static bool compare(const std::string& label, const std::string& ours, const std::string& reference,
                        Measure measure, double goal);

    // Registers a counter of one benchmark, divided by scale, that must stay below the goal.
    static bool limit(const std::string& label, const std::string& benchmark, const std::string& counter,
                      double scale, double goal);
    // Registers a counter of one benchmark that must stay below another counter of the same run
    // plus a margin: a goal that is a share measured in the run and an allowance beside it.
    static bool limitBeside(const std::string& label, const std::string& benchmark, const std::string& counter,
                            const std::string& goalCounter, double margin);
    // Registers a counter of one benchmark, divided by scale, that must reach the goal.
    static bool atLeast(const std::string& label, const std::string& benchmark, const std::string& counter,
                        double scale, double goal);
    // Registers a counter of one benchmark, divided by scale, shown without a goal.
    static bool showCounter(const std::string& label, const std::string& benchmark, const std::string& counter,
                            double scale);
    // Registers a pair by one counter where higher is better (a rate): ours / reference must
    // reach the goal.
    static bool compareCounter(const std::string& label, const std::string& ours, const std::string& reference,
                               const std::string& counter, double goal);

    // Registers the time per iteration of one benchmark, in ms, that must stay below the goal: the
    // manual or real time where the benchmark measures one, its CPU time otherwise.
    static bool limitTime(const std::string& label, const std::string& benchmark, double goalMs);
    // Registers the same time for a path that has no goal: its line shows the figure alone.
    static bool showTime(const std::string& label, const std::string& benchmark);

    // Whether ZUL_BENCH_ONCE asks each benchmark for one cheap run: the sanitizers' build runs every
    // binary so, to show that it runs and reaches its peers, not for its figures.
    static bool once();
    // A benchmark's fixed iterations and minimum time as it registers them: one iteration and next
    // to no minimum when once() holds.
    static int64_t iterations(int64_t count);
    static double minTime(double seconds);
};
