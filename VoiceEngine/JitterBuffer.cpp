/*
 * Reorders packets by extending their 16-bit sequence numbers to 64 bits, which key the map, so
 * the order survives the wrap past 65535. insert files a packet or turns it away; pop takes the
 * place due next and moves nextToPlay_ on, whether or not a packet was there. Both work on
 * nextToPlay_ and the map without a lock, so callers must serialise them.
 */
#include "VoiceEngine/JitterBuffer.h"

#include <algorithm>

namespace voe {

JitterBuffer::JitterBuffer(std::size_t capacity, std::size_t prefetch)
    : capacity_(capacity < 1 ? 1 : capacity), prefetch_(prefetch < 1 ? 1 : (prefetch > capacity_ ? capacity_ : prefetch))
{
}

std::int64_t JitterBuffer::unwrap(std::uint16_t sequence) const
{
    // The signed 16-bit difference picks the number nearest to highest_: with 65535 highest,
    // sequence 2 gives a delta of 3 and extends to 65538.
    auto delta = static_cast<std::int16_t>(static_cast<std::uint16_t>(sequence - static_cast<std::uint16_t>(*highest_)));
    return *highest_ + delta;
}

bool JitterBuffer::isJump(const Packet& packet) const
{
    const std::int64_t extended = unwrap(packet.sequence);
    const std::int64_t reference = nextToPlay_ ? *nextToPlay_ : *highest_;
    return packet.ssrc != ssrc_ || extended - *highest_ > maxSequenceJump || reference - extended > maxSequenceJump;
}

void JitterBuffer::restartWith(Packet first)
{
    packets_.clear();
    highest_ = first.sequence;
    ssrc_ = first.ssrc;
    nextToPlay_.reset();
    playing_ = false;
    popsInWindow_ = 0;
    packets_.emplace(*highest_, std::move(first));
}

void JitterBuffer::skipOldest()
{
    auto oldest = packets_.begin();
    // Moving the playout position as well makes a second copy of the skipped packet count as late.
    nextToPlay_ = oldest->first + 1;
    packets_.erase(oldest);
}

void JitterBuffer::trimWhenNeverLow()
{
    // The first pop of a window starts the minimum afresh. Sizes are taken before the pop removes
    // its packet, so a steady 3 in hand exceeds trimAbove and costs one place every 50 pops.
    lowestInWindow_ = popsInWindow_ == 0 ? packets_.size() : std::min(lowestInWindow_, packets_.size());
    if (++popsInWindow_ < trimWindow) {
        return;
    }
    popsInWindow_ = 0;
    if (lowestInWindow_ > trimAbove) {
        // One place in the sequence, whether its packet came or was lost.
        packets_.erase(*nextToPlay_);
        ++*nextToPlay_;
        ++trimmedPackets_;
    }
}

JitterBuffer::Insertion JitterBuffer::insert(Packet packet)
{
    if (!highest_) {
        highest_ = packet.sequence;
        ssrc_ = packet.ssrc;
    }
    if (isJump(packet)) {
        // The sum is cut to 16 bits so that 65535 followed by 0 also confirms a jump.
        const bool confirmed = jumpCandidate_ && jumpCandidate_->ssrc == packet.ssrc
                               && static_cast<std::uint16_t>(jumpCandidate_->sequence + 1) == packet.sequence;
        if (!confirmed) {
            jumpCandidate_ = std::move(packet);
            return Insertion::Jump;
        }
        // Two in a row at the new place: the sender restarted its numbering, or another began.
        restartWith(std::move(*jumpCandidate_));
    }
    jumpCandidate_.reset();
    const std::int64_t extended = unwrap(packet.sequence);
    if (nextToPlay_ && extended < *nextToPlay_) {
        return Insertion::Late;
    }
    if (packets_.count(extended) != 0) {
        return Insertion::Duplicate;
    }
    packets_.emplace(extended, std::move(packet));
    if (extended > *highest_) {
        highest_ = extended;
    }
    while (packets_.size() > capacity_) {
        // Full: the oldest packet goes, and playout moves on past it.
        skipOldest();
        ++overflowDrops_;
    }
    return Insertion::Accepted;
}

JitterBuffer::Next JitterBuffer::pop()
{
    Next next;
    if (!playing_) {
        if (packets_.size() < prefetch_) {
            return next;
        }
        playing_ = true;
        // After running dry, the places before the first buffered packet are passed over at once
        // instead of being reported lost one by one.
        if (!nextToPlay_ || packets_.begin()->first > *nextToPlay_) {
            nextToPlay_ = packets_.begin()->first;
        }
    }
    if (packets_.empty()) {
        playing_ = false;  // ran dry: fill up again before playing on
        popsInWindow_ = 0;
        return next;
    }
    trimWhenNeverLow();
    // A trim needs more than two packets in the buffer, so one is still there for begin().
    auto first = packets_.begin();
    if (first->first == *nextToPlay_) {
        next.kind = Next::Kind::Packet;
        next.packet = std::move(first->second);
        packets_.erase(first);
    } else {
        next.kind = Next::Kind::Lost;
    }
    ++*nextToPlay_;
    return next;
}

}  // namespace voe
