#include "IMSDK/filetransfer/XJUploadPace.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(UploadPace, ReachedLimitCostsOneSecondAndIsTakenOffInTheSameStep) {
    XJUploadPace pace;
    pace.addSent(8192);
    EXPECT_EQ(pace.pauseBeforePacket(8), XJUploadPace::LIMIT_PAUSE_MICROS);
    EXPECT_EQ(pace.fileDataLength(), 0u);
    // A second upload asking right after finds the limit paid: it only takes the short pause,
    // and the counter does not run below zero.
    EXPECT_EQ(pace.pauseBeforePacket(8), XJUploadPace::PACKET_PAUSE_MICROS);
    EXPECT_EQ(pace.fileDataLength(), 0u);
}

TEST(UploadPace, PauseFollowsTheLimit) {
    struct Case {
        uint64_t counted;
        uint64_t limitKiB;
        int64_t pause;
        uint64_t left;
    };
    const Case cases[] = {
        {0, 0, XJUploadPace::PACKET_PAUSE_MICROS, 0},
        {1u << 30, 0, XJUploadPace::PACKET_PAUSE_MICROS, 1u << 30},  // no limit: never paused
        {8191, 8, XJUploadPace::PACKET_PAUSE_MICROS, 8191},
        {20000, 8, XJUploadPace::LIMIT_PAUSE_MICROS, 20000 - 8192},
        // A limit too large to count in bytes stays the largest countable one.
        {std::numeric_limits<uint64_t>::max(), std::numeric_limits<uint64_t>::max(), XJUploadPace::LIMIT_PAUSE_MICROS,
         std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() / 1024 * 1024},
    };
    for (const auto& c : cases) {
        XJUploadPace pace;
        pace.setFileDataLength(c.counted);
        EXPECT_EQ(pace.pauseBeforePacket(c.limitKiB), c.pause) << c.counted << " " << c.limitKiB;
        EXPECT_EQ(pace.fileDataLength(), c.left) << c.counted << " " << c.limitKiB;
    }
}

TEST(UploadPace, CounterStopsAtItsLargestValueRatherThanWrap) {
    XJUploadPace pace;
    pace.setFileDataLength(std::numeric_limits<uint64_t>::max() - 10);
    pace.addSent(4096);
    EXPECT_EQ(pace.fileDataLength(), std::numeric_limits<uint64_t>::max());
}

}  // namespace
