/*
 * Exercises the stream and datagram socket wrappers on real kernel sockets, with network traffic
 * kept on the loopback interface. Where a test needs an address it binds to port 0, lets the
 * kernel pick a free port and reads the result back with GetLocalAddr before connecting, rebinding
 * or sending. Outcomes are checked through the wrapper and also through plain fcntl, fstat and
 * errno, so a wrapper that merely reports success does not pass.
 */
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtSocketDgram.h"
#include "platform/network/RtSocketStream.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {
// The inode tells two sockets apart where the descriptor number cannot, because the kernel may
// hand a closed number out again at once.
ino_t InodeOf(int fd)
{
    struct stat st {};
    fstat(fd, &st);
    return st.st_ino;
}
}  // namespace

TEST(RtSocketTest, OpenClosesTheHeldDescriptorFirstAndCloseIsIdempotent)
{
    CRtSocketStream socket;
    EXPECT_EQ(socket.Close(), 0);
    ASSERT_EQ(socket.Open(false), 0);
    const int first = socket.GetHandle();
    const ino_t firstInode = InodeOf(first);
    ASSERT_EQ(socket.Open(false), 0);
    EXPECT_NE(InodeOf(socket.GetHandle()), firstInode);
    // If the second Open got the same number back, fcntl would succeed on the new socket, so the
    // old descriptor can be tested for closure only when the numbers differ.
    if (socket.GetHandle() != first) {
        EXPECT_EQ(fcntl(first, F_GETFD), -1);
    }
    EXPECT_EQ(socket.Close(), 0);
    EXPECT_EQ(socket.GetHandle(), RT_INVALID_HANDLE);
    EXPECT_EQ(socket.Close(), 0);
}

TEST(RtSocketTest, ReuseAddressOnlyForInternetSockets)
{
    struct Case {
        int family;
        bool reuse;
        int expected;
    };
    // The AF_UNIX case asks for reuse and still expects the option to be off; the AF_INET pair
    // shows that the flag is honoured both ways.
    for (const Case c : {Case{AF_UNIX, true, 0}, Case{AF_INET, true, 1}, Case{AF_INET, false, 0}, Case{AF_INET6, true, 1}}) {
        CRtSocketStream socket;
        ASSERT_EQ(socket.Open(c.family, c.reuse), 0);
        int value = -1;
        socklen_t length = sizeof(value);
        ASSERT_EQ(socket.GetOption(SOL_SOCKET, SO_REUSEADDR, &value, &length), 0);
        // Only zero against non-zero is compared, since an enabled option need not read back as
        // exactly 1.
        EXPECT_EQ(value != 0, c.expected != 0) << c.family;
    }
}

TEST(RtSocketTest, OnlyNonBlockCanBeEnabled)
{
    CRtSocketStream socket;
    ASSERT_EQ(socket.Open(false), 0);
    EXPECT_EQ(socket.Enable(1), -1);
    // A refused option must also leave the descriptor's flags as they were.
    EXPECT_EQ(fcntl(socket.GetHandle(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(socket.Enable(RT_IPC_SAP::NON_BLOCK), 0);
    EXPECT_NE(fcntl(socket.GetHandle(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(RtSocketTest, FailedBindLeavesNoDescriptorAndKeepsErrno)
{
    CRtSocketStream holder;
    ASSERT_EQ(holder.Open(false, CRtInetAddr("127.0.0.1", 0)), 0);
    CRtInetAddr bound;
    ASSERT_EQ(holder.GetLocalAddr(bound), 0);
    ASSERT_EQ(listen(holder.GetHandle(), 1), 0);

    CRtSocketStream second;
    EXPECT_EQ(second.Open(false, bound), -1);
    // The failed Open also has to give up its descriptor, and that must not overwrite the errno
    // left by the bind.
    EXPECT_EQ(errno, EADDRINUSE);
    EXPECT_EQ(second.GetHandle(), RT_INVALID_HANDLE);
}

TEST(RtSocketTest, StreamSendsGatheredBuffersAndAResetPeerRaisesNoSignal)
{
    signal(SIGPIPE, SIG_DFL);  // a SIGPIPE would end this process
    CRtSocketStream listener;
    ASSERT_EQ(listener.Open(true, CRtInetAddr("127.0.0.1", 0)), 0);
    CRtInetAddr listenAddr;
    ASSERT_EQ(listener.GetLocalAddr(listenAddr), 0);
    ASSERT_EQ(listen(listener.GetHandle(), 1), 0);

    CRtSocketStream client;
    ASSERT_EQ(client.Open(AF_INET, false), 0);
    // The kernel completes the handshake from the listen backlog, so one thread can connect first
    // and accept afterwards.
    ASSERT_EQ(connect(client.GetHandle(), listenAddr.GetPtr(), listenAddr.GetSize()), 0);
    CRtSocketStream server;
    server.SetHandle(accept(listener.GetHandle(), nullptr, nullptr));
    ASSERT_NE(server.GetHandle(), RT_INVALID_HANDLE);

    CRtInetAddr peer;
    ASSERT_EQ(server.GetRemoteAddr(peer), 0);
    CRtInetAddr clientLocal;
    ASSERT_EQ(client.GetLocalAddr(clientLocal), 0);
    EXPECT_TRUE(peer == clientLocal);

    char a[] = "head-", b[] = "body";
    // The lengths leave out the terminating zeros: 5 + 4 = 9 bytes arrive, and the zero-filled
    // buffer ends the string after them.
    iovec iov[2] = {{a, 5}, {b, 4}};
    EXPECT_EQ(client.SendV(iov, 2), 9);
    char buffer[16] = {};
    EXPECT_EQ(server.Recv(buffer, sizeof(buffer)), 9);
    EXPECT_EQ(std::string(buffer), "head-body");

    ASSERT_EQ(server.Enable(RT_IPC_SAP::NON_BLOCK), 0);
    EXPECT_EQ(server.Recv(buffer, sizeof(buffer)), -1);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);

    // Lingering with a zero timeout makes Close send a reset instead of an orderly shutdown.
    linger reset{1, 0};
    server.SetOption(SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    server.Close();
    ssize_t sent = 0;
    // A send may still succeed before the reset is noticed, so the loop repeats until one fails,
    // at most 100 times. It stops right at the failure, which keeps errno from that send.
    for (int i = 0; i < 100 && sent >= 0; ++i)
        sent = client.SendV(iov, 2);
    EXPECT_EQ(sent, -1);
    EXPECT_TRUE(errno == EPIPE || errno == ECONNRESET) << errno;
}

TEST(RtSocketTest, DatagramsTravelOverIpv4AndIpv6Loopback)
{
    for (const char* host : {"127.0.0.1", "::1"}) {
        CRtSocketDgram socket;
        ASSERT_EQ(socket.Open(CRtInetAddr(host, 0)), 0) << host;
        CRtInetAddr local;
        ASSERT_EQ(socket.GetLocalAddr(local), 0);
        EXPECT_NE(local.GetPort(), 0);
        EXPECT_EQ(local.GetIpDisplayName(), host);

        char part1[] = "ping", part2[] = "-pong";
        iovec iov[2] = {{part1, 4}, {part2, 5}};
        // The socket sends to its own bound address, so the sender reported by RecvFrom must equal
        // local.
        EXPECT_EQ(socket.SendVTo(iov, 2, local), 9);
        char buffer[32] = {};
        CRtInetAddr from;
        EXPECT_EQ(socket.RecvFrom(buffer, sizeof(buffer), from), 9);
        EXPECT_EQ(std::string(buffer), "ping-pong");
        EXPECT_TRUE(from == local);
    }
}
