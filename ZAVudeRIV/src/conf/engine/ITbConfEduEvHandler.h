/*
 * Hands classroom events such as meeting state, interaction requests and roll calls to a receiver,
 * which overrides just those it needs; participants are named by uid alone, so their details must
 * be looked up elsewhere.
 */
#pragma once

#include <cstdint>

// Classroom events of the engine; every operation has an empty body.
class ITbConfEduEvHandler {
 public:
  // Allows deletion through a pointer to this interface.
  virtual ~ITbConfEduEvHandler() = default;

  virtual void OnMtgStatusChanged(uint32_t aOld, uint32_t aNew, uint64_t aTimestamp) {}
  virtual void OnReqIntrctStatusChanged(uint32_t aOld, uint32_t aNew) {}
  virtual void OnReqUpgradeToInteractive(uint16_t aUid) {}
  virtual void OnRecvCallRoll(uint16_t aCallerUid, uint32_t aValue) {}
  virtual void OnStopCallRoll(uint16_t aCallerUid) {}
  virtual void OnRecvCallRollResponse(uint16_t aAnswererUid) {}
  virtual void OnCallRollStateChanged(int aState) {}
  virtual void OnLowAttentionReminder(uint16_t aUid) {}
};
