#pragma once
// What the user chose in the conference screen's alerts. The last three have empty bodies: a
// receiver answers only those it cares for.
#include <cstdint>

class ConfAlertMoudleDelegate {
 public:
  virtual ~ConfAlertMoudleDelegate() = default;
  virtual void ConfAlertMoudleSink_RejoinConf() = 0;
  virtual void ConfAlertMoudleSink_LeaveConf() = 0;
  // Leave the meeting and close the screen.
  virtual void ConfAlertMoudleSink_ExitConf() = 0;
  // The host closes the meeting for everybody.
  virtual void ConfAlertMoudleSink_CloseConf() = 0;
  virtual void ConfAlertMoudleSink_DismissModalViewController(int64_t reason) = 0;
  virtual void ConfAlertMoudleSink_WebRejoinConf() {}
  virtual void ConfAlertMoudleSink_CallRoll() {}
  virtual void ConfAlertMoudleSink_CancelCallRoll() {}
};
