#pragma once
// User ids written in decimal inside resource paths ("/MeetingMgr/CallRoll/12_40000"). Ids run to
// 64008, beyond a signed 16-bit number: the digits are read unsigned and checked against that range.

#include <optional>
#include <string_view>
#include <utility>

#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"

class TBUidText {
 public:
  // The id the text holds, digits only; absent for anything else, 0 or an id beyond the range.
  static std::optional<TBUserID> Read(std::string_view aText);
  // "first_second": both ids, or absent when either is not one.
  static std::optional<std::pair<TBUserID, TBUserID>> ReadPair(std::string_view aText);
};
