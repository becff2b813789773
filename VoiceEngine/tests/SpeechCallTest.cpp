// Two engines joined by external transport in one process: speech from one WAV file device comes
// out of the other's, and echo control takes the far end's voice out of what the near end sends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/media/FileAudioDevice.h"
#include "oskit/media/LoopbackAudioDevice.h"
#include "VoiceEngine/RtpHeader.h"
#include "VoiceEngine/tests/SpeechSignal.h"
#include "VoiceEngine/tests/TestEngine.h"

namespace {

constexpr const char* callSpeechText =
    "Good morning everyone. The meeting starts in five minutes, please check your microphone.";

// Moves the virtual clock frame by frame, letting every device's threads catch up each time.
void runFor(oskit::VirtualClock& clock, std::initializer_list<oskit::ClockedAudioDevice*> devices, int millis)
{
    for (int elapsed = 0; elapsed < millis; elapsed += 10) {
        clock.advanceMillis(10);
        for (auto* device : devices) {
            device->waitUntilCaughtUp();
        }
    }
}

// The samples of a stream of L16 packets.
std::vector<std::int16_t> l16Samples(const std::vector<std::vector<std::uint8_t>>& packets)
{
    std::vector<std::int16_t> samples;
    for (const auto& packet : packets) {
        auto header = voe::RtpHeader::parse(packet.data(), packet.size());
        for (std::size_t index = header->payloadOffset; index + 1 < packet.size(); index += 2) {
            samples.push_back(static_cast<std::int16_t>((packet[index] << 8) | packet[index + 1]));
        }
    }
    return samples;
}

class SpeechCall : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(SpeechCall, CarriesSpeechFromFileToFile)
{
    std::string speech = SpeechSignal::make("speech", callSpeechText);
    auto input = SpeechSignal::read(speech).mono;
    ASSERT_GT(input.size(), 16000u);
    {
        oskit::VirtualClockScope clock;
        oskit::FileAudioDevice talkerDevice(speech, "");
        oskit::FileAudioDevice listenerDevice("", "heard.wav");
        ASSERT_TRUE(talkerDevice.isOpen() && listenerDevice.isOpen());
        TestEngine talker(&talkerDevice);
        TestEngine listener(&listenerDevice);

        int playChannel = listener.base->CreateChannel();
        ASSERT_EQ(listener.base->StartPlayout(playChannel), 0);
        int sendChannel = talker.base->CreateChannel();
        ForwardingTransport transport(*listener.network, playChannel);
        ASSERT_EQ(talker.codec->SetSendCodec(sendChannel, talker.codecOf(GetParam())), 0);
        ASSERT_EQ(talker.network->RegisterExternalTransport(sendChannel, transport), 0);
        ASSERT_EQ(talker.base->StartSend(sendChannel), 0);

        int millis = static_cast<int>(input.size() / 16) + 500;
        runFor(clock.clock(), {&talkerDevice, &listenerDevice}, millis);
        EXPECT_TRUE(talkerDevice.inputFinished());
        talker.base->StopSend(sendChannel);
        listener.base->StopPlayout(playChannel);
    }
    auto heard = SpeechSignal::read("heard.wav");
    ASSERT_EQ(heard.rate, 16000);
    auto match = SpeechSignal::bestMatch(SpeechSignal::envelope(input, 160), SpeechSignal::envelope(heard.mono, 160), 40);
    std::printf("payload type %d: envelope correlation %.3f at a delay of %zu ms\n", GetParam(), match.coefficient,
                match.lag * 10);
    EXPECT_GE(match.coefficient, 0.8);
    EXPECT_LT(match.lag * 10, 400u);
}

INSTANTIATE_TEST_SUITE_P(Codecs, SpeechCall, ::testing::Values(0, 8, 103, 108, 110),
                         [](const auto& info) { return "PayloadType" + std::to_string(info.param); });

TEST(EchoControl, TakesTheFarEndOutOfWhatTheNearEndSends)
{
    std::string speech = SpeechSignal::make("far", callSpeechText);
    auto farSpeech = SpeechSignal::read(speech).mono;
    int millis = static_cast<int>(farSpeech.size() / 16) + 300;

    // The far end talks; the near end's loudspeaker is heard by its microphone 60 ms later at half
    // the level; what the near end sends is collected as L16 so it is measured as captured.
    auto nearEndSends = [&](bool echoControl, const std::string& farInput, const std::string& nearInput) {
        oskit::VirtualClockScope clock;
        oskit::FileAudioDevice farDevice(farInput, "");
        oskit::LoopbackAudioDevice nearDevice(nearInput, "", 60, 0.5);
        TestEngine farEnd(&farDevice);
        TestEngine nearEnd(&nearDevice);
        if (echoControl) {
            EXPECT_EQ(nearEnd.processing->SetEcStatus(true, webrtc::kEcAecm), 0);
            EXPECT_EQ(nearEnd.processing->SetAecmMode(webrtc::kAecmLoudSpeakerphone, true), 0);
        }
        int nearChannel = nearEnd.base->CreateChannel();
        CollectingTransport nearOut;
        nearEnd.codec->SetSendCodec(nearChannel, nearEnd.codecOf(108));
        nearEnd.network->RegisterExternalTransport(nearChannel, nearOut);
        int farChannel = farEnd.base->CreateChannel();
        ForwardingTransport farOut(*nearEnd.network, nearChannel);
        farEnd.codec->SetSendCodec(farChannel, farEnd.codecOf(103));
        farEnd.network->RegisterExternalTransport(farChannel, farOut);
        EXPECT_EQ(nearEnd.base->StartPlayout(nearChannel), 0);
        EXPECT_EQ(nearEnd.base->StartSend(nearChannel), 0);
        EXPECT_EQ(farEnd.base->StartSend(farChannel), 0);
        runFor(clock.clock(), {&farDevice, &nearDevice}, millis);
        farEnd.base->StopSend(farChannel);
        nearEnd.base->DeleteChannel(nearChannel);
        return l16Samples(nearOut.packets());
    };
    auto withoutControl = nearEndSends(false, speech, "");
    auto withControl = nearEndSends(true, speech, "");
    ASSERT_GT(withoutControl.size(), 16000u);
    ASSERT_GT(withControl.size(), 16000u);

    // Measured after the first second, which the canceller may take to find the echo path.
    std::size_t from = 16000;
    std::size_t to = std::min(withoutControl.size(), withControl.size());
    double echo = SpeechSignal::energy(withoutControl, from, to);
    double residual = SpeechSignal::energy(withControl, from, to);
    ASSERT_GT(echo, 0);
    double enhancement = 10 * std::log10(echo / std::max(residual, 1.0));
    std::printf("echo return loss enhancement: %.1f dB\n", enhancement);
    EXPECT_GT(enhancement, 10.0);

    // While the far end is silent, the near end's own voice still goes out.
    std::string nearSpeech = SpeechSignal::make("near", callSpeechText);
    auto nearVoice = nearEndSends(true, "", nearSpeech);
    auto match = SpeechSignal::bestMatch(SpeechSignal::envelope(SpeechSignal::read(nearSpeech).mono, 160),
                                         SpeechSignal::envelope(nearVoice, 160), 10);
    EXPECT_GT(match.coefficient, 0.9);
}
