#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/core/ant/engine/IAntDataTree.h"

// The data tree of one joined meeting, reached through the data exchange by its handle. Every
// update it writes names the local user as its writer, so that receivers can weigh it against
// the roster.
class CAntSdempDataTree : public IAntDataTree {
 public:
  CAntSdempDataTree(uint32_t aConfHandle, uint16_t aMyUid) : m_nConfHandle(aConfHandle), m_wMyUid(aMyUid) {}

  int32_t Register(const char* aPath, sdemp_callback aCallback, void* aUserData) override;
  int32_t CheckPath(const char* aPath) override;
  int32_t Modify(const sdemp_update_record& aUpdate) override;
  int32_t Subscribe(const char* aPath, bool aOn) override;
  int32_t SendToPeer(const char* aPath, uint32_t aFlags, const sdemp_buffer& aBuffer) override;
  uint32_t ConferenceClock() override;

 private:
  static constexpr int32_t kClockOption = 4;
  uint32_t m_nConfHandle;
  uint16_t m_wMyUid;
};
