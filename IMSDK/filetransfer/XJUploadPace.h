#pragma once

#include <cstdint>
#include <mutex>

// The byte counter by which all uploads together keep to the account's upload limit. Before
// each packet an upload asks for its pause: when a limit is set and the counter has reached it,
// one second, and the limit is taken off the counter in the same step, so two uploads never
// both pay the same second and the counter never runs below zero; otherwise half a millisecond.
class XJUploadPace {
public:
    static constexpr int64_t PACKET_PAUSE_MICROS = 500;
    static constexpr int64_t LIMIT_PAUSE_MICROS = 1'000'000;

    uint64_t fileDataLength() const;
    void setFileDataLength(uint64_t bytes);

    // The pause before the next packet, in microseconds, for a limit in KiB (0: none).
    int64_t pauseBeforePacket(uint64_t limitKiB);
    // Counts a packet sent; the counter stops at its largest value rather than wrap.
    void addSent(uint64_t bytes);

    // Waits on the oskit clock, so that tests move a pause on by hand.
    static void pause(int64_t micros);

private:
    mutable std::mutex lock_;
    uint64_t fileDataLength_ = 0;
};
