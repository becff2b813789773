// The jitter buffer puts packets back in order, stays within its capacity whatever arrives,
// follows a restarted sequence only when two packets confirm it, and does not keep the playout
// behind after a stall.
#include <gtest/gtest.h>

#include "VoiceEngine/JitterBuffer.h"

namespace {

voe::JitterBuffer::Packet numbered(std::uint16_t sequence, std::uint32_t ssrc = 7)
{
    return {103, sequence, {static_cast<std::uint8_t>(sequence & 0xFF)}, ssrc};
}

// What pop() gives, as sequence numbers; -1 for a lost packet, and it stops at nothing.
std::vector<int> drain(voe::JitterBuffer& buffer)
{
    std::vector<int> played;
    for (;;) {
        auto next = buffer.pop();
        if (next.kind == voe::JitterBuffer::Next::Kind::Nothing) {
            return played;
        }
        played.push_back(next.kind == voe::JitterBuffer::Next::Kind::Lost ? -1 : next.packet.sequence);
    }
}

}  // namespace

TEST(JitterBuffer, ReordersAcrossTheWrapAndMarksTheLost)
{
    voe::JitterBuffer buffer;
    for (std::uint16_t sequence : {65534, 0, 65535, 3, 2}) {
        EXPECT_EQ(buffer.insert(numbered(sequence)), voe::JitterBuffer::Insertion::Accepted);
    }
    EXPECT_EQ(drain(buffer), (std::vector<int>{65534, 65535, 0, -1, 2, 3}));
}

TEST(JitterBuffer, WaitsForItsPrefetchAndAgainAfterRunningDry)
{
    voe::JitterBuffer buffer(50, 3);
    buffer.insert(numbered(10));
    buffer.insert(numbered(11));
    EXPECT_TRUE(drain(buffer).empty());
    buffer.insert(numbered(12));
    EXPECT_EQ(drain(buffer), (std::vector<int>{10, 11, 12}));
    buffer.insert(numbered(13));
    EXPECT_TRUE(drain(buffer).empty());
}

TEST(JitterBuffer, DropsLateAndRepeatedPackets)
{
    voe::JitterBuffer buffer(50, 1);
    buffer.insert(numbered(100));
    buffer.insert(numbered(101));
    EXPECT_EQ(buffer.insert(numbered(101)), voe::JitterBuffer::Insertion::Duplicate);
    EXPECT_EQ(drain(buffer), (std::vector<int>{100, 101}));
    EXPECT_EQ(buffer.insert(numbered(100)), voe::JitterBuffer::Insertion::Late);
    EXPECT_EQ(buffer.size(), 0u);
}

TEST(JitterBuffer, NeverHoldsMoreThanItsCapacity)
{
    voe::JitterBuffer buffer(50, 3);
    // A sender that floods and never gets played: the oldest go, the newest stay.
    for (int sequence = 0; sequence < 5000; ++sequence) {
        buffer.insert(numbered(static_cast<std::uint16_t>(sequence)));
        ASSERT_LE(buffer.size(), 50u);
    }
    EXPECT_EQ(buffer.overflowDrops(), 4950u);
    auto played = drain(buffer);
    ASSERT_EQ(played.size(), 50u);
    EXPECT_EQ(played.front(), 4950);
    EXPECT_EQ(played.back(), 4999);
}

TEST(JitterBuffer, FollowsASequenceJumpOnlyWhenConfirmed)
{
    voe::JitterBuffer buffer(50, 1);
    for (std::uint16_t sequence : {1, 2, 3}) {
        buffer.insert(numbered(sequence));
    }
    // One stray packet far ahead does not throw the stream away.
    EXPECT_EQ(buffer.insert(numbered(30000)), voe::JitterBuffer::Insertion::Jump);
    EXPECT_EQ(buffer.insert(numbered(4)), voe::JitterBuffer::Insertion::Accepted);
    EXPECT_EQ(drain(buffer), (std::vector<int>{1, 2, 3, 4}));
    // Two consecutive ones mean the sender started over there.
    EXPECT_EQ(buffer.insert(numbered(40000)), voe::JitterBuffer::Insertion::Jump);
    EXPECT_EQ(buffer.insert(numbered(40001)), voe::JitterBuffer::Insertion::Accepted);
    EXPECT_EQ(buffer.insert(numbered(40002)), voe::JitterBuffer::Insertion::Accepted);
    EXPECT_EQ(drain(buffer), (std::vector<int>{40000, 40001, 40002}));
}

// A source that takes over the channel numbers its packets its own way, often close to where the
// old one was; the first source is not thrown away for one stray packet of another.
TEST(JitterBuffer, FollowsANewSourceOnlyWhenConfirmed)
{
    voe::JitterBuffer buffer(50, 1);
    for (std::uint16_t sequence = 10; sequence < 20; ++sequence) {
        buffer.insert(numbered(sequence));
    }
    EXPECT_EQ(drain(buffer).size(), 10u);
    EXPECT_EQ(buffer.insert(numbered(15, 8)), voe::JitterBuffer::Insertion::Jump);
    EXPECT_EQ(buffer.insert(numbered(20)), voe::JitterBuffer::Insertion::Accepted);
    EXPECT_EQ(drain(buffer), (std::vector<int>{20}));

    EXPECT_EQ(buffer.insert(numbered(15, 8)), voe::JitterBuffer::Insertion::Jump);
    EXPECT_EQ(buffer.insert(numbered(16, 8)), voe::JitterBuffer::Insertion::Accepted);
    EXPECT_EQ(buffer.insert(numbered(17, 8)), voe::JitterBuffer::Insertion::Accepted);
    EXPECT_EQ(drain(buffer), (std::vector<int>{15, 16, 17}));
    // The old source's packets are now the stray ones.
    EXPECT_EQ(buffer.insert(numbered(21)), voe::JitterBuffer::Insertion::Jump);
    EXPECT_EQ(buffer.insert(numbered(18, 8)), voe::JitterBuffer::Insertion::Accepted);
}

// A restart while packets of the old numbering still wait: they are not played before the new
// ones (a second of delay) nor counted as lost between the two numberings (concealment).
TEST(JitterBuffer, ARestartedSequenceDropsWhatWaitedOfTheOldOne)
{
    struct Case {
        const char* name;
        std::uint16_t firstNew;
        std::uint32_t ssrc;
    };
    for (const Case& restart : {Case{"numbering started over far ahead", 40000, 7},
                                Case{"numbering started over far behind", 3, 7},
                                Case{"a new source numbering close by", 15, 8}}) {
        SCOPED_TRACE(restart.name);
        voe::JitterBuffer buffer(50, 3);
        for (std::uint16_t sequence = 1000; sequence < 1040; ++sequence) buffer.insert(numbered(sequence));
        // Three played; a bunch still waits when the restart comes.
        for (int pop = 0; pop < 3; ++pop) ASSERT_EQ(buffer.pop().kind, voe::JitterBuffer::Next::Kind::Packet);
        const std::uint16_t first = restart.firstNew;
        EXPECT_EQ(buffer.insert(numbered(first, restart.ssrc)), voe::JitterBuffer::Insertion::Jump);
        for (std::uint16_t next = 1; next < 3; ++next) {
            EXPECT_EQ(buffer.insert(numbered(static_cast<std::uint16_t>(first + next), restart.ssrc)),
                      voe::JitterBuffer::Insertion::Accepted);
        }
        EXPECT_EQ(buffer.size(), 3u);
        EXPECT_EQ(drain(buffer), (std::vector<int>{first, first + 1, first + 2}));
    }
}

namespace {

// A sender whose packets come in bunches of `bunch`, one bunch every `bunch` pops, after a stall
// that left `backlog` packets waiting; how many packets the buffer held ahead of each pop in the
// last second, at the least, and what it skipped.
struct Steady {
    std::size_t lowestAtTheEnd = 0;
    std::uint64_t trimmed = 0;
    std::vector<int> lost;
};

Steady playSteadily(std::size_t bunch, std::size_t backlog, int seconds)
{
    voe::JitterBuffer buffer;
    std::uint16_t sequence = 0;
    for (std::size_t i = 0; i < backlog; ++i) buffer.insert(numbered(sequence++));
    Steady steady;
    const int pops = seconds * static_cast<int>(voe::JitterBuffer::trimWindow);
    steady.lowestAtTheEnd = SIZE_MAX;
    for (int pop = 0; pop < pops; ++pop) {
        if (pop % bunch == 0) {
            for (std::size_t i = 0; i < bunch; ++i) buffer.insert(numbered(sequence++));
        }
        if (pop >= pops - static_cast<int>(voe::JitterBuffer::trimWindow)) {
            steady.lowestAtTheEnd = std::min(steady.lowestAtTheEnd, buffer.size());
        }
        auto next = buffer.pop();
        if (next.kind != voe::JitterBuffer::Next::Kind::Packet) steady.lost.push_back(pop);
    }
    steady.trimmed = buffer.trimmedPackets();
    return steady;
}

}  // namespace

TEST(JitterBuffer, CatchesUpWithABacklogAtAPacketASecondAndKeepsOneInHand)
{
    // One packet each pop, eight behind: skipped one a second until a packet is left after each pop.
    const Steady steady = playSteadily(1, 8, 12);
    EXPECT_EQ(steady.trimmed, 8u + 1 - voe::JitterBuffer::trimAbove);
    EXPECT_EQ(steady.lowestAtTheEnd, voe::JitterBuffer::trimAbove);
    EXPECT_TRUE(steady.lost.empty());
}

TEST(JitterBuffer, KeepsWhatBunchedArrivalsNeed)
{
    // Five at a time every five pops, as a link that sends every 100 ms delivers 20 ms packets:
    // the level runs down before every bunch, and only the backlog goes.
    const Steady bunched = playSteadily(5, 0, 10);
    EXPECT_EQ(bunched.trimmed, 0u);
    EXPECT_TRUE(bunched.lost.empty());
    const Steady behind = playSteadily(5, 6, 12);
    EXPECT_EQ(behind.trimmed, 6u + 1 - voe::JitterBuffer::trimAbove);
    EXPECT_EQ(behind.lowestAtTheEnd, voe::JitterBuffer::trimAbove);
    EXPECT_TRUE(behind.lost.empty());
}
