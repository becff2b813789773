#pragma once
// What the join view asks of the window that hosts it.

class XJ_JoinMeetingViewDelegate {
public:
    virtual ~XJ_JoinMeetingViewDelegate() = default;
    virtual void joinMeetingViewReduce() {}
    // Sent after the view left the meeting.
    virtual void joinMeetingExit() {}
};
