/*
 * Checks a scripted TCP peer from the client's side, over plain blocking sockets on the loopback
 * address. A test that uses a peer lays down its steps in a chain, starts it, and then connects to
 * the port it reports. The cases cover a script played to its end, a reset, a port that refuses
 * connections, and destruction during a stall.
 */
#include "testing/ScriptedTcpPeer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

namespace {

int connectTo(const testkit::ScriptedTcpPeer& peer)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(peer.port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads until the stream ends and tells how it ended: recv returning 0 is an orderly close and
// stores 0, while -1 stores errno. Bytes that came before an error are still returned.
std::string readAll(int fd, int* lastErrno)
{
    std::string all;
    char buffer[256];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) all.append(buffer, n);
    *lastErrno = n < 0 ? errno : 0;
    return all;
}

TEST(ScriptedTcpPeer, PlaysItsScriptAndRecordsWhatItRead)
{
    testkit::ScriptedTcpPeer peer;
    peer.readExactly(4).send("pong").close();
    peer.start();

    int fd = connectTo(peer);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, "ping", 4, 0), 4);
    int error = -1;
    EXPECT_EQ(readAll(fd, &error), "pong");
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(peer.waitForFinishedConnections(1));
    EXPECT_EQ(peer.received(), "ping");
    ::close(fd);
}

TEST(ScriptedTcpPeer, ResetEndsTheConnectionWithAnError)
{
    testkit::ScriptedTcpPeer peer;
    peer.readExactly(1).reset();
    peer.start();

    int fd = connectTo(peer);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, "x", 1, 0), 1);
    ASSERT_TRUE(peer.waitForFinishedConnections(1));
    int error = 0;
    readAll(fd, &error);
    EXPECT_EQ(error, ECONNRESET);
    ::close(fd);
}

TEST(ScriptedTcpPeer, UnusedPortRefusesConnections)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(testkit::ScriptedTcpPeer::unusedPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // errno has to be read before close, which may overwrite it.
    EXPECT_EQ(errno, ECONNREFUSED);
    ::close(fd);
}

TEST(ScriptedTcpPeer, StopsWhileAConnectionStalls)
{
    auto peer = std::make_unique<testkit::ScriptedTcpPeer>();
    peer->send("half").waitForRelease().send("rest");
    peer->start();
    int fd = connectTo(*peer);
    ASSERT_GE(fd, 0);
    char buffer[4];
    // MSG_WAITALL holds out for all 4 bytes, so the peer has played its first step and stands
    // unreleased when it is destroyed.
    ASSERT_EQ(::recv(fd, buffer, sizeof buffer, MSG_WAITALL), 4);
    peer.reset();  // must not hang on the stalled connection
    ::close(fd);
}

}  // namespace
