#pragma once

#include "VoiceEngine/VoEInterface.h"

#include "webrtc/common_types.h"

namespace webrtc {

// Echo control and noise suppression of the captured audio, on 10 ms frames. Echo control offers
// the mobile canceller (kEcAecm); kEcUnchanged and kEcDefault mean it too.
class VoEAudioProcessing : public VoEInterface<VoEAudioProcessing> {
public:
    int SetEcStatus(bool enable, EcModes mode = kEcUnchanged);
    int GetEcStatus(bool& enabled, EcModes& mode);
    int SetAecmMode(AecmModes mode = kAecmSpeakerphone, bool enableCNG = true);
    int GetAecmMode(AecmModes& mode, bool& enabledCNG);
    int SetNsStatus(bool enable, NsModes mode = kNsUnchanged);
    int GetNsStatus(bool& enabled, NsModes& mode);

private:
    friend class VoEInterface<VoEAudioProcessing>;
    explicit VoEAudioProcessing(VoiceEngine& engine) : VoEInterface(engine) {}
    ~VoEAudioProcessing() = default;
};

}  // namespace webrtc
