/*
 * Moves a participant's roster record to and from an archive. Writing puts out the full newest
 * layout, while reading tests m_byVersion after the base part, so that shorter records of older
 * versions still load. The writer and the reader must agree field for field, because the values
 * follow each other without names. Channels are handled one item at a time by WriteChannels,
 * ReadChannels and ReadChannel.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduRoster.h"

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduField.h"

namespace {

// Texts of the roster are read only with 1 to 99 bytes; a channel name with 1 to 78 (39 units).
constexpr uint32_t kMaxTextBytes = 99;
constexpr uint32_t kMaxChannelNameBytes = 78;
// The smallest channel item on the wire: type, id, status and an empty name's length.
constexpr uint32_t kMinChannelBytes = 1 + 4 + 4 + 4;

}  // namespace

CTBPduRoster::CTBPduRoster() : CTBPduBase(kVersion, kType) {}

CTBPduRoster::CTBPduRoster(uint16_t aUid, uint16_t aClientType, uint8_t aWeight, uint32_t aStatus,
                           uint32_t aPermission, const std::u16string& aName, const std::string& aPstnBindKey,
                           const std::string& aPhoneNum)
    : CTBPduBase(kVersion, kType),
      m_uid(aUid),
      m_wClientType(aClientType),
      m_weight(aWeight),
      m_status(aStatus),
      m_permission(aPermission),
      m_name(aName),
      m_szPstnBindKey(aPstnBindKey),
      m_szPhoneNum(aPhoneNum) {}

// With three channels, indexes 0 to 2 are valid, while -1 and 3 give null. The pointer leads into
// the vector, so a later AddChannel or a new read can invalidate it.
const CTBPduRosterChannel* CTBPduRoster::GetChannel(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= GetChannelCount()) return nullptr;
  return &m_channels[aIndex];
}

int CTBPduRoster::SerializeToArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeToArchive(aArchive);
  aArchive << m_uid << m_wClientType << m_weight << m_status << m_permission;
  CTBPduField::WriteWText32(aArchive, m_name);
  CTBPduField::WriteText32(aArchive, m_szPstnBindKey);
  CTBPduField::WriteText32(aArchive, m_szPhoneNum);
  // Goes out as four bytes, the form the reader expects from version 2 on.
  aArchive << m_nPrimaryChannelId;
  WriteChannels(aArchive);
  CTBPduField::WriteText16(aArchive, m_headPortrait);
  aArchive << m_nRegId;
  CTBPduField::WriteText16(aArchive, m_szRegUsername);
  aArchive << m_nSex << m_nLevel;
  return 1;
}

void CTBPduRoster::WriteChannels(CTBArchive& aArchive) const {
  aArchive << static_cast<int32_t>(m_channels.size());
  for (const auto& channel : m_channels) {
    aArchive << channel.dev_type << channel.channel_id << channel.status;
    CTBPduField::WriteWText32(aArchive, channel.name);
    // These three belong to version 5 items; ReadChannel takes them only from that version on.
    aArchive << channel.width << channel.height << channel.framerate;
  }
}

int CTBPduRoster::SerializeFromArchive(CTBArchive& aArchive) {
  CTBPduBase::SerializeFromArchive(aArchive);
  aArchive >> m_uid >> m_wClientType >> m_weight >> m_status >> m_permission;
  // The limit counts bytes, so a UTF-16 name has room for 49 whole units (49 * 2 = 98).
  CTBPduField::ReadWText32Within(aArchive, m_name, 1, kMaxTextBytes);
  CTBPduField::ReadText32Within(aArchive, m_szPstnBindKey, 1, kMaxTextBytes);
  CTBPduField::ReadText32Within(aArchive, m_szPhoneNum, 1, kMaxTextBytes);
  // The id is one byte in version 1 and four bytes from version 2 on. A version 1 byte of 3
  // becomes 3, but that form cannot carry -1. Version 0 reads nothing here.
  if (m_byVersion >= 2) {
    aArchive >> m_nPrimaryChannelId;
  } else if (m_byVersion == 1) {
    uint8_t primary = 0;
    aArchive >> primary;
    m_nPrimaryChannelId = primary;
  }
  ReadChannels(aArchive);
  // Fields that a record's version lacks keep what the object held, which in a fresh object means
  // the defaults: an empty portrait, registration id 0, sex 1 and level 0.
  if (m_byVersion >= 3) CTBPduField::ReadText16(aArchive, m_headPortrait);
  if (m_byVersion >= 4) {
    aArchive >> m_nRegId;
    CTBPduField::ReadText16(aArchive, m_szRegUsername);
    aArchive >> m_nSex >> m_nLevel;
  }
  return 1;
}

void CTBPduRoster::ReadChannels(CTBArchive& aArchive) {
  m_channels.clear();
  int32_t count = 0;
  aArchive >> count;
  // A count outside 1 to 16 keeps no channel, but its items are still read past, each bounded by
  // the bytes left, so that the fields after the list are read from their own bytes.
  const bool keep = count >= 1 && count <= kMaxChannels;
  // A zero or negative count ends the loop at once, and the byte test stops a count that is too
  // large: with 30 bytes left, a count of 1000 reads at most two items, since each takes at least
  // 13.
  for (int64_t i = 0; i < count && aArchive.GetRemaining() >= kMinChannelBytes; ++i) {
    CTBPduRosterChannel channel;
    // The item that failed is dropped, while those kept before it stay in the list.
    if (!ReadChannel(aArchive, channel)) break;
    if (keep) m_channels.push_back(channel);
  }
}

bool CTBPduRoster::ReadChannel(CTBArchive& aArchive, CTBPduRosterChannel& aChannel) const {
  aArchive >> aChannel.dev_type >> aChannel.channel_id >> aChannel.status;
  if (!CTBPduField::ReadWText32Within(aArchive, aChannel.name, 1, kMaxChannelNameBytes)) return false;
  // In older records the three stay 0, since ReadChannels passes in a newly made item each time.
  if (m_byVersion >= 5) aArchive >> aChannel.width >> aChannel.height >> aChannel.framerate;
  return true;
}
