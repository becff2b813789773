#pragma once

#include "VoiceEngine/VoEInterface.h"

#include "webrtc/common_types.h"

namespace webrtc {

// The codecs the engine offers and the send codec of a channel. The list, by payload type:
// 0 PCMU/8000, 8 PCMA/8000, 103 opus/16000, 108 L16/16000, 110 speex/16000.
class VoECodec : public VoEInterface<VoECodec> {
public:
    int NumOfCodecs();
    int GetCodec(int index, CodecInst& codec);
    int SetSendCodec(int channel, const CodecInst& codec);  // must be one of the list
    int GetSendCodec(int channel, CodecInst& codec);
    // Voice activity detection is not offered: enabling it fails, disabling it succeeds.
    int SetVADStatus(int channel, bool enable, VadModes mode = kVadConventional, bool disableDTX = false);

private:
    friend class VoEInterface<VoECodec>;
    explicit VoECodec(VoiceEngine& engine) : VoEInterface(engine) {}
    ~VoECodec() = default;
};

}  // namespace webrtc
