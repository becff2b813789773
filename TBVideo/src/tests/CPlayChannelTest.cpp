/*
 * Feeds H.264 units or transport stream packets into play channels through AvModuleImp and checks
 * what the sink gets back: decoded pictures, their window, and one bitrate report per second. Time
 * is virtual, so a test moves the clock and then calls WaitUntilCaughtUp before it reads the
 * reports. Pictures are awaited by count instead, since decoding need not be done when the input
 * call returns.
 */
#include "TBVideo/src/AvModule/CPlayChannel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>


#include "TBVideo/src/AvModule/AvModuleImp.h"
#include "TBVideo/src/tests/AvModuleTestSupport.h"
#include "oskit/foundation/VirtualClockScope.h"

namespace {

// Ten 640x480 access units made by ffmpeg's own x264 front end, one per delimiter.
std::vector<std::vector<std::uint8_t>> TenAccessUnitsFromFfmpeg()
{
    const std::string path = CodecTestSupport::TempPath("played.h264");
    // aud=1 puts a delimiter before every picture, which the split below relies on. The
    // zerolatency tuning turns off B-frames and lookahead, so each unit can be decoded as soon as
    // it arrives.
    CodecTestSupport::Run("ffmpeg -v error -f lavfi -i testsrc=size=640x480:rate=10 -frames:v 10 -pix_fmt yuv420p "
                          "-c:v libx264 -preset ultrafast -tune zerolatency -x264-params aud=1 -f h264 -y '" +
                          path + "'");
    return CodecTestSupport::SplitAtDelimiters(CodecTestSupport::ReadFile(path));
}

class PlayChannelTest : public ::testing::Test {
protected:
    // The engine holds a pointer to the sink and runs on this clock, so it is declared last and
    // destroyed first.
    oskit::VirtualClockScope m_clock;
    RecordingAvSink m_sink;
    AvModuleImp m_engine{&m_sink};
};

TEST_F(PlayChannelTest, DecodesIntoTheWindowAndReportsTheReceivedBitrateEverySecond)
{
    std::vector<std::vector<std::uint8_t>> units = TenAccessUnitsFromFfmpeg();
    ASSERT_EQ(10u, units.size());
    std::int32_t id = -1;
    ASSERT_TRUE(m_engine.CreatePlayChannel(0, 0, 1, 1, &id, false));
    EXPECT_EQ(1, id);
    auto window = std::make_shared<int>(42);
    m_engine.SetPlayWindow(id, window, 0, 0);

    std::int64_t bytes = 0;
    for (const auto& unit : units) {
        ASSERT_TRUE(m_engine.InputPlayVideoData(id, unit.data(), static_cast<std::int32_t>(unit.size()), 0, 0));
        bytes += static_cast<std::int64_t>(unit.size());
    }
    ASSERT_TRUE(m_sink.WaitForPictures(10));
    for (const RecordingAvSink::Picture& picture : m_sink.Pictures()) {
        EXPECT_EQ(window, picture.window);
        EXPECT_EQ(640, picture.width);
        EXPECT_EQ(480, picture.height);
        // 640 * 480 pixels at four bytes each.
        EXPECT_EQ(1'228'800, picture.length);
    }

    m_clock.clock().advanceMillis(1000);
    m_engine.WaitUntilCaughtUp();
    m_clock.clock().advanceMillis(1000);
    m_engine.WaitUntilCaughtUp();
    using Report = std::pair<std::int32_t, std::int32_t>;
    // All the bytes fall into the first second and none into the second. 50,000 bytes would be
    // reported as 50,000 * 8 / 1000 = 400 kbit/s, then 0.
    EXPECT_EQ((std::vector<Report>{{id, static_cast<std::int32_t>(bytes * 8 / 1000)}, {id, 0}}), m_sink.Statistics());
}

TEST_F(PlayChannelTest, ChannelsThatCannotPlayAreNotMadeAndGoneChannelsTakeNothing)
{
    std::int32_t id = -1;
    EXPECT_FALSE(m_engine.CreatePlayChannel(0, 0, 3, 1, &id, false)) << "RTP has no demuxer";
    EXPECT_FALSE(m_engine.CreatePlayChannel(0, 0, 1, 2, &id, false)) << "plain data that is not H.264";
    EXPECT_EQ(-1, id);
    ASSERT_TRUE(m_engine.CreatePlayChannel(0, 0, 2, 1, &id, false));
    EXPECT_EQ(1, id) << "ids are used up by channels made only";
    // One transport stream packet: 188 bytes that start with the sync byte 0x47, the rest zero. It
    // need not yield a picture to be accepted.
    const std::uint8_t packet[188] = {0x47};
    EXPECT_TRUE(m_engine.InputPlayVideoData(id, packet, sizeof packet, 0, 0));
    m_engine.DestroyPlayChannel(id);
    EXPECT_FALSE(m_engine.InputPlayVideoData(id, packet, sizeof packet, 0, 0));
    m_clock.clock().advanceMillis(2000);
    m_engine.WaitUntilCaughtUp();
    EXPECT_TRUE(m_sink.Statistics().empty()) << "a destroyed channel reports nothing";
}

TEST_F(PlayChannelTest, DestroyingWhileDataFlowsLeavesNoThread)
{
    std::vector<std::vector<std::uint8_t>> units = TenAccessUnitsFromFfmpeg();
    ASSERT_FALSE(units.empty());
    const std::size_t threadsBefore = AvModuleTestSupport::ThreadCountAtRest();
    std::int32_t id = -1;
    ASSERT_TRUE(m_engine.CreatePlayChannel(0, 0, 1, 1, &id, false));

    std::atomic<bool> pumping{true};
    std::thread network([&] {
        for (std::size_t n = 0; pumping; ++n) {
            const auto& unit = units[n % units.size()];
            // The result is ignored because the input is refused once the channel is destroyed,
            // while this loop still runs.
            m_engine.InputPlayVideoData(id, unit.data(), static_cast<std::int32_t>(unit.size()), 0, 0);
            m_clock.clock().advanceMillis(100);
        }
    });
    EXPECT_TRUE(m_sink.WaitForPictures(3));  // the network thread must be joined whatever happens
    // Destroyed before the pump is told to stop, so that input and teardown overlap.
    m_engine.DestroyPlayChannel(id);
    pumping = false;
    network.join();
    EXPECT_EQ(threadsBefore, AvModuleTestSupport::ThreadCountSettlingAt(threadsBefore))
        << AvModuleTestSupport::ThreadNames();
}

}  // namespace
