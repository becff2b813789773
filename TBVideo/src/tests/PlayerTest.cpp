#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TBVideo/src/AvModule/IAvModuleSink.h"
#include "TBVideo/src/AvModule/PlayChannelConfig.h"
#include "TBVideo/src/Player/CMixedPlayer.h"
#include "TBVideo/src/Player/CPlayerImp.h"
#include "TBVideo/src/tests/FfmpegVideoFiles.h"

namespace {

using PlayerBytes = std::vector<std::uint8_t>;

struct PlayerDeliveredPicture {
    PlayerBytes rgba;
    AvWindow window;
    std::int32_t width;
    std::int32_t height;
};

class PlayerPictureRecorder : public IAvModuleSink {
public:
    void OnAvDecodeData(const std::uint8_t* rgba, std::int32_t length, const AvWindow& window, std::int32_t width,
                        std::int32_t height) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_pictures.push_back({PlayerBytes(rgba, rgba + length), window, width, height});
        }
        m_changed.notify_all();
    }

    // Waits for the player thread to deliver count pictures; the bound only ends a failing test.
    std::vector<PlayerDeliveredPicture> WaitFor(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_pictures.size() >= count; });
        return m_pictures;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<PlayerDeliveredPicture> m_pictures;
};

PlayChannelConfig PlayerConfig(std::int32_t streamType, std::int32_t isH264, IAvModuleSink* sink)
{
    PlayChannelConfig config;
    config.StreamType = streamType;
    config.IsH264 = isH264;
    config.Sink = sink;
    config.PlayChannelId = 7;
    return config;
}

void PlayerFeed(ITbHWPlayer& player, const PlayerBytes& data)
{
    ASSERT_TRUE(player.InputData(data.data(), static_cast<std::int32_t>(data.size()), 0, 0));
}

// The share of bytes that differ by more than a rounding difference of two YUV-to-RGB conversions;
// two neighbouring frames of ffmpeg's test picture differ in about 3 % of their bytes.
double PlayerShareOfDifferentBytes(const PlayerBytes& a, const PlayerBytes& b)
{
    if (a.size() != b.size() || a.empty()) {
        return 1.0;
    }
    std::size_t different = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        different += std::abs(int{a[i]} - int{b[i]}) > 16 ? 1 : 0;
    }
    return static_cast<double>(different) / static_cast<double>(a.size());
}

// Holds the player thread before its first round until the test opens the gate.
class PlayerWithGate : public CMixedPlayer {
public:
    ~PlayerWithGate() override
    {
        Open();
        Destroy();
    }
    bool ThreadRun() override
    {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_open; });
        }
        return CMixedPlayer::ThreadRun();
    }
    void Open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

class PlayerFfmpegTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_files = new FfmpegVideoFiles("testsrc", 640, 480, 12, 5); }
    static void TearDownTestSuite()
    {
        delete s_files;
        s_files = nullptr;
    }
    static FfmpegVideoFiles* s_files;
};
FfmpegVideoFiles* PlayerFfmpegTest::s_files = nullptr;

}  // namespace

TEST(PlayerTest, InitRefusesWhatItCannotPlay)
{
    struct Case {
        std::int32_t streamType;
        std::int32_t isH264;
        bool accepted;
    };
    const Case cases[] = {
        {1, 1, true}, {0, 1, true}, {2, 0, true}, {1, 0, false}, {0, 0, false}, {3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stream type " + std::to_string(c.streamType) + ", H.264 " + std::to_string(c.isH264));
        PlayerPictureRecorder sink;
        PlayChannelConfig config = PlayerConfig(c.streamType, c.isH264, &sink);
        CPlayerImp player;
        EXPECT_EQ(player.Init(&config), c.accepted);
        EXPECT_EQ(player.SetState(ITbHWPlayer::kStateRunning), c.accepted);
    }
    PlayerPictureRecorder sink;
    PlayChannelConfig config = PlayerConfig(1, 1, &sink);
    CPlayerImp player;
    ASSERT_TRUE(player.Init(&config));
    EXPECT_FALSE(player.Init(&config));
}

TEST(PlayerTest, InputIsTakenOnlyWhileRunning)
{
    PlayerPictureRecorder sink;
    PlayChannelConfig config = PlayerConfig(1, 1, &sink);
    const std::uint8_t byte = 0;
    CMixedPlayer player;
    EXPECT_FALSE(player.SetState(ITbHWPlayer::kStateRunning));  // before Init: no queue
    ASSERT_TRUE(player.Init(&config));
    EXPECT_FALSE(player.InputData(&byte, 1, 0, 0));
    EXPECT_FALSE(player.SetState(2));
    EXPECT_TRUE(player.SetState(ITbHWPlayer::kStateRunning));
    EXPECT_TRUE(player.SetState(ITbHWPlayer::kStateRunning));
    EXPECT_TRUE(player.InputData(&byte, 1, 0, 0));
    EXPECT_FALSE(player.InputData(nullptr, 1, 0, 0));
    EXPECT_TRUE(player.SetState(ITbHWPlayer::kStateStopped));
    EXPECT_TRUE(player.SetState(ITbHWPlayer::kStateStopped));
    EXPECT_FALSE(player.InputData(&byte, 1, 0, 0));
    EXPECT_TRUE(player.SetState(ITbHWPlayer::kStateRunning));  // starts again after a stop
    EXPECT_TRUE(player.InputData(&byte, 1, 0, 0));
    player.Destroy();
    EXPECT_FALSE(player.InputData(&byte, 1, 0, 0));
    EXPECT_FALSE(player.SetState(ITbHWPlayer::kStateRunning));
}

// Plain H.264, one access unit at a time: every picture is ffmpeg's own decoding of that frame,
// 640x480 RGBA, for the window the channel was given.
TEST_F(PlayerFfmpegTest, PlainH264DecodesToTheFfmpegPictures)
{
    auto units = FfmpegVideoFiles::SplitAccessUnits(s_files->ElementaryStream());
    ASSERT_EQ(units.size(), 12u);
    PlayerPictureRecorder sink;
    PlayChannelConfig config = PlayerConfig(1, 1, &sink);
    auto window = std::make_shared<int>(42);
    config.Window = window;
    CPlayerImp player;
    ASSERT_TRUE(player.Init(&config));
    ASSERT_TRUE(player.SetWindow(&config));
    ASSERT_TRUE(player.SetState(ITbHWPlayer::kStateRunning));
    for (const PlayerBytes& unit : units) {
        PlayerFeed(player, unit);
    }
    auto pictures = sink.WaitFor(units.size());
    ASSERT_EQ(pictures.size(), units.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        EXPECT_EQ(pictures[i].width, 640);
        EXPECT_EQ(pictures[i].height, 480);
        EXPECT_EQ(pictures[i].rgba.size(), 1'228'800u);
        EXPECT_EQ(pictures[i].window, window);
        EXPECT_LT(PlayerShareOfDifferentBytes(pictures[i].rgba, s_files->RgbaPicture(static_cast<int>(i))), 0.002);
    }
}

// The transport stream ffmpeg muxed, in packets of a network's size: all but the last two frames
// (which wait for the PES after the next) come out as ffmpeg decodes them.
TEST_F(PlayerFfmpegTest, TransportStreamDecodesToTheFfmpegPictures)
{
    PlayerBytes stream = s_files->TransportStream();
    PlayerPictureRecorder sink;
    PlayChannelConfig config = PlayerConfig(2, 1, &sink);
    CPlayerImp player;
    ASSERT_TRUE(player.Init(&config));
    ASSERT_TRUE(player.SetState(ITbHWPlayer::kStateRunning));
    for (std::size_t at = 0; at < stream.size(); at += 1316) {
        PlayerFeed(player, PlayerBytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                 stream.begin() + static_cast<std::ptrdiff_t>(std::min(at + 1316, stream.size()))));
    }
    auto pictures = sink.WaitFor(10);
    ASSERT_EQ(pictures.size(), 10u);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_LT(PlayerShareOfDifferentBytes(pictures[i].rgba, s_files->RgbaPicture(static_cast<int>(i))), 0.002) << i;
    }
}

// Pictures larger than conference video are decoded but never sized into a picture for the view;
// a stream of a smaller size after them plays.
TEST(PlayerTest, PicturesBeyondTheConferenceBoundAreDropped)
{
    struct Case {
        int width;
        int height;
        bool delivered;
    };
    const Case cases[] = {{640, 480, true}, {480, 640, true}, {800, 600, false}, {1280, 720, false}, {1920, 16, true}};
    FfmpegVideoFiles after("color=c=green", 160, 120, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        FfmpegVideoFiles first("testsrc", c.width, c.height, 2, 1);
        PlayerPictureRecorder sink;
        PlayChannelConfig config = PlayerConfig(1, 1, &sink);
        CPlayerImp player;
        ASSERT_TRUE(player.Init(&config));
        ASSERT_TRUE(player.SetState(ITbHWPlayer::kStateRunning));
        for (const PlayerBytes& unit : FfmpegVideoFiles::SplitAccessUnits(first.ElementaryStream())) {
            PlayerFeed(player, unit);
        }
        PlayerFeed(player, after.ElementaryStream());
        auto pictures = sink.WaitFor(c.delivered ? 3 : 1);
        ASSERT_EQ(pictures.size(), c.delivered ? 3u : 1u);
        EXPECT_EQ(pictures.front().width, c.delivered ? c.width : 160);
        EXPECT_EQ(pictures.back().width, 160);
        EXPECT_EQ(pictures.back().height, 120);
    }
}

// With the thread held, 150 key frames arrive: 50 red, then 100 blue. The queue keeps the newest
// 100, so the thread decodes blue only once it runs.
TEST(PlayerTest, FullQueueDropsTheOldestInput)
{
    FfmpegVideoFiles red("color=c=red", 64, 48, 1, 1);
    FfmpegVideoFiles blue("color=c=blue", 64, 48, 1, 1);
    PlayerPictureRecorder sink;
    PlayChannelConfig config = PlayerConfig(1, 1, &sink);
    PlayerWithGate player;
    ASSERT_TRUE(player.Init(&config));
    ASSERT_TRUE(player.SetState(ITbHWPlayer::kStateRunning));
    for (int i = 0; i < 150; ++i) {
        PlayerFeed(player, i < 50 ? red.ElementaryStream() : blue.ElementaryStream());
    }
    player.Open();
    auto pictures = sink.WaitFor(CMixedPlayer::kMaxQueuedItems);
    ASSERT_EQ(pictures.size(), static_cast<std::size_t>(CMixedPlayer::kMaxQueuedItems));
    for (const auto& picture : pictures) {
        const std::uint8_t* middle = picture.rgba.data() + (24 * 64 + 32) * 4;
        EXPECT_LT(middle[0], 40);
        EXPECT_GT(middle[2], 200);
    }
    // Stopping with data still queued joins the thread before anything it uses is freed.
    for (int i = 0; i < 20; ++i) {
        PlayerFeed(player, red.ElementaryStream());
    }
    player.Destroy();
    EXPECT_FALSE(player.SetState(ITbHWPlayer::kStateRunning));
}
