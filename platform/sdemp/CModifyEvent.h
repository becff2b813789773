#pragma once
// Carries a modify to the controller's worker without waiting: it holds a deep copy of the
// caller's records, so the caller may reuse them at once.

#include <cstdint>

#include "platform/network/RtEventQueue.h"
#include "platform/sdemp/sdemp_data.h"

class CConferenceCtrl;

class CModifyEvent : public IRtEvent {
 public:
  // aCount is at most 65535: the copy is counted in 16 bits.
  CModifyEvent(CConferenceCtrl* aCtrl, uint32_t aId, uint16_t aCount, const sdemp_data* aRecords);
  ~CModifyEvent() override;
  CModifyEvent(const CModifyEvent&) = delete;
  CModifyEvent& operator=(const CModifyEvent&) = delete;

  RtResult OnEventFire() override;
  // False when the copy could not be made.
  bool HasRecords() const { return m_records != nullptr; }

 private:
  CConferenceCtrl* m_ctrl;
  uint32_t m_id;
  uint16_t m_count;
  sdemp_data* m_records;
};
