#pragma once
// What the voice recorder tells the one party recording through it; every event is optional.

#include <cstdint>
#include <string>

class RecoderDelegate {
public:
    virtual ~RecoderDelegate() = default;
    // A finished recording to send: the file's name (time and extension) and guid (the part
    // before "_"); the clip lies in the account's upload folder as "<guid>_<file name>".
    virtual void recordSuccessWithFileName_andGuid_andDuration(const std::string& fileName, const std::string& guid,
                                                               double duration)
    {
    }
    // Every tick (0.1 s) while recording: whole seconds so far, level in dB from -40 to 0.
    virtual void recordSoundProgress_power(std::int32_t seconds, float level) {}
    virtual void recordDurationShort() {}
    virtual void recordDurationLong() {}
    virtual void recordCancel() {}
    virtual void recordFail() {}
    virtual void didStartRecord() {}
    virtual void didStopRecord() {}
};
