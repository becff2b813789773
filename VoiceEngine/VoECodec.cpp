/*
 * Answers questions about the codec list from CodecList, and passes what concerns a channel to the
 * engine's core.
 */
#include "VoiceEngine/VoECodec.h"

#include "VoiceEngine/CodecList.h"
#include "VoiceEngine/EngineCore.h"
#include "VoiceEngine/VoiceEngine.h"

namespace webrtc {

int VoECodec::NumOfCodecs()
{
    return static_cast<int>(voe::CodecList::codecs().size());
}

int VoECodec::GetCodec(int index, CodecInst& codec)
{
    const auto& codecs = voe::CodecList::codecs();
    // A negative index has to stop here, since the cast below would turn it into a huge one.
    if (index < 0 || index >= static_cast<int>(codecs.size())) {
        return engine_.core().fail(kVoECodecNotValid);
    }
    codec = codecs[static_cast<std::size_t>(index)];
    return 0;
}

int VoECodec::SetSendCodec(int channel, const CodecInst& codec)
{
    return engine_.core().setSendCodec(channel, codec);
}

int VoECodec::GetSendCodec(int channel, CodecInst& codec)
{
    return engine_.core().sendCodec(channel, codec);
}

int VoECodec::SetVADStatus(int channel, bool enable, VadModes mode, bool disableDTX)
{
    voe::EngineCore& core = engine_.core();
    // Checked first so that a bad channel fails even when disabling; mode and disableDTX have no
    // effect.
    if (core.checkChannel(channel) != 0) {
        return -1;
    }
    return enable ? core.fail(kVoENotSupported) : 0;
}

}  // namespace webrtc
