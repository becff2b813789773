/*
 * Gives engine tests a fixture that joins a meeting in SetUp() and then plays the other side:
 * helpers build wire bytes, Update() and Message() hand them to the engine, and the engine's
 * callbacks land as text in m_sink. Tests can then search those texts with Count(), Has() or
 * Events(). Since callbacks are recorded in the order they come, the texts also show the sequence
 * of events. EduRecorder does the same for roll calls, but a test has to attach one itself.
 */
#pragma once
// A business object in a meeting without a network, for the engine's tests: its writes to the
// meeting tree and its control messages are recorded, and it is fed roster nodes, "/MeetingMgr"
// resources and control messages as the data exchange delivers them. What it tells its sink and
// classroom handler is recorded as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/ITbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfEduEvHandler.h"
#include "ZAVudeRIV/src/conf/engine/TBGlobalOption.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduAttendance.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduRoster.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSwstpMsgData.h"
#include "ZAVudeRIV/src/conf/tests/ConfPeerMessageDelivery.h"
#include "ZAVudeRIV/src/conf/tests/ConfResourceDelivery.h"
#include "ZAVudeRIV/src/conf/tests/OfflineMeetingJoin.h"
#include "ZAVudeRIV/src/conf/tests/TreeRecordingEngine.h"

namespace business_meeting {

// The own user id in the meeting; Message() addresses its messages to it even when Join() was
// given another aMe.
constexpr uint16_t kMe = 7;

// Tests match these texts literally, so the wording, the order of the numbers and the spacing must
// stay as they are. Callbacks with a parameter named aNew record that one and drop the value
// before it.
struct Recorder : ITbConfBusinessSink {
  std::vector<std::string> events;
  void TbConfSink_OnUserJoined(CTBUserEx* aUser) override { events.push_back("joined " + std::to_string(aUser->uid)); }
  void TbConfSink_OnUserLeft(CTBUserEx* aUser, bool) override { events.push_back("left " + std::to_string(aUser->uid)); }
  // The status is read from the user object, so the text holds its value at the moment of the
  // callback; the number passed beside it is dropped.
  void TbConfSink_OnUserStatusChanged(CTBUserEx* aUser, uint32_t) override {
    events.push_back("status " + std::to_string(aUser->uid) + " " + std::to_string(aUser->status));
  }
  void TbConfSink_OnMyKickoutByHost() override { events.push_back("kicked"); }
  void TbConfSink_OnMyStatusChanged(uint32_t, uint32_t aNew) override {
    events.push_back("mystatus " + std::to_string(aNew));
  }
  void TbConfSink_OnHostVideoSubscribeOn(int, int, uint8_t) override { events.push_back("vsubscribe on"); }
  void TbConfSink_OnHostVideoSubscribeOff(int, int, uint8_t) override { events.push_back("vsubscribe off"); }
  void TbConfSink_OnMyVideoHostSubscribed(int32_t aChannel) override {
    events.push_back("host watches " + std::to_string(aChannel));
  }
  void TbConfSink_OnMyVideoHostUnsubscribed(int32_t aChannel) override {
    events.push_back("host stops watching " + std::to_string(aChannel));
  }
  void TbConfSink_OnUserPermissionChanged(CTBUserEx* aUser, uint32_t) override {
    events.push_back("permission " + std::to_string(aUser->uid) + " " + std::to_string(aUser->permission));
  }
  void OnMyVideoEnabled(uint8_t, int32_t aChannel) override { events.push_back("myvideo on " + std::to_string(aChannel)); }
  void OnMyAudioEnabled() override { events.push_back("myaudio on"); }
  void TbConfSink_OnUserAudioReqRejected(CTBUserEx* aUser, uint32_t aLimit) override {
    events.push_back("audio refused " + std::to_string(aUser->uid) + " " + std::to_string(aLimit));
  }
  void TbConfSink_OnUserVideoReqRejected(CTBUserEx* aUser, int32_t aChannel, uint32_t aLimit) override {
    events.push_back("video refused " + std::to_string(aUser->uid) + " " + std::to_string(aChannel) + " " +
                     std::to_string(aLimit));
  }
  void OnRecvConfSynchrChanged() override { events.push_back("synchr changed"); }
  void TbConfSink_OnSynchrChanged(TBSYNCINFO*, int aKind, int) override { events.push_back("synchr " + std::to_string(aKind)); }
  void TbConfSink_OnRecvModifyPrimaryVideo(const TBPrimaryVideoInfo*, const TBPrimaryVideoInfo* aNew) override {
    events.push_back("primary " + std::to_string(aNew->uidPrimary) + " " + std::to_string(aNew->nPrimaryChannelId));
  }
  void OnUserAudioEnabled(CTBUserEx* aUser) override { events.push_back("audio on " + std::to_string(aUser->uid)); }
  void TbConfSink_OnMyAudioReqRejectByHost(uint32_t aLimit) override {
    events.push_back("myaudio refused " + std::to_string(aLimit));
  }
  void TbConfSink_OnMyPermissionChanged(uint32_t, uint32_t aNew) override {
    events.push_back("mypermission " + std::to_string(aNew));
  }
  void TbConfSink_OnPstnBindChanged(CTBUserEx* aComputer, CTBUserEx* aPstn, bool aBound) override {
    events.push_back("bind " + std::to_string(aComputer->uid) + " " + std::to_string(aPstn->uid) + " " +
                     std::to_string(aBound));
  }
  void TbConfSink_OnRemoteVideoAccepted(CTBUserEx* aUser, int32_t aChannel) override {
    events.push_back("accepted " + std::to_string(aUser->uid) + " " + std::to_string(aChannel));
  }
  void TbConfSink_OnRemoteVideoRejected(CTBUserEx* aUser, int32_t aChannel) override {
    events.push_back("rejected " + std::to_string(aUser->uid) + " " + std::to_string(aChannel));
  }
  // Counts whole texts: "joined 1" does not count "joined 12".
  size_t Count(const std::string& aEvent) const { return std::count(events.begin(), events.end(), aEvent); }
  bool Has(const std::string& aEvent) const { return std::find(events.begin(), events.end(), aEvent) != events.end(); }
};

// The classroom events, as text.
struct EduRecorder : ITbConfEduEvHandler {
  std::vector<std::string> events;
  void OnRecvCallRoll(uint16_t aCaller, uint32_t aValue) override {
    events.push_back("callroll " + std::to_string(aCaller) + " " + std::to_string(aValue));
  }
  void OnStopCallRoll(uint16_t aCaller) override { events.push_back("stop " + std::to_string(aCaller)); }
  void OnRecvCallRollResponse(uint16_t aAnswerer) override { events.push_back("answer " + std::to_string(aAnswerer)); }
  void OnCallRollStateChanged(int aState) override { events.push_back("state " + std::to_string(aState)); }
  // Hands out the events and leaves the list empty, so a call returns just what came since the
  // last one. Recorder has no such step: its list keeps growing through a test.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

using offline_meeting::SeqID;

// The permission is fixed at 0 and there are no channels; Publish() is for nodes that need them.
inline std::string RosterBytes(uint16_t aUid, uint16_t aClientType, uint32_t aStatus, const std::u16string& aName,
                        const std::string& aBindKey = {}) {
  CTBPduRoster pdu(aUid, aClientType, 0, aStatus, 0, aName, aBindKey, "");
  return CTBMemArchive::BytesOf(pdu);
}

// The meeting-wide option's node.
inline std::string OptionBytes(uint32_t aPermission, uint32_t aControl = 0, uint32_t aChanged = 0) {
  TBGlobalOption option;
  option.permission = aPermission;
  option.control = aControl;
  option.changed = aChanged;
  uint8_t bytes[TBGlobalOption::kWireSize];
  option.ToWire(bytes);
  // The size is passed because the block can hold zero bytes, which would end a plain C string.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

inline const std::string kGlobalOption = "/MeetingMgr/GlobalOption";

// A roll call's node as its caller writes it.
inline std::string Attendance(uint16_t aCaller, uint32_t aSequence, uint32_t aValue, uint64_t aUserId = 5001) {
  CTBPduAttendance pdu(aCaller, aUserId, 1, aSequence, aValue);
  return CTBMemArchive::BytesOf(pdu);
}

class BusinessMeetingTest : public ::testing::Test {
 protected:
  void SetUp() override { Join("Secret-Key-0815"); }

  // The sink is set before joining, so that events raised while joining are recorded too. SetUp()
  // has already joined once by the time a test body runs.
  void Join(const std::string& aKey, const std::string& aDatabase = {}, uint16_t aMe = kMe,
            const std::string& aMoreSettings = {}) {
    m_engine.SetSink(&m_sink);
    offline_meeting::JoinWithoutNetwork(m_engine, aMe, aKey, aDatabase, aMoreSettings);
  }
  void Role(const char* aRole, uint16_t aUid) {
    // The node holds the member's id followed by one zero byte. It is built with a count, as
    // appending the literal "\0" would add nothing.
    Update(3, std::string("/MeetingMgr/") + aRole, SeqID(aUid) + std::string(1, '\0'));
  }

  // aWriter 0: the rightful writer.
  void Update(uint8_t aAction, const std::string& aPath, const std::string& aBlock = {}, uint32_t aKind = 0,
              uint16_t aWriter = 0) {
    // The helpers here pass action 1 for a node that is created and 3 for one that is changed.
    DeliverConfResource(m_engine, aAction, aPath, aBlock, aKind, aWriter);
  }

  // A participant's roster node with its rights and channels, created or, when known, changed.
  struct Channel {
    int32_t id;
    uint32_t status;
    uint8_t devType = 0;
  };
  void Publish(uint16_t aUid, uint16_t aClientType, uint32_t aStatus, uint32_t aPermission,
               const std::vector<Channel>& aChannels = {}, const std::string& aBindKey = {}) {
    CTBPduRoster pdu(aUid, aClientType, 0, aStatus, aPermission, u"user", aBindKey, "");
    for (const Channel& channel : aChannels) {
      CTBPduRosterChannel item;
      item.channel_id = static_cast<uint32_t>(channel.id);
      item.status = static_cast<int32_t>(channel.status);
      item.dev_type = channel.devType;
      pdu.AddChannel(item);
    }
    // Telephone users have a lookup of their own, so both are asked before the node counts as new.
    // Publishing the same uid twice thus sends action 1 and then 3, provided the engine took in
    // the first.
    const bool known = m_engine.GetUserByUid(aUid) || m_engine.GetPstnUserByUid(aUid);
    Update(known ? 3 : 1, "/roster/" + SeqID(aUid), CTBMemArchive::BytesOf(pdu));
  }

  // Sends a creation even if the user is already known, unlike Publish().
  void AddUser(uint16_t aUid, uint16_t aClientType = 3, const std::string& aBindKey = {}) {
    Update(1, "/roster/" + SeqID(aUid), RosterBytes(aUid, aClientType, 0, u"user", aBindKey));
  }

  // A control message as the server relays it: the sender named in the path.
  void Message(uint16_t aSender, int32_t aMsg, int32_t aParam1, uint16_t aClaimedSender, int32_t aParam2 = 0) {
    // The sender goes in twice: aClaimedSender inside the message and aSender in the path. Giving
    // them different values lets a test see which of the two the engine goes by.
    CTBPduSwstpMsgData pdu(kMe, aMsg, aParam1, aParam2, 0);
    pdu.SetSenderUid(aClaimedSender);
    DeliverPeerMessage(m_engine, aSender, pdu);
  }

  // The sink's events that begin with the prefix, in order.
  std::vector<std::string> Events(const std::string& aPrefix) const {
    std::vector<std::string> found;
    // rfind() from position 0 matches at the start alone: "status" does not find "mystatus 2",
    // while "joined 1" finds "joined 12" as well.
    for (const std::string& event : m_sink.events)
      if (event.rfind(aPrefix, 0) == 0) found.push_back(event);
    return found;
  }

  // Declared before the engine and so destroyed after it: the sink handed to the engine is still
  // alive while the engine's destructor runs.
  Recorder m_sink;
  TreeRecordingEngine m_engine;
};

}  // namespace business_meeting
