#pragma once
// Roll calls of a classroom meeting, as the classroom module hands them to the screen.
#include <cstdint>

class IEDUModuleDelegate {
 public:
  virtual ~IEDUModuleDelegate() = default;
  virtual void IEDUModuleDelegate_OnRecvCallRollStart_WithDuration(uint32_t callRollId, uint32_t duration) {}
  virtual void IEDUModuleDelegate_OnRecvCallRollStop(uint32_t callRollId) {}
};
