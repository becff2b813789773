#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "webrtc/common_types.h"

#include "VoiceEngine/AudioProcessor.h"
#include "VoiceEngine/PlayoutMixer.h"
#include "VoiceEngine/VoEErrors.h"
#include "VoiceEngine/VoiceChannel.h"

namespace oskit {
class AudioDevice;
}

namespace webrtc {
class Transport;
}

namespace voe {

// The engine behind the VoE* interfaces. Three locks, always taken in this order: apiMutex_
// serialises the operations that start and stop the device's threads; sendMutex_ is held while a
// captured frame's packets go to the transports, so no transport is used after it is deregistered;
// mutex_ guards the channels. The device's threads never take apiMutex_, so stopping them (which
// joins them) happens under apiMutex_ alone.
class EngineCore {
public:
    static constexpr int maxChannels = 32;

    EngineCore();
    ~EngineCore();

    void retainInterface() { ++interfaces_; }
    int releaseInterface() { return --interfaces_; }
    int interfaceCount() const { return interfaces_; }

    int init(oskit::AudioDevice* device);
    int terminate();
    int createChannel();
    int deleteChannel(int channel);
    int checkChannel(int channel);  // 0 when the channel exists
    int startSend(int channel);
    int stopSend(int channel);
    int startPlayout(int channel);
    int stopPlayout(int channel);
    int lastError() const { return lastError_; }

    int setSendCodec(int channel, const webrtc::CodecInst& codec);
    int sendCodec(int channel, webrtc::CodecInst& codec);
    int fail(webrtc::VoEError error);

    int registerTransport(int channel, webrtc::Transport& transport);
    int deregisterTransport(int channel);
    int receivedRtpPacket(int channel, const void* data, std::size_t length);

    AudioProcessor& processor() { return processor_; }
    bool hasDevice();

private:
    using ChannelChange = std::function<webrtc::VoEError(VoiceChannel&)>;

    VoiceChannel* channelLocked(int channel);
    // Applies the change to the channel under the channel locks, then brings the device's threads
    // in line with what the channels now do. A change that returns an error is the call's error.
    // Called with apiMutex_ held; threadsRunning says whether every thread the channels need runs.
    int changeChannel(int channel, const ChannelChange& change, bool* threadsRunning = nullptr);
    // Raises the channel's sending or playing flag once `prepare` allows it, and lowers it again
    // when the device's thread for it does not start.
    int startChannel(int channel, bool VoiceChannel::*flag, const ChannelChange& prepare);
    // Starts the capture while a channel sends and the playout while one plays, stops them when none
    // does. Called with apiMutex_ held and no other lock.
    bool updateDeviceThreads();
    void onCapture(const std::int16_t* frame);
    void onPlayout(std::int16_t* frame);

    std::mutex apiMutex_;
    std::mutex sendMutex_;
    std::mutex mutex_;
    std::map<int, std::unique_ptr<VoiceChannel>> channels_;
    int nextChannel_ = 0;
    std::shared_ptr<oskit::AudioDevice> device_;
    bool capturing_ = false;
    bool playing_ = false;
    AudioProcessor processor_;
    PlayoutMixer mixer_;
    std::vector<PlayoutStream*> playingStreams_;
    std::vector<std::vector<std::uint8_t>> packets_;
    std::atomic<int> lastError_{webrtc::kVoENoError};
    std::atomic<int> interfaces_{0};
};

}  // namespace voe
