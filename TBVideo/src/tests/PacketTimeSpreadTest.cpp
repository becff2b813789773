#include <gtest/gtest.h>

#include "TBVideo/src/Muxer/TSMuxer/src/PacketTimeSpread.h"

#include <random>

TEST(PacketTimeSpreadTest, CarriedTimesMatchTheDivisionForEveryPacket) {
    constexpr std::int32_t kFull = 184;
    const struct {
        std::int64_t duration;
        std::int32_t size;
    } units[] = {{3600, 100}, {3003, 184 * 40 + 7}, {0, 5000}, {1, 999}, {-900, 2000}, {324000000, 1 << 20}, {7, 184},
                 {4, 1103}};  // two full payloads' remainders add up to the divisor exactly
    std::mt19937 random(3);
    for (const bool mixed : {false, true}) {
        for (const auto& u : units) {
            AccessUnitInfo_t unit;
            unit.size = u.size;
            unit.duration = u.duration;
            unit.sendTime = -9009;
            CPacketTimeSpread times(kFull);
            times.Begin(unit);
            std::int64_t cut = 0;
            while (cut < u.size) {
                ASSERT_EQ(times.Time(), unit.sendTime + unit.duration * 9 / 10 * cut / (std::int64_t{u.size} + 1))
                    << "duration " << u.duration << ", size " << u.size << ", " << cut << " bytes cut";
                // Mostly full payloads, now and then a shorter one as a first or stuffed packet takes.
                const std::int32_t payload = mixed && random() % 5 == 0 ? static_cast<std::int32_t>(1 + random() % kFull) : kFull;
                times.Advance(payload);
                cut += payload;
            }
        }
    }
}
