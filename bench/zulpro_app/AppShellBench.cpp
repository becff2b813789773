// The app's start-up to its login board, and its sign-in from that board to the tab bar against
// the loopback company over real sockets, each on the virtual clock (the app's own delays cost no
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
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITextField.h"
#include "servers/LoopbackCompany.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/login/LoginBoard_iPhone.h"
#include "bench/support/BenchHome.h"

namespace {

using Steady = std::chrono::steady_clock;

enum ClockKind { VIRTUAL_CLOCK = 0, SYSTEM_CLOCK = 1 };

oskit::board::BoardStack* presentedStack()
{
    return dynamic_cast<oskit::board::BoardStack*>(AppBoard_iPhone::sharedInstance()->presentedViewController().get());
}

bool loginBoardShown()
{
    auto* stack = presentedStack();
    return stack != nullptr && stack->name() == "LoginBoard_iPhone" && stack->isVisible();
}

// Signed in, the login board gone and the tab bar on screen.
bool tabBarShown()
{
    const auto& root = *AppBoard_iPhone::sharedInstance();
    return XJIM::getInstance().isLogined() && root.presentedViewController() == nullptr && root.tabBar() != nullptr &&
           !root.tabBar()->isHidden();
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

// Signs out and waits for the server's answer (the next start would otherwise find the session
// still signed in), then takes the app down.
void quit()
{
    if (XJIM::getInstance().logout() == XJIM::NO_ERR())
        runUntil(SYSTEM_CLOCK, [] { return !XJIM::getInstance().isLogined(); });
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
    BenchHome home("app-shell-bench");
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

// Points the app at the loopback company, as the network settings screen saves it.
void useCompany(const LoopbackCompany& company)
{
    auto defaults = oskit::UserDefaults::standard();
    defaults->setString("zuldomain", company.directory().domain);
    defaults->setString("zulserver_ip", company.host());
    defaults->setString("zulserver_port", std::to_string(company.port()));
    defaults->synchronize();
    LoginModel::sharedInstance()->initData();
}

// Types into an emptied field: the board fills in the account of the last sign-in.
bool typeInto(oskit::ui::UITextField& field, const std::string& text)
{
    field.setText("");
    return oskit::ui::UITestDriver::tap(field) && oskit::ui::UITestDriver::typeText(text);
}

// From the start-up to a login board filled in with the account, ready for the tap.
bool launchToFilledLoginBoard(ClockKind kind)
{
    AppDelegate::launch();
    if (!runUntil(kind, loginBoardShown)) return false;
    auto* board = dynamic_cast<LoginBoard_iPhone*>(presentedStack()->boards().front().get());
    return board != nullptr && typeInto(*board->userNameField(), "alice") && typeInto(*board->passWordField(), "demo");
}

// The server's answer comes over real sockets: the virtual clock stands still until it has come,
// so that no time-out of the client fires ahead of a server that has not had its turn yet. What
// follows (the login board going away, the tab bar coming up) runs on the clock of the run.
bool awaitTabBar(ClockKind kind)
{
    return runUntil(SYSTEM_CLOCK, [] { return XJIM::getInstance().isLogined(); }) && runUntil(kind, tabBarShown);
}

void BM_SignInToTabBar(benchmark::State& state)
{
    const auto kind = static_cast<ClockKind>(state.range(0));
    BenchHome home("app-shell-bench");
    const auto clock = clockFor(kind);
    LoopbackCompany company;
    std::string error;
    if (!company.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    useCompany(company);
    double virtualMillis = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool ready = launchToFilledLoginBoard(kind);
        state.ResumeTiming();
        const auto started = Steady::now();
        const std::int64_t startedAt = oskit::Clock::current()->wallMillis();
        if (!ready || !oskit::ui::UITestDriver::tapText("Login") || !awaitTabBar(kind)) {
            quit();
            state.SkipWithError("the sign-in did not reach the tab bar");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Steady::now() - started).count());
        virtualMillis += static_cast<double>(oskit::Clock::current()->wallMillis() - startedAt);
        state.PauseTiming();
        LoginModel::sharedInstance()->forgetLogin();  // the next start shows the login board again
        quit();
        state.ResumeTiming();
    }
    state.counters["clock_ms"] = benchmark::Counter(virtualMillis, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_SignInToTabBar)->ArgName("system_clock")->Arg(VIRTUAL_CLOCK)->Arg(SYSTEM_CLOCK)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToLoginBoard)->ArgName("system_clock")->Arg(VIRTUAL_CLOCK)->Arg(SYSTEM_CLOCK)->UseManualTime()->Unit(benchmark::kMillisecond);
