#include "testing/PeerProcess.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace {

constexpr const char* kPeerVariable = "ZUL_PEER_PROCESS_TEST";

// The process's pipes, by descriptor and what it names ("pipe:[INODE]").
std::map<int, std::string> openPipes()
{
    std::map<int, std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code gone;
        const std::string target = std::filesystem::read_symlink(entry.path(), gone).string();
        if (!gone && target.rfind("pipe:", 0) == 0) found[std::stoi(entry.path().filename().string())] = target;
    }
    return found;
}

// The peer below, run by the test after it.
TEST(PeerProcessTest, Peer)
{
    if (std::getenv(kPeerVariable) == nullptr) GTEST_SKIP() << "run as the peer only";
    std::printf("peer says %s\n", std::getenv(kPeerVariable));
}

// What this process starts while a peer runs (the web engine's processes, a display server) must
// not inherit the peer's pipe: one holding its write end keeps the peer's output from ever ending.
TEST(PeerProcessTest, ThePeersPipeStaysOutOfOtherChildrenAndItsOutputEnds)
{
    const std::map<int, std::string> before = openPipes();
    PeerProcess peer("PeerProcessTest.Peer", {std::string(kPeerVariable) + "=hello"});
    int opened = 0;
    for (const auto& [fd, pipe] : openPipes()) {
        if (const auto held = before.find(fd); held != before.end() && held->second == pipe) continue;
        ++opened;
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << pipe << " would pass to every process started";
    }
    EXPECT_GT(opened, 0) << "the peer's output comes through a pipe";
    EXPECT_TRUE(peer.waitForLine("peer says hello", 60000)) << peer.output();
    EXPECT_EQ(peer.finish(60000), 0) << peer.output();
}

}  // namespace
