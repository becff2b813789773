/*
 * Keeps the settings of a meeting and its user in plain fields, mostly behind one-line accessors.
 * The member initialisers are the one source of defaults: InitDefaults assigns a fresh object, so
 * a new field needs its initialiser and nothing more. Permissions live in three places, the
 * entries, the permission mask and the display mask, and the methods that change one do not all
 * change the others. Nothing here locks, so callers on several threads must order reads and writes
 * themselves.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <json/value.h>

#include "ZAVudeRIV/src/conf/engine/cfg/ITbConfCfg.h"

// What the conference site tells the client about one meeting and one user, read from the JSON
// array of one-key objects in the site's join reply. One per business object.
class CConfCfg : public ITbConfCfg {
 public:
  CConfCfg() = default;
  CConfCfg(const CConfCfg&) = default;
  // InitDefaults depends on this assignment to put the fields back to their defaults.
  CConfCfg& operator=(const CConfCfg&) = default;

  // 0 when the text was parsed (whatever its keys), 1 when it is null or not valid JSON.
  int ParseCfgInfo(const char* aJson);
  // Every value back to its default; permissions and named texts emptied.
  void InitDefaults();
  void UpdatePermission(const TbConfPermission& aEntry);

  // The number as the site sent it, not reduced to 0 or 1: "2" is returned as 2, so test it
  // against zero.
  int IsHost() const { return m_bHost; }
  bool IsAssistant() const { return m_bAssistant; }
  bool IsBystander() const { return m_bBystander; }
  // 0 means that no valid sequence id has been read.
  uint16_t GetUserSeqId() const { return m_nUserSeqId; }
  // Like the other text getters, this points into the object's own string. The pointer can become
  // invalid when ParseCfgInfo or InitDefaults changes that string, so copy the text if it must
  // outlive them.
  const char* GetNickName() const { return m_strNickName.c_str(); }
  const char* GetSvrIp() const { return m_strSvrIp.c_str(); }
  int GetSiteId() const { return m_nSiteId; }
  const char* GetSiteName() const { return m_strSiteName.c_str(); }
  int GetConfId() const { return m_nConfId; }
  const char* GetConfKey() const { return m_strConfKey.c_str(); }
  int GetUserId() const { return m_nUserId; }
  // The keys of the ids that were out of their range or no plain number where one must be (read as
  // 0); a join with any is refused.
  const std::vector<std::string>& GetOutOfRangeIds() const { return m_outOfRangeIds; }
  const char* GetUserName() const { return m_strUserName.c_str(); }
  const char* GetHeadPortrait() const { return m_strHeadPortrait.c_str(); }
  int GetAutoAdjustVideoBitrate() const { return m_nAutoAdjustVideoBitrate; }
  const char* GetLogWsdl() const { return m_strLogWsdl.c_str(); }
  int GetConfType() const { return m_nConfType; }
  void SetSwitch2(int aValue) { m_nSwitch2 = aValue; }
  int GetSwitch2() const { return m_nSwitch2; }
  void SetVoipMode(int aMode) { m_nVoipMode = aMode; }
  int GetVoipMode() const { return m_nVoipMode; }
  int GetLanguageCode() const { return m_nLanguageCode; }

  int IsAlternateMode() const override { return m_nAlternateMode; }
  bool IsUseFeedback() const override { return m_bUseFeedback; }
  const char* GetFeedbackUrl() const override { return m_strFeedbackUrl.c_str(); }
  bool IsLoadLocalBoard() const override { return m_bLoadLocalBoard; }
  const char* GetMtgInviteUrl() const override { return m_strMtgInviteUrl.c_str(); }
  const char* GetSpareText1() const override { return m_strSpareTexts[0].c_str(); }
  const char* GetSpareText2() const override { return m_strSpareTexts[1].c_str(); }
  const char* GetSpareText3() const override { return m_strSpareTexts[2].c_str(); }
  bool IsShowExitMtgAlertDlg() const override { return m_bShowExitMtgAlertDlg; }
  int GetIndustryVersion() const override { return m_IndustryVersion; }
  void SetClientCode(int aCode) override;
  int GetClientCode() const override { return m_nClientCode; }
  int GetSpareValue1() const override { return m_nSpareValue1; }
  bool GetSpareFlag() const override { return m_bSpareFlag; }
  const char* GetSpareText4() const override { return m_strSpareTexts[3].c_str(); }
  const char* GetRoomListUrl() const override { return m_strRoomListUrl.c_str(); }
  const char* GetSpareText5() const override { return m_strSpareTexts[4].c_str(); }
  const char* GetSpareText6() const override { return m_strSpareTexts[5].c_str(); }
  const char* GetDatabase() const override { return m_strDatabase.c_str(); }
  int GetDueAttendeesCount() const override { return m_dwDueAttendeesCount; }
  int GetMtgScheduledTime() const override { return m_dwMtgScheduledTime; }
  int GetSpareValue2() const override { return m_nSpareValue2; }
  int64_t GetSpareValue3() const override { return m_nSpareValue3; }
  void SetServerTimestamp(uint64_t aSeconds) override;
  // Seconds to add to the local clock to get server time; 0 until SetServerTimestamp has accepted
  // a value.
  int64_t GetServerTimeOffset() const override { return m_nServerTimeOffset; }
  void SetAttachedValue(int64_t aValue) override { m_nAttachedValue = aValue; }
  int64_t GetAttachedValue() const override { return m_nAttachedValue; }
  void GetSpareValues(int64_t* aValue1, int64_t* aValue2, int64_t* aValue3, int64_t* aValue4) const override;
  std::string& GetConfigText(const char* aName, std::string& aText) const override;
  int GetConfigTextToBuffer(const char* aName, char* aBuffer, int aSize) const override;
  int GetConfigInt(const char* aName, int aDefault) const override;
  TbConfPermission GetPermission(uint64_t aModuleBit) const override;
  // Sets bits in the mask alone. No entry is created, so GetPermission can still answer with zeros
  // for a bit that HasPermission confirms.
  void AddPermission(uint64_t aBits) override { m_qwPermissionMask |= aBits; }
  // Clears bits in the mask alone; the stored entry and the display mask stay, so limits read
  // through GetPermission are still returned.
  void RemovePermission(uint64_t aBits) override { m_qwPermissionMask &= ~aBits; }
  uint64_t GetPermissionMask() const override { return m_qwPermissionMask; }
  // True when all the asked bits are set, not just one: with a mask of 0x5000, 0x1000 gives true
  // and 0x3000 gives false. Asking for 0 gives true.
  bool HasPermission(uint64_t aBits) const override { return (m_qwPermissionMask & aBits) == aBits; }
  uint32_t GetDisplayMask() const override { return m_dwDisplayMask; }
  int IsDefMic() const override { return m_nDefMic; }
  int IsDefVideo() const override { return m_nDefVideo; }
  int32_t GetWhiteboardPageLimit() const override;
  int GetVideoMaxFreq() const override;
  int32_t GetDocShareLimit() const override;
  const char* GetMeetingTopic() const override { return m_strMeetingTopic.c_str(); }
  const char* GetMeetingReallyStartTime() const override { return m_strMeetingReallyStartTime.c_str(); }
  const char* GetRoleWeight() const override { return m_strRoleWeight.c_str(); }
  void SetClientType(int aType) override { m_nClientType = aType; }
  int GetClientType() const override { return m_nClientType; }
  void SetSwitch1(int aValue) override { m_nSwitch1 = aValue; }
  int GetSwitch1() const override { return m_nSwitch1; }

 private:
  // CParseJson receives this object from the Permissions setting and needs access to private
  // members to fill it.
  friend class CParseJson;
  // Declared here and defined in the source file, which keeps the setter table's details out of
  // this header.
  struct Setting;
  static const std::vector<Setting>& Settings();

  void ApplySettings(const Json::Value& aRoot);
  // Throws a JSON library error when the value of a known key is not a text; ParseCfgInfo catches
  // it.
  void ApplyFirstKnownKey(const Json::Value& aObject);
  // The caller chooses aDisplayBit, as the entry itself does not carry its place in the display
  // mask.
  void AddPermissionEntry(const TbConfPermission& aEntry, uint32_t aDisplayBit);
  void SetClientLanguage(const std::string& aLanguage);

  int m_bHost = 0;
  bool m_bAssistant = false;
  bool m_bBystander = false;
  std::string m_strUserName;
  std::string m_strNickName;
  int m_nSurvMode = -1;
  int m_nUserId = 0;
  std::string m_strMeetingPwd;
  std::string m_strWebServiceUrl;
  std::string m_strSiteKey;
  std::string m_strSitePwd;
  bool m_isUser = false;
  std::string m_strInfoPhpUrl;
  std::string m_strHelpUrl;
  std::string m_strUrlStatisticResult;
  std::string m_strSvrIp;
  int m_nSiteId = 0;
  std::string m_strSiteName;
  int m_nConfId = 0;
  // Grows with each refused id, without removing duplicates, and a later valid value does not take
  // its key out. InitDefaults empties it, so a second ParseCfgInfo without it would keep the old
  // refusals.
  std::vector<std::string> m_outOfRangeIds;
  // Sixteen unsigned bits are enough for the highest accepted id, 64008.
  uint16_t m_nUserSeqId = 0;
  std::string m_strConfKey;
  // Stored as received; GetVideoMaxFreq applies the range when it is read, so use that instead of
  // the field.
  int m_dwVideoQuality_MaxFreq = 0;
  int m_dwVideoQuality_MaxQuality = 0;
  bool m_bUseFeedback = true;
  std::string m_strFeedbackUrl;
  std::string m_strMeetingTopic;
  std::string m_strMeetingReallyStartTime;
  std::string m_strRoleWeight;
  std::string m_strPstnBindCode;
  std::string m_strMeetingHostPwdCode;
  std::string m_strClientLanguage = "zh-cn";
  // Must agree with the language text above: SetClientLanguage gives 1 for "zh-cn". Change the two
  // together.
  int m_nLanguageCode = 1;
  std::string m_strDatabase;
  int m_nAlternateMode = 0;
  int m_IndustryVersion = 0;
  int m_nClientCode = 0;
  // Starts on; industry version 2 and SetSwitch2 change it.
  int m_nSwitch2 = 1;
  int m_nSpareValue1 = 0;
  int m_nConfType = 2;
  int m_dwMtgControl = 7;
  bool m_bShowExitMtgAlertDlg = true;
  bool m_bLoadLocalBoard = false;
  std::string m_strMtgInviteUrl;
  std::string m_strSpareTexts[6];
  bool m_bSpareFlag = true;
  std::string m_strRoomListUrl;
  int64_t m_nServerTimeOffset = 0;
  // Starts on, and is turned off by industry version 2 or by certain client codes.
  int m_nSwitch1 = 1;
  int m_nVoipMode = 0;
  int m_nDefMic = 0;
  int m_nDefVideo = 0;
  // Kept in order of arrival, duplicates included; lookups by module bit use the first match, so a
  // later duplicate has no effect on them.
  std::vector<TbConfPermission> m_permissions;
  uint64_t m_qwPermissionMask = 0;
  // Separate from the display flags in the entries: UpdatePermission changes an entry's flag but
  // not this mask.
  uint32_t m_dwDisplayMask = 0;
  std::map<std::string, std::string> m_configTexts;
  int m_dwDueAttendeesCount = 0;
  int m_dwMtgScheduledTime = 30;
  int m_nSpareValue2 = 0;
  int64_t m_nSpareValue3 = 0;
  int64_t m_nAttachedValue = 0;
  int64_t m_nSpareValues[4] = {};
  // The one value InitDefaults carries over; a plain copy or assignment of the object takes the
  // source's value instead.
  int m_nClientType = 1;
  int m_nAutoAdjustVideoBitrate = 0;
  std::string m_strHeadPortrait;
  std::string m_strLogWsdl;
};
