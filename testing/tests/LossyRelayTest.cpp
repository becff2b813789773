/*
 * Drives the relay over real loopback sockets, with the test holding both the client's and the
 * target's end, first for UDP and then for TCP. A test starts the relay towards a port of its own,
 * sends to the port that Start returns and checks what comes out at the other end. The UDP tests
 * wait on the relay's counters or on a bounded receive rather than sleeping for a guessed time.
 */
#include "testing/LossyRelay.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using testkit::LossyRelay;
using Clock = std::chrono::steady_clock;

sockaddr_in loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Asks the socket itself, as the port is known only after a bind to port 0.
uint16_t localPort(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// The condition is tried at least once, then again until it holds or 60 seconds have passed. The
// long bound costs time only when a test fails.
bool waitFor(const std::function<bool()>& condition)
{
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// A UDP socket on a free loopback port.
struct UdpSocket {
    UdpSocket() : fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address = loopback(0);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    ~UdpSocket() { ::close(fd); }
    uint16_t port() const { return localPort(fd); }
    void sendTo(uint16_t port, const std::string& bytes) const
    {
        sockaddr_in address = loopback(port);
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    // The next datagram within the bound, or nothing; the sender's port into `from`.
    std::optional<std::string> receive(int timeoutMs = 5000, uint16_t* from = nullptr) const
    {
        pollfd entry{fd, POLLIN, 0};
        // With a timeout of 0 this only asks whether a datagram is already there. A timeout and a
        // failed poll give the same empty result.
        if (::poll(&entry, 1, timeoutMs) != 1)
            return std::nullopt;
        char buffer[2048];
        sockaddr_in sender{};
        socklen_t length = sizeof sender;
        const ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &length);
        if (n < 0)
            return std::nullopt;
        if (from)
            *from = ntohs(sender.sin_port);
        return std::string(buffer, size_t(n));
    }
    std::vector<std::string> drain() const
    {
        std::vector<std::string> all;
        while (auto datagram = receive(0))
            all.push_back(*datagram);
        return all;
    }
    int fd;
};

// Sends `count` numbered datagrams one at a time, each only once the relay has dealt with the
// previous one, and returns the numbers that reached the target, in arrival order.
std::vector<int> relayNumbered(uint64_t seed, const LossyRelay::Impairments& impairments, int count)
{
    UdpSocket target, client;
    LossyRelay relay(seed);
    relay.SetImpairments(impairments);
    const uint16_t port = relay.Start(LossyRelay::Protocol::kUdp, "127.0.0.1", target.port());
    std::vector<int> arrived;
    for (int i = 0; i < count; ++i) {
        client.sendTo(port, std::to_string(i));
        // Settled when received has counted this datagram and forwarded has caught up: with full
        // duplication the third datagram gives received 3, duplicated 3 and forwarded 3 - 0 + 3 =
        // 6. Sending the next one earlier would let several be under way at once, and the result
        // could depend on timing as well as on the seed.
        EXPECT_TRUE(waitFor([&] {
            const auto counters = relay.GetCounters();
            return counters.received == uint64_t(i + 1) &&
                   counters.forwarded == counters.received - counters.dropped + counters.duplicated;
        }));
        // A dropped datagram leaves the drain empty, so its number is simply absent; a duplicated
        // one appears twice.
        for (const std::string& datagram : target.drain())
            arrived.push_back(std::stoi(datagram));
    }
    return arrived;
}

TEST(LossyRelay, UdpPassesDatagramsBothWaysUnchangedWithoutImpairments)
{
    UdpSocket target, client;
    LossyRelay relay(1);
    const uint16_t port = relay.Start(LossyRelay::Protocol::kUdp, "127.0.0.1", target.port());
    ASSERT_NE(port, 0);

    // The explicit length keeps the leading zero byte, at which a plain string literal would end.
    const std::string request("\x00\xFFhello", 7);
    client.sendTo(port, request);
    // The port from which the relay reaches the target; an answer must go there to find its way
    // back to the client.
    uint16_t relayBackPort = 0;
    EXPECT_EQ(target.receive(5000, &relayBackPort), request);
    ASSERT_NE(relayBackPort, 0);

    target.sendTo(relayBackPort, "answer");
    uint16_t from = 0;
    EXPECT_EQ(client.receive(5000, &from), "answer");
    EXPECT_EQ(from, port);  // the client only ever talks to the relay
}

TEST(LossyRelay, UdpClientsAppearToTheTargetAsDistinctPeers)
{
    UdpSocket target, first, second;
    LossyRelay relay(1);
    const uint16_t port = relay.Start(LossyRelay::Protocol::kUdp, "127.0.0.1", target.port());
    uint16_t fromFirst = 0, fromSecond = 0;
    first.sendTo(port, "a");
    ASSERT_TRUE(target.receive(5000, &fromFirst));
    second.sendTo(port, "b");
    ASSERT_TRUE(target.receive(5000, &fromSecond));
    EXPECT_NE(fromFirst, fromSecond);
    target.sendTo(fromSecond, "to second");
    EXPECT_EQ(second.receive(), "to second");
    EXPECT_FALSE(first.receive(0));
}

TEST(LossyRelay, UdpLossFollowsTheRateAndRepeatsWithTheSeed)
{
    LossyRelay::Impairments impairments;
    impairments.lossRate = 0.1;
    const std::vector<int> firstRun = relayNumbered(42, impairments, 1000);
    const std::vector<int> secondRun = relayNumbered(42, impairments, 1000);
    const std::vector<int> otherSeed = relayNumbered(43, impairments, 1000);

    // About 900 of 1000 should pass, with a standard deviation of sqrt(1000 × 0.1 × 0.9), about
    // 9.5, so the limits lie some five deviations away.
    EXPECT_GT(firstRun.size(), 850u);
    EXPECT_LT(firstRun.size(), 950u);
    EXPECT_TRUE(std::is_sorted(firstRun.begin(), firstRun.end()));
    // Equal lists mean that the very same numbers were lost, not just as many.
    EXPECT_EQ(firstRun, secondRun);
    EXPECT_NE(firstRun, otherSeed);
}

TEST(LossyRelay, UdpDuplicatesEveryDatagramAtFullRate)
{
    LossyRelay::Impairments impairments;
    impairments.duplicateRate = 1.0;
    const std::vector<int> arrived = relayNumbered(7, impairments, 20);
    ASSERT_EQ(arrived.size(), 40u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(std::count(arrived.begin(), arrived.end(), i), 2) << i;
}

TEST(LossyRelay, UdpReorderingLetsLaterDatagramsOvertakeAndLosesNothing)
{
    UdpSocket target, client;
    LossyRelay relay(5);
    LossyRelay::Impairments impairments;
    impairments.reorderRate = 0.3;
    relay.SetImpairments(impairments);
    const uint16_t port = relay.Start(LossyRelay::Protocol::kUdp, "127.0.0.1", target.port());
    std::vector<int> arrived;
    // Sends without waiting for the relay, unlike relayNumbered, so that a datagram held back has
    // later ones that can overtake it. What has already arrived is taken on the way.
    for (int i = 0; i < 60; ++i) {
        client.sendTo(port, std::to_string(i));
        if (auto datagram = target.receive(0))
            arrived.push_back(std::stoi(*datagram));
    }
    while (arrived.size() < 60) {
        auto datagram = target.receive();
        ASSERT_TRUE(datagram);
        arrived.push_back(std::stoi(*datagram));
    }
    // The order is judged before the sort; after it, the numbers 0 to 59 in their places show that
    // none was lost or doubled.
    EXPECT_FALSE(std::is_sorted(arrived.begin(), arrived.end()));
    std::sort(arrived.begin(), arrived.end());
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(arrived[i], i);
    EXPECT_GT(relay.GetCounters().reordered, 0u);
}

// While the link is down every datagram is lost, both ways, and nobody is told; healed, they
// pass again through the same relay sockets.
TEST(LossyRelay, UdpLinkDownLosesEverythingBothWaysUntilHealed)
{
    UdpSocket target, client;
    LossyRelay relay(5);
    const uint16_t port = relay.Start(LossyRelay::Protocol::kUdp, "127.0.0.1", target.port());
    client.sendTo(port, "before");
    uint16_t back = 0;
    ASSERT_EQ(target.receive(5000, &back), "before");

    relay.Cut();
    client.sendTo(port, "up");
    target.sendTo(back, "down");
    // One datagram lost each way. Waiting for the count matters: the drains below do not wait, and
    // would be empty too if the relay had not got to the datagrams yet.
    ASSERT_TRUE(waitFor([&] { return relay.GetCounters().dropped == 2; }));
    // The three are "before", "up" and "down": a lost datagram still counts as received.
    EXPECT_EQ(relay.GetCounters().received, 3u);
    EXPECT_TRUE(target.drain().empty());
    EXPECT_TRUE(client.drain().empty());

    relay.Heal();
    client.sendTo(port, "after");
    uint16_t backAfter = 0;
    EXPECT_EQ(target.receive(5000, &backAfter), "after");
    EXPECT_EQ(backAfter, back);
    target.sendTo(back, "answer");
    EXPECT_EQ(client.receive(), "answer");
}

TEST(LossyRelay, UdpDelayHoldsEachDirectionAtLeastTheDelay)
{
    UdpSocket target, client;
    LossyRelay relay(3);
    LossyRelay::Impairments impairments;
    impairments.delayMs = 40;
    impairments.jitterMs = 10;
    relay.SetImpairments(impairments);
    const uint16_t port = relay.Start(LossyRelay::Protocol::kUdp, "127.0.0.1", target.port());

    // Taken before the send, so the time covers both directions: at least 40 + 40 = 80 ms, with
    // jitter only adding. There is no upper limit, as a busy machine may take longer.
    const auto sent = Clock::now();
    client.sendTo(port, "ping");
    uint16_t back = 0;
    ASSERT_EQ(target.receive(5000, &back), "ping");
    target.sendTo(back, "pong");
    ASSERT_EQ(client.receive(), "pong");
    EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(80));
}

// A TCP connection of the test's own, blocking.
int connectTcp(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The backlog lets a connection complete before accept is called, so one thread can play both
// ends.
int listenTcp(uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 8);
    port = localPort(fd);
    return fd;
}

// Reads until `count` bytes came, the peer ended or the bound passed; the last errno into `error`.
std::string readTcp(int fd, size_t count, int* error = nullptr)
{
    std::string all;
    char buffer[8192];
    while (all.size() < count) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 5000) != 1)
            break;
        const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, count - all.size()), 0);
        // 0 is an orderly end and sets error to 0, a failure sets its errno, and a timeout leaves
        // error untouched. Callers that expect 0 therefore start it at -1.
        if (n <= 0) {
            if (error)
                *error = n < 0 ? errno : 0;
            break;
        }
        all.append(buffer, size_t(n));
    }
    return all;
}

TEST(LossyRelay, TcpCarriesBothDirectionsInOrderUnderJitter)
{
    uint16_t targetPort = 0;
    const int listener = listenTcp(targetPort);
    LossyRelay relay(9);
    LossyRelay::Impairments impairments;
    impairments.delayMs = 2;
    impairments.jitterMs = 20;
    impairments.lossRate = 0.5;  // datagram impairments leave a stream whole
    relay.SetImpairments(impairments);
    const uint16_t port = relay.Start(LossyRelay::Protocol::kTcp, "127.0.0.1", targetPort);
    const int client = connectTcp(port);
    ASSERT_GE(client, 0);
    const int server = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(server, 0);

    std::string upload;
    for (int i = 0; i < 20000; ++i)
        upload += std::to_string(i) + ",";
    // The upload is 108890 bytes, in 109 sends of up to 1000. Blocking sends could fill the
    // buffers while nobody reads, so they run on a thread beside the read. MSG_NOSIGNAL turns a
    // write to a closed connection into an error instead of a signal that ends the process.
    std::thread writer([&] {
        for (size_t offset = 0; offset < upload.size(); offset += 1000)
            ::send(client, upload.data() + offset, std::min<size_t>(1000, upload.size() - offset), MSG_NOSIGNAL);
    });
    EXPECT_EQ(readTcp(server, upload.size()), upload);
    writer.join();

    ::send(server, "reply", 5, MSG_NOSIGNAL);
    EXPECT_EQ(readTcp(client, 5), "reply");

    ::shutdown(client, SHUT_WR);  // an orderly end travels through as well
    int error = -1;
    EXPECT_EQ(readTcp(server, 1, &error), "");
    EXPECT_EQ(error, 0);
    for (int fd : {client, server, listener})
        ::close(fd);
}

TEST(LossyRelay, TcpCutResetsBothSidesAndLaterConnectionsStillPass)
{
    uint16_t targetPort = 0;
    const int listener = listenTcp(targetPort);
    LossyRelay relay(11);
    const uint16_t port = relay.Start(LossyRelay::Protocol::kTcp, "127.0.0.1", targetPort);
    const int client = connectTcp(port);
    const int server = ::accept(listener, nullptr, nullptr);
    // The cut should find the stream registered, so the test waits until the relay counts it.
    ASSERT_TRUE(waitFor([&] { return relay.GetTcpStreamCount() == 1; }));

    relay.CutTcp();
    // Read without waiting: the stream must be gone when CutTcp returns.
    EXPECT_EQ(relay.GetTcpStreamCount(), 0u);
    int clientError = 0, serverError = 0;
    EXPECT_EQ(readTcp(client, 1, &clientError), "");
    EXPECT_EQ(readTcp(server, 1, &serverError), "");
    EXPECT_EQ(clientError, ECONNRESET);
    EXPECT_EQ(serverError, ECONNRESET);

    const int again = connectTcp(port);
    const int accepted = ::accept(listener, nullptr, nullptr);
    ::send(again, "x", 1, MSG_NOSIGNAL);
    EXPECT_EQ(readTcp(accepted, 1), "x");
    for (int fd : {client, server, again, accepted, listener})
        ::close(fd);
}

// While the link is down a stream carries nothing and stays open; healed, what was sent
// meanwhile arrives, in order, both ways.
TEST(LossyRelay, TcpLinkDownStallsStreamsUntilHealed)
{
    uint16_t targetPort = 0;
    const int listener = listenTcp(targetPort);
    LossyRelay relay(12);
    const uint16_t port = relay.Start(LossyRelay::Protocol::kTcp, "127.0.0.1", targetPort);
    const int client = connectTcp(port);
    const int server = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(server, 0);
    ::send(client, "a", 1, MSG_NOSIGNAL);
    ASSERT_EQ(readTcp(server, 1), "a");

    relay.Cut();
    ::send(client, "bc", 2, MSG_NOSIGNAL);
    ::send(server, "xy", 2, MSG_NOSIGNAL);
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    // poll reports an end or an error as well as data, so 0 after 100 ms rules out all three.
    EXPECT_EQ(::poll(ends, 2, 100), 0);  // neither data nor an end
    EXPECT_EQ(relay.GetTcpStreamCount(), 1u);

    relay.Heal();
    EXPECT_EQ(readTcp(server, 2), "bc");
    EXPECT_EQ(readTcp(client, 2), "xy");
    for (int fd : {client, server, listener})
        ::close(fd);
}

TEST(LossyRelay, TcpCutAfterBytesPassesExactlyThoseOnceAndCountsWhatPassed)
{
    uint16_t targetPort = 0;
    const int listener = listenTcp(targetPort);
    LossyRelay relay(13);
    const uint16_t port = relay.Start(LossyRelay::Protocol::kTcp, "127.0.0.1", targetPort);
    relay.CutTcpAfter(30000);
    const int client = connectTcp(port);
    const int server = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(server, 0);

    ::send(client, "hello", 5, MSG_NOSIGNAL);
    EXPECT_EQ(readTcp(server, 5), "hello");
    const std::string download(100000, 'd');
    std::thread writer([&] { ::send(server, download.data(), download.size(), MSG_NOSIGNAL); });
    int error = -1;
    // Both directions count: the reply stops after 30000 - 5 bytes and the stream ends.
    EXPECT_EQ(readTcp(client, download.size(), &error), download.substr(0, 30000 - 5));
    // Unlike CutTcp, which resets, this cut ends the stream in an orderly way; -1 would mean that
    // neither an end nor an error came in time.
    EXPECT_EQ(error, 0);
    writer.join();
    EXPECT_EQ(readTcp(server, 1), "");
    // 5 + 29995 = 30000, exactly the limit; the rest of the download, which never passed, is not
    // counted.
    EXPECT_EQ(relay.GetCounters().tcpBytesToTarget, 5u);
    EXPECT_EQ(relay.GetCounters().tcpBytesToClient, 30000u - 5);

    // The cut was used up: the next stream passes whole.
    const int again = connectTcp(port);
    const int accepted = ::accept(listener, nullptr, nullptr);
    // 100000 bytes the other way, well over 30000, so a limit left in force would cut this stream
    // short.
    std::thread secondWriter([&] { ::send(again, download.data(), download.size(), MSG_NOSIGNAL); });
    EXPECT_EQ(readTcp(accepted, download.size()), download);
    secondWriter.join();
    for (int fd : {client, server, again, accepted, listener})
        ::close(fd);
}

}  // namespace
