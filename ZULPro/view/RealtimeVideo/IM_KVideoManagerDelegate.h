#pragma once
// What the call screen's video area tells the call screen; each callback is optional.
#include <cstdint>

class IM_KVideoManagerDelegate {
public:
    virtual ~IM_KVideoManagerDelegate() = default;
    // The own camera went off (true) or on.
    virtual void KVideoManager_LocalVideoMute(bool muted) {}
    // The video kit's tip kinds: 1 network unstable, 2 that tip to be dismissed.
    virtual void KVideoManager_ShowTip(uint64_t kind) {}
    // The peer entered or left the conference.
    virtual void VideoManager_UserJoined(uint16_t uid) {}
    virtual void VideoManager_UserLeft(uint16_t uid) {}
};
