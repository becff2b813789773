/*
 * Sets up an engine for a test and catches or reroutes the packets it sends. The fixture creates
 * the engine, takes its interfaces and initialises it with the given device, keeping the result
 * for the test to check. The transports are registered on a channel's network interface: one
 * passes RTP packets straight into another engine's channel, the other stores copies to look at
 * later. Both accept RTCP packets and drop them.
 */
#pragma once

#include <cstring>
#include <mutex>
#include <vector>

#include "VoiceEngine/Transport.h"
#include "VoiceEngine/VoEAudioProcessing.h"
#include "VoiceEngine/VoEBase.h"
#include "VoiceEngine/VoECodec.h"
#include "VoiceEngine/VoENetwork.h"
#include "VoiceEngine/VoiceEngine.h"

// One engine with every interface held, given back and deleted at the end of the test.
class TestEngine {
public:
    explicit TestEngine(oskit::AudioDevice* device = nullptr)
        : engine(webrtc::VoiceEngine::Create()),
          base(webrtc::VoEBase::GetInterface(engine)),
          codec(webrtc::VoECodec::GetInterface(engine)),
          network(webrtc::VoENetwork::GetInterface(engine)),
          processing(webrtc::VoEAudioProcessing::GetInterface(engine))
    {
        initResult = base->Init(device);
    }

    ~TestEngine()
    {
        // Terminates while the interfaces are still held, then releases each one, because Delete
        // refuses an engine with an interface outstanding.
        base->Terminate();
        base->Release();
        codec->Release();
        network->Release();
        processing->Release();
        webrtc::VoiceEngine::Delete(engine);
    }

    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    // The offered codec with this payload type.
    webrtc::CodecInst codecOf(int payloadType)
    {
        webrtc::CodecInst found{};
        for (int index = 0; index < codec->NumOfCodecs(); ++index) {
            codec->GetCodec(index, found);
            if (found.pltype == payloadType) {
                return found;
            }
        }
        // The loop leaves the last codec of the list in found, so the payload type is overwritten
        // to mark that nothing matched.
        found.pltype = -1;
        return found;
    }

    // Declared first: members are initialised in this order, and the interfaces are fetched from
    // the engine.
    webrtc::VoiceEngine* engine;
    webrtc::VoEBase* base;
    webrtc::VoECodec* codec;
    webrtc::VoENetwork* network;
    webrtc::VoEAudioProcessing* processing;
    int initResult = -1;
};

// Hands every packet to a channel of another engine, as the conference would.
class ForwardingTransport : public webrtc::Transport {
public:
    ForwardingTransport(webrtc::VoENetwork& target, int channel) : target_(target), channel_(channel) {}

    int SendPacket(const void* data, size_t length) override
    {
        // Runs on the sender's thread. The receiver's answer is dropped, so a rejected packet
        // still counts as sent.
        target_.ReceivedRTPPacket(channel_, data, length);
        return 1;
    }
    int SendRTCPPacket(const void* data, size_t length) override { return 1; }

private:
    // Only a reference, so the receiving engine's interface has to outlive this transport.
    webrtc::VoENetwork& target_;
    int channel_;
};

// Keeps every packet sent.
class CollectingTransport : public webrtc::Transport {
public:
    int SendPacket(const void* data, size_t length) override
    {
        std::lock_guard lock(mutex_);
        auto bytes = static_cast<const std::uint8_t*>(data);
        packets_.emplace_back(bytes, bytes + length);
        return 1;
    }
    int SendRTCPPacket(const void* data, size_t length) override { return 1; }

    std::vector<std::vector<std::uint8_t>> packets()
    {
        // Returns a copy made under the lock, since a device thread may be adding packets while
        // the test reads.
        std::lock_guard lock(mutex_);
        return packets_;
    }

private:
    std::mutex mutex_;
    std::vector<std::vector<std::uint8_t>> packets_;
};
