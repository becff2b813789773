// The web page screen on the real engine: a page of the loopback web server loaded into a new
// screen (the engine already running, as it is once the Apps tab has shown), and a round trip of
// the script bridge, from the page's call to its callback running in the page (goal: under 5 ms),
// measured by the page's own clock.
#include <chrono>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "IMSDK/model/XJLoginInfo.h"
#include "SideBySide.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "bench/support/BenchHome.h"
#include "bench/support/BenchWindow.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/web/WKWebView.h"
#include "servers/company/CompanyDirectory.h"
#include "servers/web/CompanyWebServer.h"

namespace {

constexpr int kRoundTrips = 200;

bool pumpUntil(const std::function<bool()>& done)
{
    return oskit::MainQueue::runLoop().runUntil(done, std::chrono::seconds(60));
}

class WebBench {
public:
    WebBench() : company_(CompanyDirectory::scripted(1, 3)), web_(company_)
    {
        web_.start();
        auto info = std::make_shared<XJLoginInfo>();
        info->setUserID("u1");
        info->setSSID("S1");
        info->setUserName("User 1");
        info->setAccount("u1");
        info->setWebserver(web_.baseUrl());
        LoginModel::sharedInstance()->setLoginInfo(info);
        stack_ = oskit::board::BoardStack::stackWithFirstBoard(oskit::board::Board::board<oskit::board::Board>());
        window_.window().setRootViewController(stack_);
    }
    ~WebBench()
    {
        stack_.reset();
        oskit::MainQueue::runUntilIdle();
        LoginModel::sharedInstance()->setLoginInfo(nullptr);
        web_.stop();
    }

    // A new screen on the application page, pushed and loaded; null when it did not load.
    std::shared_ptr<WebBoard_iPhone> openPage()
    {
        stack_->popToFirstBoardAnimated(false);
        auto page = oskit::board::Board::board<WebBoard_iPhone>();
        page->setIsNeedToken(false);
        page->setUrl("[webserver]/apps/bridge.html?uid=[uid]&ssid=[ssid]");
        stack_->pushBoard_animated(page, false);
        const bool loaded = pumpUntil([&] { return page->isLoad() && !page->webView()->isLoading(); });
        return loaded ? page : nullptr;
    }

    static std::optional<Json::Value> evaluate(WebBoard_iPhone& page, const std::string& script)
    {
        std::optional<std::string> result;
        bool done = false;
        page.webView()->evaluateJavaScript(script, [&](std::optional<std::string> json, std::optional<std::string>) {
            result = json;
            done = true;
        });
        pumpUntil([&] { return done; });
        return result ? oskit::JsonText::parse(*result) : std::nullopt;
    }

private:
    BenchHome home_{"zulpro-web-bench"};
    BenchWindow window_;
    CompanyDirectory company_;
    CompanyWebServer web_;
    std::shared_ptr<oskit::board::BoardStack> stack_;
};

void BM_FirstLoadIntoANewScreen(benchmark::State& state)
{
    WebBench bench;
    if (!bench.openPage()) return state.SkipWithError("the engine did not load the page");  // starts the engine
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto page = bench.openPage();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (!page) return state.SkipWithError("the page did not load");
        state.SetIterationTime(spent.count());
    }
}
BENCHMARK(BM_FirstLoadIntoANewScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(SideBySide::iterations(20));

void BM_BridgeRoundTrip(benchmark::State& state)
{
    WebBench bench;
    auto page = bench.openPage();
    if (!page) return state.SkipWithError("the engine did not load the page");
    for (auto _ : state) {
        // Each answer makes the next call; the page times the whole chain on its own clock. The
        // last answer's script sends nothing back to the app, so the page ends with one more call,
        // unanswered, that wakes the app to read the time.
        WebBench::evaluate(*page, "window.trip = {n: 0, start: performance.now(), end: 0};"
                                  "window.onUserInfo = function (text) {"
                                  "  if (++trip.n < " + std::to_string(kRoundTrips) + ") return callApp('getUserInfo', [trip.n], 'onUserInfo');"
                                  "  trip.end = performance.now(); callApp('getUserInfo'); };"
                                  "callApp('getUserInfo', [0], 'onUserInfo'); true");
        double millis = 0;
        pumpUntil([&] {
            const auto end = WebBench::evaluate(*page, "trip.end ? (trip.end - trip.start) : 0");
            millis = end && end->isNumeric() ? end->asDouble() : 0;
            return millis > 0;
        });
        state.SetIterationTime(millis / 1000 / kRoundTrips);
    }
}
BENCHMARK(BM_BridgeRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(SideBySide::iterations(10));

const bool firstLoadRow = SideBySide::showTime("web page of the loopback server first loaded into a new screen, ms",
                                               "BM_FirstLoadIntoANewScreen/iterations:20/manual_time");
const bool bridgeRow = SideBySide::limitTime("script bridge round trip from the page to its callback, ms",
                                             "BM_BridgeRoundTrip/iterations:10/manual_time", 5);

}  // namespace
