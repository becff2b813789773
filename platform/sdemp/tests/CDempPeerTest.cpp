/*
 * Drives one end of a link by hand: the tests deliver PDUs to a peer, read what it wrote to a fake
 * session, and mark the session's channel as full to hold sending back. The fixture attaches a
 * server peer to a test conference, and attaching already sends the time sync request. A test that
 * needs an open link calls Open() first, because updates are not taken before the handshake ends.
 * Time passes only through a virtual clock where a test depends on it.
 */
#include "platform/sdemp/CDempPeer.h"

#include <gtest/gtest.h>

#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/VirtualClock.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"
#include "platform/sdemp/CSdempPduPath.h"
#include "platform/sdemp/CSdempPduServer.h"
#include "platform/sdemp/CSdempPduTimeSync.h"
#include "platform/sdemp/tests/FakeSessionPeer.h"
#include "platform/sdemp/tests/SdempLogSupport.h"
#include "platform/sdemp/tests/SdempTestSupport.h"
#include "testing/conference/DempTestClient.h"

namespace {

class CDempPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CRtThreadManager::Instance();
    m_peer = m_conf->AttachServer(&m_session, 1);
  }
  void TearDown() override { m_conf->GetPeers().clear(); }
  void Open() {
    Deliver(*m_peer, CSdempPduTimeSyncResponse(1, 0, 0));
    Deliver(*m_peer, CSdempPduPeerRequest(SdempDataList{}, nullptr));
    // A failed ASSERT leaves only this helper, so the calling test would run on with a link that
    // is not open.
    ASSERT_EQ(SDEMP_PEER_STATE_OPEN, m_peer->GetState());
    // Forgets what the handshake sent, so that a test counts its own PDUs from zero.
    m_session.m_sent[0].clear();
  }

  VirtualClock m_clock;
  // Declared before m_conf and so destroyed after it, because the attached peer was given this
  // session's address.
  FakeSessionPeer m_session;
  CRtAutoPtr<testkit::DempTestClient> m_conf{new testkit::DempTestClient("1-1", 5, nullptr)};
  CDempPeer* m_peer = nullptr;
};

TEST_F(CDempPeerTest, HandshakeAnnouncesTheTreeAfterTheTimeSync) {
  EXPECT_EQ(std::vector<int>{SDEMP_PDU_TYPE_TIME_SYNC_REQUEST}, m_session.Types(0));
  // Updates are not taken before the link is open.
  Deliver(*m_peer, CSdempPduModifyRequest(0, {MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/x")}, nullptr));
  EXPECT_EQ(nullptr, m_conf->GetTree().Find("/x"));
  CSdempPduReduceBufferSize early(1, 0);
  EXPECT_EQ(RT_ERROR_INVALID_ARG, m_peer->SendPdu(early));
  // The response brings the server's uid and makes this side send its peer request. The link opens
  // only when the other side's peer request arrives, and the updates in that request go into the
  // tree.
  Deliver(*m_peer, CSdempPduTimeSyncResponse(1, 77, 0));
  EXPECT_EQ(77u, m_peer->GetPeerUid());
  EXPECT_EQ((std::vector<int>{SDEMP_PDU_TYPE_TIME_SYNC_REQUEST, SDEMP_PDU_TYPE_PEER_REQUEST}), m_session.Types(0));
  Deliver(*m_peer, CSdempPduPeerRequest({MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/x")}, nullptr));
  EXPECT_EQ(SDEMP_PEER_STATE_OPEN, m_peer->GetState());
  EXPECT_NE(nullptr, m_conf->GetTree().Find("/x"));
  // A second response does not announce again.
  Deliver(*m_peer, CSdempPduTimeSyncResponse(1, 77, 0));
  EXPECT_EQ(2u, m_session.m_sent[0].size());
}

// A server's link to a client its session admitted for a uid keeps that uid: a time sync naming
// another, at the handshake or after, is still answered for the clock, and its uid is ignored and
// logged.
TEST_F(CDempPeerTest, ALinkAdmittedForAUidKeepsItWhateverATimeSyncNames) {
  FakeSessionPeer client;
  CRtAutoPtr<CDempPeer> link(new CDempPeer(m_conf.Get(), false, 3, &client, 10240));
  link->AdmitUid(103);
  link->SetState(SDEMP_PEER_STATE_HAND_SHAKING);
  // Only the growth of the log counts: the request naming 101 and the responses naming 254 and 104
  // add three lines, while 103 matches the admitted uid and adds none.
  const size_t logged = Count(LogText(), "a uid other than the admitted one ignored");
  Deliver(*link, CSdempPduTimeSyncRequest(1, 101));
  EXPECT_EQ(103u, link->GetPeerUid());
  EXPECT_EQ(std::vector<int>{SDEMP_PDU_TYPE_TIME_SYNC_RESPONSE}, client.Types(0));
  Deliver(*link, CSdempPduPeerRequest(SdempDataList{}, nullptr));
  ASSERT_EQ(SDEMP_PEER_STATE_OPEN, link->GetState());
  for (uint64_t named : {254ull, 104ull, 103ull}) {
    Deliver(*link, CSdempPduTimeSyncResponse(1, named, 0));
    EXPECT_EQ(103u, link->GetPeerUid()) << named;
  }
  EXPECT_EQ(logged + 3, Count(LogText(), "a uid other than the admitted one ignored"));
  link->OnPeerDisconnect(0);
}

TEST_F(CDempPeerTest, PrioritiesAndBufferTypesBeyondTheSixQueuesAreRefused) {
  Open();
  SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/p");
  // The six queues take priorities 0 to 5, so 6 is the first one refused. A refused update is
  // dropped without being queued or sent, and CheckParam reports the same limit as an error.
  for (int priority : {6, 7, 255}) {
    update->priority = static_cast<uint8_t>(priority);
    m_peer->UpdateRequest(update.Get());
    EXPECT_EQ(0u, m_peer->GetQueuedUpdateCount());
    EXPECT_TRUE(m_session.m_sent[0].empty()) << priority;
    EXPECT_EQ(SDEMP_ERROR_PRIORITY, CDempConf::CheckParam(m_conf.Get(), *update));
  }
  update->priority = 5;
  m_peer->UpdateRequest(update.Get());
  EXPECT_EQ(1u, m_session.m_sent[0].size());
  // A buffer type of 200 is far out of range; neither the local call nor the same request from the
  // other side may leave a record.
  CSdempPduSetBufferSize wild(200, "/p", 1);
  m_peer->SetMaxBufferSize(wild);
  Deliver(*m_peer, CSdempPduSetBufferSize(200, "/p", 1));
  EXPECT_TRUE(m_conf->GetBufferSizeRecords().empty());
}

TEST_F(CDempPeerTest, FullChannelKeepsTheBatchUntilItCanSendAgain) {
  Open();
  m_session.m_full[0] = true;
  m_peer->UpdateRequest(MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/a").Get());
  m_peer->UpdateRequest(MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_CREATE, "/b").Get());
  // Nothing goes out while the channel is full, but both updates are kept. OnPeerSend, the signal
  // that the channel takes data again, then sends them in the order they were queued.
  EXPECT_EQ(RT_ERROR_PARTIAL_DATA, m_peer->TrySendData());
  EXPECT_TRUE(m_session.m_sent[0].empty());
  m_session.m_full[0] = false;
  EXPECT_EQ(RT_OK, m_peer->OnPeerSend(0));
  ASSERT_EQ(2u, m_session.m_sent[0].size());
  EXPECT_NE(std::string::npos, m_session.m_sent[0][0].find("/a"));
  EXPECT_NE(std::string::npos, m_session.m_sent[0][1].find("/b"));
}

TEST_F(CDempPeerTest, UploadRateFollowsTheAudioQueue) {
  Open();
  m_session.m_full[0] = true;
  for (int i = 0; i < 40; ++i) {
    SdempDataPtr audio = MakeUpdate(SDEMP_DATA_TYPE_AUDIO, SDEMP_ACTION_MODIFY, "/Audio/1", "aa");
    m_peer->UpdateRequest(audio.Get());
  }
  m_peer->TrySendData();
  m_peer->adjustDocSendRateDown();
  // Of the 40 updates 33 still wait in the audio queue, and with that backlog the step down leaves
  // the rate at 2048.
  EXPECT_EQ(33u, m_peer->GetAudioQueueSize());
  EXPECT_EQ(2048u, m_peer->GetUploadRate());
  struct Step {
    uint32_t from, to;
  };
  m_session.m_full[0] = false;
  m_peer->OnPeerSend(0);
  // Drains the rest of the audio before the rate is raised. A step up then adds 100: 2048, 2148,
  // 2248.
  m_peer->SendAudio();
  EXPECT_EQ(0u, m_peer->GetAudioQueueSize());
  for (uint32_t expected : {2148u, 2248u}) {
    m_peer->adjustDocSendRateUp();
    EXPECT_EQ(expected, m_peer->GetUploadRate());
  }
}

TEST_F(CDempPeerTest, DocumentQueueHonoursDeletedPathsAndUrgency) {
  Open();
  for (const char* path : {"/DS/1", "/DS/10", "/DS/1/2", "/DS/3"})
    Deliver(*m_peer, CSdempPduModifyRequest(0, {MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST, path)}, nullptr));
  Deliver(*m_peer, CSdempPduModifyRequest(0, {MakeUpdate(SDEMP_DATA_TYPE_DOC_SHARE, SDEMP_ACTION_DOC_SHARE_EMERGENCY_REQUEST, "/DS/3")}, nullptr));
  // The urgent request moved /DS/3 to the front without adding a second entry, which is why the
  // queue still holds four below.
  EXPECT_EQ("/DS/3", m_peer->GetDocRequests().front().path);
  // Removing /DS leaves the queue as it is, though the paths lie under it. Removing /DS/1 takes
  // that document and /DS/1/2 below it, but not /DS/10, which merely starts with the same
  // characters.
  m_peer->RemoveDocShareRequestFromQueue("/DS");
  EXPECT_EQ(4u, m_peer->GetDocRequests().size());
  m_peer->RemoveDocShareRequestFromQueue("/DS/1");
  std::vector<std::string> left;
  for (const auto& request : m_peer->GetDocRequests()) left.push_back(request.path);
  EXPECT_EQ((std::vector<std::string>{"/DS/3", "/DS/10"}), left);
}

TEST_F(CDempPeerTest, OnceASecondStepRunsOnTheMonotonicClock) {
  Open();
  Deliver(*m_peer, CSdempPduReduceBufferSize(5, 0));
  m_peer->OnTimer();
  // The 5 is not published before a second has passed; it shows at the first timer call after the
  // clock has moved just over one.
  EXPECT_EQ(0u, m_peer->GetLastSecondReduced());
  m_clock.Advance(CRtTimeValue(1, 1000));
  m_peer->OnTimer();
  EXPECT_EQ(5u, m_peer->GetLastSecondReduced());
  EXPECT_GT(m_peer->GetLastSecondReceived(), 0u);
}

}  // namespace
