#pragma once

#include "webrtc/common_types.h"

namespace webrtc {

class VoiceEngine;

// Echo control and noise suppression of the captured audio, on 10 ms frames. Echo control offers
// the mobile canceller (kEcAecm); kEcUnchanged and kEcDefault mean it too.
class VoEAudioProcessing {
public:
    static VoEAudioProcessing* GetInterface(VoiceEngine* engine);
    int Release();

    int SetEcStatus(bool enable, EcModes mode = kEcUnchanged);
    int GetEcStatus(bool& enabled, EcModes& mode);
    int SetAecmMode(AecmModes mode = kAecmSpeakerphone, bool enableCNG = true);
    int GetAecmMode(AecmModes& mode, bool& enabledCNG);
    int SetNsStatus(bool enable, NsModes mode = kNsUnchanged);
    int GetNsStatus(bool& enabled, NsModes& mode);

private:
    explicit VoEAudioProcessing(VoiceEngine& engine);
    ~VoEAudioProcessing() = default;
    VoiceEngine& engine_;
};

}  // namespace webrtc
