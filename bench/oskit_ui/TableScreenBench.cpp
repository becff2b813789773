// Layout and drawing of a table screen of 2,000 rows (about 15 on screen), and text measuring.
#include <benchmark/benchmark.h>

#include <string>

#include "TableScreen.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/NSStringDrawing.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

// Each pass builds a new window and screen and destroys them again, all within the measured time.
static void BuildAndLayOutScreen(benchmark::State& state) {
  for (auto _ : state) {
    std::shared_ptr<UIWindow> window;
    auto screen = TableScreen::show(2000, window);
    benchmark::DoNotOptimize(screen->table()->visibleCells().size());
  }
}
BENCHMARK(BuildAndLayOutScreen)->Unit(benchmark::kMillisecond);

// One frame of scrolling: move by a few rows, lay out (reusing cells), draw the screen.
static void ScrollLayoutAndDrawFrame(benchmark::State& state) {
  // Built before the loop, so the frames start from a finished screen and share its cells.
  std::shared_ptr<UIWindow> window;
  auto screen = TableScreen::show(2000, window);
  auto& table = *screen->table();
  auto context = CGContext::createBitmap(UIScreen::mainScreen().bounds().size, UIScreen::mainScreen().scale(), true);
  // Rows are 36 points high, so each frame moves by 108 points.
  CGFloat step = 3 * table.rowHeight();
  for (auto _ : state) {
    CGFloat y = table.contentOffset().y + step;
    // Starts again at the top once the end is passed. The 2,000 rows are 72,000 points high, so a
    // round takes fewer than 667 steps.
    if (y > table.maximumContentOffset().y) y = 0;
    table.setContentOffset({0, y});
    // Must come before drawing, so that the cells for the new offset are in place.
    window->layoutIfNeeded();
    window->drawHierarchy(*context);
  }
  // Read after the loop. Cells made staying close to visible rows shows that scrolling reuses
  // cells.
  state.counters["visible rows"] = static_cast<double>(table.visibleCells().size());
  state.counters["cells made"] = static_cast<double>(table.createdCellCount());
}
BENCHMARK(ScrollLayoutAndDrawFrame)->Unit(benchmark::kMillisecond);

// Makes the same moves as the benchmark above but draws nothing, so the difference between the two
// is the cost of drawing.
static void LayoutOnlyFrame(benchmark::State& state) {
  std::shared_ptr<UIWindow> window;
  auto screen = TableScreen::show(2000, window);
  auto& table = *screen->table();
  for (auto _ : state) {
    CGFloat y = table.contentOffset().y + 3 * table.rowHeight();
    if (y > table.maximumContentOffset().y) y = 0;
    table.setContentOffset({0, y});
    window->layoutIfNeeded();
  }
}
BENCHMARK(LayoutOnlyFrame)->Unit(benchmark::kMicrosecond);

static void MeasureText(benchmark::State& state) {
  UIFont font = UIFont::systemFontOfSize(16);
  long i = 0;
  for (auto _ : state) {
    // The running number makes every text different, so a result remembered for an earlier text
    // cannot answer for it.
    std::string text = "Message number " + std::to_string(i++) + " 你好，今天下午开会 with a longer tail of words";
    benchmark::DoNotOptimize(NSStringDrawing::boundingRectWithSize_options_attributes(
        text, {235, 10000}, NSStringDrawingUsesLineFragmentOrigin, font, 3));
  }
  // One text per pass, so the item rate is texts measured per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MeasureText);
