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

// Moves the virtual clock a step at a time, a frame unless told, letting every device catch up each time.
void runFor(oskit::VirtualClock& clock, std::initializer_list<oskit::ClockedAudioDevice*> devices, int millis,
            int stepMillis = 10)
{
    for (int elapsed = 0; elapsed < millis; elapsed += stepMillis) {
        clock.advanceMillis(stepMillis);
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

// The far end's speech as the RTP packets its engine sends, each with the moment it went out, so
// that a test hands them over at the same moments however the threads run.
struct SentPacket {
    int atMillis;
    std::vector<std::uint8_t> bytes;
};

std::vector<SentPacket> farEndPackets(const std::string& input, int millis)
{
    oskit::VirtualClockScope clock;
    oskit::FileAudioDevice device(input, "");
    TestEngine engine(&device);
    int channel = engine.base->CreateChannel();
    CollectingTransport out;
    engine.codec->SetSendCodec(channel, engine.codecOf(103));
    engine.network->RegisterExternalTransport(channel, out);
    engine.base->StartSend(channel);
    std::vector<SentPacket> sent;
    for (int at = 10; at <= millis; at += 10) {
        runFor(clock.clock(), {&device}, 10);
        auto packets = out.packets();
        for (std::size_t index = sent.size(); index < packets.size(); ++index) {
            sent.push_back({at, std::move(packets[index])});
        }
    }
    engine.base->StopSend(channel);
    return sent;
}

// How the near end's microphone ticks against its loudspeaker: started together or some
// milliseconds later, and on time or, as on a busy machine, late and then several at once.
struct EchoCase {
    const char* name;
    int microphoneAfterMillis;
    int clockStepMillis;
};

class EchoControl : public ::testing::TestWithParam<EchoCase> {};

TEST_P(EchoControl, TakesTheFarEndOutOfWhatTheNearEndSends)
{
    std::string speech = SpeechSignal::make("far", callSpeechText);
    auto farSpeech = SpeechSignal::read(speech).mono;
    int millis = static_cast<int>(farSpeech.size() / 16) + 300;
    const auto farSent = farEndPackets(speech, millis);
    ASSERT_FALSE(farSent.empty());

    // The far end's packets reach the near end, whose loudspeaker is heard by its microphone 60 ms
    // later at half the level; what the near end sends is collected as L16 so it is measured as
    // captured.
    auto nearEndSends = [&](bool echoControl, const std::vector<SentPacket>& farPackets, const std::string& nearInput) {
        oskit::VirtualClockScope clock;
        oskit::LoopbackAudioDevice nearDevice(nearInput, "", 60, 0.5);
        TestEngine nearEnd(&nearDevice);
        if (echoControl) {
            EXPECT_EQ(nearEnd.processing->SetEcStatus(true, webrtc::kEcAecm), 0);
            EXPECT_EQ(nearEnd.processing->SetAecmMode(webrtc::kAecmLoudSpeakerphone, true), 0);
        }
        int nearChannel = nearEnd.base->CreateChannel();
        CollectingTransport nearOut;
        nearEnd.codec->SetSendCodec(nearChannel, nearEnd.codecOf(108));
        nearEnd.network->RegisterExternalTransport(nearChannel, nearOut);
        EXPECT_EQ(nearEnd.base->StartPlayout(nearChannel), 0);
        clock.clock().advanceMillis(GetParam().microphoneAfterMillis);
        nearDevice.waitUntilCaughtUp();
        EXPECT_EQ(nearEnd.base->StartSend(nearChannel), 0);
        // Each step, the network first hands over what the far end sent by its end.
        const int step = GetParam().clockStepMillis;
        std::size_t next = 0;
        for (int elapsed = 0; elapsed < millis; elapsed += step) {
            for (; next < farPackets.size() && farPackets[next].atMillis <= elapsed + step; ++next) {
                nearEnd.network->ReceivedRTPPacket(nearChannel, farPackets[next].bytes.data(), farPackets[next].bytes.size());
            }
            runFor(clock.clock(), {&nearDevice}, step, step);
        }
        nearEnd.base->DeleteChannel(nearChannel);
        return l16Samples(nearOut.packets());
    };
    auto withoutControl = nearEndSends(false, farSent, "");
    auto withControl = nearEndSends(true, farSent, "");
    ASSERT_GT(withoutControl.size(), 16000u);
    ASSERT_GT(withControl.size(), 16000u);

    // After the first second, which the canceller may take to find the echo path, the echo stays
    // down every half second, not only on the whole.
    const std::size_t from = 16000, to = std::min(withoutControl.size(), withControl.size());
    std::string enhancements;
    double worst = INFINITY;
    for (std::size_t start = from; start + 8000 <= to; start += 8000) {
        const double echo = SpeechSignal::energy(withoutControl, start, start + 8000);
        const double residual = SpeechSignal::energy(withControl, start, start + 8000);
        const double enhancement = 10 * std::log10(std::max(echo, 1.0) / std::max(residual, 1.0));
        worst = std::min(worst, enhancement);
        enhancements += " " + std::to_string(static_cast<int>(std::lround(enhancement)));
    }
    std::printf("echo return loss enhancement by half seconds, dB:%s\n", enhancements.c_str());
    EXPECT_GT(worst, 25.0) << enhancements;

    // While the far end is silent, the near end's own voice still goes out.
    std::string nearSpeech = SpeechSignal::make("near", callSpeechText);
    auto nearVoice = nearEndSends(true, {}, nearSpeech);
    auto match = SpeechSignal::bestMatch(SpeechSignal::envelope(SpeechSignal::read(nearSpeech).mono, 160),
                                         SpeechSignal::envelope(nearVoice, 160), 10);
    EXPECT_GT(match.coefficient, 0.9);
}

INSTANTIATE_TEST_SUITE_P(Ticks, EchoControl,
                         ::testing::Values(EchoCase{"Together", 0, 10}, EchoCase{"MicrophoneTwoMillisecondsLater", 2, 10},
                                           EchoCase{"MicrophoneFiveMillisecondsLater", 5, 10},
                                           EchoCase{"MicrophoneEightMillisecondsLater", 8, 10},
                                           EchoCase{"LateInBursts", 3, 70}),
                         [](const auto& info) { return std::string(info.param.name); });
