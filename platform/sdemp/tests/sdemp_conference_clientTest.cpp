// The conference client on the network thread (its worker) with a recording session and server
// peer; the test's own thread polls as the application does. Timers run on the virtual clock.

#include "platform/sdemp/sdemp_conference_client.h"

#include <gtest/gtest.h>

#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/network/tests/VirtualClock.h"
#include "platform/sdemp/CDempOutgoingStreamChannelMgr.h"
#include "platform/sdemp/CDempPeer.h"
#include "platform/sdemp/CSdempClientPdu.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"
#include "platform/sdemp/CSdempPduPath.h"
#include "platform/sdemp/CSdempPduServer.h"
#include "platform/sdemp/CSdempPduTimeSync.h"
#include "platform/sdemp/SdempUid.h"
#include "platform/sdemp/tests/ClientTestSupport.h"
#include "platform/sdemp/tests/FakeSessionPeer.h"
#include "platform/sdemp/tests/SdempTestSupport.h"

namespace {

constexpr uint64_t kServerPeer = 9;
constexpr uint64_t kUser = 101;

// Host names answered when the test says so; what was asked and withdrawn is kept.
class FakeNameLookup : public IServerNameLookup {
 public:
  void LookUp(const CRtString& aName, IServerNameLookupSink* aSink) override {
    m_asked.push_back(aName);
    m_sink = aSink;
    if (m_answerAtOnce) Answer({});
  }
  void Cancel(IServerNameLookupSink* aSink) override {
    if (m_sink == aSink) ++m_cancelled;
    m_sink = nullptr;
  }
  void Answer(std::vector<CRtString> aAddresses) {
    IServerNameLookupSink* sink = m_sink;
    m_sink = nullptr;
    if (sink) sink->OnNameLookedUp(std::move(aAddresses));
  }

  bool m_answerAtOnce = false;
  std::vector<CRtString> m_asked;
  IServerNameLookupSink* m_sink = nullptr;
  int m_cancelled = 0;
};

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_worker = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    OnWorker([&] {
      m_client = new sdemp_conference_client("5-1234", nullptr, &m_provider, &m_lookup);
      m_client->SetCallback(&CallbackRecord::Callback, &m_app);
      m_client->SetOwner(&m_owner);
    });
  }
  void TearDown() override {
    OnWorker([&] { m_client = nullptr; });
    RunDeferredDeletions({m_worker});
  }

  void OnWorker(std::function<void()> aWork) { RunOn(m_worker, std::move(aWork)); }
  template <class F>
  auto Worker(F aWork) {
    decltype(aWork()) result{};
    OnWorker([&] { result = aWork(); });
    return result;
  }
  int Join(const std::string& aServers = "127.0.0.1:7000", const std::string& aKey = "key", int aFlag = 0,
           uint64_t aUser = kUser) {
    return Worker([&] { return m_client->Join(aServers, 5 << 16, "site", aUser, 0, aKey, aFlag); });
  }
  uint8_t State() { return Worker([&] { return m_client->GetState(); }); }
  // The server takes the client as a peer over the session peer and answers its time sync.
  CDempPeer* LinkServer(FakeSessionPeer& aLink) {
    CDempPeer* peer = nullptr;
    OnWorker([&] {
      m_client->OnSessionJoin(0, 1000);
      m_client->OnPeerJoin(kServerPeer, true, &aLink, "", 0);
      peer = m_client->GetServerPeer();
      Deliver(*peer, CSdempPduTimeSyncResponse(1, kServerPeer, 0));
    });
    return peer;
  }
  // The server's whole tree, which completes the join.
  void AnswerPeerRequest(CDempPeer* aPeer, const SdempDataList& aTree = {}) {
    OnWorker([&] { Deliver(*aPeer, CSdempPduPeerRequest(aTree, nullptr)); });
  }
  CDempPeer* JoinAndOpen(const SdempDataList& aTree = {}) {
    EXPECT_EQ(RT_OK, Join());
    CDempPeer* peer = LinkServer(m_link);
    AnswerPeerRequest(peer, aTree);
    EXPECT_EQ(SDEMP_CONF_STATE_JOINED, State());
    Poll();
    m_app.Take();
    m_link.m_sent[0].clear();
    return peer;
  }
  void Poll(int aAudio = 0) { m_client->CheckNotification(aAudio); }
  void AdvanceSeconds(int aSeconds) {
    m_clock.Advance(CRtTimeValue(aSeconds, 0));
    OnWorker([] {});
    OnWorker([] {});
  }
  std::thread::id WorkerThread() {
    return Worker([] { return std::this_thread::get_id(); });
  }

  VirtualClock m_clock;
  CRtThread* m_worker = nullptr;
  FakeSessionProvider m_provider;
  FakeNameLookup m_lookup;
  FakeOwner m_owner;
  FakeSessionPeer m_link;
  // The link of a second join.
  FakeSessionPeer m_link2;
  CallbackRecord m_app;
  CRtAutoPtr<sdemp_conference_client> m_client;
};

TEST_F(ClientTest, ServerListsAreParsedAndOnlyTheLatestAcceptedJoinIsKept) {
  FakeSession& session = m_provider.m_session;
  EXPECT_EQ(101, Join(""));
  // A piece without a colon fails the join; the pieces before it are not kept.
  EXPECT_EQ(101, Join("127.0.0.1:1;nocolon"));
  EXPECT_EQ(SDEMP_CONF_STATE_INIT, State());
  EXPECT_TRUE(session.m_joins.empty());
  // Without a key only a direct join is accepted; a port may be empty.
  EXPECT_EQ(101, Join("127.0.0.1:", ""));
  ASSERT_EQ(RT_OK, Join("127.0.0.1:", "", 1));
  ASSERT_EQ(1u, session.m_joins.size());
  EXPECT_EQ((std::vector<ServerAddr>{{"127.0.0.1", 0, 2}}), session.m_joins[0].servers);
  EXPECT_EQ(1, session.m_joins[0].flags);
  EXPECT_EQ(SDEMP_CONF_STATE_JOINING, State());
  // A second join while joining is refused but keeps the conference timer going.
  EXPECT_EQ(SDEMP_ERROR_INVALID_STATE, Join());
  EXPECT_TRUE(Worker([&] { return m_client->IsConferenceTimerRunning(); }));
  // The join failed; the next one names its servers anew, digits before a letter giving the port.
  OnWorker([&] { m_client->OnSessionLeft(11000); });
  EXPECT_EQ(101, Join("127.0.0.1:80x;127.0.0.2:70000"));
  ASSERT_EQ(RT_OK, Join("127.0.0.1:80x;127.0.0.2:6"));
  const std::vector<ServerAddr> expected{{"127.0.0.1", 80, 2}, {"127.0.0.2", 6, 2}};
  EXPECT_EQ(expected, Worker([&] { return m_client->GetServers(); }));
  EXPECT_EQ("key", session.m_joins.back().key);
  // A rejoin asks the same servers, with neither reserved value nor flag.
  OnWorker([&] { m_client->OnSessionLeft(11000); });
  EXPECT_EQ(RT_OK, Worker([&] { return m_client->Rejoin(); }));
  EXPECT_EQ(expected, session.m_joins.back().servers);
  EXPECT_EQ(0, session.m_joins.back().flags);
}

TEST_F(ClientTest, IPv6AddressesStandInBrackets) {
  const struct {
    const char* servers;
    int result;
    std::vector<ServerAddr> joined;
  } cases[] = {
      {"[::1]:7000", RT_OK, {{"::1", 7000, 2}}},
      {"[fe80::1:2]:6;127.0.0.1:5", RT_OK, {{"fe80::1:2", 6, 2}, {"127.0.0.1", 5, 2}}},
      {"[::1]", 101, {}},
      {"[::1]x:7000", 101, {}},
      {"[::1:7000", 101, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, Join(c.servers)) << c.servers;
    if (c.result != RT_OK) continue;
    EXPECT_EQ(c.joined, m_provider.m_session.m_joins.back().servers) << c.servers;
    OnWorker([&] { m_client->OnSessionLeft(11000); });
  }
  EXPECT_TRUE(m_lookup.m_asked.empty());
}

// Names are looked up without holding the worker, nor the application that waits on the join:
// the join answers at once and the session follows the answers, in the list's order.
TEST_F(ClientTest, ServerNamesAreLookedUpOneAfterAnotherAndTheSessionFollows) {
  FakeSession& session = m_provider.m_session;
  ASSERT_EQ(RT_OK, Join("conf.example:7000;127.0.0.2:6;other.example:5"));
  EXPECT_EQ(SDEMP_CONF_STATE_JOINING, State());
  EXPECT_TRUE(session.m_joins.empty());
  EXPECT_EQ(std::vector<CRtString>{"conf.example"}, m_lookup.m_asked);
  OnWorker([&] { m_lookup.Answer({"10.0.0.1", "10.0.0.2"}); });
  EXPECT_EQ((std::vector<CRtString>{"conf.example", "other.example"}), m_lookup.m_asked);
  OnWorker([&] { m_lookup.Answer({}); });  // a name without address adds nothing
  ASSERT_EQ(1u, session.m_joins.size());
  EXPECT_EQ((std::vector<ServerAddr>{{"10.0.0.1", 7000, 2}, {"10.0.0.2", 7000, 2}, {"127.0.0.2", 6, 2}}),
            session.m_joins[0].servers);
  EXPECT_EQ(SDEMP_CONF_STATE_JOINING, State());
  // A join closed while its names are looked up goes no further.
  OnWorker([&] { m_client->OnSessionLeft(11000); });
  ASSERT_EQ(RT_OK, Join("late.example:1"));
  OnWorker([&] { m_client->Close(0); });
  EXPECT_EQ(1, m_lookup.m_cancelled);
  OnWorker([&] { m_lookup.Answer({"10.0.0.3"}); });
  EXPECT_EQ(1u, session.m_joins.size());
}

TEST_F(ClientTest, ServerNamesThatNeverAnswerFailTheJoinAfterTheTimeOut) {
  ASSERT_EQ(RT_OK, Join("slow.example:7000"));
  m_app.Take();
  AdvanceSeconds(CServerListResolver::kTimeoutSeconds - 1);
  Poll();
  EXPECT_TRUE(m_app.Take().empty());
  AdvanceSeconds(1);
  Poll();
  const auto told = m_app.Take();
  ASSERT_EQ(1u, told.size());
  EXPECT_EQ(SDEMP_MSG_TYPE_JOINED, told[0].type);
  EXPECT_EQ(201u, told[0].value1);
  EXPECT_EQ(1, m_lookup.m_cancelled);
  EXPECT_TRUE(m_provider.m_session.m_joins.empty());
  EXPECT_EQ(SDEMP_CONF_STATE_INIT, State());
  // What was found before the time-out is joined.
  ASSERT_EQ(RT_OK, Join("fast.example:1;slow.example:2"));
  OnWorker([&] { m_lookup.Answer({"10.0.0.1"}); });
  AdvanceSeconds(CServerListResolver::kTimeoutSeconds);
  ASSERT_EQ(1u, m_provider.m_session.m_joins.size());
  EXPECT_EQ((std::vector<ServerAddr>{{"10.0.0.1", 1, 2}}), m_provider.m_session.m_joins[0].servers);
}

// A join failed for want of an address may be tried again: the rejoin looks the names up anew,
// and one that still finds nothing ends the conference as any rejoin that cannot start.
TEST_F(ClientTest, ARejoinLooksTheNamesUpAgain) {
  m_lookup.m_answerAtOnce = true;
  ASSERT_EQ(RT_OK, Join("conf.example:7000"));
  Poll();
  ASSERT_EQ(std::vector<int>{SDEMP_MSG_TYPE_JOINED}, m_app.Types());
  EXPECT_EQ(201u, m_app.Take()[0].value1);
  m_lookup.m_answerAtOnce = false;
  EXPECT_EQ(RT_OK, Worker([&] { return m_client->Rejoin(); }));
  EXPECT_EQ((std::vector<CRtString>{"conf.example", "conf.example"}), m_lookup.m_asked);
  OnWorker([&] { m_lookup.Answer({"10.0.0.9"}); });
  ASSERT_EQ(1u, m_provider.m_session.m_joins.size());
  EXPECT_EQ((std::vector<ServerAddr>{{"10.0.0.9", 7000, 2}}), m_provider.m_session.m_joins[0].servers);
  EXPECT_EQ(0, m_provider.m_session.m_joins[0].flags);
  OnWorker([&] { m_client->OnSessionLeft(11000); });
  EXPECT_EQ(RT_OK, Worker([&] { return m_client->Rejoin(); }));
  OnWorker([&] { m_lookup.Answer({}); });
  EXPECT_EQ(SDEMP_CONF_STATE_CLOSED, State());
  EXPECT_EQ(std::vector<uint32_t>{1234}, m_owner.m_removed);
}

// Without a lookup of its own a client asks the platform's resolver, whose thread waits for the
// system: the answer comes back to the worker, and the session follows.
TEST_F(ClientTest, ThePlatformsResolverAnswersTheNamesOfAJoin) {
  FakeSessionProvider provider;
  CRtAutoPtr<sdemp_conference_client> client;
  OnWorker([&] { client = new sdemp_conference_client("5-77", nullptr, &provider); });
  ASSERT_EQ(RT_OK, Worker([&] { return client->Join("localhost:7000", 5 << 16, "site", kUser, 0, "key", 0); }));
  const auto joined = [&] { return Worker([&] { return !provider.m_session.m_joins.empty(); }); };
  ASSERT_TRUE(WaitUntil(joined, std::chrono::seconds(20)));
  const std::vector<ServerAddr> servers = Worker([&] { return provider.m_session.m_joins[0].servers; });
  EXPECT_NE(servers.end(), std::find(servers.begin(), servers.end(), ServerAddr{"127.0.0.1", 7000, 2}));
  OnWorker([&] {
    client->Close(0);
    client = nullptr;
  });
}

TEST_F(ClientTest, AListOfAThousandServersIsReadNoFurtherThanItsBound) {
  std::string names;
  std::string addresses;
  for (int i = 0; i < 1000; ++i) {
    names += "h" + std::to_string(i) + ".invalid:7000;";
    addresses += "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250) + ":7000;";
  }
  names.pop_back();
  addresses.pop_back();
  m_lookup.m_answerAtOnce = true;
  EXPECT_EQ(RT_OK, Join(names));
  EXPECT_EQ(sdemp_conference_client::kMaxServers, m_lookup.m_asked.size());
  Poll();
  const auto told = m_app.Take();
  ASSERT_EQ(1u, told.size());
  EXPECT_EQ(201u, told[0].value1);
  ASSERT_EQ(RT_OK, Join(addresses));
  ASSERT_EQ(1u, m_provider.m_session.m_joins.size());
  EXPECT_EQ(sdemp_conference_client::kMaxServers, m_provider.m_session.m_joins[0].servers.size());
}

TEST_F(ClientTest, AJoinTheSessionRefusesFailsAndTheKeyIsNeverLogged) {
  m_provider.m_session.m_result = 10015;
  EXPECT_EQ(10015, Join("127.0.0.1:7000", "TopSecretKey42"));
  EXPECT_EQ(SDEMP_CONF_STATE_INIT, State());
  m_provider.m_session.m_result = RT_OK;
  EXPECT_EQ(RT_OK, Join("127.0.0.1:7000", "TopSecretKey42"));
  EXPECT_EQ("TopSecretKey42", m_provider.m_session.m_joins.back().key);
  const std::string log = LogText();
  EXPECT_NE(std::string::npos, log.find("sdemp_conference_client::Join, server_ips=127.0.0.1:7000"));
  EXPECT_EQ(std::string::npos, log.find("TopSecretKey42"));
}

TEST_F(ClientTest, SessionLossIsAJoinFailureUntilJoinedAndALeftMessageAfter) {
  struct Case {
    bool joined;
    int reason;
    int type;
    uint32_t reported;
  };
  for (const Case& c : {Case{false, 11000, 1, 201}, Case{false, 20026, 1, 201}, Case{false, 7, 1, 7},
                        Case{true, 11001, 2, 201}, Case{true, 20027, 2, 20027}}) {
    SCOPED_TRACE(c.reason);
    TearDown();
    SetUp();
    m_link = FakeSessionPeer();
    if (c.joined)
      JoinAndOpen();
    else
      ASSERT_EQ(RT_OK, Join());
    OnWorker([&] { m_client->OnSessionLeft(c.reason); });
    EXPECT_EQ(c.joined ? SDEMP_CONF_STATE_JOINED : SDEMP_CONF_STATE_INIT, State());
    Poll();
    const auto messages = m_app.Take();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(c.type, messages[0].type);
    EXPECT_EQ(c.reported, messages[0].value1);
    EXPECT_EQ(std::this_thread::get_id(), messages[0].thread);
  }
  // Closed, nothing more is said.
  OnWorker([&] {
    m_client->Close(0);
    m_client->OnSessionLeft(11000);
  });
  Poll();
  EXPECT_TRUE(m_app.Take().empty());
}

TEST_F(ClientTest, TheServersTreeCompletesTheJoinAndReachesTheApplicationAfterTheJoinMessage) {
  CallbackRecord meetingMgr;
  ASSERT_EQ(RT_OK, Join());
  EXPECT_EQ(0, Worker([&] { return m_client->Register("/MeetingMgr", &CallbackRecord::Callback, &meetingMgr); }));
  CDempPeer* peer = LinkServer(m_link);
  // The client announces its own tree once the clocks are synchronised.
  EXPECT_EQ((std::vector<int>{SDEMP_PDU_TYPE_TIME_SYNC_REQUEST, SDEMP_PDU_TYPE_PEER_REQUEST}), m_link.Types(0));
  Poll();
  EXPECT_TRUE(m_app.Take().empty());
  AnswerPeerRequest(peer, {MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/a"),
                           MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/MeetingMgr/roster", "r1")});
  EXPECT_EQ(SDEMP_CONF_STATE_JOINED, State());
  EXPECT_EQ(SDEMP_PEER_STATE_OPEN, Worker([&] { return peer->GetState(); }));
  // An audio poll does not open the gate.
  Poll(1);
  EXPECT_TRUE(m_app.Take().empty());
  Poll();
  const auto messages = m_app.Take();
  ASSERT_EQ(2u, messages.size());
  EXPECT_EQ(SDEMP_MSG_TYPE_JOINED, messages[0].type);
  EXPECT_EQ(0u, messages[0].value1);
  EXPECT_EQ(SDEMP_MSG_TYPE_RESOURCE_UPDATE, messages[1].type);
  EXPECT_EQ("/a", messages[1].path);
  EXPECT_EQ(uint32_t(SDEMP_UPDATE_STANDING), messages[1].value1);  // it stood on the tree when this client joined
  EXPECT_EQ(1u, messages[1].value2);
  const auto registered = meetingMgr.Take();
  ASSERT_EQ(1u, registered.size());
  EXPECT_EQ("/MeetingMgr/roster", registered[0].path);
  EXPECT_EQ("r1", registered[0].bytes);
  EXPECT_EQ(0, Worker([&] { return m_client->CheckPath("/MeetingMgr/roster"); }));
  EXPECT_EQ(10011, Worker([&] { return m_client->CheckPath("/b"); }));
}

TEST_F(ClientTest, ARejoinDeliversWhatWasMissedAndOwnUpdatesMadeMeanwhile) {
  CDempPeer* peer = JoinAndOpen({MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/v", "1")});
  // The connection is lost: left is queued, the peer's loss is told at once on the worker.
  OnWorker([&] {
    m_client->OnSessionLeft(5);
    m_link.m_sink->OnPeerDisconnect(5);
  });
  auto direct = m_app.Take();
  ASSERT_EQ(1u, direct.size());
  EXPECT_EQ(SDEMP_MSG_TYPE_PEER_DISCONNECTED, direct[0].type);
  EXPECT_EQ(WorkerThread(), direct[0].thread);
  EXPECT_EQ(2, Worker([&] { return m_client->GetDataVersion(); }));
  EXPECT_EQ(RT_OK, Worker([&] { return m_client->Rejoin(); }));
  EXPECT_EQ(RT_OK, Worker([&] { return m_client->Rejoin(); }));
  EXPECT_EQ(2u, m_provider.m_session.m_joins.size());
  // An own update while the new link is still hand-shaking goes out once the server has answered.
  FakeSessionPeer& link2 = m_link2;
  peer = LinkServer(link2);
  EXPECT_EQ(RT_OK, Worker([&] {
              return m_client->Modify({MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/mine", "m")});
            }));
  auto modifiesOfMine = [&] {
    int count = 0;
    for (const auto& channel : link2.m_sent)
      for (const std::string& pdu : channel)
        if (pdu[0] == SDEMP_PDU_TYPE_MODIFY_REQUEST && pdu.find("/mine") != std::string::npos) ++count;
    return count;
  };
  EXPECT_EQ(0, modifiesOfMine());
  AnswerPeerRequest(peer, {MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/v", "1"),
                           MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/missed", "3")});
  EXPECT_EQ(SDEMP_CONF_STATE_JOINED, State());
  AdvanceSeconds(1);
  EXPECT_EQ(1, modifiesOfMine());
  // The rejoin's success takes the place of the stale left message.
  Poll();
  std::vector<std::string> paths;
  const auto messages = m_app.Take();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(SDEMP_MSG_TYPE_JOINED, messages[0].type);
  for (const auto& message : messages) {
    EXPECT_NE(SDEMP_MSG_TYPE_LEFT, message.type);
    if (message.path == "/v" || message.path == "/missed") paths.push_back(message.path + "=" + message.bytes);
  }
  EXPECT_EQ((std::vector<std::string>{"/missed=3"}), paths);
}

TEST_F(ClientTest, ARejoinThatCannotStartEndsTheConference) {
  struct Case {
    uint64_t user;
    RtResult session;
    int expected;
  };
  for (const Case& c : {Case{kUser, 10015, 10015}, Case{50000, RT_OK, 10006}}) {
    SCOPED_TRACE(c.expected);
    TearDown();
    m_owner.m_removed.clear();
    m_provider.m_session = FakeSession();
    SetUp();
    ASSERT_EQ(RT_OK, Join("127.0.0.1:7000", "key", 0, c.user));
    m_provider.m_session.m_result = c.session;
    EXPECT_EQ(c.expected, Worker([&] { return m_client->Rejoin(); }));
    EXPECT_EQ(SDEMP_CONF_STATE_CLOSED, State());
    const auto messages = m_app.Take();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(SDEMP_MSG_TYPE_LEFT, messages[0].type);
    EXPECT_EQ(uint32_t(c.expected), messages[0].value1);
    EXPECT_EQ(std::vector<uint32_t>{1234}, m_owner.m_removed);
    EXPECT_EQ(1, m_provider.m_session.m_leaves);
    // Closed is final: no rejoin, no join, no second close.
    EXPECT_EQ(SDEMP_ERROR_INVALID_STATE, Worker([&] { return m_client->Rejoin(); }));
    EXPECT_EQ(SDEMP_ERROR_INVALID_STATE, Join());
    EXPECT_EQ(SDEMP_ERROR_INVALID_STATE, Worker([&] { return m_client->Close(0); }));
  }
}

TEST_F(ClientTest, LeavingSendsNothingAndTellsNobody) {
  JoinAndOpen();
  EXPECT_EQ(RT_OK, Worker([&] { return m_client->Close(0); }));
  EXPECT_EQ(SDEMP_CONF_STATE_CLOSED, State());
  EXPECT_TRUE(m_link.m_sent[0].empty());
  EXPECT_TRUE(m_link.m_disconnected);
  EXPECT_EQ(1, m_provider.m_session.m_leaves);
  EXPECT_FALSE(Worker([&] { return m_client->IsConferenceTimerRunning(); }));
  AdvanceSeconds(11);
  Poll();
  EXPECT_TRUE(m_app.Take().empty());
  EXPECT_TRUE(m_owner.m_removed.empty());
  EXPECT_EQ(SDEMP_ERROR_INVALID_STATE, Worker([&] { return m_client->Close(1); }));
}

TEST_F(ClientTest, ClosingTheMeetingEndsTenSecondsLaterOrWhenTheServerSays) {
  struct Case {
    bool withServer;
    int serverPdu;  // 0 none, else the PDU the server answers with
    uint32_t reason;
  };
  for (const Case& c : {Case{true, 0, 117}, Case{false, 0, 117}, Case{true, SDEMP_PDU_TYPE_MEETING_CLOSE, 5},
                        Case{true, SDEMP_PDU_TYPE_KICKOUT, 203}}) {
    SCOPED_TRACE(c.reason);
    TearDown();
    m_owner.m_removed.clear();
    m_link = FakeSessionPeer();
    SetUp();
    CDempPeer* peer = JoinAndOpen();
    if (!c.withServer) OnWorker([&] { m_link.m_sink->OnPeerDisconnect(0); });
    EXPECT_EQ(RT_OK, Worker([&] { return m_client->Close(1); }));
    EXPECT_EQ(c.withServer ? std::vector<int>{SDEMP_PDU_TYPE_DELETE_CONF} : std::vector<int>{}, m_link.Types(0));
    // A late answer of the server does not open the closing conference again.
    if (c.withServer) AnswerPeerRequest(peer);
    EXPECT_EQ(SDEMP_CONF_STATE_CLOSED, State());
    AdvanceSeconds(9);
    EXPECT_TRUE(m_app.Take().empty());
    if (c.serverPdu == SDEMP_PDU_TYPE_MEETING_CLOSE) OnWorker([&] { Deliver(*peer, CSdempMeetingClose(5)); });
    if (c.serverPdu == SDEMP_PDU_TYPE_KICKOUT) OnWorker([&] { Deliver(*peer, CSdempPduKickout(kUser, 0)); });
    if (c.serverPdu) {
      EXPECT_FALSE(Worker([&] { return m_client->IsCloseTimerRunning(); }));
    }
    AdvanceSeconds(2);
    const auto messages = m_app.Take();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(SDEMP_MSG_TYPE_LEFT, messages[0].type);
    EXPECT_EQ(c.reason, messages[0].value1);
    EXPECT_EQ(WorkerThread(), messages[0].thread);
    EXPECT_EQ(std::vector<uint32_t>{1234}, m_owner.m_removed);
    // Nothing is left to deliver and no callback to deliver it to.
    Poll();
    EXPECT_TRUE(m_app.Take().empty());
  }
}

TEST_F(ClientTest, ServerClockOffsetRoundsTheLocalTimeToTheNearestSecond) {
  EXPECT_EQ(0, sdemp_conference_client::ServerClockOffset(1000, 999501));
  EXPECT_EQ(1, sdemp_conference_client::ServerClockOffset(1000, 999500));
  EXPECT_EQ(-5, sdemp_conference_client::ServerClockOffset(1000, 1005000));
  EXPECT_EQ(1000, sdemp_conference_client::ServerClockOffset(4000, 3000000));
}

TEST_F(ClientTest, ANewServerPeerReplacesTheOldOneWithoutClosingTheSession) {
  ASSERT_EQ(RT_OK, Join());
  LinkServer(m_link);
  CDempPeer* second = LinkServer(m_link);
  EXPECT_EQ(1u, Worker([&] { return m_client->GetPeers().size(); }));
  EXPECT_EQ(second, Worker([&] { return m_client->GetServerPeer(); }));
  EXPECT_FALSE(m_link.m_disconnected);
  EXPECT_EQ(static_cast<ISmpnPeerSink*>(second), m_link.m_sink);
  // A peer that is not the server is not taken.
  FakeSessionPeer other;
  OnWorker([&] { m_client->OnPeerJoin(3, false, &other, "", 0); });
  EXPECT_EQ(1u, Worker([&] { return m_client->GetPeers().size(); }));
}

TEST_F(ClientTest, OnlyJoinMessagesPassTheGateAndAudioKeepsItsNewestHundredAndOne) {
  ASSERT_EQ(RT_OK, Join());
  OnWorker([&] {
    m_client->AddToNotifyList(3, 0, {MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/early", "e")});
    m_client->AddToNotifyList(1, 201, {});
  });
  Poll();
  auto messages = m_app.Take();
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(SDEMP_MSG_TYPE_JOINED, messages[0].type);
  EXPECT_EQ(201u, messages[0].value1);
  EXPECT_EQ(1u, m_client->GetNotifyCount(false));
  // After a success the waiting update follows the join message in the same poll.
  OnWorker([&] { m_client->AddToNotifyList(1, 0, {}); });
  Poll();
  EXPECT_EQ((std::vector<int>{1, 3}), m_app.Types());
  m_app.Take();
  // Packets numbered in order of arrival.
  const auto packet = [](int aNumber) {
    return MakeUpdate(SDEMP_DATA_TYPE_AUDIO, SDEMP_ACTION_MODIFY, "/audio", std::to_string(aNumber));
  };
  OnWorker([&] {
    for (int i = 0; i < 100; ++i) m_client->AddToNotifyList(3, 0, {packet(i)});
  });
  EXPECT_EQ(100u, m_client->GetNotifyCount(true));
  OnWorker([&] { m_client->AddToNotifyList(3, 0, {packet(100)}); });
  EXPECT_EQ(101u, m_client->GetNotifyCount(true));
  // Above the cap the oldest packets make room; the newest are kept.
  OnWorker([&] {
    for (int i = 101; i < 150; ++i) m_client->AddToNotifyList(3, 0, {packet(i)});
  });
  EXPECT_EQ(101u, m_client->GetNotifyCount(true));
  Poll(0);
  EXPECT_TRUE(m_app.Take().empty());
  Poll(1);
  const auto delivered = m_app.Take();
  ASSERT_EQ(101u, delivered.size());
  EXPECT_EQ("49", delivered.front().bytes);
  EXPECT_EQ("149", delivered.back().bytes);
}

// An application that reads slowly holds a bounded amount of a video: once the frames of a video
// still waiting pass kMostWaitingVideoBytes, its next key frame replaces them; a reader only late
// loses none. Everything else waits whole, a message that replaces a node's whole value included,
// since each such value may be one chat message.
TEST_F(ClientTest, AKeyFrameReplacesTheWaitingFramesOfAVideoFarBehindAndNothingElse) {
  JoinAndOpen();
  const auto frame = [](const std::string& aPath, const std::string& aBytes, bool aKey) {
    SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_MODIFY, aPath, aBytes);
    update->param_dw = aKey ? 1 : 0;
    return update;
  };
  const auto message = [](const std::string& aBytes) {
    SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_MODIFY, "/MeetingMgr/MsgData", aBytes);
    update->param_dw2 = 0xFFFFFFFF;
    return update;
  };
  const auto deliveredTexts = [&] {
    std::vector<std::string> delivered;
    for (const auto& told : m_app.Take()) delivered.push_back(told.path + " " + told.bytes.substr(0, 2));
    return delivered;
  };
  // A reader that is only late loses nothing.
  OnWorker([&] {
    for (const SdempDataPtr& update : {frame("/Video/1/1/0", "a1", false), frame("/Video/1/1/0", "a2", false),
                                       frame("/Video/1/1/0", "A3", true)})
      m_client->AddToNotifyList(3, 0, {update});
  });
  Poll();
  EXPECT_EQ(deliveredTexts(), (std::vector<std::string>{"/Video/1/1/0 a1", "/Video/1/1/0 a2", "/Video/1/1/0 A3"}));

  // Far behind, the next key frame takes the place of its own video's frames, and of nothing else.
  const std::string half(sdemp_conference_client::kMostWaitingVideoBytes / 2, 'x');
  const SdempDataList queued{frame("/Video/1/1/0", "a1" + half, false), message("hello"),
                             frame("/Video/2/1/0", "b1" + half, false), frame("/Video/1/1/0", "a2" + half, false),
                             MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_CREATE, "/Video/1/1/0"),
                             message("again"),                         frame("/Video/1/1/0", "A3", true),
                             frame("/Video/1/1/0", "a4", false)};
  OnWorker([&] {
    for (const SdempDataPtr& update : queued) m_client->AddToNotifyList(3, 0, {update});
  });
  Poll();
  EXPECT_EQ(deliveredTexts(), (std::vector<std::string>{"/MeetingMgr/MsgData he", "/Video/2/1/0 b1", "/Video/1/1/0 ",
                                                        "/MeetingMgr/MsgData ag", "/Video/1/1/0 A3", "/Video/1/1/0 a4"}));

  // However long nobody reads, a video holds the bound and one key frame's interval at most.
  constexpr size_t kFrameBytes = 64 << 10;
  constexpr int kBetweenKeys = 26;
  OnWorker([&] {
    for (int i = 0; i < 100 * kBetweenKeys; ++i)
      m_client->AddToNotifyList(3, 0, {frame("/Video/1/1/0", std::string(kFrameBytes, 'f'), i % kBetweenKeys == 0)});
  });
  EXPECT_LE(m_client->GetNotifyCount(false),
            sdemp_conference_client::kMostWaitingVideoBytes / kFrameBytes + kBetweenKeys);
}

TEST_F(ClientTest, ACallbackMayCallTheClientAndStopTheDelivery) {
  JoinAndOpen();
  // The callback asks how much waits and then takes itself away: no lock is held while it runs,
  // and what is left of the poll is not delivered.
  struct Reentrant {
    sdemp_conference_client* client;
    std::vector<size_t> waiting;
    static int32_t Callback(void* aUser, uint32_t, int16_t, uint32_t, uint32_t, void*) {
      auto* self = static_cast<Reentrant*>(aUser);
      self->waiting.push_back(self->client->GetNotifyCount(false));
      self->client->SetCallback(nullptr, nullptr);
      return 0;
    }
  } reentrant{m_client.Get(), {}};
  OnWorker([&] {
    m_client->SetCallback(&Reentrant::Callback, &reentrant);
    m_client->AddToNotifyList(3, 0, {MakeUpdate(SDEMP_DATA_TYPE_BINARY, 1, "/one", "1")});
    m_client->AddToNotifyList(3, 0, {MakeUpdate(SDEMP_DATA_TYPE_BINARY, 1, "/two", "2")});
  });
  Poll();
  EXPECT_EQ(std::vector<size_t>{0}, reentrant.waiting);
  EXPECT_EQ(0u, m_client->GetNotifyCount(false));
}

TEST_F(ClientTest, TheLastReleaseOnTheApplicationsThreadDeletesOnTheWorker) {
  ASSERT_EQ(RT_OK, Join());
  CRtAutoPtr<sdemp_conference_client> held = m_client;
  OnWorker([&] { m_client = nullptr; });
  held = nullptr;
  OnWorker([] {});
  EXPECT_EQ(1, m_provider.m_session.m_leaves);
  EXPECT_EQ(WorkerThread(), m_provider.m_session.m_leaveThread);
}

TEST_F(ClientTest, RequestsThatTalkToTheServerWaitForTheJoin) {
  uint32_t value = 0xABCD;
  EXPECT_EQ(102, Worker([&] { return m_client->Modify({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, 1, "/f")}); }));
  ASSERT_EQ(RT_OK, Join());
  EXPECT_EQ(102, Worker([&] { return m_client->Modify({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, 1, "/f")}); }));
  CRtMessageBlock message(1, "m", CRtMessageBlock::DONT_DELETE, 1);
  EXPECT_EQ(102, Worker([&] { return m_client->SendToPeer("/f", 0, &message); }));
  EXPECT_EQ(102, Worker([&] { return m_client->SetBufferSize(1, "/f", 10); }));
  EXPECT_EQ(102, Worker([&] { return m_client->DataSubscribe("/f", 0); }));
  EXPECT_EQ(102, Worker([&] { return m_client->ActionLog("t", "a", "i"); }));
  EXPECT_EQ(102, Worker([&] { return m_client->DbQuery(1, "q"); }));
  EXPECT_EQ(102, Worker([&] { return m_client->CheckPath("/f"); }));
  EXPECT_EQ(102, Worker([&] { return m_client->GetOption(4, &value); }));
  EXPECT_EQ(0xABCDu, value);
}

TEST_F(ClientTest, OptionsAreReadOnlyWhenKnown) {
  JoinAndOpen();
  uint32_t value = 0xABCD;
  EXPECT_EQ(101, Worker([&] { return m_client->GetOption(5, &value); }));
  EXPECT_EQ(0xABCDu, value);
  EXPECT_EQ(101, Worker([&] { return m_client->GetOption(4, nullptr); }));
  // The server's clock in milliseconds: the offset taken at the join, plus the local clock.
  const int32_t offset = Worker([&] { return m_client->GetServerClockOffset(); });
  const int64_t before = CRtTimeValue::GetTimeOfDay().GetTotalInMsec() + int64_t(offset) * 1000;
  EXPECT_EQ(RT_OK, Worker([&] { return m_client->GetOption(4, &value); }));
  const int64_t after = CRtTimeValue::GetTimeOfDay().GetTotalInMsec() + int64_t(offset) * 1000;
  EXPECT_LE(uint32_t(before), value);
  EXPECT_GE(uint32_t(after), value);
  for (int option : {7, 8, 9, 10}) {
    value = 0xABCD;
    EXPECT_EQ(RT_OK, Worker([&] { return m_client->GetOption(option, &value); }));
    EXPECT_NE(0xABCDu, value);
  }
}

// Media moves on in batches: of each, the oldest packet's wait counts, for the conference timer
// that sends the batch and for the poll that hands it to the application.
TEST_F(ClientTest, MediaWaitsForTheTimersAreReadAsOptions) {
  CDempPeer* peer = JoinAndOpen();
  const auto packet = [](int aNumber) {
    return MakeUpdate(SDEMP_DATA_TYPE_AUDIO, SDEMP_ACTION_MODIFY, "/audio", std::to_string(aNumber));
  };
  const auto option = [&](int aOption) {
    uint32_t value = 0xABCD;
    EXPECT_EQ(RT_OK, Worker([&] { return m_client->GetOption(aOption, &value); })) << aOption;
    return value;
  };
  const auto speak = [&](int aNumber) { EXPECT_EQ(RT_OK, Worker([&] { return m_client->Modify({packet(aNumber)}); })); };
  EXPECT_EQ(0u, option(11));
  EXPECT_EQ(0u, option(12));
  SdempDataPtr stream = MakeUpdate(SDEMP_DATA_TYPE_AUDIO, SDEMP_ACTION_CREATE, "/audio");
  stream->attrib = 2;
  ASSERT_EQ(RT_OK, Worker([&] { return m_client->Modify({stream}); }));
  // Somebody listens: the server has the stream turned on.
  OnWorker([&] { Deliver(*peer, CSdempPduDataSubscribe(0, "/audio")); });
  m_link.m_sent[0].clear();
  // A batch of two queued 80 ms and 20 ms before it is sent, then a batch of one that waits 40 ms.
  speak(1);
  m_clock.Advance(60000);
  speak(2);
  m_clock.Advance(20000);
  OnWorker([&] { peer->SendAudio(); });
  speak(3);
  m_clock.Advance(40000);
  OnWorker([&] { peer->SendAudio(); });
  EXPECT_EQ(2u, m_link.m_sent[0].size());
  EXPECT_EQ(60000u, option(11));
  // Two packets received 7 ms and 2 ms before the application polls; a poll with nothing waiting
  // counts no batch.
  OnWorker([&] { m_client->AddToNotifyList(3, 0, {packet(4)}); });
  m_clock.Advance(5000);
  OnWorker([&] { m_client->AddToNotifyList(3, 0, {packet(5)}); });
  m_clock.Advance(2000);
  Poll(1);
  EXPECT_EQ(2u, m_app.Take().size());
  m_clock.Advance(9000);
  Poll(1);
  EXPECT_EQ(7000u, option(12));
  // Video frames wait among the other notifications; the other updates are not counted.
  EXPECT_EQ(0u, option(13));
  OnWorker([&] { m_client->AddToNotifyList(3, 0, {MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/f")}); });
  m_clock.Advance(6000);
  OnWorker([&] { m_client->AddToNotifyList(3, 0, {MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_MODIFY, "/v", "f")}); });
  m_clock.Advance(4000);
  Poll(0);
  EXPECT_EQ(2u, m_app.Take().size());
  EXPECT_EQ(4000u, option(13));
}

TEST_F(ClientTest, EachUpdateIsCheckedAndAFailureStopsNoOther) {
  JoinAndOpen();
  auto modify = [&](const SdempDataList& aList) { return Worker([&] { return m_client->Modify(aList); }); };
  // The second fails and changes nothing; the result is the third's.
  EXPECT_EQ(RT_OK, modify({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, 1, "/one"), MakeUpdate(4, 1, "/two"),
                           MakeUpdate(SDEMP_DATA_TYPE_FOLDER, 1, "/three")}));
  EXPECT_EQ(10011, Worker([&] { return m_client->CheckPath("/two"); }));
  EXPECT_EQ(RT_OK, Worker([&] { return m_client->CheckPath("/three"); }));
  EXPECT_EQ(106, modify({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, 1, "/four"), MakeUpdate(8, 1, "/five")}));
  EXPECT_EQ(101, modify({}));
  std::string longest;
  for (int level = 0; level < 5; ++level) longest += "/" + std::string(50, 'p');
  ASSERT_EQ(255u, longest.size());
  EXPECT_EQ(RT_OK, modify({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, 1, longest)}));
  EXPECT_EQ(105, modify({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, 1, longest + "p")}));
  EXPECT_EQ(105, modify({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, 1, "/")}));
  EXPECT_EQ(107, modify({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, 4, "/one")}));
  SdempDataPtr minmax = MakeUpdate(SDEMP_DATA_TYPE_MINMAX, 1, "/mm");
  minmax->param_dw2 = 1;
  EXPECT_EQ(107, modify({minmax}));
  minmax->attrib = 2;
  EXPECT_EQ(RT_OK, modify({minmax}));
  // A document names its whole size: above 16 MiB is refused, whatever the first bytes.
  SdempDataPtr document = MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, 1, "/DS/d", "x");
  document->param_dw = 16777217;
  EXPECT_EQ(114, modify({document}));
  // Audio always goes with priority 0; an urgent update goes to the server without the tree.
  SdempDataPtr audio = MakeUpdate(SDEMP_DATA_TYPE_AUDIO, 1, "/au");
  audio->priority = 3;
  EXPECT_EQ(RT_OK, modify({audio}));
  EXPECT_EQ(0, audio->priority);
  SdempDataPtr urgent = MakeUpdate(SDEMP_DATA_TYPE_BINARY, 1, "/urgent", "u");
  urgent->attrib = SDEMP_ATTRIB_TOP_PROCESS;
  EXPECT_EQ(RT_OK, modify({urgent}));
  EXPECT_EQ(10011, Worker([&] { return m_client->CheckPath("/urgent"); }));
  // Own updates carry the short uid and the data version.
  char uid[3] = {};
  EncodeUid(kUser, uid, sizeof(uid));
  EXPECT_EQ(std::string(uid, 2), urgent->uid);
  EXPECT_EQ(1u, urgent->in);
}

TEST_F(ClientTest, RegistrationsFollowTheFirstMatchingPrefix) {
  auto reg = [&](const char* aPath, bool aWithCallback) {
    return Worker([&] {
      return m_client->Register(aPath, aWithCallback ? &CallbackRecord::Callback : nullptr, &m_app);
    });
  };
  EXPECT_EQ(0, reg("/MeetingMgr/long", true));
  EXPECT_EQ(0, reg("/MeetingMgr", true));
  EXPECT_EQ(-1, reg("/MeetingMgr/longer", true));
  EXPECT_EQ(-2, reg("/nothing", false));
  EXPECT_EQ(0, reg("/MeetingMgr", true));
  void* user = nullptr;
  sdemp_callback callback = nullptr;
  EXPECT_TRUE(m_client->FindRegistration("/MeetingMgr/long/x", callback, user));
  EXPECT_TRUE(m_client->FindRegistration("/MeetingMgrX", callback, user));
  EXPECT_FALSE(m_client->FindRegistration("/Video", callback, user));
  EXPECT_FALSE(m_client->FindRegistration("", callback, user));
  EXPECT_EQ(0, reg("/MeetingMgr/long", false));
  EXPECT_EQ(-1, reg("/MeetingMgr/long", true));
}

TEST_F(ClientTest, BufferSizesAreSentOnlyWhenTheyChange) {
  JoinAndOpen();
  EXPECT_EQ(RT_OK, Worker([&] { return m_client->SetBufferSize(5, "/Video/1", 1024000); }));
  EXPECT_EQ(RT_OK, Worker([&] { return m_client->SetBufferSize(5, "/Video/1", 1024000); }));
  EXPECT_EQ(101, Worker([&] { return m_client->SetBufferSize(6, "/Video/1", 1024000); }));
  EXPECT_EQ(std::vector<int>{SDEMP_PDU_TYPE_SET_BUFFER_SIZE}, m_link.Types(0));
  // The setting reaches the server again after a reconnection.
  OnWorker([&] {
    m_client->OnSessionLeft(5);
    m_link.m_sink->OnPeerDisconnect(0);
    m_client->Rejoin();
  });
  AnswerPeerRequest(LinkServer(m_link2));
  const auto types = m_link2.Types(0);
  EXPECT_EQ(SDEMP_PDU_TYPE_SET_BUFFER_SIZE, types.back());
}

TEST_F(ClientTest, MessagesGoToTheServerToOwnersAndBackToTheApplication) {
  CDempPeer* peer = JoinAndOpen({MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/theirs", "t")});
  ASSERT_EQ(RT_OK, Worker([&] { return m_client->Modify({MakeUpdate(SDEMP_DATA_TYPE_BINARY, 1, "/mine", "m")}); }));
  CRtMessageBlock message(5, "hello", CRtMessageBlock::DONT_DELETE, 5);
  // To the owner of an own resource: straight back to the application, the sender given as numbers.
  EXPECT_EQ(RT_OK, Worker([&] { return m_client->SendToPeer("/mine", 1, &message); }));
  EXPECT_EQ(101, Worker([&] { return m_client->SendToPeer("/none", 1, &message); }));
  m_link.m_sent[0].clear();
  EXPECT_EQ(RT_OK, Worker([&] { return m_client->SendToPeer("/theirs", 2, &message); }));
  ASSERT_EQ(1u, m_link.m_sent[0].size());
  EXPECT_EQ(SDEMP_PDU_TYPE_CLIENT_DATA, m_link.Types(0)[0]);
  EXPECT_EQ('g', m_link.m_sent[0][0][1]);
  Poll();
  auto messages = m_app.Take();
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(SDEMP_MSG_TYPE_PEER_MESSAGE, messages[0].type);
  EXPECT_EQ("hello", messages[0].bytes);
  EXPECT_EQ(2u, messages[0].value1);
  EXPECT_EQ(kUser, messages[0].value2);
  // From the server: a message on a path that does not exist is dropped and the next still arrives;
  // one for the owner of another user's resource is not ours.
  auto incoming = [](const char* aPath, uint32_t aFlags, const char* aText) {
    SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_MESSAGE, aPath, aText);
    update->param_dw = aFlags;
    char uid[3] = {};
    EncodeUid(64000, uid, sizeof(uid));
    update->uid.assign(uid, 2);
    return update;
  };
  OnWorker([&] {
    Deliver(*peer, CSdempPduModifyRequest(0, {incoming("/gone", 0, "x"), incoming("/theirs", 1, "y"),
                                              incoming("/theirs", 0, "z"), incoming("/mine", 1, "w")},
                                          nullptr));
  });
  Poll();
  messages = m_app.Take();
  ASSERT_EQ(2u, messages.size());
  EXPECT_EQ("z", messages[0].bytes);
  EXPECT_EQ("w", messages[1].bytes);
  EXPECT_EQ(64000u, messages[1].value2);
}

TEST_F(ClientTest, StreamsOfOthersAreSubscribedUnlessOnDemand) {
  SdempDataPtr onDemand = MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_CREATE, "/Video/2");
  onDemand->attrib = SDEMP_ATTRIB_ON_DEMAND;
  SdempDataPtr stream = MakeUpdate(SDEMP_DATA_TYPE_VIDEO, SDEMP_ACTION_CREATE, "/Video/1");
  CDempPeer* peer = JoinAndOpen({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/Video")});
  // The server names its streams by channel numbers.
  CDempOutgoingStreamChannelMgr channels;
  channels.AddStreamChannel(*stream);
  channels.AddStreamChannel(*onDemand);
  OnWorker([&] { Deliver(*peer, CSdempPduModifyRequest(0, {stream, onDemand}, &channels)); });
  // Only the stream that is not on demand is asked for at once.
  ASSERT_EQ(std::vector<int>{SDEMP_PDU_TYPE_DATA_SUBSCRIBE}, m_link.Types(0));
  EXPECT_NE(std::string::npos, m_link.m_sent[0][0].find("/Video/1"));
  // The other is asked for, and let go, when the application wants it.
  EXPECT_EQ(RT_OK, Worker([&] { return m_client->DataSubscribe("/Video/2", 0); }));
  EXPECT_EQ(RT_OK, Worker([&] { return m_client->DataSubscribe("/Video/2", 1); }));
  EXPECT_EQ(101, Worker([&] { return m_client->DataSubscribe("/Video/3", 0); }));
  ASSERT_EQ(3u, m_link.m_sent[0].size());
  EXPECT_EQ(0, m_link.m_sent[0][1][1]);
  EXPECT_EQ(1, m_link.m_sent[0][2][1]);
}

TEST_F(ClientTest, TextsTooLongForAPduAreRefused) {
  const std::string tooLong(SdempData::STRING_LEN_MAX, 'q');
  EXPECT_EQ(101, Join("127.0.0.1:7000", tooLong));
  JoinAndOpen();
  EXPECT_EQ(101, Worker([&] { return m_client->DbQuery(1, tooLong); }));
  EXPECT_EQ(101, Worker([&] { return m_client->ActionLog("t", tooLong, "i"); }));
  EXPECT_TRUE(m_link.m_sent[0].empty());
  EXPECT_EQ(RT_OK, Worker([&] { return m_client->DbQuery(1, tooLong.substr(1)); }));
  EXPECT_EQ(std::vector<int>{SDEMP_PDU_TYPE_CLIENT_DB_QUERY}, m_link.Types(0));
}

TEST_F(ClientTest, ServerDataReachesTheApplicationOnePduAtATime) {
  CDempPeer* peer = JoinAndOpen();
  CRtMessageBlock payload(4, "data", CRtMessageBlock::DONT_DELETE, 4);
  OnWorker([&] {
    Deliver(*peer, CSdempPduActionLog("t", "k", "a", "i", 1));
    Deliver(*peer, CSdempPduClientData(&payload));
  });
  Poll();
  const auto messages = m_app.Take();
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(SDEMP_MSG_TYPE_CLIENT_DATA, messages[0].type);
  EXPECT_EQ("data", messages[0].bytes);
}

TEST_F(ClientTest, AFullBufferIsTheApplicationsConcernOnlyForItsOwnResource) {
  CDempPeer* peer = JoinAndOpen({MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/theirs", "t")});
  ASSERT_EQ(RT_OK, Worker([&] { return m_client->Modify({MakeUpdate(SDEMP_DATA_TYPE_BINARY, 1, "/mine", "m")}); }));
  m_link.m_sent[0].clear();
  OnWorker([&] {
    Deliver(*peer, CSdempPduBufferFullIndication("/theirs"));
    Deliver(*peer, CSdempPduBufferFullIndication("/none"));
    Deliver(*peer, CSdempPduBufferFullIndication("/mine"));
  });
  // Another owner's resource is asked for anew, whole; the application hears only of its own.
  EXPECT_EQ(std::vector<int>{SDEMP_PDU_TYPE_DS_FULL_UPDATE}, m_link.Types(0));
  Poll();
  const auto messages = m_app.Take();
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(SDEMP_MSG_TYPE_CLIENT_BUFFER_FULL, messages[0].type);
  EXPECT_EQ("/mine", messages[0].path);
}

TEST_F(ClientTest, ALostServerTakesWhatItOwnedWithIt) {
  SdempDataPtr owned = MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/owned", "o");
  owned->attrib = SDEMP_ATTRIB_OWNED;
  char uid[3] = {};
  EncodeUid(7, uid, sizeof(uid));
  owned->uid.assign(uid, 2);
  JoinAndOpen({owned});
  OnWorker([&] { m_link.m_sink->OnPeerDisconnect(3); });
  EXPECT_EQ(std::vector<int>{SDEMP_MSG_TYPE_PEER_DISCONNECTED}, m_app.Types());
  m_app.Take();
  EXPECT_TRUE(Worker([&] { return m_client->GetPeers().empty(); }));
  EXPECT_EQ(SDEMP_CONF_STATE_JOINED, State());
  Poll();
  const auto messages = m_app.Take();
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ("/owned", messages[0].path);
}

}  // namespace
