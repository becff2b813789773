/*
 * Runs a modify on the controller with the event's own records, logging a failure.
 */
#include "platform/sdemp/CModifyEvent.h"

#include "platform/network/RtLog.h"
#include "platform/sdemp/CConferenceCtrl.h"
#include "platform/sdemp/SdempDataList.h"

CModifyEvent::CModifyEvent(CConferenceCtrl* aCtrl, uint32_t aId, uint16_t aCount, const sdemp_data* aRecords)
    : m_ctrl(aCtrl), m_id(aId), m_count(aCount), m_records(CopySdempDataList(aCount, aRecords)) {}

// Frees by the count the copy was made with, so m_count and m_records must stay a pair.
CModifyEvent::~CModifyEvent() { FreeSdempDataList(m_count, m_records); }

RtResult CModifyEvent::OnEventFire() {
  const RtResult ret = m_ctrl->conf_modify(m_id, m_count, m_records);
  if (ret != RT_OK)
    RT_LOG_ERROR("[Sdemp]" << "CConferenceCtrl::conf_modify failed ret=" << ret << " this=" << static_cast<void*>(this));
  return ret;
}
