/*
 * Holds a participant's identity, status, contact texts and video channels as one record. A
 * publisher constructs it with the basic fields, adds the rest through the setters and AddChannel,
 * and serializes the whole. On the receiving side SerializeFromArchive fills the same members, and
 * GetChannelCount with GetChannel walks the list by index.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// One video channel of a participant as its roster carries it.
struct CTBPduRosterChannel {
  uint8_t dev_type = 0;
  uint32_t channel_id = 0;
  int32_t status = 0;
  std::u16string name;  // at most 39 UTF-16 units are read
  // Width, height and frame rate travel from version 5 on; 0 is also what an item from an older
  // record shows.
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t framerate = 0;
};

// One participant's roster record, the resource each participant publishes under "/roster".
class CTBPduRoster : public CTBPduBase {
 public:
  // A new wire field needs a higher version here and a matching test in the reader, as the changes
  // for versions 2 to 5 have.
  static constexpr uint8_t kVersion = 5;
  static constexpr uint16_t kType = 1;
  // Applied on reading: a list of 16 is kept whole, while one of 17 is read past and leaves no
  // channels.
  static constexpr int32_t kMaxChannels = 16;

  CTBPduRoster();
  // Leaves the primary channel at -1, the channel list empty and the portrait and registration
  // fields at their defaults, for the setters to fill.
  CTBPduRoster(uint16_t aUid, uint16_t aClientType, uint8_t aWeight, uint32_t aStatus, uint32_t aPermission,
               const std::u16string& aName, const std::string& aPstnBindKey, const std::string& aPhoneNum);

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  uint16_t GetUid() const { return m_uid; }
  uint16_t GetWClientType() const { return m_wClientType; }
  uint8_t GetWeight() const { return m_weight; }
  uint32_t GetStatus() const { return m_status; }
  uint32_t GetPermissions() const { return m_permission; }
  const std::u16string& GetName() const { return m_name; }
  const std::string& GetPstnBindKey() const { return m_szPstnBindKey; }
  const std::string& GetPhoneNum() const { return m_szPhoneNum; }
  int32_t GetPrimaryChannelId() const { return m_nPrimaryChannelId; }
  void SetPrimaryChannelId(int32_t aId) { m_nPrimaryChannelId = aId; }
  // Appends without looking for a duplicate channel_id; the order of the calls is the order on the
  // wire.
  void AddChannel(const CTBPduRosterChannel& aChannel) { m_channels.push_back(aChannel); }
  int32_t GetChannelCount() const { return static_cast<int32_t>(m_channels.size()); }
  const CTBPduRosterChannel* GetChannel(int32_t aIndex) const;
  const std::string& GetHeadPortrait() const { return m_headPortrait; }
  // Null clears the portrait, unlike SetRegUsername, where null changes nothing.
  void SetHeadPortrait(const char* aAddress) { m_headPortrait = aAddress ? aAddress : ""; }
  uint64_t GetRegId() const { return m_nRegId; }
  void SetRegId(uint64_t aId) { m_nRegId = aId; }
  const std::string& GetRegUsername() const { return m_szRegUsername; }
  // Null keeps the earlier name; an empty string clears it.
  void SetRegUsername(const char* aName) { if (aName) m_szRegUsername = aName; }
  uint8_t GetSex() const { return m_nSex; }
  void SetSex(uint8_t aSex) { m_nSex = aSex; }
  uint8_t GetLevel() const { return m_nLevel; }
  void SetLevel(uint8_t aLevel) { m_nLevel = aLevel; }

 private:
  void WriteChannels(CTBArchive& aArchive) const;
  void ReadChannels(CTBArchive& aArchive);
  // One channel item; false when its name ran past the end, which ends the list.
  bool ReadChannel(CTBArchive& aArchive, CTBPduRosterChannel& aChannel) const;

  uint16_t m_uid = 0;
  uint16_t m_wClientType = 0;
  uint8_t m_weight = 0;
  uint32_t m_status = 0;
  uint32_t m_permission = 0;
  std::u16string m_name;
  std::string m_szPstnBindKey;
  std::string m_szPhoneNum;
  int32_t m_nPrimaryChannelId = -1;
  std::vector<CTBPduRosterChannel> m_channels;
  std::string m_headPortrait;
  uint64_t m_nRegId = 0;
  std::string m_szRegUsername;
  // Starts at 1, so a publisher that does not call SetSex sends 1.
  uint8_t m_nSex = 1;
  uint8_t m_nLevel = 0;
};
