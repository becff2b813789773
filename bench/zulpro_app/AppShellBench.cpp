// The app's start-up to its login board, on the virtual clock (the app's own delays cost no
// waiting; the virtual milliseconds they span are reported) and on the system clock (as a user
// waits for them).
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJLog.h"
#include "ZULPro/app/AppBoard_iPhone.h"
#include "ZULPro/app/AppDelegate.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIApplication.h"

namespace {

using Steady = std::chrono::steady_clock;

enum ClockKind { VIRTUAL_CLOCK = 0, SYSTEM_CLOCK = 1 };

// A home of its own for the whole run, removed at the end.
class BenchHome {
public:
    BenchHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "app-shell-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        oskit::AppFolders::setRoot(path_);
        oskit::AppFolders::createStandardFolders();
        oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
        XJLog::LOG_DEBUG(false);
        oskit::Logger::shared().setLevel(oskit::LogLevel::Warning);
    }
    ~BenchHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

bool loginBoardShown()
{
    const auto& presented = AppBoard_iPhone::sharedInstance()->presentedViewController();
    auto* stack = dynamic_cast<oskit::board::BoardStack*>(presented.get());
    return stack != nullptr && stack->name() == "LoginBoard_iPhone" && stack->isVisible();
}

// Runs the app until `done` holds; on the virtual clock its time moves on 10 ms at a time.
// False after two minutes of real time.
bool runUntil(ClockKind kind, const std::function<bool()>& done)
{
    const auto giveUp = Steady::now() + std::chrono::minutes(2);
    while (!done()) {
        if (Steady::now() > giveUp) return false;
        oskit::MainQueue::runLoop().runUntil(done, std::chrono::milliseconds(kind == VIRTUAL_CLOCK ? 1 : 10));
        if (kind == VIRTUAL_CLOCK && !done()) oskit::MainQueue::advanceBy(10);
    }
    return true;
}

void quit()
{
    XJIM::getInstance().logout();
    AppBoard_iPhone::reset();
    AppDelegate::reset();
    oskit::ui::UIApplication::sharedApplication().reset();
    oskit::MainQueue::runUntilIdle();
}

std::unique_ptr<oskit::VirtualClockScope> clockFor(ClockKind kind)
{
    return kind == VIRTUAL_CLOCK ? std::make_unique<oskit::VirtualClockScope>() : nullptr;
}

void BM_StartUpToLoginBoard(benchmark::State& state)
{
    const auto kind = static_cast<ClockKind>(state.range(0));
    BenchHome home;
    const auto clock = clockFor(kind);
    double virtualMillis = 0;
    for (auto _ : state) {
        const auto started = Steady::now();
        const std::int64_t startedAt = oskit::Clock::current()->wallMillis();
        AppDelegate::launch();
        if (!runUntil(kind, loginBoardShown)) {
            quit();
            state.SkipWithError("the login board did not show");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Steady::now() - started).count());
        virtualMillis += static_cast<double>(oskit::Clock::current()->wallMillis() - startedAt);
        state.PauseTiming();
        quit();
        state.ResumeTiming();
    }
    state.counters["clock_ms"] = benchmark::Counter(virtualMillis, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_StartUpToLoginBoard)->ArgName("system_clock")->Arg(VIRTUAL_CLOCK)->Arg(SYSTEM_CLOCK)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
