#include "servers/conference/DempServerConf.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/network/RtThreadManager.h"
#include "platform/sdemp/CDempOutgoingStreamChannelMgr.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"
#include "platform/sdemp/CSdempPduPath.h"
#include "platform/sdemp/CSdempPduTimeSync.h"
#include "platform/sdemp/tests/FakeSessionPeer.h"
#include "platform/sdemp/tests/SdempTestSupport.h"

// The conference server's relay between its clients, each behind a session peer that records
// what it is given.
namespace {

constexpr uint8_t kOwned = 2, kAudioPriority = 1;

class DempServerConfTest : public ::testing::Test {
 protected:
  void SetUp() override { CRtThreadManager::Instance(); }
  void TearDown() override {
    for (FakeSessionPeer* session : {&m_speakerSession, &m_listenerSession})
      if (session->m_sink) session->m_sink->OnPeerDisconnect(0);
  }

  // A client that has synchronised its clock and announced itself, so its link is open.
  CDempPeer* Join(FakeSessionPeer& aSession, uint64_t aUid) {
    CDempPeer* peer = m_conf->AddClient(&aSession);
    Deliver(*peer, CSdempPduTimeSyncRequest(1, aUid));
    Deliver(*peer, CSdempPduPeerRequest(SdempDataList{}, nullptr));
    aSession.m_sent[0].clear();
    return peer;
  }

  static SdempDataPtr Audio(uint8_t aAction, const std::string& aPacket = {}) {
    SdempDataPtr update = MakeUpdate(SDEMP_DATA_TYPE_AUDIO, aAction, "/Audio/AB", aPacket);
    update->attrib = kOwned;
    update->priority = kAudioPriority;
    return update;
  }

  CRtAutoPtr<DempServerConf> m_conf{new DempServerConf("7-1", nullptr)};
  FakeSessionPeer m_speakerSession, m_listenerSession;
};

// The speaker's client already waited for its conference timer to send the packets: the server
// hands them on as they come, where a second wait would add up to that timer's period again.
TEST_F(DempServerConfTest, AudioReachesItsListenersAsItComes) {
  CDempPeer* speaker = Join(m_speakerSession, 101);
  CDempPeer* listener = Join(m_listenerSession, 102);
  ASSERT_EQ(SDEMP_PEER_STATE_OPEN, speaker->GetState());
  ASSERT_EQ(SDEMP_PEER_STATE_OPEN, listener->GetState());
  // The speaker's client names its stream by a channel number, as clients do.
  CDempOutgoingStreamChannelMgr channels;
  const SdempDataPtr stream = Audio(SDEMP_ACTION_CREATE);
  channels.AddStreamChannel(*stream);
  Deliver(*speaker, CSdempPduModifyRequest(0, {stream}, &channels));
  Deliver(*listener, CSdempPduDataSubscribe(0, "/Audio/AB"));
  m_listenerSession.m_sent[0].clear();

  Deliver(*speaker, CSdempPduModifyRequest(0, {Audio(SDEMP_ACTION_MODIFY, "first packet"),
                                              Audio(SDEMP_ACTION_MODIFY, "second packet")}, &channels));
  std::string heard;
  for (const std::string& pdu : m_listenerSession.m_sent[0]) heard += pdu;
  EXPECT_NE(std::string::npos, heard.find("first packet"));
  EXPECT_NE(std::string::npos, heard.find("second packet"));
  EXPECT_EQ(0u, listener->GetAudioQueueSize());
  // The speaker does not hear himself.
  for (const std::string& pdu : m_speakerSession.m_sent[0]) EXPECT_EQ(std::string::npos, pdu.find("first packet"));
}

}  // namespace
