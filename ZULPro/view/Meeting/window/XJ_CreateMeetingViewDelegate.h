#pragma once
// What the host view asks of the window that hosts it.

class XJ_CreateMeetingViewDelegate {
public:
    virtual ~XJ_CreateMeetingViewDelegate() = default;
    virtual void CreateMeetingViewReduce() {}
    // Sent after the view left the live.
    virtual void CreateMeetingViewExit() {}
    virtual void DismissCurrentController() {}
};
