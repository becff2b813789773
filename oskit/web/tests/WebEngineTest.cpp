#include "oskit/web/WebEngine.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "oskit/foundation/JsonText.h"
#include "oskit/web/WKWebView.h"
#include "testing/PeerProcess.h"

namespace {

// Waits, within the bound, until every child and every process adopted from them has ended.
bool allDescendantsEnded(std::chrono::seconds bound)
{
    sigset_t childEnded;
    sigemptyset(&childEnded);
    sigaddset(&childEnded, SIGCHLD);
    pthread_sigmask(SIG_BLOCK, &childEnded, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const pid_t ended = waitpid(-1, nullptr, WNOHANG);
        if (ended > 0) continue;
        if (ended == -1 && errno == ECHILD) return true;
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const timespec wait{static_cast<time_t>(seconds.count()),
                            static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
        sigtimedwait(&childEnded, nullptr, &wait);
    }
}

// Holds the engine's thread in a task of its own until the program's statics made before it go:
// the program then ends while the engine still has work queued.
class EngineHeldUntilExit {
public:
    ~EngineHeldUntilExit()
    {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

    void hold()
    {
        oskit::web::WebEngine::shared().perform([this] {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return released_; });
        });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
};

// Run as a peer only: a program whose engine, busy as the program ends, still has a view to make
// and a handler to take off once the program's home and its later statics are gone.
TEST(WebEngineTest, PeerEndsWhileTheEngineIsBusy)
{
    if (std::getenv("ZUL_WEB_END_BUSY") == nullptr) GTEST_SKIP() << "run as the peer of an ending test only";
    ASSERT_TRUE(oskit::web::WebEngine::shared().isRunning());
    static EngineHeldUntilExit held;
    EXPECT_EQ(oskit::JsonText::write(Json::Value("made after the hold")), "\"made after the hold\"");
    held.hold();
    auto view = std::make_shared<oskit::web::WKWebView>(oskit::ui::CGRect{0, 0, 320, 240});
    view->addScriptMessageHandler("app", [](const oskit::web::WKScriptMessage&) {});
    view->removeScriptMessageHandler("app");
}

// The engine runs helper processes that outlive the program for a moment, and works on its own
// thread while the program ends; what they write then would stay in a home the program has
// already removed, and what they use of the program may be gone.
TEST(WebEngineTest, AProgramThatShowedAPageEndsCleanlyAndLeavesNothingInItsTemporaryFolder)
{
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0) << "the engine's processes are awaited here once orphaned";
    const struct {
        const char* testCase;
        const char* peerSwitch;
    } programs[] = {
        {"WKWebViewTest.APagePostsToItsHandlersAndTheAppAnswersIntoThePage", nullptr},
        {"WebEngineTest.PeerEndsWhileTheEngineIsBusy", "ZUL_WEB_END_BUSY=1"},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.testCase);
        const auto folder = std::filesystem::temp_directory_path() / "engine-run";
        std::filesystem::create_directories(folder);
        {
            std::vector<std::string> environment{"TMPDIR=" + folder.string()};
            if (program.peerSwitch) environment.push_back(program.peerSwitch);
            PeerProcess run(program.testCase, environment);
            ASSERT_EQ(run.finish(), 0) << run.output();
            ASSERT_NE(run.output().find("[  PASSED  ] 1 test"), std::string::npos) << run.output();
        }
        ASSERT_TRUE(allDescendantsEnded(std::chrono::seconds(60)));
        std::string left;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            left += entry.path().lexically_relative(folder).string() + "\n";
        EXPECT_EQ(left, "");
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
