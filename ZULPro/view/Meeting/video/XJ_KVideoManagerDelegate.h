#pragma once
// What the meeting window's video area tells its screen; each callback is optional.
#include <cstdint>

class XJ_KVideoManagerDelegate {
public:
    virtual ~XJ_KVideoManagerDelegate() = default;
    // The own camera went off (true) or on.
    virtual void KVideoManager_LocalVideoMute(bool muted) {}
    // The video kit's tip kinds: 1 network unstable, 2 that tip to be dismissed, 4 own video refused by the host.
    virtual void KVideoManager_ShowTip(uint64_t kind) {}
};
