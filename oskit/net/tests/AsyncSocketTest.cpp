/*
 * Drives AsyncSocket over real loopback connections against a peer that follows a script, while
 * the installed virtual clock decides when time-outs fall due. A test scripts and starts the peer,
 * queues work on the socket, then turns the main loop until the delegate has seen what it waits
 * for. Delegates write callbacks down as text or records, so order and content can be compared at
 * the end. The program also puts its own sendmsg in front of the system's, so that one test can
 * count sends that met a full window.
 */
#include "oskit/net/AsyncSocket.h"

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClock.h"
#include "testing/ScriptedTcpPeer.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts, while it lives, the sends of its own thread that find the peer's window full. At the
// bound it runs its hook once, so that a sender that keeps trying can be let go instead of
// spinning for ever. One counter at a time.
class FullWindowSends {
public:
    // Registers itself in the slot of the constructing thread, so sends made on other threads are
    // not counted. The destructor empties the slot, which is why a second counter on the same
    // thread would take the count over and then end it for both.
    FullWindowSends(std::size_t bound, std::function<void()> atBound) : bound_(bound), atBound_(std::move(atBound))
    {
        counting() = this;
    }
    ~FullWindowSends() { counting() = nullptr; }
    FullWindowSends(const FullWindowSends&) = delete;
    FullWindowSends& operator=(const FullWindowSends&) = delete;

    std::size_t count() const { return count_; }

    // Called by the test program's sendmsg after each call that failed.
    static void noteFailure(int error)
    {
        FullWindowSends* counter = counting();
        // Other failures, such as a reset connection, are not a full window and leave the count
        // alone.
        if (!counter || (error != EAGAIN && error != EWOULDBLOCK)) return;
        // Equality makes the hook run a single time: with a bound of 64, the 64th full window
        // calls it and the 65th does not.
        if (++counter->count_ == counter->bound_) counter->atBound_();
    }

private:
    // Returns a reference to the slot, so the constructor and destructor can assign through it
    // while noteFailure reads the same pointer.
    static FullWindowSends*& counting()
    {
        thread_local FullWindowSends* current = nullptr;
        return current;
    }

    std::size_t bound_;
    std::function<void()> atBound_;
    std::size_t count_ = 0;
};

}  // namespace

// The test program's sendmsg: the system's, watched by FullWindowSends.
extern "C" ssize_t sendmsg(int fd, const struct msghdr* message, int flags)
{
    using Send = ssize_t (*)(int, const struct msghdr*, int);
    // RTLD_NEXT looks past this definition to the next one in the search order; a plain lookup by
    // name could find this function again and recurse. The static keeps the result, so the search
    // happens once.
    static const Send system = reinterpret_cast<Send>(::dlsym(RTLD_NEXT, "sendmsg"));
    const ssize_t result = system(fd, message, flags);
    if (result < 0) {
        // The counter and its hook may make calls that change errno, and the caller still has to
        // see why its own send failed.
        const int error = errno;
        FullWindowSends::noteFailure(error);
        errno = error;
    }
    return result;
}

namespace {

using oskit::AsyncSocket;
using oskit::AsyncSocketError;
using oskit::MainQueue;
using testkit::ScriptedTcpPeer;

std::vector<std::uint8_t> bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// Writes down every event as a line, in order.
class Recorder : public oskit::AsyncSocketDelegate {
public:
    void socket_didConnectToHost_port(AsyncSocket&, const std::string& host, std::uint16_t) override
    {
        events.push_back("connected " + host);
    }
    void socket_didWriteDataWithTag(AsyncSocket&, std::int64_t tag) override
    {
        events.push_back("wrote " + std::to_string(tag));
    }
    void socket_didReadData_withTag(AsyncSocket&, const std::vector<std::uint8_t>& data, std::int64_t tag) override
    {
        // The bytes are appended as text, so four bytes HEAD read with tag 7 become "read 7 HEAD".
        events.push_back("read " + std::to_string(tag) + " " + std::string(data.begin(), data.end()));
    }
    void socketDidDisconnect_withError(AsyncSocket&, const std::optional<AsyncSocketError>& error) override
    {
        disconnected = true;
        // Stays empty when the socket reports no error, which is how a test tells an own
        // disconnect from a failure.
        lastError = error;
        events.push_back("disconnected");
    }

    std::vector<std::string> events;
    bool disconnected = false;
    std::optional<AsyncSocketError> lastError;
};

// Gives each test a fresh virtual clock, a recorder and an unconnected socket reporting to it. The
// clock is installed for the whole process, so TearDown has to take it out again before the next
// test.
class AsyncSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock = std::make_shared<oskit::VirtualClock>();
        oskit::Clock::install(clock);
        socket = AsyncSocket::create(recorder);
    }
    void TearDown() override
    {
        // The order matters: the socket goes first, then the loop runs what is still queued while
        // the virtual clock is in place, and only then is the clock removed.
        socket.reset();
        MainQueue::runUntilIdle();
        oskit::Clock::install(nullptr);
    }
    // Turns the loop until the disconnect is recorded, giving up after 60 seconds. Callers assert
    // the result, so a lost callback fails the test instead of hanging it. The flag is never
    // reset, so this cannot wait for a second disconnect.
    bool runUntilDisconnected()
    {
        return MainQueue::runLoop().runUntil([&] { return recorder->disconnected; }, std::chrono::seconds(60));
    }
    // The count covers every line since the test began, not just new ones: after a connect, a
    // count of 1 is met by the "connected" line alone. More lines than asked for may be there on
    // return.
    bool runUntilEvents(std::size_t count)
    {
        return MainQueue::runLoop().runUntil([&] { return recorder->events.size() >= count; }, std::chrono::seconds(60));
    }

    std::shared_ptr<oskit::VirtualClock> clock;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<AsyncSocket> socket;
};

TEST_F(AsyncSocketTest, QueuedWritesAndExactReadsRunInOrderAcrossACutFrame)
{
    ScriptedTcpPeer peer;
    // The nine-byte frame is cut after HEAD: the peer sends its first four bytes once it has both
    // writes, and holds the other five until it is released.
    peer.readExactly(6).send("HEAD").waitForRelease().send("body!").close();
    peer.start();

    // Writes queued while the connection is being made go out once it is up.
    ASSERT_TRUE(socket->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10));
    socket->writeData_withTimeout_tag(bytes("abc"), AsyncSocket::NoTimeout, 0);
    socket->writeData_withTimeout_tag(bytes("def"), AsyncSocket::NoTimeout, 1);
    socket->readDataToLength_withTimeout_tag(4, AsyncSocket::NoTimeout, 7);
    socket->readDataToLength_withTimeout_tag(5, AsyncSocket::NoTimeout, 8);

    ASSERT_TRUE(runUntilEvents(4));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"connected 127.0.0.1", "wrote 0", "wrote 1", "read 7 HEAD"}));
    // Gives a read delivered too early the chance to show up before the count is checked again.
    MainQueue::runUntilIdle();
    EXPECT_EQ(recorder->events.size(), 4u) << "the second half of the frame has not arrived yet";

    peer.release();
    ASSERT_TRUE(runUntilDisconnected());
    // The close follows the last bytes directly, so this also checks that a read which can be
    // filled is delivered before the disconnect is reported.
    EXPECT_EQ(recorder->events[4], "read 8 body!");
    EXPECT_EQ(recorder->events[5], "disconnected");
    ASSERT_TRUE(recorder->lastError);
    EXPECT_EQ(recorder->lastError->kind, AsyncSocketError::Kind::ClosedByPeer);
    EXPECT_EQ(peer.received(), "abcdef");
}

TEST_F(AsyncSocketTest, PeerClosingMidReadDeliversNothingPartial)
{
    ScriptedTcpPeer peer;
    // Three bytes for a read of four: the close has to end the read without a "read" line, not
    // hand over the short piece.
    peer.send("abc").close();
    peer.start();
    ASSERT_TRUE(socket->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10));
    socket->readDataToLength_withTimeout_tag(4, AsyncSocket::NoTimeout, 0);
    ASSERT_TRUE(runUntilDisconnected());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"connected 127.0.0.1", "disconnected"}));
    EXPECT_EQ(recorder->lastError->kind, AsyncSocketError::Kind::ClosedByPeer);
}

// Asks for the next record inside each read callback, as a framed reader does, and notes how deep
// in the stack each record arrives and what it holds.
class ChainedReader : public oskit::AsyncSocketDelegate {
public:
    void socket_didReadData_withTag(AsyncSocket& socket, const std::vector<std::uint8_t>& data, std::int64_t) override
    {
        // The address of the callback's frame stands for stack depth. Callbacks entered from one
        // loop share nearly the same address, while nested ones move further along the stack with
        // each record.
        const auto depth = reinterpret_cast<std::intptr_t>(__builtin_frame_address(0));
        lowest = std::min(lowest, depth);
        highest = std::max(highest, depth);
        records.emplace_back(data.begin(), data.end());
        // The record just added is already counted, so with 3 wanted the first and second
        // callbacks ask again and the third does not.
        if (records.size() < wanted) socket.readDataToLength_withTimeout_tag(recordLength, AsyncSocket::NoTimeout, 0);
    }
    void socketDidDisconnect_withError(AsyncSocket&, const std::optional<AsyncSocketError>&) override { disconnected = true; }

    std::size_t recordLength = 4;
    std::size_t wanted = 0;
    std::vector<std::string> records;
    // The two limits start at opposite ends, so the first callback sets both.
    std::intptr_t lowest = INTPTR_MAX;
    std::intptr_t highest = 0;
    bool disconnected = false;
};

TEST_F(AsyncSocketTest, ReadsAskedForInsideACallbackAreServedByOneLoopNotByRecursion)
{
    constexpr std::size_t records = 50'000;
    std::string burst;
    // Each record is three equal letters and a bar, cycling through the alphabet: record 27 has 27
    // % 26 = 1 and is "bbb|". A lost or shifted byte would break the pattern.
    for (std::size_t i = 0; i < records; ++i) burst += std::string(3, static_cast<char>('a' + i % 26)) + "|";
    ScriptedTcpPeer peer;
    peer.send(burst).close();
    peer.start();
    auto reader = std::make_shared<ChainedReader>();
    reader->wanted = records;
    auto chained = AsyncSocket::create(reader);
    ASSERT_TRUE(chained->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10));
    chained->readDataToLength_withTimeout_tag(4, AsyncSocket::NoTimeout, 0);
    ASSERT_TRUE(MainQueue::runLoop().runUntil([&] { return reader->disconnected; }, std::chrono::seconds(60)));
    ASSERT_EQ(reader->records.size(), records);
    EXPECT_EQ(reader->records[27], "bbb|");
    EXPECT_EQ(reader->records.back(), std::string(3, static_cast<char>('a' + (records - 1) % 26)) + "|");
    // Spread over 50,000 records, 16 KiB is less than one byte of stack per record, so a chain of
    // nested callbacks cannot stay within it.
    EXPECT_LT(reader->highest - reader->lowest, 16 * 1024);
}

TEST_F(AsyncSocketTest, AReadLargerThanTheReadAheadIsDeliveredWhole)
{
    // Five mebibytes, with a last byte unlike the rest, so that a read cut short or filled from
    // the wrong offset does not compare equal.
    std::string large(5 << 20, 'x');
    large.back() = 'y';
    ScriptedTcpPeer peer;
    peer.send("head" + large + "tail").close();
    peer.start();
    auto reader = std::make_shared<ChainedReader>();
    reader->wanted = 3;
    auto chained = AsyncSocket::create(reader);
    ASSERT_TRUE(chained->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10));
    chained->readDataToLength_withTimeout_tag(4, AsyncSocket::NoTimeout, 0);
    // Queued before the loop runs, so it stands ahead of the read that the "head" callback asks
    // for. That later read of four bytes takes "tail"; the one asked for by the large record's
    // callback is still waiting when the peer closes.
    chained->readDataToLength_withTimeout_tag(large.size(), AsyncSocket::NoTimeout, 0);
    ASSERT_TRUE(MainQueue::runLoop().runUntil([&] { return reader->disconnected; }, std::chrono::seconds(60)));
    ASSERT_EQ(reader->records.size(), 3u);
    EXPECT_EQ(reader->records[0], "head");
    EXPECT_EQ(reader->records[1], large);
    EXPECT_EQ(reader->records[2], "tail");
}

TEST_F(AsyncSocketTest, WritesInsideABatchLeaveTogetherWhenTheOutermostBatchEnds)
{
    ScriptedTcpPeer peer;
    peer.readExactly(9).close();
    peer.start();
    ASSERT_TRUE(socket->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10));
    // With the connection already up, the open batch is what holds the writes back, not a connect
    // still in progress.
    ASSERT_TRUE(runUntilEvents(1));
    {
        const AsyncSocket::WriteBatch outer;
        socket->writeData_withTimeout_tag(bytes("abc"), AsyncSocket::NoTimeout, 0);
        {
            const AsyncSocket::WriteBatch inner;
            // An empty write adds nothing to the nine bytes the peer expects, but must still be
            // reported in its turn, as "wrote 1".
            socket->writeData_withTimeout_tag(bytes(""), AsyncSocket::NoTimeout, 1);
            socket->writeData_withTimeout_tag(bytes("def"), AsyncSocket::NoTimeout, 2);
        }
        MainQueue::runUntilIdle();
        EXPECT_EQ(recorder->events.size(), 1u) << "nothing leaves before the outer batch ends";
        socket->writeData_withTimeout_tag(bytes("ghi"), AsyncSocket::NoTimeout, 3);
    }
    // The loop has not run since the outer batch closed, so the writes were sent and reported by
    // the end of the batch itself.
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"connected 127.0.0.1", "wrote 0", "wrote 1", "wrote 2", "wrote 3"}));
    ASSERT_TRUE(runUntilDisconnected());
    EXPECT_EQ(peer.received(), "abcdefghi");
}

// Answers each record as a framed reader answers a command: the answer is written inside the
// read callback, and whether it was already reported sent when the callback returns is noted.
class AnsweringReader : public oskit::AsyncSocketDelegate {
public:
    void socket_didReadData_withTag(AsyncSocket& socket, const std::vector<std::uint8_t>& data, std::int64_t tag) override
    {
        events.push_back("read " + std::string(data.begin(), data.end()));
        socket.writeData_withTimeout_tag(bytes("a" + std::to_string(tag) + "|"), AsyncSocket::NoTimeout, tag);
        // The last line is still the "read" pushed above unless the write was reported during the
        // call. Once set, the flag stays set, so one early report among the three answers is
        // enough to fail the test.
        reportedInsideTheCallback = reportedInsideTheCallback || events.back().rfind("wrote", 0) == 0;
        // Tags count the questions: tag 1 answers "a1|" and asks for tag 2, and tag 3 answers
        // without asking again.
        if (tag < 3) socket.readDataToLength_withTimeout_tag(3, AsyncSocket::NoTimeout, tag + 1);
    }
    void socket_didWriteDataWithTag(AsyncSocket&, std::int64_t tag) override
    {
        events.push_back("wrote " + std::to_string(tag));
    }
    void socketDidDisconnect_withError(AsyncSocket&, const std::optional<AsyncSocketError>&) override { disconnected = true; }

    std::vector<std::string> events;
    bool reportedInsideTheCallback = false;
    bool disconnected = false;
};

TEST_F(AsyncSocketTest, AnswersWrittenInsideReadCallbacksLeaveOnceTheReadsAtHandAreServed)
{
    ScriptedTcpPeer peer;
    // All three questions leave in one send, and the peer closes only after nine bytes, three for
    // each answer. An answer held for good would therefore keep the test from seeing the
    // disconnect.
    peer.send("q1|q2|q3|").readExactly(9).close();
    peer.start();
    auto reader = std::make_shared<AnsweringReader>();
    auto answering = AsyncSocket::create(reader);
    ASSERT_TRUE(answering->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10));
    answering->readDataToLength_withTimeout_tag(3, AsyncSocket::NoTimeout, 1);
    ASSERT_TRUE(MainQueue::runLoop().runUntil([&] { return reader->disconnected; }, std::chrono::seconds(60)));
    EXPECT_FALSE(reader->reportedInsideTheCallback);
    EXPECT_EQ(peer.received(), "a1|a2|a3|");
    // Order is checked within the reads and within the writes; how the two interleave is left
    // open.
    std::vector<std::string> reads;
    std::vector<std::string> writes;
    for (const auto& event : reader->events) (event.rfind("read", 0) == 0 ? reads : writes).push_back(event);
    EXPECT_EQ(reads, (std::vector<std::string>{"read q1|", "read q2|", "read q3|"}));
    EXPECT_EQ(writes, (std::vector<std::string>{"wrote 1", "wrote 2", "wrote 3"}));
}

// Reads the first line, answers it, and asks for the next line only once the answer is written.
class ReadAfterWriteReader : public AnsweringReader {
public:
    void socket_didReadData_withTag(AsyncSocket& socket, const std::vector<std::uint8_t>& data, std::int64_t tag) override
    {
        events.push_back("read " + std::string(data.begin(), data.end()));
        // Only the first line is answered. Answering the second as well would bring another write
        // report and with it a further read request.
        if (tag == 1) socket.writeData_withTimeout_tag(bytes("a1|"), AsyncSocket::NoTimeout, 1);
    }
    void socket_didWriteDataWithTag(AsyncSocket& socket, std::int64_t tag) override
    {
        events.push_back("wrote " + std::to_string(tag));
        // This request comes from the write report, after the read callback has returned, when
        // "q2|" may already have been taken off the connection.
        socket.readDataToLength_withTimeout_tag(3, AsyncSocket::NoTimeout, 2);
    }
};

TEST_F(AsyncSocketTest, AReadAskedForWhenAHeldAnswerIsWrittenIsServedFromTheBytesAtHand)
{
    ScriptedTcpPeer peer;
    // The peer stays quiet after its answer arrives: no later bytes or close can wake the reads.
    peer.send("q1|q2|").readExactly(3).waitForRelease().close();
    peer.start();
    auto reader = std::make_shared<ReadAfterWriteReader>();
    auto answering = AsyncSocket::create(reader);
    ASSERT_TRUE(answering->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10));
    answering->readDataToLength_withTimeout_tag(3, AsyncSocket::NoTimeout, 1);
    ASSERT_TRUE(MainQueue::runLoop().runUntil([&] { return reader->events.size() >= 2; }, std::chrono::seconds(60)));
    // The answer's report and the next read come in one pass: nothing more arrives to serve it later.
    ASSERT_TRUE(peer.waitForReceived(3));
    // The loop is not turned again after this, so the close it permits cannot add to the events
    // compared below.
    peer.release();
    EXPECT_EQ(reader->events, (std::vector<std::string>{"read q1|", "wrote 1", "read q2|"}));
}

TEST_F(AsyncSocketTest, GatheredWritesLargerThanTheSystemBuffersArriveWholeAndInOrder)
{
    std::vector<std::string> pieces;
    std::size_t total = 0;
    for (char fill : {'x', 'y', 'z'}) {
        // Each piece is 3,145,728 equal letters and a nine-byte ending that names its letter,
        // 3,145,737 bytes in all. The endings make a swapped or broken seam between pieces
        // visible.
        pieces.push_back(std::string(3 << 20, fill) + "|end of " + fill);
        total += pieces.back().size();
    }
    ScriptedTcpPeer peer;
    peer.readExactly(total).close();
    peer.start();
    ASSERT_TRUE(socket->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10));
    ASSERT_TRUE(runUntilEvents(1));
    {
        // Holds all three pieces until the scope ends, so more than nine million bytes are handed
        // over together and one send is not expected to take them all.
        const AsyncSocket::WriteBatch together;
        for (std::size_t i = 0; i < pieces.size(); ++i) socket->writeData_withTimeout_tag(bytes(pieces[i]), AsyncSocket::NoTimeout, i);
    }
    ASSERT_TRUE(runUntilDisconnected());
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"connected 127.0.0.1", "wrote 0", "wrote 1", "wrote 2", "disconnected"}));
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(peer.received() == pieces[0] + pieces[1] + pieces[2]);
}

// Writes go on while the peer reads nothing, until one finds its window full: that send gives up
// at once and the socket waits for the loop to say it can write, trying nothing meanwhile. Once
// the peer reads, everything arrives whole and in order.
TEST_F(AsyncSocketTest, ASendThatMeetsAFullWindowWaitsToBeToldItCanWrite)
{
    ScriptedTcpPeer peer;
    peer.waitForRelease().readUntilClosed();
    peer.start();
    ASSERT_TRUE(socket->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10));
    ASSERT_TRUE(runUntilEvents(1));

    // A sender that retries at once is let go after this many, by letting the peer read.
    constexpr std::size_t retriesBound = 64;
    // Should the socket spin on a full window, the hook lets the peer read at the 64th failure.
    // The send can then finish, and the test fails at the count check instead of hanging.
    const FullWindowSends full(retriesBound, [&] { peer.release(); });
    constexpr std::size_t chunkSize = 64 << 10;
    // At 64 KiB a chunk this allows up to 256 MiB before the test gives up on filling the window.
    constexpr std::size_t maxWrites = 4096;  // far beyond what the system buffers of loopback hold
    std::string written;
    std::size_t writes = 0;
    // No loop turns in here, so the count can move only if the write call itself tries to send.
    // Letters change from chunk to chunk, which makes a reordered chunk show in the final
    // comparison.
    while (full.count() == 0 && writes < maxWrites) {
        const std::string chunk(chunkSize, static_cast<char>('a' + writes % 26));
        socket->writeData_withTimeout_tag(bytes(chunk), AsyncSocket::NoTimeout, static_cast<std::int64_t>(writes));
        written += chunk;
        ++writes;
    }
    ASSERT_GT(full.count(), 0u) << "the peer's window never filled";
    EXPECT_EQ(full.count(), 1u) << "the send tried again at once instead of waiting";
    const std::size_t beforeLoop = full.count();
    MainQueue::runUntilIdle();
    EXPECT_EQ(full.count(), beforeLoop) << "the loop tried again before the peer read";

    peer.release();
    // One line for the connect and one for each write; the tags start at 0, so the last is one
    // less than the number of writes.
    ASSERT_TRUE(runUntilEvents(1 + writes));
    EXPECT_EQ(recorder->events.back(), "wrote " + std::to_string(writes - 1));
    // The peer reads until the connection closes, so its text is compared only after this side has
    // ended it.
    socket->disconnect();
    ASSERT_TRUE(peer.waitForFinishedConnections(1));
    EXPECT_TRUE(peer.received() == written);
}

TEST_F(AsyncSocketTest, OwnDisconnectStillSendsTheWritesABatchHeld)
{
    ScriptedTcpPeer peer;
    peer.readUntilClosed();
    peer.start();
    ASSERT_TRUE(socket->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10));
    ASSERT_TRUE(runUntilEvents(1));
    {
        const AsyncSocket::WriteBatch held;
        socket->writeData_withTimeout_tag(bytes("bye"), AsyncSocket::NoTimeout, 0);
        // Called while the batch still holds "bye": the disconnect must not throw away a write
        // accepted before it, although that write leaves only when the scope ends.
        socket->disconnect();
    }
    ASSERT_TRUE(runUntilDisconnected());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"connected 127.0.0.1", "wrote 0", "disconnected"}));
    EXPECT_FALSE(recorder->lastError);
    ASSERT_TRUE(peer.waitForFinishedConnections(1));
    EXPECT_EQ(peer.received(), "bye");
}

TEST_F(AsyncSocketTest, RefusedConnectIsReportedAsDisconnectAndAllowsANewAttempt)
{
    ASSERT_TRUE(socket->connectToHost_onPort_withTimeout("127.0.0.1", ScriptedTcpPeer::unusedPort(), 10));
    ASSERT_TRUE(runUntilDisconnected());
    ASSERT_TRUE(recorder->lastError);
    EXPECT_EQ(recorder->lastError->kind, AsyncSocketError::Kind::ConnectFailed);
    EXPECT_EQ(recorder->lastError->systemError, ECONNREFUSED);
    // A connect that fails gives a single "disconnected" line, with no "connected" before it.
    EXPECT_EQ(recorder->events, std::vector<std::string>{"disconnected"});

    ScriptedTcpPeer peer;
    peer.start();
    ASSERT_TRUE(socket->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10));
    ASSERT_TRUE(runUntilEvents(2));
    EXPECT_EQ(recorder->events[1], "connected 127.0.0.1");
}

TEST_F(AsyncSocketTest, ConnectRefusesToStartWhenBusyOrWithoutHost)
{
    ScriptedTcpPeer peer;
    peer.start();
    std::string error;
    EXPECT_FALSE(socket->connectToHost_onPort_withTimeout("", peer.port(), 10, &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(socket->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10));
    // The loop has not turned since the call above, so that attempt is still open and a second one
    // has to be turned down.
    EXPECT_FALSE(socket->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10)) << "still connecting";
    ASSERT_TRUE(runUntilEvents(1));
    EXPECT_TRUE(socket->isConnected());
    EXPECT_FALSE(socket->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10)) << "connected";
}

TEST_F(AsyncSocketTest, OwnDisconnectDropsQueuedWorkAndReportsWithoutError)
{
    ScriptedTcpPeer peer;
    peer.start();  // an empty script: the peer holds the connection open
    ASSERT_TRUE(socket->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10));
    ASSERT_TRUE(runUntilEvents(1));
    // The peer sends nothing, so this read can only be dropped, never filled.
    socket->readDataToLength_withTimeout_tag(100, AsyncSocket::NoTimeout, 1);
    socket->disconnect();
    EXPECT_FALSE(recorder->disconnected) << "reported on a later turn of the loop";
    // Written after the disconnect was asked for but before it is reported; it must leave no
    // "wrote" line behind.
    socket->writeData_withTimeout_tag(bytes("late"), AsyncSocket::NoTimeout, 2);
    ASSERT_TRUE(runUntilDisconnected());
    // Another drain, so that a late report or a second disconnect would still land in the list.
    MainQueue::runUntilIdle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"connected 127.0.0.1", "disconnected"}));
    EXPECT_FALSE(recorder->lastError);
}

TEST_F(AsyncSocketTest, ReadTimeoutRunsOnTheVirtualClock)
{
    ScriptedTcpPeer peer;
    peer.start();
    ASSERT_TRUE(socket->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10));
    ASSERT_TRUE(runUntilEvents(1));
    socket->readDataToLength_withTimeout_tag(16, 15, 0);
    // The limit is given in seconds and the clock moves in milliseconds: 14,999 falls one short of
    // 15 seconds, and the next single step reaches it. The pair pins the time-out to the exact
    // millisecond.
    MainQueue::advanceBy(14999);
    EXPECT_FALSE(recorder->disconnected);
    MainQueue::advanceBy(1);
    MainQueue::runUntilIdle();
    ASSERT_TRUE(recorder->disconnected);
    EXPECT_EQ(recorder->lastError->kind, AsyncSocketError::Kind::ReadTimeout);
}

TEST_F(AsyncSocketTest, ConnectTimeoutRunsOnTheVirtualClock)
{
    // A listener whose accept queue is full leaves further connects hanging.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so bind picks a free one; getsockname then writes it back into this
    // structure for the fillers and the socket under test.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::vector<int> fillers;
    // The fillers take up the places in the queue, as nobody accepts them. They are non-blocking
    // so that connect returns at once even when it cannot complete, and they stay open until the
    // end to keep their places.
    for (int i = 0; i < 3; ++i) {
        int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(filler);
    }

    ASSERT_TRUE(socket->connectToHost_onPort_withTimeout("127.0.0.1", ntohs(address.sin_port), 10));
    // Lets the attempt get under way before time moves; 9,999 ms then fall one short of the
    // ten-second limit.
    MainQueue::runUntilIdle();
    MainQueue::advanceBy(9999);
    EXPECT_FALSE(recorder->disconnected);
    MainQueue::advanceBy(1);
    MainQueue::runUntilIdle();
    ASSERT_TRUE(recorder->disconnected);
    EXPECT_EQ(recorder->lastError->kind, AsyncSocketError::Kind::ConnectTimeout);
    for (int filler : fillers) ::close(filler);
    ::close(listener);
}

TEST_F(AsyncSocketTest, WritingToAResetPeerReportsAnErrorInsteadOfKillingTheProcess)
{
    ScriptedTcpPeer peer;
    peer.readExactly(1).reset();
    peer.start();
    ASSERT_TRUE(socket->connectToHost_onPort_withTimeout(peer.host(), peer.port(), 10));
    socket->writeData_withTimeout_tag(bytes("x"), AsyncSocket::NoTimeout, 0);
    // Polled from inside the loop, because the peer waits for the "x" and the connect and write
    // need the loop to turn. The zero keeps each poll from holding the loop up.
    ASSERT_TRUE(MainQueue::runLoop().runUntil([&] { return peer.waitForFinishedConnections(1, 0); },
                                              std::chrono::seconds(60)));
    // A send after a reset may still be taken by the system, so up to 20 blocks of 64 KiB are
    // tried, each followed by up to 200 ms for the disconnect to arrive.
    for (int i = 0; i < 20 && !recorder->disconnected; ++i) {
        socket->writeData_withTimeout_tag(std::vector<std::uint8_t>(65536, 'y'), AsyncSocket::NoTimeout, i + 1);
        MainQueue::runLoop().runUntil([&] { return recorder->disconnected; }, std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(MainQueue::runLoop().runUntil([&] { return recorder->disconnected; }, std::chrono::seconds(60)));
    ASSERT_TRUE(recorder->lastError);
    // The reset may surface on a send or on a receive, so either kind is accepted.
    EXPECT_TRUE(recorder->lastError->kind == AsyncSocketError::Kind::IoFailed ||
                recorder->lastError->kind == AsyncSocketError::Kind::ClosedByPeer);
}

TEST(AsyncSocketLookup, ResolvesNamesAndNumericTexts)
{
    std::string error;
    auto v6 = AsyncSocket::lookupHost_port("::1", 6061, &error);
    // A numeric text names a single address, so exactly one entry is expected.
    ASSERT_EQ(v6.size(), 1u);
    EXPECT_TRUE(AsyncSocket::isIPv6Address(v6[0]));
    EXPECT_EQ(AsyncSocket::hostFromAddress(v6[0]), "::1");
    EXPECT_EQ(v6[0].port(), 6061);

    auto local = AsyncSocket::lookupHost_port("localhost", 80, &error);
    // Hosts differ in whether this name gives an IPv4 address, an IPv6 address or both, so only an
    // empty list is wrong.
    EXPECT_FALSE(local.empty());

    // The top-level name "invalid" is reserved and never registered, so the lookup has to fail and
    // fill in the error text.
    auto none = AsyncSocket::lookupHost_port("no-such-host.invalid", 80, &error);
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(error.empty());
}

}  // namespace
