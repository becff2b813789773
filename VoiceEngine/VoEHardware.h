#pragma once

#include "VoiceEngine/VoEInterface.h"

namespace webrtc {

// The audio device the engine was initialised with.
class VoEHardware : public VoEInterface<VoEHardware> {
public:
    int GetNumOfRecordingDevices(int& devices);
    int GetNumOfPlayoutDevices(int& devices);

private:
    friend class VoEInterface<VoEHardware>;
    explicit VoEHardware(VoiceEngine& engine) : VoEInterface(engine) {}
    ~VoEHardware() = default;
};

}  // namespace webrtc
