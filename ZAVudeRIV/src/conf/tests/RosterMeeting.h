#pragma once
// A conference engine in a meeting without a network, for the roster's tests: participants and
// roles arrive as the data exchange delivers them, and what the roster view asks of the engine
// (messages to peers, the presenter's permission, the own audio and camera) is recorded instead
// of sent.
#include <string>
#include <utility>
#include <vector>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduRoster.h"
#include "ZAVudeRIV/src/conf/tests/ConfResourceDelivery.h"
#include "ZAVudeRIV/src/conf/tests/OfflineMeetingJoin.h"

namespace roster_meeting {

constexpr uint16_t kMe = 7;
constexpr uint16_t kWindows = 1, kMobile = 4, kTelephone = 5, kTerminal = 6;

class RecordingRosterEngine : public CTBConfBusiness {
 public:
  using CTBConfBusiness::StopAudio;
  using CTBConfBusiness::StopVideo;

  int SendMsgToPeer(int32_t aMsg, CTBUserEx* aTarget, int32_t, int32_t, int32_t, const char*) override {
    calls.push_back("msg " + std::to_string(aMsg) + " to " + std::to_string(aTarget ? aTarget->uid : 0));
    return 0;
  }
  int SendModifyGlobalPresenterPermission(uint32_t aRemove, uint32_t aAdd) override {
    calls.push_back("presenter permission -" + std::to_string(aRemove) + " +" + std::to_string(aAdd));
    return 0;
  }
  int ReqAudio() override { return Record("req audio"); }
  int StopAudio(int) override { return Record("stop audio"); }
  int ReqVideo(int32_t aChannel) override { return Record("req video " + std::to_string(aChannel)); }
  int StopVideo(int32_t aChannel, int) override { return Record("stop video " + std::to_string(aChannel)); }

  std::vector<std::string> Take() { return std::exchange(calls, {}); }
  std::vector<std::string> calls;

 private:
  int Record(std::string aCall) {
    calls.push_back(std::move(aCall));
    return 0;
  }
};

// One camera or other video channel of a participant's roster record.
struct Camera {
  int32_t id;
  uint32_t status;
  uint8_t devType = 0;
};

struct Participant {
  uint16_t uid;
  uint16_t clientType = kWindows;
  uint32_t status = 0;
  uint32_t permission = 0;
  std::u16string name = u"user";
  std::vector<Camera> cameras = {};
};

class RosterMeeting {
 public:
  RosterMeeting() { offline_meeting::JoinWithoutNetwork(engine, kMe, "k"); }

  // Publishes (or republishes) the participant's roster record.
  void Publish(const Participant& aUser) {
    const std::string path = "/roster/" + offline_meeting::SeqID(aUser.uid);
    CTBPduRoster pdu(aUser.uid, aUser.clientType, 0, aUser.status, aUser.permission, aUser.name, "", "");
    for (const Camera& camera : aUser.cameras) {
      CTBPduRosterChannel channel;
      channel.channel_id = static_cast<uint32_t>(camera.id);
      channel.status = static_cast<int32_t>(camera.status);
      channel.dev_type = camera.devType;
      channel.name = u"cam";
      pdu.AddChannel(channel);
    }
    const bool known = engine.GetUserByUid(aUser.uid) != nullptr;
    DeliverConfResource(engine, known ? 3 : 1, path, CTBMemArchive::BytesOf(pdu));
  }
  // "Host" or "Presenter".
  void Role(const char* aRole, uint16_t aUid) {
    DeliverConfResource(engine, 3, std::string("/MeetingMgr/") + aRole, offline_meeting::SeqID(aUid) + '\0');
  }
  // Makes the telephone participant carry the computer participant's audio.
  void Bind(uint16_t aComputer, uint16_t aTelephone) {
    engine.GetUserByUid(aComputer)->pBindUser = engine.GetUserByUid(aTelephone);
  }

  RecordingRosterEngine engine;
  ConferenceContext context{&engine};
};

}  // namespace roster_meeting
