#pragma once

namespace webrtc {

class VoiceEngine;

// The audio device the engine was initialised with.
class VoEHardware {
public:
    static VoEHardware* GetInterface(VoiceEngine* engine);
    int Release();

    int GetNumOfRecordingDevices(int& devices);
    int GetNumOfPlayoutDevices(int& devices);

private:
    explicit VoEHardware(VoiceEngine& engine);
    ~VoEHardware() = default;
    VoiceEngine& engine_;
};

}  // namespace webrtc
