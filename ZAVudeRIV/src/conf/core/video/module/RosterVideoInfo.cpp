/*
 * Fills a roster record from its published values; frame rate, picture size and operated bits stay
 * zero, so IsAcceptVideoData starts out true.
 */
#include "ZAVudeRIV/src/conf/core/video/module/RosterVideoInfo.h"

#include <utility>

RosterVideoInfo RosterVideoInfo::initWithUid_WithDeviceType_WithChannel_WithStatus_WithName(
    uint16_t aUid, uint8_t aDevType, int64_t aChannel, uint64_t aStatus, std::string aName) {
  RosterVideoInfo info;
  info.uid = aUid;
  info.dev_type = aDevType;
  info.channel_id = aChannel;
  info.status = aStatus;
  info.name = std::move(aName);
  return info;
}
