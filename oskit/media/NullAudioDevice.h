#pragma once

#include "oskit/media/ClockedAudioDevice.h"

namespace oskit {

// Captures silence and drops what it plays.
class NullAudioDevice : public ClockedAudioDevice {
public:
    ~NullAudioDevice() override;

protected:
    void readCaptureFrame(std::int16_t* frame, std::int64_t dueMicros) override;
    void writePlayoutFrame(const std::int16_t* frame, std::int64_t dueMicros) override;
};

}  // namespace oskit
