// The engine's operations as a caller sees them: its codec list, the errors it answers, and that
// its device threads are stopped and joined before the channels they serve go.
#include <gtest/gtest.h>

#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/media/NullAudioDevice.h"
#include "VoiceEngine/VoEErrors.h"
#include "VoiceEngine/VoEHardware.h"
#include "VoiceEngine/tests/TestEngine.h"

TEST(VoiceEngine, OffersOpusUnder103AndNo102)
{
    TestEngine engine;
    std::vector<std::pair<int, std::string>> offered;
    webrtc::CodecInst codec{};
    // The list is read in index order, so the comparison below fixes the order of the codecs as
    // well as their payload types and names.
    for (int index = 0; index < engine.codec->NumOfCodecs(); ++index) {
        ASSERT_EQ(engine.codec->GetCodec(index, codec), 0);
        offered.emplace_back(codec.pltype, codec.plname);
    }
    EXPECT_EQ(offered, (std::vector<std::pair<int, std::string>>{
                           {0, "PCMU"}, {8, "PCMA"}, {103, "opus"}, {108, "L16"}, {110, "speex"}}));
    // Five codecs have indexes 0 to 4, so index 5 is the first one past the end.
    EXPECT_EQ(engine.codec->GetCodec(offered.size(), codec), -1);

    int channel = engine.base->CreateChannel();
    ASSERT_GE(channel, 0);
    // Takes the valid Opus entry and changes nothing but its payload type, so the refusal can only
    // come from the 102.
    webrtc::CodecInst notOffered = engine.codecOf(103);
    notOffered.pltype = 102;
    EXPECT_EQ(engine.codec->SetSendCodec(channel, notOffered), -1);
    EXPECT_EQ(engine.base->LastError(), webrtc::kVoECodecNotValid);
    EXPECT_EQ(engine.codec->SetSendCodec(channel, engine.codecOf(103)), 0);
    // Reads the codec back, which shows that the refused call before it left no trace in the way
    // of the valid one.
    ASSERT_EQ(engine.codec->GetSendCodec(channel, codec), 0);
    EXPECT_STREQ(codec.plname, "opus");
}

TEST(VoiceEngine, AnswersEachMisuseWithItsError)
{
    // The engine is created without Init here, which TestEngine would have called.
    webrtc::VoiceEngine* bare = webrtc::VoiceEngine::Create();
    webrtc::VoEBase* base = webrtc::VoEBase::GetInterface(bare);
    EXPECT_EQ(base->CreateChannel(), -1);
    EXPECT_EQ(base->LastError(), webrtc::kVoENotInitialized);
    // The refused Delete must leave the engine intact, as base is still used on the next line.
    EXPECT_FALSE(webrtc::VoiceEngine::Delete(bare)) << "an interface is still held";
    EXPECT_EQ(base->Release(), 0);
    EXPECT_TRUE(webrtc::VoiceEngine::Delete(bare));
    // Delete takes the pointer by reference and clears it on success.
    EXPECT_EQ(bare, nullptr);
    EXPECT_EQ(webrtc::VoEBase::GetInterface(nullptr), nullptr);

    // Clock and device are declared before the engine, so they are destroyed after it and are
    // still there when its destructor terminates.
    oskit::VirtualClockScope clock;
    oskit::NullAudioDevice device;
    TestEngine engine(&device);
    int channel = engine.base->CreateChannel();
    CollectingTransport transport;
    struct Case {
        const char* name;
        std::function<int()> call;
        int error;
    };
    // The cases share one channel and run in order. The first needs a channel that has no codec
    // yet, and the transport case leaves its transport registered for the steps after the loop. An
    // id of channel + 7 was never created.
    for (const Case& test : {
             Case{"send without a codec", [&] { return engine.base->StartSend(channel); }, webrtc::kVoENoSendCodec},
             Case{"no such channel", [&] { return engine.base->StartPlayout(channel + 7); }, webrtc::kVoEChannelNotValid},
             Case{"voice activity detection", [&] { return engine.codec->SetVADStatus(channel, true); }, webrtc::kVoENotSupported},
             Case{"voice activity detection off on no such channel",
                  [&] { return engine.codec->SetVADStatus(channel + 7, false); }, webrtc::kVoEChannelNotValid},
             Case{"a second transport",
                  [&] {
                      // The first registration is expected to succeed; only the second one's
                      // result is returned and checked.
                      engine.network->RegisterExternalTransport(channel, transport);
                      return engine.network->RegisterExternalTransport(channel, transport);
                  },
                  webrtc::kVoETransportAlreadyRegistered},
             Case{"a packet that is no RTP", [&] { return engine.network->ReceivedRTPPacket(channel, "hello, world", 12); },
                  webrtc::kVoEPacketRejected},
             Case{"the desktop canceller", [&] { return engine.processing->SetEcStatus(true, webrtc::kEcAec); },
                  webrtc::kVoEAudioProcessingFailed},
         }) {
        EXPECT_EQ(test.call(), -1) << test.name;
        EXPECT_EQ(engine.base->LastError(), test.error) << test.name;
    }
    EXPECT_EQ(engine.network->DeRegisterExternalTransport(channel), 0);
    // With a codec set and the transport gone, StartSend gets past the codec check that stopped it
    // in the first case and fails on the transport instead.
    ASSERT_EQ(engine.codec->SetSendCodec(channel, engine.codecOf(0)), 0);
    EXPECT_EQ(engine.base->StartSend(channel), -1);
    EXPECT_EQ(engine.base->LastError(), webrtc::kVoENoTransport);
}

TEST(VoiceEngine, StopsAndJoinsTheDeviceThreadsBeforeTheirChannelsGo)
{
    oskit::VirtualClockScope clock;
    oskit::NullAudioDevice device;
    TestEngine engine(&device);
    int first = engine.base->CreateChannel();
    int second = engine.base->CreateChannel();
    CollectingTransport transport;
    // Only the first channel gets a codec and a transport. The second just plays, so capture
    // depends on the first channel alone while playout serves both.
    ASSERT_EQ(engine.codec->SetSendCodec(first, engine.codecOf(0)), 0);
    ASSERT_EQ(engine.network->RegisterExternalTransport(first, transport), 0);
    ASSERT_EQ(engine.base->StartSend(first), 0);
    ASSERT_EQ(engine.base->StartPlayout(first), 0);
    ASSERT_EQ(engine.base->StartPlayout(second), 0);
    EXPECT_TRUE(device.isCapturing());
    EXPECT_TRUE(device.isPlaying());
    // Ten steps of 10 ms make 100 ms of audio. Waiting after each step lets the device threads
    // finish a frame before the clock moves again.
    for (int frame = 0; frame < 10; ++frame) {
        clock.clock().advanceMillis(10);
        device.waitUntilCaughtUp();
    }
    // At 20 ms a packet, 100 ms holds five packets; one may be missing at the start. The count is
    // also the baseline for the check after the channel is deleted.
    std::size_t sent = transport.packets().size();
    EXPECT_GE(sent, 4u);  // 20 ms G.711 packets, less the resampler's start

    // The sending channel goes: capture stops with it, playout goes on for the other channel.
    ASSERT_EQ(engine.base->DeleteChannel(first), 0);
    EXPECT_FALSE(device.isCapturing());
    EXPECT_TRUE(device.isPlaying());
    // Were capture still running, another 100 ms would add about five packets and the count would
    // no longer match.
    clock.clock().advanceMillis(100);
    device.waitUntilCaughtUp();
    EXPECT_EQ(transport.packets().size(), sent);

    // This was the last playing channel, so playout has to stop with it.
    ASSERT_EQ(engine.base->DeleteChannel(second), 0);
    EXPECT_FALSE(device.isPlaying());
    // The id is no longer valid once its channel is deleted.
    EXPECT_EQ(engine.base->DeleteChannel(second), -1);

    // Terminating with channels running stops the threads too.
    int third = engine.base->CreateChannel();
    ASSERT_EQ(engine.base->StartPlayout(third), 0);
    EXPECT_TRUE(device.isPlaying());
    // The engine's destructor calls Terminate once more after this and ignores the result.
    ASSERT_EQ(engine.base->Terminate(), 0);
    EXPECT_FALSE(device.isPlaying());
}

TEST(VoiceEngine, UsesThePlatformDeviceWhenHandedNone)
{
    oskit::VirtualClockScope clock;
    auto device = std::make_shared<oskit::NullAudioDevice>();
    // Installed before the engine is created, because the engine is given no device and has to
    // find this one.
    oskit::AudioDevices::install(device);
    {
        TestEngine engine;
        ASSERT_EQ(engine.initResult, 0);
        webrtc::VoEHardware* hardware = webrtc::VoEHardware::GetInterface(engine.engine);
        int devices = 0;
        EXPECT_EQ(hardware->GetNumOfPlayoutDevices(devices), 0);
        EXPECT_EQ(devices, 1);
        // TestEngine does not hold this interface, so the test releases it; otherwise the Delete
        // in the destructor would be refused.
        hardware->Release();
        ASSERT_EQ(engine.base->StartPlayout(engine.base->CreateChannel()), 0);
        EXPECT_TRUE(device->isPlaying());
    }
    // The inner scope has destroyed the engine, while the test's own pointer keeps the device
    // alive to be asked.
    EXPECT_FALSE(device->isPlaying());
    // Removes the device again, so that later tests in this process do not pick it up.
    oskit::AudioDevices::install(nullptr);
}
