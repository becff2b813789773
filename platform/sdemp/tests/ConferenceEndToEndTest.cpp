// Peers join one conference of the loopback conference servers over real sockets: each asks the
// access server where the conference is, opens its session at the session server (reliable UDP or
// reliable TCP, directly and through the lossy relay) and shares the data-exchange server's tree
// over it.

#include <gtest/gtest.h>

#include <functional>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/filecache/CMemFileCacheThreadProxy.h"
#include "platform/network/RtNetworkThreadManager.h"
#include "platform/network/RtRudpFlowControl.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/network/tests/VirtualClock.h"
#include "platform/sdemp/CSdempPduPath.h"
#include "platform/sdemp/CSdempRecorder.h"
#include "platform/sdemp/SdempUid.h"
#include "platform/sdemp/tests/NetworkPump.h"
#include "platform/sdemp/tests/RecordFileReader.h"
#include "platform/sdemp/tests/SdempTestSupport.h"
#include "platform/smpn/SmpnSessionProvider.h"
#include "servers/conference/AccessServer.h"
#include "servers/conference/DempConferenceServer.h"
#include "servers/conference/ParticipantKey.h"
#include "servers/conference/SessionServer.h"
#include "testing/LossyRelay.h"
#include "testing/conference/DempTestClient.h"

namespace {

constexpr const char* kSharedTreeSecret = "meeting-secret";

// One client: its conference, which joins through its own session with the key the site hands it.
class Participant {
 public:
  Participant(uint64_t aUserId, IMemFileCache* aCache) : m_client(new testkit::DempTestClient("7-1", aUserId, aCache)) {}

  // Call on the network thread, as the rest.
  void Join(const std::vector<ServerAddr>& aAccessServers) {
    EXPECT_EQ(RT_OK, m_client->JoinSession(CSmpnSessionProvider::Instance()->CreateSession("7-1"), aAccessServers,
                                           ParticipantKey::Of(kSharedTreeSecret, m_client->GetUid())));
  }
  void Leave() { m_client->LeaveSession(); }
  void Release() {
    if (!m_client) return;
    Leave();
    m_client = nullptr;
  }
  // The values of modifies and creates reported for the path, in order.
  std::vector<std::string> Values(const std::string& aPath) const {
    std::vector<std::string> values;
    for (const auto& n : m_client->m_notifications)
      if (n.update && n.update->path == aPath && n.update->action != SDEMP_ACTION_DESTROY) values.push_back(Bytes(n.update->param_bs));
    return values;
  }
  bool Saw(const std::string& aPath, uint8_t aAction) const {
    for (const auto& n : m_client->m_notifications)
      if (n.update && n.update->path == aPath && n.update->action == aAction) return true;
    return false;
  }

  CRtAutoPtr<testkit::DempTestClient> m_client;
};

// The addresses of one protocol.
std::vector<ServerAddr> Over(uint8_t aProtocol, const std::vector<ServerAddr>& aAddresses) {
  std::vector<ServerAddr> chosen;
  for (const ServerAddr& address : aAddresses)
    if (address.nType == aProtocol) chosen.push_back(address);
  return chosen;
}

class ConferenceEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    ASSERT_EQ(RT_OK, m_cache.Initialize(std::string(std::getenv("HOME")) + "/cache", 64, 64, false));
  }
  void TearDown() override {
    // Clients leave first and the server sees them go, so that every close is acknowledged: on the
    // real clock a reliable-UDP close that the relay lost would linger for its dead time.
    if (m_relay) m_relay->SetImpairments({});
    RunOn(m_network, [&] {
      for (auto& p : m_people) p->Release();
    });
    if (m_server) Pump([&] { return m_server->GetConf().GetClientCount() == 0; });
    RunOn(m_network, [&] {
      if (m_server) m_server->Stop();
      m_server.reset();
      m_access.Stop();
      m_session.Stop();
    });
    m_people.clear();
    PumpUntilReliableUdpClosed(m_network, m_clock ? &*m_clock : nullptr);
    RunDeferredDeletions({m_network});
    m_relay.reset();
    m_cache.UnInitialize();
  }

  // Lets the network thread work until the condition holds: on the virtual clock in reliable-UDP
  // ticks, or, behind the relay whose delays are real, on the real clock with a bound.
  bool Pump(const std::function<bool()>& aCondition, int aRounds = 3000) {
    return PumpNetwork(m_network, m_clock ? &*m_clock : nullptr, aCondition, aRounds);
  }

  // The servers start on free ports; each peer asks the access server over the protocol, which
  // names the session server (or the relay in front of it) as the data server.
  void Join(uint8_t aProtocol, bool aThroughRelay, int aCount = 3) {
    std::vector<ServerAddr> access, session;
    RunOn(m_network, [&] {
      ASSERT_EQ(RT_OK, m_access.Start(0));
      ASSERT_EQ(RT_OK, m_session.Start(0));
      m_session.AdmitOnlyKeysOf(kSharedTreeSecret);
      m_server = std::make_unique<DempConferenceServer>("7-1", &m_cache);
      m_server->Attach(m_session);
      access = Over(aProtocol, m_access.Addresses());
      session = Over(aProtocol, m_session.Addresses());
    });
    ASSERT_EQ(1u, session.size());
    if (aThroughRelay) {
      m_clock.reset();
      m_relay = std::make_unique<testkit::LossyRelay>(20);
      testkit::LossyRelay::Impairments impairments;
      if (aProtocol == NET_PROTOCOL_UDP) {
        impairments.lossRate = 0.05;
        impairments.duplicateRate = 0.02;
        impairments.reorderRate = 0.05;
      }
      impairments.delayMs = 1;
      m_relay->SetImpairments(impairments);
      const uint16_t port = m_relay->Start(aProtocol == NET_PROTOCOL_UDP ? testkit::LossyRelay::Protocol::kUdp
                                                                         : testkit::LossyRelay::Protocol::kTcp,
                                           "127.0.0.1", session[0].nPort);
      ASSERT_NE(0, port);
      session[0].nPort = port;
    }
    for (int i = 0; i < aCount; ++i) m_people.push_back(std::make_unique<Participant>(101 + i, &m_cache));
    m_accessAddresses = access;
    RunOn(m_network, [&] {
      m_access.SetDataServers(session);
      m_session.SetDataServers(session);
      for (auto& p : m_people) p->Join(access);
    });
    // Joined, and each client's data transport bound at the session server.
    ASSERT_TRUE(Pump([&] {
      for (auto& p : m_people)
        if (!p->m_client->IsJoined()) return false;
      for (auto& client : m_session.Clients())
        if (!client->data.Get()) return false;
      return m_session.Clients().size() == size_t(aCount);
    }));
    RunOn(m_network, [&] { EXPECT_EQ(uint32_t(aCount), m_access.JoinRequests()); });
  }

  // One more peer joins the conference the others are in.
  Participant& JoinLate() {
    m_people.push_back(std::make_unique<Participant>(101 + m_people.size(), &m_cache));
    Participant& late = *m_people.back();
    RunOn(m_network, [&] { late.Join(m_accessAddresses); });
    EXPECT_TRUE(Pump([&] { return late.m_client->IsJoined(); }));
    return late;
  }

  int Modify(Participant& aWho, const SdempDataList& aUpdates) {
    int ret = -1;
    RunOn(m_network, [&] { ret = aWho.m_client->Modify(aUpdates); });
    return ret;
  }

  // aLeave: the third peer leaves at the end, taking its owned resources with it.
  void ShareTree(bool aLeave = true);
  void ShareDocument(uint8_t aProtocol);

  std::optional<VirtualClock> m_clock{std::in_place};
  CRtThread* m_network = nullptr;
  CMemFileCacheThreadProxy m_cache;
  AccessServer m_access;
  SessionServer m_session;
  std::unique_ptr<DempConferenceServer> m_server;
  std::unique_ptr<testkit::LossyRelay> m_relay;
  std::vector<ServerAddr> m_accessAddresses;
  std::vector<std::unique_ptr<Participant>> m_people;
};

void ConferenceEndToEndTest::ShareTree(bool aLeave) {
  Participant& a = *m_people[0];
  Participant& b = *m_people[1];
  Participant& c = *m_people[2];
  // Shared and owned resources, then a run of modifies every peer must see in order.
  ASSERT_EQ(RT_OK, Modify(a, {MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/shared/value", "v1")}));
  SdempDataPtr owned = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/owned/c", "mine");
  owned->attrib = SDEMP_ATTRIB_OWNED;
  ASSERT_EQ(RT_OK, Modify(c, {owned}));
  ASSERT_TRUE(Pump([&] { return b.Saw("/shared/value", SDEMP_ACTION_CREATE) && a.Saw("/owned/c", SDEMP_ACTION_CREATE); }));
  std::vector<std::string> expected;
  for (int i = 0; i < 20; ++i) {
    SdempDataPtr modify = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_MODIFY, "/shared/value", "v" + std::to_string(i + 2));
    modify->param_dw2 = 0xFFFFFFFF;
    ASSERT_EQ(RT_OK, Modify(a, {modify}));
    expected.push_back(modify->param_bs->FlattenChained());
  }
  ASSERT_TRUE(Pump([&] { return b.Values("/shared/value").size() == 21 && c.Values("/shared/value").size() == 21; }));
  for (Participant* other : {&b, &c}) {
    std::vector<std::string> seen = other->Values("/shared/value");
    EXPECT_EQ(std::vector<std::string>(seen.begin() + 1, seen.end()), expected);
  }
  // Everybody holds the last value.
  for (auto& p : m_people) {
    RunOn(m_network, [&] {
      CDempResourceForConf* node = p->m_client->GetTree().Find("/shared/value");
      ASSERT_TRUE(node);
      EXPECT_EQ("v21", Bytes(node->GetBinaryValue()));
    });
  }

  // A stream reaches only the peer that subscribed to it.
  SdempDataPtr stream = MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_CREATE, "/video/a", "desc");
  stream->attrib = 0x12;
  stream->priority = 5;
  ASSERT_EQ(RT_OK, Modify(a, {stream}));
  ASSERT_TRUE(Pump([&] { return b.Saw("/video/a", SDEMP_ACTION_CREATE) && c.Saw("/video/a", SDEMP_ACTION_CREATE); }));
  RunOn(m_network, [&] {
    CSdempPduDataSubscribe subscribe(0, "/video/a");
    b.m_client->GetServerPeer()->SendPdu(subscribe);
  });
  ASSERT_TRUE(Pump([&] {
    CDempPeer* toB = nullptr;
    for (auto& [h, peer] : m_server->GetConf().GetPeers())
      if (peer->GetPeerUid() == 102) toB = peer.Get();
    // The server turned the stream on at its sender too.
    return toB && !toB->IsPathTurnedOff("/video/a") && !a.m_client->GetServerPeer()->IsPathTurnedOff("/video/a");
  }));
  SdempDataPtr frame = MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_MODIFY, "/video/a", "keyframe");
  frame->param_dw = 1;
  frame->priority = 5;
  ASSERT_EQ(RT_OK, Modify(a, {frame}));
  ASSERT_TRUE(Pump([&] { return b.Saw("/video/a", SDEMP_ACTION_MODIFY); }));
  EXPECT_FALSE(c.Saw("/video/a", SDEMP_ACTION_MODIFY));

  // A destroy reaches everybody; a peer that leaves takes its owned resources with it.
  ASSERT_EQ(RT_OK, Modify(b, {MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_DESTROY, "/shared/value")}));
  ASSERT_TRUE(Pump([&] { return a.Saw("/shared/value", SDEMP_ACTION_DESTROY) && c.Saw("/shared/value", SDEMP_ACTION_DESTROY); }));
  if (!aLeave) return;
  RunOn(m_network, [&] { c.Leave(); });
  ASSERT_TRUE(Pump([&] { return a.Saw("/owned/c", SDEMP_ACTION_DESTROY) && b.Saw("/owned/c", SDEMP_ACTION_DESTROY); }));
  RunOn(m_network, [&] {
    EXPECT_EQ(nullptr, a.m_client->GetTree().Find("/owned/c"));
    EXPECT_EQ(nullptr, m_server->GetConf().GetTree().Find("/owned/c"));
  });
}

TEST_F(ConferenceEndToEndTest, PeersShareTheTreeOverReliableUdp) {
  Join(NET_PROTOCOL_UDP, false);
  ShareTree();
}

TEST_F(ConferenceEndToEndTest, PeersShareTheTreeOverReliableTcp) {
  Join(NET_PROTOCOL_TCP, false);
  ShareTree();
}

TEST_F(ConferenceEndToEndTest, PeersShareTheTreeOverReliableUdpThroughALossyRelay) {
  Join(NET_PROTOCOL_UDP, true);
  // On the real clock a leaving reliable-UDP peer lingers for its last acknowledgement: leaving is
  // shown on the other paths.
  ShareTree(false);
  EXPECT_GT(m_relay->GetCounters().dropped, 0u);
}

TEST_F(ConferenceEndToEndTest, PeersShareTheTreeOverReliableTcpThroughARelay) {
  Join(NET_PROTOCOL_TCP, true);
  ShareTree();
}

// A peer that joins after a stream was made has its frames once it asks for them: the server
// holds the stream off for it, as for the peers there at its making, so that its request turns
// the stream on at the sender.
TEST_F(ConferenceEndToEndTest, APeerJoiningAfterAStreamWasMadeHasItsFramesOnAsking) {
  Join(NET_PROTOCOL_TCP, false, 2);
  Participant& a = *m_people[0];
  Participant& b = *m_people[1];
  SdempDataPtr stream = MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_CREATE, "/video/a", "desc");
  stream->attrib = 0x12;
  stream->priority = 5;
  ASSERT_EQ(RT_OK, Modify(a, {stream}));
  ASSERT_TRUE(Pump([&] { return b.Saw("/video/a", SDEMP_ACTION_CREATE); }));

  Participant& late = JoinLate();
  ASSERT_TRUE(Pump([&] { return late.Saw("/video/a", SDEMP_ACTION_CREATE); }));
  RunOn(m_network, [&] {
    CSdempPduDataSubscribe subscribe(0, "/video/a");
    late.m_client->GetServerPeer()->SendPdu(subscribe);
  });
  ASSERT_TRUE(Pump([&] { return !a.m_client->GetServerPeer()->IsPathTurnedOff("/video/a"); }));
  SdempDataPtr frame = MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_MODIFY, "/video/a", "keyframe");
  frame->param_dw = 1;
  frame->priority = 5;
  ASSERT_EQ(RT_OK, Modify(a, {frame}));
  ASSERT_TRUE(Pump([&] { return late.Saw("/video/a", SDEMP_ACTION_MODIFY); }));
  // The peer that never asked has none.
  EXPECT_FALSE(b.Saw("/video/a", SDEMP_ACTION_MODIFY));
}

// A hostile client that writes another user's id into its updates, past its own library: the
// server relays every update under the id of the client that sent it.
TEST_F(ConferenceEndToEndTest, TheServerNamesTheRealWriterOfEveryUpdate) {
  Join(NET_PROTOCOL_TCP, false);
  Participant& hostile = *m_people[0];
  Participant& other = *m_people[2];
  auto encoded = [](uint32_t aUid) {
    char uid[3] = {};
    EncodeUid(aUid, uid, sizeof(uid));
    return std::string(uid, 2);
  };
  const std::vector<std::pair<std::string, std::string>> claims = {
      {"/forged/victim", encoded(102)}, {"/forged/nobody", ""}, {"/forged/server", encoded(1)}};
  for (const auto& [path, claimedWriter] : claims) {
    SdempDataPtr forged = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, path, "in your name");
    forged->uid = claimedWriter;
    RunOn(m_network, [&] { hostile.m_client->GetServerPeer()->UpdateRequest(forged.Get()); });
  }
  ASSERT_TRUE(Pump([&] {
    for (const auto& claim : claims)
      if (!other.Saw(claim.first, SDEMP_ACTION_CREATE)) return false;
    return true;
  }));
  for (const auto& n : other.m_client->m_notifications) {
    if (n.update && n.update->path.rfind("/forged/", 0) == 0) {
      EXPECT_EQ(encoded(101), n.update->uid) << n.update->path;
    }
  }
}

void ConferenceEndToEndTest::ShareDocument(uint8_t aProtocol) {
  Join(aProtocol, false, 2);
  Participant& a = *m_people[0];
  Participant& b = *m_people[1];
  std::string content(16 * 1024 * 1024, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 2654435761u) >> 13);
  SdempDataPtr create = MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_CREATE, "/DS/doc", content);
  create->param_dw = static_cast<uint32_t>(content.size());
  create->attrib = SDEMP_ATTRIB_OWNED;
  ASSERT_EQ(RT_OK, Modify(a, {create}));
  ASSERT_TRUE(Pump([&] { return b.Saw("/DS/doc", SDEMP_ACTION_CREATE); }));
  SdempDataPtr request = MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST, "/DS/doc");
  request->attrib = SDEMP_ATTRIB_OWNED;
  ASSERT_EQ(RT_OK, Modify(b, {request}));
  ASSERT_TRUE(Pump([&] { return b.Saw("/DS/doc", SDEMP_ACTION_DOC_SHARE_COMPLETE); }, 20000));
  int complete = 0;
  for (const auto& n : b.m_client->m_notifications) {
    if (!n.update || n.update->action != SDEMP_ACTION_DOC_SHARE_COMPLETE) continue;
    ++complete;
    EXPECT_TRUE(Bytes(n.update->param_bs) == content);
  }
  EXPECT_EQ(1, complete);
}

// One peer removes a shared folder while another makes a node in it, each before hearing of the
// other's: in whichever order the server takes the two, the server's tree, both peers' and a later
// joiner's end alike.
TEST_F(ConferenceEndToEndTest, AFolderRemovalRacingACreateInItLeavesEveryTreeAlike) {
  Join(NET_PROTOCOL_TCP, false, 2);
  Participant& a = *m_people[0];
  Participant& b = *m_people[1];
  ASSERT_EQ(RT_OK, Modify(a, {MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/shared/a/first", "1")}));
  ASSERT_TRUE(Pump([&] { return b.Saw("/shared/a/first", SDEMP_ACTION_CREATE); }));
  RunOn(m_network, [&] {
    EXPECT_EQ(RT_OK, a.m_client->Modify({MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/shared/a/second", "2")}));
    EXPECT_EQ(RT_OK, b.m_client->Modify({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_DESTROY, "/shared")}));
  });
  // What each writes next reaches the other after all it wrote before.
  ASSERT_EQ(RT_OK, Modify(a, {MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/after/a", "a")}));
  ASSERT_EQ(RT_OK, Modify(b, {MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/after/b", "b")}));
  ASSERT_TRUE(Pump([&] { return a.Saw("/after/b", SDEMP_ACTION_CREATE) && b.Saw("/after/a", SDEMP_ACTION_CREATE); }));
  Participant& late = JoinLate();
  ASSERT_TRUE(Pump([&] { return late.Saw("/after/b", SDEMP_ACTION_CREATE); }));

  RunOn(m_network, [&] {
    const auto holds = [](CDempTreeForConf& aTree) {
      std::string held;
      for (const char* path : {"/shared", "/shared/a", "/shared/a/first", "/shared/a/second"})
        held += std::string(path) + (aTree.Find(path) ? " held " : " gone ");
      return held;
    };
    const std::string server = holds(m_server->GetConf().GetTree());
    for (Participant* p : {&a, &b, &late}) EXPECT_EQ(server, holds(p->m_client->GetTree()));
  });
}

// A peer removes a shared folder, then, before its removal comes back to it, makes the folder anew
// and a value and a list in it, and a value it removes again: what it made and removed there comes
// back after the removal, so the remover's tree ends as the server's, the other peer's and a later
// joiner's, all holding what it made and not what it removed.
TEST_F(ConferenceEndToEndTest, WhatTheRemoverOfAFolderMakesThereAnewStandsInEveryTree) {
  Join(NET_PROTOCOL_TCP, false, 2);
  Participant& a = *m_people[0];
  Participant& b = *m_people[1];
  ASSERT_EQ(RT_OK, Modify(a, {MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/shared/a/first", "1")}));
  ASSERT_TRUE(Pump([&] { return b.Saw("/shared/a/first", SDEMP_ACTION_CREATE); }));
  // One turn of the network thread: b hears nothing back in between.
  RunOn(m_network, [&] {
    for (const SdempDataPtr& update : {MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_DESTROY, "/shared"),
                                       MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/shared"),
                                       MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/shared/second", "2"),
                                       MakeUpdate(SDEMP_DATA_TYPE_LIST, SDEMP_ACTION_CREATE, "/shared/list"),
                                       MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/shared/brief", "3"),
                                       MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_DESTROY, "/shared/brief")})
      EXPECT_EQ(RT_OK, b.m_client->Modify({update}));
  });
  // Once a has what b wrote next, the server has sent b all it sends back; once b has what a
  // wrote after that, b has had it.
  ASSERT_EQ(RT_OK, Modify(b, {MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/after/b", "b")}));
  ASSERT_TRUE(Pump([&] { return a.Saw("/after/b", SDEMP_ACTION_CREATE); }));
  ASSERT_EQ(RT_OK, Modify(a, {MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/after/a", "a")}));
  ASSERT_TRUE(Pump([&] { return b.Saw("/after/a", SDEMP_ACTION_CREATE); }));
  Participant& late = JoinLate();
  ASSERT_TRUE(Pump([&] { return late.Saw("/after/a", SDEMP_ACTION_CREATE); }));

  RunOn(m_network, [&] {
    const auto holds = [](CDempTreeForConf& aTree) {
      std::string held;
      for (const char* path :
           {"/shared", "/shared/a", "/shared/a/first", "/shared/second", "/shared/list", "/shared/brief"})
        held += std::string(path) + (aTree.Find(path) ? " held " : " gone ");
      return held;
    };
    const std::string server = holds(m_server->GetConf().GetTree());
    EXPECT_EQ("/shared held /shared/a gone /shared/a/first gone /shared/second held /shared/list held "
              "/shared/brief gone ",
              server);
    for (Participant* p : {&a, &b, &late}) EXPECT_EQ(server, holds(p->m_client->GetTree())) << p->m_client->GetUid();
  });
}

TEST_F(ConferenceEndToEndTest, SixteenMegabyteDocumentArrivesWholeOverReliableTcp) {
  ShareDocument(NET_PROTOCOL_TCP);
}

TEST_F(ConferenceEndToEndTest, SixteenMegabyteDocumentArrivesWholeOverReliableUdp) {
  ShareDocument(NET_PROTOCOL_UDP);
}

TEST_F(ConferenceEndToEndTest, RecorderFileReadsBackToTheUpdates) {
  Join(NET_PROTOCOL_TCP, false, 2);
  Participant& a = *m_people[0];
  Participant& b = *m_people[1];
  const std::string file = std::string(std::getenv("HOME")) + "/meeting.tbrx";
  RunOn(m_network, [&] {
    CRtAutoPtr<ISdempRecorder> recorder(CreateSdempRecorder());
    recorder->ReleaseReference();
    ASSERT_EQ(RT_OK, recorder->SetRecord(true, file));
    b.m_client->SetRecorder(recorder.Get());
  });
  SdempDataList sent;
  for (int i = 0; i < 5; ++i) {
    SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/r/" + std::to_string(i), std::string(i + 1, 'x'));
    ASSERT_EQ(RT_OK, Modify(a, {update}));
    sent.push_back(update);
  }
  ASSERT_TRUE(Pump([&] { return b.Saw("/r/4", SDEMP_ACTION_CREATE); }));
  RunOn(m_network, [&] {
    EXPECT_EQ(RT_OK, b.m_client->GetRecorder()->SetRecord(false, std::string()));
    b.m_client->SetRecorder(nullptr);
  });
  std::vector<RecordFileReader::Frame> frames;
  ASSERT_TRUE(RecordFileReader::Read(file, frames));
  std::vector<sdemp_data> seen;
  std::vector<RecordFileReader::Record> records;
  for (const auto& frame : frames)
    for (const auto& record : frame.records) records.push_back(record);
  ASSERT_EQ(sent.size(), records.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i]->path, records[i].path);
    EXPECT_EQ(sent[i]->param_bs->FlattenChained(), records[i].block);
    EXPECT_EQ(SDEMP_ACTION_CREATE, records[i].action);
    EXPECT_EQ(std::string(a.m_client->GetMyUid()), records[i].uid);
  }
}

}  // namespace
