#pragma once

#include <cstdint>

#include "platform/sdemp/sdemp.h"

// The data-exchange calls the annotation engine makes for one meeting; the meeting's own tree
// in the client, a recorder in tests.
class IAntDataTree {
 public:
  virtual ~IAntDataTree() = default;
  virtual int32_t Register(const char* aPath, sdemp_callback aCallback, void* aUserData) = 0;
  // 0 when the path exists.
  virtual int32_t CheckPath(const char* aPath) = 0;
  virtual int32_t Modify(const sdemp_update_record& aUpdate) = 0;
  virtual int32_t Subscribe(const char* aPath, bool aOn) = 0;
  virtual int32_t SendToPeer(const char* aPath, uint32_t aFlags, const sdemp_buffer& aBuffer) = 0;
  // The conference clock in milliseconds; 0 when it cannot be read.
  virtual uint32_t ConferenceClock() = 0;
};
