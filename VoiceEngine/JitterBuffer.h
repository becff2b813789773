#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace voe {

// Encoded packets of one play channel, put back in sequence order. It holds at most `capacity`
// packets, drops what comes too late or twice, and follows a jump in the sequence numbers only
// when two consecutive packets confirm it, so one stray packet cannot throw the stream away. A new
// synchronisation source is a new stream, whose numbering owes nothing to the old one's: it is
// followed as a jump is, on two consecutive packets.
// Packets that came in a bunch after a stall would keep the playout that much behind for good: when
// the buffer never ran low for a whole trim window, its oldest packet is skipped, until what it
// keeps in hand is what the arrivals of the last window needed.
class JitterBuffer {
public:
    struct Packet {
        std::uint8_t payloadType = 0;
        std::uint16_t sequence = 0;
        std::vector<std::uint8_t> payload;
        std::uint32_t ssrc = 0;
    };

    enum class Insertion { Accepted, Late, Duplicate, Jump };

    // What pop() gives: a packet, the place of a lost one, or nothing while (re)filling.
    struct Next {
        enum class Kind { Packet, Lost, Nothing } kind = Kind::Nothing;
        Packet packet;
    };

    static constexpr std::size_t defaultCapacity = 50;       // a second of 20 ms packets
    static constexpr std::size_t defaultPrefetch = 3;
    static constexpr std::int64_t maxSequenceJump = 100;
    static constexpr std::size_t trimWindow = 50;  // pops: a second of 20 ms packets
    // Packets ahead of every pop of a window, above which one is skipped: one is always kept in hand.
    static constexpr std::size_t trimAbove = 2;

    explicit JitterBuffer(std::size_t capacity = defaultCapacity, std::size_t prefetch = defaultPrefetch);

    Insertion insert(Packet packet);
    Next pop();

    std::size_t size() const { return packets_.size(); }
    std::size_t capacity() const { return capacity_; }
    std::uint64_t overflowDrops() const { return overflowDrops_; }
    std::uint64_t trimmedPackets() const { return trimmedPackets_; }

private:
    std::int64_t unwrap(std::uint16_t sequence) const;
    bool isJump(const Packet& packet) const;
    void restartWith(Packet first);
    void trimWhenNeverLow();
    void skipOldest();

    std::size_t capacity_;
    std::size_t prefetch_;
    std::map<std::int64_t, Packet> packets_;  // by extended sequence number
    std::optional<std::int64_t> highest_;
    std::optional<std::int64_t> nextToPlay_;
    std::uint32_t ssrc_ = 0;
    std::optional<Packet> jumpCandidate_;
    bool playing_ = false;
    std::uint64_t overflowDrops_ = 0;
    std::size_t popsInWindow_ = 0;
    std::size_t lowestInWindow_ = 0;
    std::uint64_t trimmedPackets_ = 0;
};

}  // namespace voe
