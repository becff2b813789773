// A meeting of processes over the loopback conference servers and their media gateway (in this
// process, on the real clock), with a changed client of a participant's that names others: in its
// time syncs, as the session's second client under its own uid and key, and in a bind of its own
// connection for another participant's data transport. The servers know each client by the uid its
// key admitted, and the others see nothing of it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/tests/LoopbackMeeting.h"
#include "ZAVudeRIV/src/conf/tests/OfflineMeetingJoin.h"
#include "platform/connprovider/ConectionProvider.h"
#include "platform/connprovider/IConnection.h"
#include "platform/filecache/CMemFileCacheThreadProxy.h"
#include "platform/network/RtConnBase.h"
#include "platform/network/RtRunOn.h"
#include "platform/sdemp/CSdempPduTimeSync.h"
#include "platform/sdemp/tests/NetworkPump.h"
#include "platform/sdemp/tests/SdempTestSupport.h"
#include "platform/smpn/SmpnBindAudioPort.h"
#include "platform/smpn/SmpnSessionProvider.h"
#include "testing/conference/DempTestClient.h"

namespace conf_identity_end_to_end {

using namespace loopback_meeting;
// Declared here, so that no helper of a test compiled beside this one stands in their way.
using loopback_meeting::EntryOf;
using loopback_meeting::Saw;
using loopback_meeting::SendLarge;

constexpr uint16_t kAnn = 101, kBen = 102, kRog = 103, kDan = 104;
constexpr uint8_t kOwned = SDEMP_ATTRIB_OWNED, kDecidedByTheServer = SDEMP_ATTRIB_TOP_PROCESS;

// A connection of the changed client's own to the session server, used on the servers' network
// thread: it sends the session PDUs it is given and hears whether the server closed it.
class RogueConnection : public IConnProviderSink, public IConnectionSink {
 public:
  ~RogueConnection() override { Close(); }

  void OnConnectionReady(RtResult aResult, IConnection* aConn, const CRtInetAddr*) override {
    if (RT_FAILED(aResult) || !aConn) return;
    m_conn = aConn;
    aConn->SetSink(this);
  }
  void OnReceive(CRtMessageBlock&, IConnection*) override {}
  void OnDisconnect(RtResult, IConnection*) override {
    m_closed = true;
    m_conn = nullptr;
  }
  void OnSend(IConnection*) override {}

  RtResult Send(CSmpnPduBase& aPdu) {
    if (!m_conn.Get()) return RT_ERROR_INVALID_STATE;
    CRtMessageBlock block(aPdu.GetLength());
    if (RT_FAILED(aPdu.Encode(block))) return RT_ERROR_FAILURE;
    return m_conn->SendData(block);
  }
  void Close() {
    if (m_conn.Get()) m_conn->Disconnect(RT_OK);
    m_conn = nullptr;
  }

  CRtAutoPtr<IConnection> m_conn;
  bool m_closed = false;
};

class ConfIdentityEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MeetingSite::Meeting meeting;
    meeting.key = "Identity-Meeting-Key";
    meeting.topic = "Who is who";
    m_meeting.Start({}, meeting);
  }
  void TearDown() override {
    RunOn(Network(), [&] {
      if (m_rogue) m_rogue->LeaveSession();
      m_rogue = nullptr;
      m_connection.reset();
    });
    m_meeting.Stop();
    RunOn(Network(), [&] {
      if (m_cacheOpen) m_cache.UnInitialize();
    });
  }

  CRtThread* Network() { return m_meeting.servers.NetworkThread(); }
  // Whether the condition, read on the servers' thread, comes to hold within the bound.
  bool Holds(const std::function<bool()>& aCondition) { return PumpNetwork(Network(), nullptr, aCondition); }

  ParticipantProcess& Join(const std::string& aName, uint16_t aUid, bool aHost) {
    ParticipantProcess& p = m_meeting.Join(MeetingSite::Attendee::Named(aName, aUid, aHost));
    EXPECT_TRUE(p.WaitFor("event joined 0 0")) << Report(p);
    return p;
  }

  // Repeats the command until it answers the value, with the bound.
  static bool Answers(ParticipantProcess& aWho, const std::string& aCommand, int aValue) {
    return AnswerComes(aWho, aCommand, [&](int aAnswer) { return aAnswer == aValue; }, 400);
  }

  // The changed client: a data-exchange client of the rogue's, in this process, admitted with the
  // uid and key the site handed the rogue. It writes past its own tree, which it keeps as the rogue.
  void JoinRogue() {
    const std::string access = m_meeting.servers.FirstAccessList();
    const ServerAddr server{"127.0.0.1", static_cast<uint16_t>(std::stoi(access.substr(access.find(':') + 1))),
                            NET_PROTOCOL_TCP};
    RunOn(Network(), [&] {
      m_cacheOpen = m_cache.Initialize(std::string(std::getenv("HOME")) + "/rogue-cache", 16, 16, false) == RT_OK;
      m_rogue = new testkit::DempTestClient("7-1", kRog, &m_cache);
      EXPECT_EQ(RT_OK, m_rogue->JoinSession(CSmpnSessionProvider::Instance()->CreateSession("7-1"), {server},
                                           m_meeting.KeyOf(kRog)));
    });
    ASSERT_TRUE(Holds([&] { return m_rogue->IsJoined(); }));
  }

  // What the changed client writes past its own tree, as it stands on its link to the server.
  void RogueSends(const std::function<void(CDempPeer&)>& aSend) {
    RunOn(Network(), [&] {
      CDempPeer* link = m_rogue->GetServerPeer();
      ASSERT_NE(nullptr, link);
      aSend(*link);
    });
  }
  void RogueNames(uint16_t aUid) {
    RogueSends([&](CDempPeer& aLink) {
      CSdempPduTimeSyncRequest sync(1, aUid);
      aLink.SendPdu(sync);
    });
  }
  void RogueWrites(uint8_t aType, uint8_t aAction, uint8_t aAttrib, const std::string& aPath,
                   const std::string& aBytes = {}) {
    SdempDataPtr update = MakeUpdate(aType, aAction, aPath, aBytes);
    update->attrib = aAttrib;
    update->param_dw2 = 0xFFFFFFFFu;
    RogueSends([&](CDempPeer& aLink) { aLink.UpdateRequest(update.Get()); });
  }
  // Whether the large message's content reached the changed client; on the network thread.
  bool RogueHoldsTheContentOf(const std::string& aPath) {
    CDempResourceForConf* node = m_rogue->GetTree().Find(aPath);
    return node && node->IsDocShareComplete();
  }

  // The session server's client of the uid, on the network thread.
  SessionClient* ClientOf(uint64_t aUid) {
    for (const auto& client : m_meeting.servers.Session().Clients())
      if (client->userId == aUid) return client.get();
    return nullptr;
  }

  LoopbackMeeting m_meeting;
  CMemFileCacheThreadProxy m_cache;
  bool m_cacheOpen = false;
  CRtAutoPtr<testkit::DempTestClient> m_rogue;
  std::unique_ptr<RogueConnection> m_connection;
};

// The rogue's second client, admitted under its own uid with its own key, names the host in its
// time sync and removes her roster record and names itself host; names dan and asks for the large
// message meant for him; names the gateway and removes its presence. None of it is taken in
// another's name: ann stays in the roster for ann, ben and dan who joins after, and host for ann and
// ben; the gateway stays for all three; the message's content reaches dan alone, while the rogue's
// own message reaches it.
TEST_F(ConfIdentityEndToEndTest, AClientNamingAnothersUidInItsTimeSyncChangesNothingForAnyone) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& ben = Join("ben", kBen, false);
  ASSERT_TRUE(ben.WaitFor("event host 0 101")) << Report(ben);
  ASSERT_NO_FATAL_FAILURE(JoinRogue());
  const std::string forDan = SendLarge(ann, kDan, 4125);
  const std::string dansMessage = "/MsgData/101/104_1";
  ASSERT_TRUE(Holds([&] { return m_rogue->GetTree().Find(dansMessage) != nullptr; }));
  ASSERT_NE(std::string::npos, EntryOf(ben, kAnn).find(":ann:host:"));
  const size_t annFrom = ann.LineCount(), benFrom = ben.LineCount();

  RogueNames(kAnn);
  RogueWrites(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_DESTROY, kOwned, "/roster/" + offline_meeting::SeqID(kAnn));
  RogueWrites(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_MODIFY, kDecidedByTheServer, "/MeetingMgr/Host",
              offline_meeting::SeqID(kRog) + std::string(1, '\0'));
  RogueNames(kDan);
  RogueWrites(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST, kOwned, dansMessage);
  RogueNames(kGatewayUid);
  RogueWrites(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_DESTROY, kOwned, "/GW/GW_GUID");
  RogueNames(kRog);
  // A node of the rogue's after it all: once ann and ben have it, they have had the rest.
  RogueWrites(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, 0, "/Rogue/after", "after");
  for (ParticipantProcess* p : {&ann, &ben}) ASSERT_TRUE(Answers(*p, "haspath /Rogue/after", 1)) << Report(*p);

  // The rogue's own message, asked for after dan's: documents go one at a time, so once its own
  // content is in, an answer to the first request would have come before it.
  SendLarge(ann, kRog, 2048);
  const std::string roguesMessage = "/MsgData/101/103_2";
  ASSERT_TRUE(Holds([&] { return m_rogue->GetTree().Find(roguesMessage) != nullptr; }));
  RogueWrites(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST, kOwned, roguesMessage);
  ASSERT_TRUE(Holds([&] { return RogueHoldsTheContentOf(roguesMessage); }));
  RunOn(Network(), [&] { EXPECT_FALSE(RogueHoldsTheContentOf(dansMessage)); });

  for (ParticipantProcess* p : {&ann, &ben}) {
    EXPECT_FALSE(Saw(*p, "event userleft 101", p == &ann ? annFrom : benFrom)) << Report(*p);
    EXPECT_FALSE(Saw(*p, "event host 101 103")) << Report(*p);
    EXPECT_TRUE(Answers(*p, "gateway", kGatewayUid)) << Report(*p);
    EXPECT_NE(std::string::npos, EntryOf(*p, kAnn).find(":ann:host:")) << Report(*p);
  }
  ParticipantProcess& dan = Join("dan", kDan, false);
  ASSERT_TRUE(dan.WaitFor("event peermsg 102 101 4125 " + forDan)) << Report(dan);
  EXPECT_TRUE(Answers(dan, "gateway", kGatewayUid)) << Report(dan);
  EXPECT_NE(std::string::npos, EntryOf(dan, kAnn).find(":ann:")) << Report(dan);
}

// While dan joins, his data transport held on its way, the rogue binds a connection of its own to
// the meeting as dan. The bind is refused and the connection closed: dan's own bind gets him his
// data transport, and he stays in the meeting after the rogue's connection is gone.
TEST_F(ConfIdentityEndToEndTest, ABindNamingAnotherIsRefusedAndThatParticipantKeepsItsDataTransport) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& ben = Join("ben", kBen, false);
  testkit::LossyRelay held(31);
  ServerAddr session;
  RunOn(Network(), [&] {
    for (const ServerAddr& address : m_meeting.servers.Session().Addresses())
      if (address.nType == NET_PROTOCOL_TCP) session = address;
  });
  ServerAddr heldRoad = session;
  heldRoad.nPort = held.Start(testkit::LossyRelay::Protocol::kTcp, "127.0.0.1", session.nPort);
  ASSERT_NE(0, heldRoad.nPort);
  RunOn(Network(), [&] { m_meeting.servers.Session().SetDataServersOf(kDan, {heldRoad}); });
  held.Cut();

  const size_t benFrom = ben.LineCount();
  ParticipantProcess& dan = m_meeting.Join(MeetingSite::Attendee::Named("dan", kDan, false));
  ASSERT_TRUE(Holds([&] { return ClientOf(kDan) != nullptr; }));
  RunOn(Network(), [&] {
    m_connection = std::make_unique<RogueConnection>();
    EXPECT_EQ(RT_OK, GetConnectionProvider()->Connect(m_connection.get(), session, nullptr, 0));
  });
  ASSERT_TRUE(Holds([&] { return m_connection->m_conn.Get() != nullptr; }));
  RunOn(Network(), [&] {
    for (const std::string& key : {std::string(), m_meeting.KeyOf(kRog)}) {
      CSmpnBindAudioPort bind("7-1", kDan, key);
      m_connection->Send(bind);
    }
  });
  ASSERT_TRUE(Holds([&] { return m_connection->m_closed; }));
  RunOn(Network(), [&] {
    SessionClient* client = ClientOf(kDan);
    ASSERT_NE(nullptr, client) << "dan is in";
    EXPECT_EQ(nullptr, client->data.Get()) << "his data transport is still his to bind";
  });

  held.Heal();
  ASSERT_TRUE(dan.WaitFor("event joined 0 0")) << Report(dan);
  ASSERT_TRUE(Holds([&] {
    SessionClient* client = ClientOf(kDan);
    return client && client->data.Get();
  }));
  RunOn(Network(), [&] { m_connection.reset(); });
  // Dan's raised hand reaches ann and ben after the rogue's connection went: he is in.
  const size_t annFrom = ann.LineCount(), benHand = ben.LineCount();
  EXPECT_EQ(0, dan.Command("handup"));
  for (auto [p, from] : {std::pair{&ann, annFrom}, std::pair{&ben, benHand}})
    ASSERT_TRUE(p->WaitFor("event userstatus 104 ", from)) << Report(*p);
  EXPECT_FALSE(Saw(dan, "event left ")) << Report(dan);
  EXPECT_FALSE(Saw(ben, "event userleft 104", benFrom)) << Report(ben);
}

// The tests' meeting takes a participant only with the key the site handed its uid, as the app's
// meetings do: a configuration that carries the meeting's secret itself or another's key is
// refused, and the meeting goes on for those in it.
TEST_F(ConfIdentityEndToEndTest, TheMeetingTakesAParticipantOnlyWithTheKeyTheSiteHandedIt) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  const std::string siteKey = m_meeting.KeyOf(kBen);
  const std::string configuration =
      m_meeting.site.JoinConfiguration(kMeetingId, MeetingSite::Attendee::Named("ben", kBen, false));
  const size_t at = configuration.find(siteKey);
  ASSERT_NE(std::string::npos, at) << configuration;
  const std::vector<std::pair<const char*, std::string>> forgedKeys = {
      {"secret", "Identity-Meeting-Key"}, {"another", m_meeting.KeyOf(kRog)}};
  for (const auto& [name, key] : forgedKeys) {
    SCOPED_TRACE(name);
    std::string forged = configuration;
    forged.replace(at, siteKey.size(), key);
    ParticipantProcess& forger = m_meeting.JoinWith(name, forged);
    const auto joined = forger.WaitFor("event joined ");
    ASSERT_TRUE(joined) << Report(forger);
    EXPECT_EQ("event joined " + std::to_string(SessionServer::kRefusedUid) + " 0", *joined) << Report(forger);
  }
  const size_t annFrom = ann.LineCount();
  ParticipantProcess& ben = m_meeting.JoinWith("ben", configuration);
  ASSERT_TRUE(ben.WaitFor("event joined 0 0")) << Report(ben);
  EXPECT_TRUE(ann.WaitFor("event userjoined 102 ", annFrom)) << Report(ann);
  EXPECT_FALSE(Saw(ann, "event left ")) << Report(ann);
}

}  // namespace conf_identity_end_to_end
