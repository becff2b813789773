/*
 * Exercises the video engine through its public calls, with sinks that record what comes back. The
 * capture part walks one engine through its required order: describe a source, start a channel,
 * stop it, and only then describe another source. The remaining tests cover creation and release
 * through the factory calls, play calls for a channel that does not exist, and the forwarding of
 * audio and log lines to whichever sink is set.
 */
#include "TBVideo/src/AvModule/AvModuleImp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TBVideo/src/tests/AvModuleTestSupport.h"
#include "oskit/foundation/VirtualClockScope.h"

namespace {

TEST(AvModuleImpTest, CreateAvModuleFillsAnEmptyCellOnly)
{
    RecordingAvSink sink;
    IAvModule* module = nullptr;
    ASSERT_TRUE(CreateAvModule(&sink, 0, &module));
    ASSERT_NE(nullptr, module);
    IAvModule* held = module;
    // The cell still holds the first module, so the call must fail and leave the pointer alone;
    // overwriting it would lose the only handle to that module.
    EXPECT_FALSE(CreateAvModule(&sink, 0, &module));
    EXPECT_EQ(held, module);
    ReleaseAvModule(module);
    ReleaseAvModule(nullptr);
}

TEST(AvModuleImpTest, CaptureChannelsNeedADescribedSourceThatStaysWhileTheyRun)
{
    // Declared before the engine so that it is destroyed after it: the engine lives its whole life
    // under virtual time.
    oskit::VirtualClockScope clock;
    RecordingAvSink sink;
    AvModuleImp engine(&sink);
    const std::uint8_t byte = 0;

    EXPECT_FALSE(engine.StartVideoCapture(&AvModuleTestSupport::kCameraCapture)) << "no source described yet";
    EXPECT_FALSE(engine.InputCaptureVideoData(&byte, 1)) << "no source described yet";
    EXPECT_FALSE(engine.StartVideoCapture(nullptr));
    EXPECT_FALSE(engine.ConfigureVideoSource({2, 640, 480, 2})) << "Encoded 2";
    EXPECT_FALSE(engine.ConfigureVideoSource({2, 0, 480, 0})) << "raw without a size";
    EXPECT_FALSE(engine.ConfigureVideoSource({2, 639, 480, 0})) << "odd width";
    EXPECT_TRUE(engine.ConfigureVideoSource({0, 0, 0, 1})) << "an encoded source has no size to check";
    EXPECT_TRUE(engine.ConfigureVideoSource({2, 640, 480, 0}));

    _CapVideoConfigure noHeight = AvModuleTestSupport::kCameraCapture;
    noHeight.Height = 0;
    EXPECT_FALSE(engine.StartVideoCapture(&noHeight));
    ASSERT_TRUE(engine.StartVideoCapture(&AvModuleTestSupport::kCameraCapture));
    EXPECT_FALSE(engine.StartVideoCapture(&AvModuleTestSupport::kCameraCapture)) << "the Id is taken";
    EXPECT_FALSE(engine.ConfigureVideoSource({1, 320, 240, 0})) << "a channel runs";
    // Channel 1 is running here, so the 0 comes from the missing or zero-height configuration and
    // not from an unknown Id.
    EXPECT_EQ(0, engine.UpdateEncodeParam(1, nullptr));
    EXPECT_EQ(0, engine.UpdateEncodeParam(1, &noHeight));
    engine.InputPeerStatistics(1, nullptr);

    engine.StopVideoCapture(7);  // unknown: nothing happens
    // The refusal shows that channel 1 still runs: stopping the unknown Id 7 must not release the
    // source.
    EXPECT_FALSE(engine.ConfigureVideoSource({1, 320, 240, 0}));
    engine.StopVideoCapture(1);
    EXPECT_TRUE(engine.ConfigureVideoSource({1, 320, 240, 0}));
    engine.StopVideoCapture(-1);
}

TEST(AvModuleImpTest, UnknownPlayChannelsAreIgnored)
{
    RecordingAvSink sink;
    AvModuleImp engine(&sink);
    const std::uint8_t data[4] = {0, 0, 0, 1};
    EXPECT_FALSE(engine.InputPlayVideoData(5, data, 4, 0, 0));
    engine.SetPlayWindow(5, std::make_shared<int>(1), 0, 0);
    engine.DestroyPlayChannel(5);
    EXPECT_TRUE(sink.Pictures().empty());
}

// Records what the engine only passes through.
class PassThroughSink : public IAvModuleSink {
public:
    void OnAudioCaptureData(const std::uint8_t* data, std::int32_t length) override
    {
        // Copies the samples, so the later comparison does not depend on the caller's buffer.
        audio.assign(data, data + length);
    }
    const char* OnAvModuleLog(const char* line) override
    {
        logged = line;
        return "kept";
    }
    std::vector<std::uint8_t> audio;
    std::string logged;
};

TEST(AvModuleImpTest, AudioAndLogLinesGoToTheSinkOfTheMoment)
{
    PassThroughSink first;
    PassThroughSink second;
    AvModuleImp engine(&first);
    const std::uint8_t samples[3] = {1, 2, 3};
    engine.ForwardAudioCaptureData(samples, 3);
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 3}), first.audio);
    engine.SetSink(&second);
    EXPECT_STREQ("kept", engine.ForwardAvModuleLog("a line"));
    EXPECT_EQ("a line", second.logged);
    EXPECT_TRUE(first.logged.empty());
    // Without a sink a log line has no one to answer for it, so the caller gets null and must be
    // ready for that.
    engine.SetSink(nullptr);
    EXPECT_EQ(nullptr, engine.ForwardAvModuleLog("lost"));
    EXPECT_FALSE(engine.StartAudioCapture()) << "this engine carries no audio";
}

}  // namespace
