/*
 * Keeps the derived fields of a roster participant in step with their sources, the text form of
 * the uid and the UTF-8 name, and searches its video channels by id.
 */
#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"

#include "ZAVudeRIV/src/conf/engine/TBNameText.h"
#include "platform/sdemp/SdempUid.h"

void CTBUserEx::SetUid(TBUserID aUid) {
  uid = aUid;
  szSeqID[0] = szSeqID[1] = szSeqID[2] = 0;
  EncodeUid(aUid, szSeqID, sizeof(szSeqID));
}

void CTBUserEx::SetName(std::u16string_view aName) {
  // A name of 50 units keeps its first 39; a shorter one stays whole.
  name = std::u16string(aName.substr(0, kNameUnits));
  szNameUtf8 = TBNameText::ToUtf8(name);
}

// The result points into vecVideo, so adding or removing channels can leave it dangling.
ROSTER_VIDEO_STATUS_EX* CTBUserEx::FindChannel(int32_t aChannelId) {
  for (ROSTER_VIDEO_STATUS_EX& channel : vecVideo)
    if (channel.channel_id == aChannelId) return &channel;
  return nullptr;
}

const ROSTER_VIDEO_STATUS_EX* CTBUserEx::FindChannel(int32_t aChannelId) const {
  // The cast lets both overloads share one search, which itself changes nothing.
  return const_cast<CTBUserEx*>(this)->FindChannel(aChannelId);
}
