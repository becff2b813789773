// Redrawing a whiteboard page of a thousand strokes from the engine's records into the annotation
// bitmap and pushing it to the layer, as the page moving or being uncovered does (goal: under
// 16 ms); beside it, without goals, what a stroke deleted from such a page and a change to another
// such page cost.

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "SideBySide.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntObjPdu.h"
#include "ZAVudeRIV/src/conf/core/ant/view/AnnotationDelegateImpl.h"

namespace {

constexpr int kStrokes = 1000;
constexpr int kPointsPerStroke = 40;

// Pens, highlighters and a few erasers scattered over the page, each a handwritten curve: the
// points follow the finger a few pixels apart, turning gradually.
using Records = std::vector<std::shared_ptr<const CAntObjPdu>>;

Records PageOfStrokes(uint32_t aSeed = 12345) {
  Records strokes;
  uint32_t seed = aSeed;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  for (int i = 0; i < kStrokes; ++i) {
    const int32_t kind = i % 25 == 0 ? CAntObjPdu::kEraser : (i % 5 == 0 ? CAntObjPdu::kHighlighter : CAntObjPdu::kPen);
    CAntObjPdu stroke(kind);
    stroke.SetWidth(kind == CAntObjPdu::kEraser ? 450 : 29 + next(60));
    stroke.SetColor(next(0xFFFFFF));
    CAntObjPdu::PointList points;
    double x = next(26000), y = next(14000), heading = next(628) / 100.0;
    const double turn = (static_cast<double>(next(200)) - 100) / 1000;
    for (int p = 0; p < kPointsPerStroke; ++p) {
      points.push_back(CPointTrack{static_cast<int32_t>(x), static_cast<int32_t>(y), 0});
      x += 60 * std::cos(heading);
      y += 60 * std::sin(heading);
      heading += turn;
    }
    stroke.SetPoints(points);
    strokes.push_back(std::make_shared<const CAntObjPdu>(std::move(stroke)));
  }
  return strokes;
}

double ProcessCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The annotation bitmap of a whiteboard on screen, pushed to its layer.
struct Whiteboard {
  Whiteboard() {
    layer->frame = {{0, 0}, {1920, 1080}};
    drawing.setDisplayer(layer);
    drawing.setBgScale(1);
  }
  void Redraw(const Records& aStrokes) {
    drawing.redrawStrokes(aStrokes);
    drawing.updateDisplayer();
    benchmark::DoNotOptimize(layer->contents);
  }

  std::shared_ptr<oskit::ui::CALayer> layer = std::make_shared<oskit::ui::CALayer>();
  AnnotationDelegateImpl drawing;
};

void RedrawPageOfThousandStrokes(benchmark::State& state) {
  Whiteboard board;
  const Records strokes = PageOfStrokes();
  board.Redraw(strokes);
  const double cpuBefore = ProcessCpuMilliseconds();
  for (auto _ : state) board.Redraw(strokes);
  // The time of every worker together: what the redraw costs whatever else the machine is doing.
  state.counters["cpu_ms_all_threads"] =
      benchmark::Counter(ProcessCpuMilliseconds() - cpuBefore, benchmark::Counter::kAvgIterations);
}
BENCHMARK(RedrawPageOfThousandStrokes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each time another stroke of the page is deleted; the page is made whole again outside the timing.
void RedrawPageAfterOneStrokeDeleted(benchmark::State& state) {
  Whiteboard board;
  const Records strokes = PageOfStrokes();
  size_t gone = 0;
  for (auto _ : state) {
    state.PauseTiming();
    board.Redraw(strokes);
    Records left = strokes;
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(gone));
    gone = (gone + 97) % strokes.size();
    state.ResumeTiming();
    board.Redraw(left);
  }
}
BENCHMARK(RedrawPageAfterOneStrokeDeleted)
    ->Name("RedrawPageOfThousandStrokes/oneStrokeDeleted")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Two pages of a thousand strokes shown in turn: each is drawn whole.
void RedrawAnotherPageOfThousandStrokes(benchmark::State& state) {
  Whiteboard board;
  const Records pages[] = {PageOfStrokes(12345), PageOfStrokes(54321)};
  size_t shown = 0;
  for (auto _ : state) {
    shown = 1 - shown;
    board.Redraw(pages[shown]);
  }
}
BENCHMARK(RedrawAnotherPageOfThousandStrokes)
    ->Name("RedrawPageOfThousandStrokes/pageChanged")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The goal is the time the page takes to be redrawn, whatever the workers share of it.
const bool redrawRow =
    SideBySide::limitTime("whiteboard page of 1,000 strokes redrawn, ms", "RedrawPageOfThousandStrokes/real_time", 16);
const bool deletedRow = SideBySide::showTime("whiteboard page of 1,000 strokes, one stroke deleted and redrawn, ms",
                                             "RedrawPageOfThousandStrokes/oneStrokeDeleted/real_time");
const bool changedRow = SideBySide::showTime("whiteboard page of 1,000 strokes drawn on a page change, ms",
                                             "RedrawPageOfThousandStrokes/pageChanged/real_time");

}  // namespace
