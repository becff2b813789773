#pragma once
// What the conference participant programs share of their commands: numbers read from the command
// line, the join with the site's configuration, two meeting-wide requests and the engine's end.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/sdemp/tests/NetworkPump.h"

namespace participant_commands {

inline uint32_t Number(std::istringstream& aIn) {
  long long value = 0;
  aIn >> value;
  return static_cast<uint32_t>(value);
}

// "join FILE": the configuration the file holds, as a client of the type, then the meeting's paths.
inline int JoinFromFile(CTBConfBusiness& aEngine, std::istringstream& aIn, int aClientType = 3) {
  std::string file;
  aIn >> file;
  std::ifstream text(file);
  std::stringstream json;
  json << text.rdbuf();
  const int result = static_cast<int>(aEngine.JoinMeetingWithConfig(aClientType, json.str().c_str()));
  aEngine.Register();
  return result;
}

// "globalperm REMOVE ADD ALL"
inline int SendGlobalPermission(CTBConfBusiness& aEngine, std::istringstream& aIn) {
  const uint32_t remove = Number(aIn), add = Number(aIn), all = Number(aIn);
  return aEngine.SendModifyGlobalPermission(remove, add, static_cast<int>(all));
}

// "primary UID CHANNEL"
inline int SendPrimaryVideo(CTBConfBusiness& aEngine, std::istringstream& aIn) {
  TBPrimaryVideoInfo info;
  info.bPrimary = 1;
  info.uidPrimary = static_cast<uint16_t>(Number(aIn));
  info.nPrimaryChannelId = Number(aIn);
  return aEngine.SendModifyConfVideoPrimaryInfo(&info);
}

// "terminate": what the library's release left for the network thread is finished too: reliable-UDP
// connections close on the flow control's ticks, after their shutdown has been sent.
inline int Terminate(CTBConfBusiness& aEngine) {
  const int result = aEngine.Terminate();
  CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  PumpUntilReliableUdpClosed(network, nullptr);
  RunDeferredDeletions({network});
  return result;
}

}  // namespace participant_commands
