// A stroke from the presenter's annotation engine to the engines of the two other participants,
// each participant a process of its own joined through the loopback conference servers over
// reliable TCP on loopback: the time from the presenter's drawing command to the second of the
// others reporting the stroke (the goal is under 100 ms). Drawing it on a board adds the redraw
// that AnnotationRedrawBench measures.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdemp/tests/ParticipantProcess.h"
#include "testing/conference/LoopbackConferenceServers.h"

namespace {

constexpr uint32_t kSiteId = 7u << 16;
constexpr uint32_t kConfId = 1;
constexpr const char* kKey = "Ant-Stroke-Bench";
constexpr const char* kRights = " 101 101";

// The participants' homes go below a folder of the run's own, removed at the end.
class RunHome {
 public:
  RunHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ant-stroke-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
    previous_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", path_.c_str(), 1);
  }
  ~RunHome() {
    ::setenv("HOME", previous_.c_str(), 1);
    std::filesystem::remove_all(path_);
  }

 private:
  std::string path_;
  std::string previous_;
};

double Median(std::vector<double>& values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

void BM_StrokeReachesTheOtherTwo(benchmark::State& state) {
  RunHome home;
  testkit::LoopbackConferenceServers servers{"7-1"};
  if (!servers.Start({})) return state.SkipWithError("the loopback servers did not start");
  std::vector<std::unique_ptr<ParticipantProcess>> people;
  for (uint32_t uid : {101u, 102u, 103u}) {
    people.push_back(std::make_unique<ParticipantProcess>("p" + std::to_string(uid), ANT_PARTICIPANT));
    ParticipantProcess& p = *people.back();
    if (!p.Started() || p.Command("init 0") != 0) return state.SkipWithError("a participant did not start");
    const std::string join = "join " + servers.FirstAccessList() + " " + std::to_string(kSiteId) + " " +
                             std::to_string(kConfId) + " " + std::to_string(uid) + " " + kKey + kRights;
    if (p.Command(join) != int(kConfId) || !p.WaitFor("event joined 0"))
      return state.SkipWithError("a participant did not join");
  }
  ParticipantProcess& presenter = *people[0];
  if (presenter.Command("addpage") != 0) return state.SkipWithError("no whiteboard page");
  for (size_t i = 1; i < people.size(); ++i) {
    if (!people[i]->WaitFor("event pageadd 2 1 1") || people[i]->Command("show 2 1 1") != 0)
      return state.SkipWithError("the page did not arrive");
  }

  std::vector<double> latenciesMs;
  for (auto _ : state) {
    const size_t fromA = people[1]->LineCount(), fromB = people[2]->LineCount();
    const auto start = std::chrono::steady_clock::now();
    if (presenter.Command("stroke 1 " + std::to_string(state.range(0))) != 0)
      return state.SkipWithError("the stroke was refused");
    if (!people[1]->WaitFor("event strokeadd", fromA) || !people[2]->WaitFor("event strokeadd", fromB))
      return state.SkipWithError("a stroke did not arrive");
    latenciesMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    // A page holds a bounded number of strokes; clearing between rounds keeps it small.
    if (latenciesMs.size() % 200 == 0) {
      state.PauseTiming();
      presenter.Command("clear");
      state.ResumeTiming();
    }
  }
  state.counters["median_ms"] = Median(latenciesMs);
}

// Points of the stroke: a dab and a long line.
BENCHMARK(BM_StrokeReachesTheOtherTwo)->Arg(2)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
