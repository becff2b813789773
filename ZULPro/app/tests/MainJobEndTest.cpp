#include <signal.h>
#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ZULPro/app/HomeLock.h"
#include "ZULPro/app/tests/JobProcesses.h"
#include "ZULPro/app/tests/MainJobLaunch.h"
#include "ZULPro/app/tests/StoppedLaunch.h"
#include "oskit/foundation/AppFolders.h"

// How the main job ends when it is not let finish: by a signal sent to its own process, or
// killed outright; and what it leaves of its home to the next client.
namespace {

using job_processes::awaitEnded;
using job_processes::hasEnded;
using job_processes::livingChildrenOf;
using job_processes::livingInGroup;
using testing::HasSubstr;

constexpr auto startBound = std::chrono::minutes(3);
// A job or a peer putting itself away, on a loaded machine.
constexpr auto endBound = std::chrono::seconds(60);

std::string linesOf(const StoppedLaunch& launch)
{
    std::string text;
    for (const auto& line : launch.lines()) text += line + "\n";
    return text;
}

std::string commandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return output;
    char chunk[512];
    while (std::size_t read = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, read);
    ::pclose(pipe);
    return output;
}

// The stores of an account's home were closed: no write-ahead log is left beside them, and the
// sqlite3 tool finds each whole.
void expectStoresClosedCleanly(const std::filesystem::path& documents)
{
    int stores = 0;
    for (const auto& entry : std::filesystem::directory_iterator(documents)) {
        if (entry.path().extension() != ".db") continue;
        ++stores;
        const std::string store = entry.path().string();
        EXPECT_FALSE(std::filesystem::exists(store + "-wal")) << store << " was left open";
        EXPECT_EQ(commandOutput("sqlite3 '" + store + "' 'PRAGMA integrity_check'"), "ok\n") << store;
    }
    EXPECT_GT(stores, 0) << "no store in " << documents;
}

// The loopback demo in a home, held while bob's side runs: bob's process, signed in with its
// store open, is stopped, so that the main process waits on it for as long as the test needs.
class DemoHeldAtBob {
public:
    explicit DemoHeldAtBob(const std::filesystem::path& home)
        : home_(home), launch_({}, {"ZUL_HOME=" + home.string()})
    {
        if (!launch_.awaitLine("[bob] signed in: ", startBound)) return;
        // Bob's side is the one process the job has started by then.
        const std::vector<pid_t> sides = livingChildrenOf(launch_.pid());
        if (sides.size() == 1 && ::kill(sides.front(), SIGSTOP) == 0) bob_ = sides.front();
    }
    ~DemoHeldAtBob() { continueBob(); }

    bool held() const { return bob_ > 0; }
    StoppedLaunch& launch() { return launch_; }
    pid_t bob() const { return bob_; }
    std::filesystem::path bobHome() const { return home_ / "loopback" / "bob"; }
    // Bob goes on, and finds the signals sent to it meanwhile.
    void continueBob()
    {
        if (bob_ > 0) ::kill(bob_, SIGCONT);
    }

private:
    std::filesystem::path home_;
    StoppedLaunch launch_;
    pid_t bob_ = -1;
};

// After a signal to the main process alone, as `kill PID` sends it, bob's process ran on for
// good in its home with its store open. Killed outright, the main process cannot put anything
// away; bob's process then ends by itself.
TEST(MainJobEndTest, ASignalToTheMainProcessEndsTheJobAsCtrlCDoesWithItsPeerAndItsStoresClosed)
{
    const struct {
        int signal;
        const char* name;
        bool putAway;  // by the main process itself
    } cases[] = {{SIGTERM, "SIGTERM", true}, {SIGHUP, "SIGHUP", true}, {SIGINT, "SIGINT", true},
                 {SIGKILL, "SIGKILL", false}};
    for (const auto& sent : cases) {
        SCOPED_TRACE(sent.name);
        const auto home = oskit::AppFolders::home() / sent.name;
        DemoHeldAtBob demo(home);
        ASSERT_TRUE(demo.held()) << linesOf(demo.launch());
        ASSERT_EQ(::kill(demo.launch().pid(), sent.signal), 0);
        demo.continueBob();

        const auto status = demo.launch().awaitEnd(endBound);
        ASSERT_TRUE(status.has_value()) << linesOf(demo.launch());
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sent.signal) << "wait status " << *status;
        EXPECT_TRUE(awaitEnded([&] { return livingInGroup(demo.launch().pid()); }, endBound))
            << "a process of the job runs on";
        EXPECT_TRUE(hasEnded(demo.bob()));
        expectStoresClosedCleanly(demo.bobHome() / "Documents");
        if (sent.putAway) {
            EXPECT_THAT(linesOf(demo.launch()), HasSubstr("\nstopped by " + std::string(sent.name) + "\n"));
            expectStoresClosedCleanly(home / "Documents");
        }
    }
}

// The display server the job started ran on for good after the job had ended.
TEST(MainJobEndTest, TheDisplayServerOfAScreensJobEndsWithTheJob)
{
    const auto screens = oskit::AppFolders::home() / "screens-written";
    std::filesystem::create_directories(screens);
    // No display given: the job starts one of its own for the web page.
    StoppedLaunch launch({"--screens", screens.string()}, {"ZUL_RESOURCES=" ZUL_BUNDLE, "DISPLAY="});
    ASSERT_TRUE(launch.awaitLine("web-page: ", startBound)) << linesOf(launch);
    const std::vector<pid_t> started = livingChildrenOf(launch.pid());
    std::vector<std::string> names;
    for (pid_t child : started) names.push_back(commandOutput("cat /proc/" + std::to_string(child) + "/comm"));
    EXPECT_THAT(names, testing::Contains("Xvfb\n"));

    ASSERT_EQ(::kill(launch.pid(), SIGTERM), 0);
    const auto status = launch.awaitEnd(endBound);
    ASSERT_TRUE(status.has_value()) << linesOf(launch);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "wait status " << *status;
    const auto stillRunning = [&] {
        std::vector<pid_t> living = livingInGroup(launch.pid());
        for (pid_t child : started) {
            if (!hasEnded(child)) living.push_back(child);
        }
        return living;
    };
    EXPECT_TRUE(awaitEnded(stillRunning, endBound)) << "a process the job started runs on";
}

// Two jobs on one home wrote the same files and shared the store and bob's home; the lock goes
// with a killed job.
TEST(MainJobEndTest, AHomeInUseIsRefusedAndAKilledJobLeavesNeitherItsPeerNorItsLockBehind)
{
    const auto home = oskit::AppFolders::home();
    {
        DemoHeldAtBob demo(home);
        ASSERT_TRUE(demo.held()) << linesOf(demo.launch());
        const struct {
            std::filesystem::path home;
            pid_t holder;
        } inUse[] = {{home, demo.launch().pid()}, {demo.bobHome(), demo.bob()}};
        for (const auto& held : inUse) {
            const Launch second = launchMainJob("", "ZUL_HOME='" + held.home.string() + "'");
            EXPECT_EQ(second.status, 1) << second.output;
            EXPECT_THAT(second.output,
                        HasSubstr("home in use: " + held.home.string() + " is held by process " +
                                  std::to_string(held.holder) + ";"));
            EXPECT_THAT(second.output, testing::Not(HasSubstr("launch ")));
        }

        ASSERT_EQ(::kill(demo.launch().pid(), SIGKILL), 0);
        ASSERT_TRUE(demo.launch().awaitEnd(endBound).has_value());
        demo.continueBob();
        ASSERT_TRUE(awaitEnded([&] { return livingInGroup(demo.launch().pid()); }, endBound));
    }
    // The homes are free again, and their stores serve the next job.
    const Launch next = launchMainJob();
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_THAT(next.output, HasSubstr("launch 2, home " + home.string()));
    EXPECT_THAT(next.output, HasSubstr("[bob] signed out"));
}

// A home whose lock cannot be taken is not worked in unguarded.
TEST(MainJobEndTest, AHomeWhoseLockCannotBeTakenIsSaid)
{
    const auto home = oskit::AppFolders::home() / "unlockable";
    std::filesystem::create_directories(HomeLock::fileOf(home));  // a folder in the way of the file
    const Launch launch = launchMainJob("", "ZUL_HOME='" + home.string() + "'");
    EXPECT_EQ(launch.status, 1) << launch.output;
    EXPECT_THAT(launch.output, HasSubstr("cannot open " + HomeLock::fileOf(home).string() + ": Is a directory\n"));
    EXPECT_THAT(launch.output, testing::Not(HasSubstr("launch ")));
}

}  // namespace
