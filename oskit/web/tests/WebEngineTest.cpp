#include "oskit/web/WebEngine.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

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

// The engine runs helper processes that outlive the program for a moment; what they write then
// would stay in a home the program has already removed.
TEST(WebEngineTest, AProgramThatShowedAPageLeavesNothingInItsTemporaryFolder)
{
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0) << "the engine's processes are awaited here once orphaned";
    const auto folder = std::filesystem::temp_directory_path() / "engine-run";
    std::filesystem::create_directories(folder);
    {
        PeerProcess run("WKWebViewTest.APagePostsToItsHandlersAndTheAppAnswersIntoThePage",
                        {"TMPDIR=" + folder.string()});
        ASSERT_EQ(run.finish(), 0) << run.output();
        ASSERT_NE(run.output().find("[  PASSED  ] 1 test"), std::string::npos) << run.output();
    }
    ASSERT_TRUE(allDescendantsEnded(std::chrono::seconds(60)));
    std::string left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        left += entry.path().lexically_relative(folder).string() + "\n";
    EXPECT_EQ(left, "");
}

}  // namespace
