/*
 * Gives other engine objects an abstract view of a meeting's configuration, so they depend on
 * these calls and not on the class that stores the values. Beside the reads there are a few
 * writes, among them the permission bits, the client code and type, and the server timestamp.
 * TbConfPermission is the record the permissions parser fills for one module, and GetPermission
 * returns it for a module bit.
 */
#pragma once

#include <cstdint>
#include <string>

// One granted (or refused) module of the meeting's permissions text.
struct TbConfPermission {
  uint64_t module_bit = 0;  // 0 when the module is unknown or its condition failed
  // Stays false unless the text holds a JSON boolean for it.
  bool display = false;
  // The parser puts the module's value here: a text that is not a plain number gives -1, an absent
  // value gives 0.
  int32_t param1 = -1;
  // The parser sets this only for a granted videoOutputSize, to the number after the star, or to
  // -1 if that is missing or zero.
  int32_t param2 = 0;
};

// What the media and annotation objects read of a meeting's configuration.
class ITbConfCfg {
 public:
  virtual ~ITbConfCfg() = default;

  virtual int IsAlternateMode() const = 0;
  virtual bool IsUseFeedback() const = 0;
  virtual const char* GetFeedbackUrl() const = 0;
  virtual bool IsLoadLocalBoard() const = 0;
  virtual const char* GetMtgInviteUrl() const = 0;
  virtual const char* GetSpareText1() const = 0;
  virtual const char* GetSpareText2() const = 0;
  virtual const char* GetSpareText3() const = 0;
  virtual bool IsShowExitMtgAlertDlg() const = 0;
  virtual int GetIndustryVersion() const = 0;
  virtual void SetClientCode(int aCode) = 0;
  virtual int GetClientCode() const = 0;
  virtual int GetSpareValue1() const = 0;
  virtual bool GetSpareFlag() const = 0;
  virtual const char* GetSpareText4() const = 0;
  virtual const char* GetRoomListUrl() const = 0;
  virtual const char* GetSpareText5() const = 0;
  virtual const char* GetSpareText6() const = 0;
  virtual const char* GetDatabase() const = 0;
  virtual int GetDueAttendeesCount() const = 0;
  virtual int GetMtgScheduledTime() const = 0;
  virtual int GetSpareValue2() const = 0;
  virtual int64_t GetSpareValue3() const = 0;
  virtual void SetServerTimestamp(uint64_t aSeconds) = 0;
  virtual int64_t GetServerTimeOffset() const = 0;
  virtual void SetAttachedValue(int64_t aValue) = 0;
  virtual int64_t GetAttachedValue() const = 0;
  virtual void GetSpareValues(int64_t* aValue1, int64_t* aValue2, int64_t* aValue3, int64_t* aValue4) const = 0;
  virtual std::string& GetConfigText(const char* aName, std::string& aText) const = 0;
  virtual int GetConfigTextToBuffer(const char* aName, char* aBuffer, int aSize) const = 0;
  virtual int GetConfigInt(const char* aName, int aDefault) const = 0;
  // Returned by value, so changing the result does not change the configuration.
  virtual TbConfPermission GetPermission(uint64_t aModuleBit) const = 0;
  // Takes a mask of module bits. Some lie above the 32nd, so callers must not pass it through a
  // 32-bit variable.
  virtual void AddPermission(uint64_t aBits) = 0;
  virtual void RemovePermission(uint64_t aBits) = 0;
  virtual uint64_t GetPermissionMask() const = 0;
  virtual bool HasPermission(uint64_t aBits) const = 0;
  virtual uint32_t GetDisplayMask() const = 0;
  virtual int IsDefMic() const = 0;
  virtual int IsDefVideo() const = 0;
  virtual int32_t GetWhiteboardPageLimit() const = 0;
  virtual int GetVideoMaxFreq() const = 0;
  virtual int32_t GetDocShareLimit() const = 0;
  virtual const char* GetMeetingTopic() const = 0;
  virtual const char* GetMeetingReallyStartTime() const = 0;
  virtual const char* GetRoleWeight() const = 0;
  virtual void SetClientType(int aType) = 0;
  // SendVideoData reads this for each frame: types 3 and 5 are packed with Pack, the others with
  // PackLegacy.
  virtual int GetClientType() const = 0;
  virtual void SetSwitch1(int aValue) = 0;
  virtual int GetSwitch1() const = 0;
};
