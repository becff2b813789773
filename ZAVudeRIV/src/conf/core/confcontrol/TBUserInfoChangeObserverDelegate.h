#pragma once
// What the roster view hears of the roster model: the sorted list after every change, and the
// video status changes of other participants.
#include <cstdint>
#include <memory>
#include <vector>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"

class TBUserInfoChangeObserverDelegate {
 public:
  virtual ~TBUserInfoChangeObserverDelegate() = default;
  // The live roster list, not a copy.
  virtual void confUserArrUpdate_NormalUserCount_StandByCount(const std::vector<std::shared_ptr<TBUserInfo>>& aUsers,
                                                              uint64_t aNormalCount, uint64_t aStandByCount) = 0;
  virtual void TBUserInfoChangeObserverDelegate_userVideoStatusChanged_DeviceType_Channel_OldStatus_NewStatus(
      const std::shared_ptr<TBUserInfo>& aUser, uint8_t aDevType, int64_t aChannel, uint64_t aOldStatus,
      uint64_t aNewStatus) {}
};
