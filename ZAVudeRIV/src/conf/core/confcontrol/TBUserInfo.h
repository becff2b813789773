#pragma once
// A participant as the SDK core hands it to the kits with every user event: built from the
// engine's roster record, so that the kits and screens keep no pointer into the roster.
#include <cstdint>
#include <memory>
#include <string>

#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"

struct TBUserInfo {
  uint16_t uid = 0;
  std::string name;  // UTF-8

  static std::shared_ptr<TBUserInfo> fromUser(const CTBUserEx& aUser) {
    return std::make_shared<TBUserInfo>(TBUserInfo{aUser.uid, aUser.szNameUtf8});
  }
};
