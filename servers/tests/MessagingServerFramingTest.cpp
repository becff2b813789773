#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "IMSDK/utilites/DES3Util.h"
#include "servers/messaging/MessagingServer.h"

// How the loopback messaging server cuts the byte stream into frames, driven over a bare socket:
// frames arriving together, a frame cut across writes, and a head no frame can have.
namespace {

using testkit::MessagingFrame;
using testkit::MessagingServer;

constexpr int16_t ECHO = 8;

class MessagingServerFramingTest : public testing::Test {
protected:
    void SetUp() override
    {
        MessagingFrame reply;
        reply.params = {"ok"};
        server.replyTo(ECHO, reply);
        server.start();
        connect();
    }
    void TearDown() override { ::close(fd); }

    void connect()
    {
        if (fd >= 0) ::close(fd);
        inbox.clear();
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server.port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }

    static std::string request(int32_t order)
    {
        MessagingFrame frame;
        frame.cmdCode = ECHO;
        frame.cmdOrder = order;
        frame.protocolVer = 1;
        frame.params = {"p" + std::to_string(order)};
        return frame.encode(std::nullopt, DES3Util::fixedKey());
    }

    void write(const std::string& bytes) const
    {
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }

    // The orders of the replies read until `count` have come or the bound has passed.
    std::vector<int32_t> replyOrders(std::size_t count)
    {
        std::vector<int32_t> orders;
        while (orders.size() < count) {
            while (inbox.size() >= MessagingFrame::HEAD_LENGTH &&
                   inbox.size() >= static_cast<std::size_t>(MessagingFrame::cmdLengthOf(inbox))) {
                orders.push_back(MessagingFrame::decodeHead(inbox).cmdOrder);
                inbox.erase(0, MessagingFrame::cmdLengthOf(inbox));
            }
            if (orders.size() >= count || !readSome()) break;
        }
        return orders;
    }

    // False when the server closed the connection or nothing came within the bound.
    bool readSome() { return receive() > 0; }

    // True when the server closes the connection within the bound; what comes before is kept.
    bool closedByServer()
    {
        for (;;) {
            const ssize_t count = receive();
            if (count <= 0) return count == 0;
        }
    }

    // The bytes received (kept in the inbox), 0 at the end of the stream, -1 on silence or error.
    ssize_t receive()
    {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 5000) <= 0) return -1;
        char chunk[4096];
        const ssize_t count = ::recv(fd, chunk, sizeof chunk, 0);
        if (count > 0) inbox.append(chunk, static_cast<std::size_t>(count));
        return count;
    }

    MessagingServer server;
    int fd = -1;
    std::string inbox;
};

TEST_F(MessagingServerFramingTest, FramesArrivingTogetherOrCutAcrossWritesAreEachAnsweredInOrder)
{
    write(request(1) + request(2) + request(3));
    const std::string cut = request(4);
    write(cut.substr(0, 5));
    ASSERT_TRUE(server.waitForReceived(3));
    write(cut.substr(5) + request(5).substr(0, 20));
    ASSERT_TRUE(server.waitForReceived(4));
    write(request(5).substr(20));
    EXPECT_EQ(replyOrders(5), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    ASSERT_EQ(server.received().size(), 5u);
    EXPECT_EQ(server.received()[3].params, std::vector<std::string>{"p4"});
}

TEST_F(MessagingServerFramingTest, AHeadAnnouncingNoBodyOrTooMuchClosesTheConnectionAfterTheAnswersBefore)
{
    for (const int32_t announced : {16, -1, 64 * 1024 * 1024 + 1}) {
        SCOPED_TRACE(announced);
        connect();
        std::string hostile = request(9);
        hostile.replace(0, 4, std::string{static_cast<char>(announced >> 24), static_cast<char>(announced >> 16),
                                          static_cast<char>(announced >> 8), static_cast<char>(announced)});
        write(request(7) + hostile);
        EXPECT_EQ(replyOrders(1), std::vector<int32_t>{7});
        EXPECT_TRUE(closedByServer());
        EXPECT_TRUE(inbox.empty()) << "no answer to the hostile frame";
    }
}

}  // namespace
