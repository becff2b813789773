#pragma once

#include "VoiceEngine/VoEInterface.h"

namespace oskit {
class AudioDevice;
}

namespace webrtc {

// Life of the engine and its channels. Results: 0 for success, -1 for failure (see LastError).
class VoEBase : public VoEInterface<VoEBase> {
public:
    // Opens the audio device and the audio processing. Without a device the platform's current
    // audio device is used (oskit::AudioDevices::current()).
    int Init(oskit::AudioDevice* device = nullptr);
    int Terminate();  // stops every channel and the device, deletes the channels

    int CreateChannel();  // the new channel's id, or -1
    int DeleteChannel(int channel);

    int StartSend(int channel);  // needs a send codec and a transport
    int StopSend(int channel);
    int StartPlayout(int channel);
    int StopPlayout(int channel);

    int LastError();

private:
    friend class VoEInterface<VoEBase>;
    explicit VoEBase(VoiceEngine& engine) : VoEInterface(engine) {}
    ~VoEBase() = default;
};

}  // namespace webrtc
