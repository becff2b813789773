// Relative times and date texts are computed for every visible row of the long lists while they
// scroll; avatar discs are drawn for every row that has no picture yet.
#include <malloc.h>

#include <memory>

#include <benchmark/benchmark.h>
#include <unicode/smpdtfmt.h>

#include "SideBySide.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/WaterMarkView.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/VirtualClock.h"
#include "oskit/ui/UIScreen.h"
#include "testing/AllocationCounter.h"

namespace {

constexpr int callsPerRound = 100000;

// Dates from ten minutes in the future to two years back, so every form of the table is used.
double dateOfCall(double now, int call)
{
    return now + 600 - (call % 1000) * 63113.0;
}

std::shared_ptr<oskit::VirtualClock> installClock()
{
    auto clock = std::make_shared<oskit::VirtualClock>();
    oskit::Clock::install(clock);
    return clock;
}

void BM_TimeAgo(benchmark::State& state)
{
    const auto clock = installClock();
    const double now = clock->wallSeconds();
    for (auto _ : state) {
        for (int call = 0; call < callsPerRound; ++call) benchmark::DoNotOptimize(ZODUtility::timeAgo(dateOfCall(now, call)));
    }
    state.SetItemsProcessed(state.iterations() * callsPerRound);
}
BENCHMARK(BM_TimeAgo)->Unit(benchmark::kMillisecond);

void BM_DateFormats(benchmark::State& state)
{
    const auto clock = installClock();
    const double now = clock->wallSeconds();
    const char* patterns[] = {"HH:mm", "MM/dd", "yyyy/MM/dd HH:mm"};
    for (auto _ : state) {
        for (int call = 0; call < callsPerRound; ++call) {
            benchmark::DoNotOptimize(ZODUtility::stringFromDate_formart(dateOfCall(now, call), patterns[call % 3]));
        }
    }
    state.SetItemsProcessed(state.iterations() * callsPerRound);
}
BENCHMARK(BM_DateFormats)->Unit(benchmark::kMillisecond);

// The floor: one ICU formatter kept on one pattern, formatting the same dates.
void BM_ReferenceIcuFormat(benchmark::State& state)
{
    const auto clock = installClock();
    const double now = clock->wallSeconds();
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString("HH:mm"), icu::Locale("en_US_POSIX"), status);
    for (auto _ : state) {
        for (int call = 0; call < callsPerRound; ++call) {
            icu::UnicodeString text;
            std::string utf8;
            format.format(dateOfCall(now, call) * 1000.0, text);
            benchmark::DoNotOptimize(text.toUTF8String(utf8));
        }
    }
    state.SetItemsProcessed(state.iterations() * callsPerRound);
}
BENCHMARK(BM_ReferenceIcuFormat)->Unit(benchmark::kMillisecond);

// One avatar disc of a list row at scale 3: its time, the C++ heap it needs at its peak, and the
// C heap (the pixels) it leaves behind once the picture is gone.
void BM_InitialsDiscAtScale3(benchmark::State& state)
{
    oskit::ui::UIScreen::mainScreen().setSize({414, 896}, 3);
    const auto font = oskit::ui::UIFont::systemFontOfSize(16);
    const auto background = ZODUtility::getButtonBackgroundColor_withUserId("11");
    ZODUtility::imageWithInitials_backgroundColor_textColor_font_imageWidth("W", background, oskit::ui::UIColor::whiteColor(),
                                                                           font, 36);  // fonts loaded before measuring
    std::int64_t peak = 0, pictureBytes = 0;
    const auto heldBefore = static_cast<std::int64_t>(mallinfo2().uordblks);
    for (auto _ : state) {
        testkit::AllocationCounter counter;
        const auto disc = ZODUtility::imageWithInitials_backgroundColor_textColor_font_imageWidth(
            "W", background, oskit::ui::UIColor::whiteColor(), font, 36);
        pictureBytes = std::int64_t(disc->pixelWidth()) * disc->pixelHeight() * 4;
        peak = std::max(peak, counter.peakBytes());
    }
    state.counters["picture_bytes"] = static_cast<double>(pictureBytes);
    state.counters["cxx_peak_bytes"] = static_cast<double>(peak);
    state.counters["c_heap_left_bytes"] =
        static_cast<double>(static_cast<std::int64_t>(mallinfo2().uordblks) - heldBefore);
}
BENCHMARK(BM_InitialsDiscAtScale3)->Unit(benchmark::kMicrosecond);

// The watermark laid over the window of the largest phone at scale 3 (once per login of a marked
// account): its time, the C++ heap it needs at its peak, and the size of its text picture.
void BM_WaterMarkAtScale3(benchmark::State& state)
{
    oskit::ui::UIScreen::mainScreen().setSize({414, 896}, 3);
    const auto model = LoginModel::sharedInstance();
    model->setUserName("zhangsan");
    model->setUserNameReal("Zhang San");
    WaterMarkView warmUp(oskit::ui::UIScreen::mainScreen().bounds());  // fonts loaded before measuring
    std::int64_t peak = 0, pictureBytes = 0;
    for (auto _ : state) {
        testkit::AllocationCounter counter;
        const WaterMarkView view(oskit::ui::UIScreen::mainScreen().bounds());
        const auto& picture = view.imageView()->image();
        pictureBytes = std::int64_t(picture->pixelWidth()) * picture->pixelHeight() * 4;
        peak = std::max(peak, counter.peakBytes());
    }
    state.counters["picture_bytes"] = static_cast<double>(pictureBytes);
    state.counters["cxx_peak_bytes"] = static_cast<double>(peak);
}
BENCHMARK(BM_WaterMarkAtScale3)->Unit(benchmark::kMillisecond);

const bool timeAgoPair = SideBySide::compare("timeAgo vs one ICU formatter", "BM_TimeAgo", "BM_ReferenceIcuFormat",
                                             SideBySide::Measure::timeOfReference, 2.0);
const bool formatsPair = SideBySide::compare("date formats vs one ICU formatter", "BM_DateFormats",
                                             "BM_ReferenceIcuFormat", SideBySide::Measure::timeOfReference, 1.5);
const bool discMemory = SideBySide::limit("initials disc C++ heap peak, KiB", "BM_InitialsDiscAtScale3",
                                          "cxx_peak_bytes", 1024, 16);
const bool waterMarkMemory = SideBySide::limit("watermark C++ heap peak, KiB", "BM_WaterMarkAtScale3",
                                               "cxx_peak_bytes", 1024, 16);

}  // namespace
