/*
 * Runs the voice channels between one audio device and their transports. API calls change a
 * channel's flags, and updateDeviceThreads then starts or stops the device's capture and playout
 * to match. Captured frames are cleaned, encoded per sending channel and sent; received packets go
 * into a channel's playout stream, from which playout mixes. apiMutex_ keeps starts, stops and
 * teardown in sequence, and is taken before sendMutex_ and mutex_, which together guard changes to
 * the channels. init must come before createChannel, and a codec and a transport before startSend.
 */
#include "VoiceEngine/EngineCore.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "oskit/media/AudioDevice.h"
#include "VoiceEngine/CodecList.h"
#include "VoiceEngine/Transport.h"

namespace voe {

using webrtc::VoEError;

EngineCore::EngineCore() = default;

EngineCore::~EngineCore()
{
    terminate();
}

int EngineCore::fail(VoEError error)
{
    // Kept beside the plain -1, so each failing call can end in one return statement.
    lastError_ = error;
    return -1;
}

bool EngineCore::hasDevice()
{
    std::lock_guard api(apiMutex_);
    return device_ != nullptr;
}

int EngineCore::init(oskit::AudioDevice* device)
{
    std::lock_guard api(apiMutex_);
    // A repeated init succeeds and keeps the first device, even when another one is passed.
    if (device_) {
        return 0;
    }
    if (!processor_.isValid()) {
        return fail(webrtc::kVoEAudioProcessingFailed);
    }
    // A device handed in stays its owner's; the platform's current one is shared.
    device_ = device ? std::shared_ptr<oskit::AudioDevice>(device, [](oskit::AudioDevice*) {})
                     : oskit::AudioDevices::current();
    return 0;
}

int EngineCore::terminate()
{
    std::lock_guard api(apiMutex_);
    {
        // The flags are cleared under the locks, but the locks are released before the threads are
        // joined: a callback waiting for mutex_ could otherwise never finish.
        std::scoped_lock lock(sendMutex_, mutex_);
        for (auto& [id, channel] : channels_) {
            channel->sending = false;
            channel->playing = false;
        }
    }
    updateDeviceThreads();  // joins both threads before their channels go
    {
        std::scoped_lock lock(sendMutex_, mutex_);
        channels_.clear();
    }
    // Must follow the join, because onCapture reads device_ without a lock.
    device_.reset();
    return 0;
}

VoiceChannel* EngineCore::channelLocked(int channel)
{
    auto found = channels_.find(channel);
    return found == channels_.end() ? nullptr : found->second.get();
}

int EngineCore::createChannel()
{
    std::lock_guard api(apiMutex_);
    if (!device_) {
        return fail(webrtc::kVoENotInitialized);
    }
    std::scoped_lock lock(sendMutex_, mutex_);
    if (channels_.size() >= maxChannels) {
        return fail(webrtc::kVoETooManyChannels);
    }
    // Numbers are not reused after a delete, so a stale one is refused instead of reaching a newer
    // channel.
    int id = nextChannel_++;
    channels_.emplace(id, std::make_unique<VoiceChannel>());
    return id;
}

int EngineCore::deleteChannel(int channel)
{
    std::lock_guard api(apiMutex_);
    // The last channel's threads are stopped and joined before it goes.
    if (changeChannel(channel, [](VoiceChannel& found) {
            found.sending = false;
            found.playing = false;
            return webrtc::kVoENoError;
        }) != 0) {
        return -1;
    }
    // apiMutex_ is still held, so no start call can set the flags again since they were cleared.
    // When other channels keep the threads running, these two locks keep the callbacks off the
    // channel being erased.
    std::scoped_lock lock(sendMutex_, mutex_);
    channels_.erase(channel);
    return 0;
}

int EngineCore::checkChannel(int channel)
{
    std::lock_guard lock(mutex_);
    return channelLocked(channel) ? 0 : fail(webrtc::kVoEChannelNotValid);
}

int EngineCore::startSend(int channel)
{
    std::lock_guard api(apiMutex_);
    // onCapture uses the stream and the transport without testing them, so both must be there
    // before sending is set. The codec is checked first: with neither in place the error is
    // kVoENoSendCodec.
    return startChannel(channel, &VoiceChannel::sending, [](VoiceChannel& found) {
        if (!found.sendStream) {
            return webrtc::kVoENoSendCodec;
        }
        return found.transport ? webrtc::kVoENoError : webrtc::kVoENoTransport;
    });
}

int EngineCore::stopSend(int channel)
{
    std::lock_guard api(apiMutex_);
    return changeChannel(channel, [](VoiceChannel& found) {
        found.sending = false;
        return webrtc::kVoENoError;
    });
}

int EngineCore::startPlayout(int channel)
{
    std::lock_guard api(apiMutex_);
    return startChannel(channel, &VoiceChannel::playing, [](VoiceChannel& found) {
        // Starting a channel that already plays leaves its buffered audio alone.
        if (!found.playing) {
            found.playoutStream.reset();  // what came while it did not play is stale
        }
        return webrtc::kVoENoError;
    });
}

int EngineCore::stopPlayout(int channel)
{
    std::lock_guard api(apiMutex_);
    return changeChannel(channel, [](VoiceChannel& found) {
        found.playing = false;
        return webrtc::kVoENoError;
    });
}

int EngineCore::changeChannel(int channel, const ChannelChange& change, bool* threadsRunning)
{
    {
        // Both locks are held, so the change falls between two uses of the channel by the audio
        // callbacks. They must be released before updateDeviceThreads, which takes them itself and
        // may join those callbacks' threads.
        std::scoped_lock lock(sendMutex_, mutex_);
        VoiceChannel* found = channelLocked(channel);
        if (!found) {
            return fail(webrtc::kVoEChannelNotValid);
        }
        if (VoEError error = change(*found); error != webrtc::kVoENoError) {
            return fail(error);
        }
    }
    // A device that fails to start does not make this call fail; only a caller that passes
    // threadsRunning learns of it.
    bool running = updateDeviceThreads();
    if (threadsRunning) {
        *threadsRunning = running;
    }
    return 0;
}

int EngineCore::startChannel(int channel, bool VoiceChannel::*flag, const ChannelChange& prepare)
{
    bool threadsRunning = false;
    int result = changeChannel(
        channel,
        [&](VoiceChannel& found) {
            VoEError error = prepare(found);
            if (error == webrtc::kVoENoError) {
                // Set before the device starts, since updateDeviceThreads decides from the flags
                // what has to run.
                found.*flag = true;
            }
            return error;
        },
        &threadsRunning);
    if (result != 0 || threadsRunning) {
        return result;
    }
    // The device would not start: the channel stays stopped.
    std::scoped_lock lock(sendMutex_, mutex_);
    // Looked up again because the locks were released in between.
    if (VoiceChannel* found = channelLocked(channel)) {
        found->*flag = false;
    }
    return fail(webrtc::kVoEAudioDeviceFailed);
}

bool EngineCore::updateDeviceThreads()
{
    // One sending channel is enough to keep capture running. With two sending, stopping the first
    // changes nothing; stopping the second calls stopCapture.
    bool anySending = false;
    bool anyPlaying = false;
    {
        std::scoped_lock lock(sendMutex_, mutex_);
        for (auto& [id, channel] : channels_) {
            anySending = anySending || channel->sending;
            anyPlaying = anyPlaying || channel->playing;
        }
    }
    if (!device_) {
        // Without a device the result is true only when no channel wants to run.
        return !anySending && !anyPlaying;
    }
    // Stays true when a wanted thread is already running, and turns false only when a start made
    // here fails.
    bool started = true;
    if (anySending && !capturing_) {
        capturing_ = device_->startCapture([this](const std::int16_t* frame) { onCapture(frame); });
        started = capturing_;
    } else if (!anySending && capturing_) {
        device_->stopCapture();
        capturing_ = false;
    }
    if (anyPlaying && !playing_) {
        playing_ = device_->startPlayout([this](std::int16_t* frame) { onPlayout(frame); });
        started = started && playing_;
    } else if (!anyPlaying && playing_) {
        device_->stopPlayout();
        playing_ = false;
    }
    return started;
}

int EngineCore::setSendCodec(int channel, const webrtc::CodecInst& codec)
{
    if (!CodecList::isOffered(codec)) {
        return fail(webrtc::kVoECodecNotValid);
    }
    // Built before the locks are taken, so setting up a codec does not hold up the audio
    // callbacks.
    auto stream = SendStream::create(codec);
    if (!stream) {
        return fail(webrtc::kVoECodecNotValid);
    }
    std::scoped_lock lock(sendMutex_, mutex_);
    VoiceChannel* found = channelLocked(channel);
    if (!found) {
        return fail(webrtc::kVoEChannelNotValid);
    }
    found->sendCodec = codec;
    // Swapped under both locks, so a channel may change codec while it is sending.
    found->sendStream = std::move(stream);
    return 0;
}

int EngineCore::sendCodec(int channel, webrtc::CodecInst& codec)
{
    // Changes to the codec are made under both locks, so mutex_ alone is enough for reading.
    std::lock_guard lock(mutex_);
    VoiceChannel* found = channelLocked(channel);
    if (!found) {
        return fail(webrtc::kVoEChannelNotValid);
    }
    if (!found->sendCodec) {
        return fail(webrtc::kVoENoSendCodec);
    }
    codec = *found->sendCodec;
    return 0;
}

int EngineCore::registerTransport(int channel, webrtc::Transport& transport)
{
    std::scoped_lock lock(sendMutex_, mutex_);
    VoiceChannel* found = channelLocked(channel);
    if (!found) {
        return fail(webrtc::kVoEChannelNotValid);
    }
    // A second transport is refused until deregisterTransport has cleared the first. Only the
    // pointer is kept, so the transport must live until then.
    if (found->transport) {
        return fail(webrtc::kVoETransportAlreadyRegistered);
    }
    found->transport = &transport;
    return 0;
}

int EngineCore::deregisterTransport(int channel)
{
    std::lock_guard api(apiMutex_);
    // changeChannel has to wait for sendMutex_, which onCapture holds while it sends, so on return
    // no SendPacket call for this channel is still running.
    return changeChannel(channel, [](VoiceChannel& found) {
        // Without its transport a channel has nowhere to send.
        found.transport = nullptr;
        found.sending = false;
        return webrtc::kVoENoError;
    });
}

int EngineCore::receivedRtpPacket(int channel, const void* data, std::size_t length)
{
    // Only mutex_ is taken, so packets can come in while onCapture is busy sending, even from
    // within SendPacket itself.
    std::lock_guard lock(mutex_);
    VoiceChannel* found = channelLocked(channel);
    if (!found) {
        return fail(webrtc::kVoEChannelNotValid);
    }
    switch (found->playoutStream.receive(static_cast<const std::uint8_t*>(data), length)) {
    case PlayoutStream::Verdict::Malformed:
    case PlayoutStream::Verdict::UnknownPayloadType:
    case PlayoutStream::Verdict::TooLong:
        return fail(webrtc::kVoEPacketRejected);
    default:
        // Late, repeated or stray packets are the network's normal lot: dropped quietly.
        return 0;
    }
}

void EngineCore::onCapture(const std::int16_t* frame)
{
    // The device's frame is read-only and processing works in place, so a copy is cleaned once and
    // then shared by the sending channels.
    std::int16_t processed[oskit::AudioDevice::frameSamples];
    std::copy_n(frame, oskit::AudioDevice::frameSamples, processed);
    processor_.processCapture(processed, device_->echoDelayMillis());

    // Held until the last packet is sent, which keeps the collected transport pointers registered.
    std::lock_guard send(sendMutex_);
    std::vector<std::pair<webrtc::Transport*, std::vector<std::uint8_t>>> outgoing;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, channel] : channels_) {
            if (!channel->sending) {
                continue;
            }
            packets_.clear();
            // A frame may complete no packet: Opus takes 320 samples at 16 kHz, which is two
            // frames of 10 ms.
            channel->sendStream->addFrame(processed, oskit::AudioDevice::frameSamples, packets_);
            for (auto& packet : packets_) {
                outgoing.emplace_back(channel->transport, std::move(packet));
            }
        }
    }
    // Outside the channel lock: a transport may hand the packet straight to another engine.
    for (auto& [transport, packet] : outgoing) {
        transport->SendPacket(packet.data(), packet.size());
    }
}

void EngineCore::onPlayout(std::int16_t* frame)
{
    {
        std::lock_guard lock(mutex_);
        playingStreams_.clear();
        for (auto& [id, channel] : channels_) {
            if (channel->playing) {
                playingStreams_.push_back(&channel->playoutStream);
            }
        }
        // Mixed while mutex_ is held, because the collected stream pointers are good only as long
        // as no channel can be erased.
        mixer_.mix(playingStreams_, frame);
    }
    // Comes after the mix, so the echo reference is the very signal handed to the device.
    processor_.analyzePlayout(frame);
}

}  // namespace voe
