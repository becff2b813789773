#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/ROSTER_VIDEO_STATUS_EX.h"

using TBUserID = uint16_t;

// One participant of the roster.
struct CTBUserEx {
  static constexpr size_t kNameUnits = 39;
  static constexpr size_t kBindKeyChars = 15;
  static constexpr size_t kPhoneChars = 31;

  TBUserID uid = 0;
  uint8_t weight = 0;
  uint32_t status = 0;
  uint32_t permission = 0;
  std::u16string name;  // at most kNameUnits units
  uint16_t wClientType = 0;
  std::string szPstnBindKey;
  std::string szPhoneNum;
  char szSeqID[3] = {};
  uint32_t dwOperated = 0;
  uint32_t dwVoiceLast = 0;
  uint32_t dwHandupTimestamp = 0;
  CTBUserEx* pBindUser = nullptr;  // a computer participant's bound telephone participant
  std::string szNameUtf8;
  int32_t nPrimaryChannelId = 1;
  std::vector<ROSTER_VIDEO_STATUS_EX> vecVideo;
  uint64_t nRegId = 0;
  std::string szRegUsername;
  uint8_t nSex = 1;
  uint8_t nLevel = 2;
  std::string headPortrait;

  void SetUid(TBUserID aUid);
  // Keeps at most kNameUnits units and rebuilds the UTF-8 copy.
  void SetName(std::u16string_view aName);
  void SetBindKey(std::string_view aKey) { szPstnBindKey = std::string(aKey.substr(0, kBindKeyChars)); }
  void SetPhoneNum(std::string_view aPhone) { szPhoneNum = std::string(aPhone.substr(0, kPhoneChars)); }
  ROSTER_VIDEO_STATUS_EX* FindChannel(int32_t aChannelId);
  const ROSTER_VIDEO_STATUS_EX* FindChannel(int32_t aChannelId) const;
  // The name as log lines show it: the UTF-8 name, else the uid.
  std::string Shown() const { return szNameUtf8.empty() ? std::to_string(uid) : szNameUtf8; }
};
