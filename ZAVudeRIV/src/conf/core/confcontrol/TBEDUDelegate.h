#pragma once
// Classroom events of the engine: the lesson's state and roll calls.
#include <cstdint>

class TBEDUDelegate {
 public:
  virtual ~TBEDUDelegate() = default;
  virtual int TbConfEduEv_OnRecvModifyMtgStatusOld_New_TimeStamp(uint32_t oldState, uint32_t newState,
                                                                  uint64_t timeStamp) {
    return 0;
  }
  virtual void TbConfEduEv_OnRecvCallRollStart_WithDuration(uint32_t callRollId, uint32_t duration) {}
  virtual void TbConfEduEv_OnRecvCallRollStop(uint32_t callRollId) {}
};
