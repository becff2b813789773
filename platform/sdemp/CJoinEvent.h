#pragma once
// Carries a join to the controller's worker with copies of its texts; the sender waits for it.

#include <cstdint>

#include "platform/network/RtEventQueue.h"
#include "platform/network/RtString.h"
#include "platform/sdemp/sdemp_types.h"

class CConferenceCtrl;

class CJoinEvent : public IRtEvent {
 public:
  struct Arguments {
    CRtString servers;
    sdemp_callback callback = nullptr;
    void* user_data = nullptr;
    uint32_t site_id = 0;
    CRtString site_name;
    uint32_t conf_id = 0;
    uint32_t user_id = 0;
    uint32_t reserved = 0;
    CRtString unused;
    CRtString key;
    int flag = 0;
  };

  CJoinEvent(CConferenceCtrl* aCtrl, Arguments aArguments);
  RtResult OnEventFire() override;

 private:
  CConferenceCtrl* m_ctrl;
  Arguments m_args;
};
