/*
 * Relays changes of the lesson's state and the start and stop of roll calls to the classroom
 * module with their values unchanged, or drops them while none is set.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/TBEDUDelegate.h"
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"

void CTbConfBusinessSink::OnMtgStatusChanged(uint32_t aOld, uint32_t aNew, uint64_t aTimestamp) {
  if (edu_) edu_->TbConfEduEv_OnRecvModifyMtgStatusOld_New_TimeStamp(aOld, aNew, aTimestamp);
}

void CTbConfBusinessSink::OnRecvCallRoll(uint16_t aCallerUid, uint32_t aValue) {
  if (edu_) edu_->TbConfEduEv_OnRecvCallRollStart_WithDuration(aCallerUid, aValue);
}

void CTbConfBusinessSink::OnStopCallRoll(uint16_t aCallerUid) {
  if (edu_) edu_->TbConfEduEv_OnRecvCallRollStop(aCallerUid);
}
