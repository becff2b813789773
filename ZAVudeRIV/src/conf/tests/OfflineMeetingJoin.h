#pragma once
// A business object joined to a meeting without a network: the tests then feed it what the data
// exchange would deliver.

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "platform/sdemp/SdempUid.h"

namespace offline_meeting {

// The participant's id as the meeting tree's paths and writers carry it.
inline std::string SeqID(uint16_t aUid) {
  char id[3] = {};
  EncodeUid(aUid, id, sizeof(id));
  return id;
}

// The join goes no further than the configuration (no data exchange runs); the joined message and
// the first heartbeat follow as the data exchange would deliver them. The local user is "me".
// aMoreConfiguration: further one-key objects of the site's configuration, each followed by ",".
inline void JoinWithoutNetwork(CTBConfBusiness& aEngine, uint16_t aMe, const std::string& aKey,
                               const std::string& aDatabase = {}, const std::string& aMoreConfiguration = {}) {
  const std::string json = "[" + aMoreConfiguration + "{\"userSequenceId\":\"" + std::to_string(aMe) +
                           "\"},{\"userDisplayName\":\"bWU=\"},{\"meetingKey\":\"" + aKey +
                           "\"},{\"meetingId\":\"1\"},{\"servIp\":\"127.0.0.1:1\"},{\"tbMainData\":\"" + aDatabase +
                           "\"}]";
  aEngine.JoinMeetingWithConfig(3, json.c_str());
  CTBConfBusiness::OnConfMessage(&aEngine, 1, SDEMP_MSG_TYPE_JOINED, 0, 0, nullptr);
  aEngine.HeartBeat();
}

}  // namespace offline_meeting
