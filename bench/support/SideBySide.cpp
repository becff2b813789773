/*
 * Runs the registered benchmarks, then prints one line for each registered comparison, limit or
 * time that has figures. Registration fills four lists, normally while namespace-scope constants
 * are initialised, and main later reads them once the reporter has gathered times and counters by
 * benchmark name. The two sides meet through that name alone, so a registered name that did not
 * run is passed over. Goals are printed beside the values but not judged here: the exit code tells
 * only whether benchmarks ran without errors.
 */
#include "SideBySide.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace {

// Names two benchmarks whose times are divided by each other; measure picks the direction of the
// ratio and the clock.
struct Pair {
    std::string label;
    std::string ours;
    std::string reference;
    SideBySide::Measure measure;
    double goal;
};

struct Limit {
    std::string label;
    std::string benchmark;
    std::string counter;
    // The counter is divided by this before printing, so it must not be 0: a counter of 52,428,800
    // with scale 1,048,576 prints as 50.000.
    double scale;
    double goal;
    const char* relation;  // "<" a ceiling, ">=" a floor, null for a figure without a goal
    std::string goalCounter;  // when set, the goal is this counter of the run plus goal
};

struct CounterPair {
    std::string label;
    std::string ours;
    std::string reference;
    std::string counter;
    double goal;
};

// A row without goalMs prints its time with "none" in place of a goal.
struct TimeRow {
    std::string label;
    std::string benchmark;
    std::optional<double> goalMs;
};

// The list is a static inside the function because other source files register during their own
// static initialisation, whose order across files is not fixed. The first call constructs it. The
// three functions below do the same.
std::vector<Pair>& pairs() {
    static std::vector<Pair> registered;
    return registered;
}

std::vector<Limit>& limits() {
    static std::vector<Limit> registered;
    return registered;
}

std::vector<CounterPair>& counterPairs() {
    static std::vector<CounterPair> registered;
    return registered;
}

std::vector<TimeRow>& timeRows() {
    static std::vector<TimeRow> registered;
    return registered;
}

// Keeps the CPU time per iteration and the counters of every plain run while printing as usual.
// CPU time, because the machines these run on are shared: time spent descheduled is noise.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that the ratio lines of a redirected run start their lines.
    CollectingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& run : reports) {
            // Once set, this stays set for the rest of the run and makes main return 1.
            failed = failed || run.error_occurred;
            // Aggregates such as mean or median are passed over, as are failed runs, and zero
            // iterations would make the division below meaningless. When a benchmark is repeated,
            // the last repetition's figures replace the earlier ones.
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
                continue;
            }
            // The accumulated time is the total in seconds: 0.5 s over 1000 iterations is stored
            // as 0.0005. The key is the full printed name with its suffixes, such as
            // "/iterations:1", and registrations must spell it the same way.
            secondsPerIteration[run.benchmark_name()] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            realSecondsPerIteration[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
            // The time the benchmark itself reports: manual or real where it asks for one.
            reportedSecondsPerIteration[run.benchmark_name()] =
                run.run_name.time_type.empty() ? secondsPerIteration[run.benchmark_name()]
                                               : realSecondsPerIteration[run.benchmark_name()];
            for (const auto& [name, counter] : run.counters) {
                counters[run.benchmark_name()][name] = counter.value;
            }
        }
        // The base class still prints the usual table, including the runs skipped above.
        ConsoleReporter::ReportRuns(reports);
    }

    std::map<std::string, double> secondsPerIteration;
    std::map<std::string, double> realSecondsPerIteration;
    std::map<std::string, double> reportedSecondsPerIteration;
    std::map<std::string, std::map<std::string, double>> counters;
    // A benchmark that stopped with an error (a peer it could not reach, a meeting it could not
    // join) gave no figure.
    bool failed = false;
};

// Fields are separated by tabs, and the relation and goal share the last one, as in "<= 1.00". A
// label must therefore hold no tab.
void printLine(const std::string& label, double value, const char* relation, double goal) {
    std::printf("side-by-side\t%s\t%.3f\t%s %.2f\n", label.c_str(), value, relation, goal);
}

void report(const CollectingReporter& reporter) {
    for (const Pair& pair : pairs()) {
        // Only realTimeOfReference reads wall-clock time; the two other measures compare CPU time.
        const auto& seconds = pair.measure == SideBySide::Measure::realTimeOfReference ? reporter.realSecondsPerIteration
                                                                                        : reporter.secondsPerIteration;
        const auto ours = seconds.find(pair.ours);
        const auto reference = seconds.find(pair.reference);
        // Both times must be above zero, since either may be the divisor below.
        if (ours == seconds.end() || reference == seconds.end() ||
            ours->second <= 0 || reference->second <= 0) {
            continue;  // filtered out, or failed
        }
        // With ours at 2 ms and the reference at 3 ms, the speed is 3 / 2 = 1.500 and has a floor
        // as its goal, while the time would be 2 / 3 = 0.667 and has a ceiling.
        if (pair.measure == SideBySide::Measure::speedOfReference) {
            printLine(pair.label, reference->second / ours->second, ">=", pair.goal);
        } else {
            printLine(pair.label, ours->second / reference->second, "<=", pair.goal);
        }
    }
    for (const Limit& limit : limits()) {
        const auto run = reporter.counters.find(limit.benchmark);
        if (run == reporter.counters.end() || !run->second.count(limit.counter)) {
            continue;
        }
        const double value = run->second.at(limit.counter) / limit.scale;
        // The goal counter is used unscaled, with the limit's goal as the margin: a counter of 30
        // and a margin of 5 print a goal of 35.00.
        if (!limit.goalCounter.empty()) {
            if (!run->second.count(limit.goalCounter)) continue;
            printLine(limit.label, value, limit.relation, run->second.at(limit.goalCounter) + limit.goal);
        } else if (limit.relation) {
            printLine(limit.label, value, limit.relation, limit.goal);
        } else {
            std::printf("side-by-side\t%s\t%.3f\tnone\n", limit.label.c_str(), value);
        }
    }
    // An absent benchmark or counter reads as 0, which the check on the reference below turns into
    // a skipped line instead of a division by zero.
    auto counterOf = [&](const std::string& benchmark, const std::string& counter) {
        const auto run = reporter.counters.find(benchmark);
        if (run == reporter.counters.end() || !run->second.count(counter)) return 0.0;
        return run->second.at(counter);
    };
    for (const CounterPair& pair : counterPairs()) {
        const double ours = counterOf(pair.ours, pair.counter);
        const double reference = counterOf(pair.reference, pair.counter);
        if (reference <= 0) continue;  // filtered out, or failed
        printLine(pair.label, ours / reference, ">=", pair.goal);
    }
    for (const TimeRow& row : timeRows()) {
        // Uses the time the benchmark itself reports, unlike the pairs above, so a row agrees with
        // the table. Seconds become milliseconds: 0.0125 prints as 12.500.
        const auto seconds = reporter.reportedSecondsPerIteration.find(row.benchmark);
        if (seconds == reporter.reportedSecondsPerIteration.end()) continue;  // filtered out, or failed
        if (row.goalMs) {
            printLine(row.label, seconds->second * 1e3, "<", *row.goalMs);
        } else {
            std::printf("side-by-side\t%s\t%.3f\tnone\n", row.label.c_str(), seconds->second * 1e3);
        }
    }
    // Pushes the lines out before main may write to stderr, which keeps their order when both
    // streams go to one place.
    std::fflush(stdout);
}

}  // namespace

bool SideBySide::compare(const std::string& label, const std::string& ours, const std::string& reference,
                         Measure measure, double goal) {
    pairs().push_back({label, ours, reference, measure, goal});
    return true;
}

bool SideBySide::limit(const std::string& label, const std::string& benchmark, const std::string& counter,
                       double scale, double goal) {
    limits().push_back({label, benchmark, counter, scale, goal, "<", {}});
    return true;
}

bool SideBySide::limitBeside(const std::string& label, const std::string& benchmark, const std::string& counter,
                             const std::string& goalCounter, double margin) {
    // The scale is 1 because the goal counter is not scaled either; the margin travels in the goal
    // field.
    limits().push_back({label, benchmark, counter, 1, margin, "<", goalCounter});
    return true;
}

bool SideBySide::atLeast(const std::string& label, const std::string& benchmark, const std::string& counter,
                         double scale, double goal) {
    limits().push_back({label, benchmark, counter, scale, goal, ">=", {}});
    return true;
}

bool SideBySide::showCounter(const std::string& label, const std::string& benchmark, const std::string& counter,
                             double scale) {
    // The null relation makes report print "none", so the goal of 0 is not used.
    limits().push_back({label, benchmark, counter, scale, 0, nullptr, {}});
    return true;
}

bool SideBySide::compareCounter(const std::string& label, const std::string& ours, const std::string& reference,
                                const std::string& counter, double goal) {
    counterPairs().push_back({label, ours, reference, counter, goal});
    return true;
}

bool SideBySide::limitTime(const std::string& label, const std::string& benchmark, double goalMs) {
    timeRows().push_back({label, benchmark, goalMs});
    return true;
}

bool SideBySide::showTime(const std::string& label, const std::string& benchmark) {
    timeRows().push_back({label, benchmark, std::nullopt});
    return true;
}

bool SideBySide::once() {
    const char* once = std::getenv("ZUL_BENCH_ONCE");
    // Unset, empty and "0" mean no; other values mean yes, even "false".
    return once && *once && std::string(once) != "0";
}

int64_t SideBySide::iterations(int64_t count) {
    return once() ? 1 : count;
}

double SideBySide::minTime(double seconds) {
    // Tiny rather than 0, because the library requires a minimum time above zero.
    return once() ? 1e-6 : seconds;
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the library's own flags by now, so what is left is a mistyped option
    // and ends the program before it measures.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    CollectingReporter reporter;
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Printed even after a failure, so that the benchmarks that did finish still show their
    // figures.
    report(reporter);
    // A filter that names no benchmark measures nothing either.
    if (reporter.failed || ran == 0) {
        std::fprintf(stderr, "%s\n", ran == 0 ? "no benchmark ran" : "a benchmark stopped with an error");
        return 1;
    }
    return 0;
}
