#pragma once
// The meeting window's answers to its alerts; every one must be handled.
#include <cstdint>

class XJ_ConfAlertMoudleDelegate {
public:
    virtual ~XJ_ConfAlertMoudleDelegate() = default;
    virtual void ConfAlertMoudleSink_RejoinConf() = 0;
    virtual void ConfAlertMoudleSink_WebRejoinConf() = 0;
    virtual void ConfAlertMoudleSink_LeaveConf() = 0;
    virtual void ConfAlertMoudleSink_ExitConf() = 0;
    virtual void ConfAlertMoudleSink_CloseConf() = 0;
    virtual void ConfAlertMoudleSink_DismissModalViewController(int64_t reason) = 0;
    virtual void ConfAlertMoudleSink_CallRoll() = 0;
    virtual void ConfAlertMoudleSink_CancelCallRoll() = 0;
};
