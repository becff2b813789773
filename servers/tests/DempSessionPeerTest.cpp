#include "servers/conference/DempSessionPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/connprovider/IConnection.h"
#include "platform/network/RtConnBase.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/smpn/SmpnBindAudioPort.h"
#include "platform/smpn/SmpnClientConnect.h"
#include "platform/smpn/SmpnPduBase.h"
#include "servers/conference/ParticipantKey.h"
#include "servers/conference/SessionServer.h"
#include "servers/tests/RecordingConnection.h"

// The data-exchange server's session peer on a session server whose client transports are
// recording stand-ins: what the peer link sends, the limits it sets and how the client goes.
namespace {

class RecordingPeerSink : public ISmpnPeerSink {
 public:
  void OnPeerData(CRtMessageBlock& data) override { m_data.push_back(data.FlattenChained()); }
  int OnPeerSend(int channel) override {
    m_resumed.push_back(channel);
    return 0;
  }
  void OnPeerDisconnect(int reason) override { m_disconnects.push_back(reason); }

  std::vector<std::string> m_data;
  std::vector<int> m_resumed;
  std::vector<int> m_disconnects;
};

constexpr const char* kSecret = "meeting-secret";

class DempSessionPeerTest : public testing::Test {
 protected:
  void SetUp() override {
    m_server.AdmitOnlyKeysOf(kSecret);
    Deliver(m_command.Get(), CSmpnClientConnect("7-1", 101, 0, ParticipantKey::Of(kSecret, 101), 4, 327, 0));
    ASSERT_EQ(1u, m_server.Clients().size());
    m_peer = new DempSessionPeer(m_server, *m_server.Clients()[0]);
    m_peer->SetSink(&m_sink);
  }
  void TearDown() override { m_server.SetSink(nullptr); }

  void Deliver(RecordingConnection* transport, CSmpnPduBase&& pdu) {
    DeliverToServer(m_server, transport, std::move(pdu));
  }
  void BindDataTransport() { Deliver(m_data.Get(), CSmpnBindAudioPort("7-1", 101, ParticipantKey::Of(kSecret, 101))); }
  static int UploadLimit(DempSessionPeer& peer, uint32_t kilobits) { return peer.SetOption(3, &kilobits); }

  CRtAutoPtr<RecordingConnection> m_command{new RecordingConnection};
  CRtAutoPtr<RecordingConnection> m_data{new RecordingConnection};
  SessionServer m_server;
  RecordingPeerSink m_sink;
  CRtAutoPtr<DempSessionPeer> m_peer;
};

// The data channel's upload limit, in kilobits per second, reaches the client's data transport in
// bytes per second: kept until the transport is bound, then applied at once; the largest limits
// are held to 32 bits instead of wrapping.
TEST_F(DempSessionPeerTest, UploadLimitReachesTheDataTransportWithoutWrapping) {
  EXPECT_EQ(RT_OK, UploadLimit(*m_peer, 100));
  EXPECT_TRUE(m_data->m_options.empty());
  EXPECT_TRUE(m_command->m_options.empty()) << "the command transport keeps its pace";
  BindDataTransport();
  const uint32_t speedLimit = RT_OPT_UPLOAD_SPEED_LIMIT;
  EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{speedLimit, 12800}}), m_data->m_options);
  EXPECT_EQ(RT_OK, UploadLimit(*m_peer, 4194304));  // 0 in 32-bit arithmetic
  EXPECT_EQ(RT_OK, UploadLimit(*m_peer, 0xFFFFFFFF));
  EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{speedLimit, 12800}, {speedLimit, 536870912}, {speedLimit, 0xFFFFFFFF}}),
            m_data->m_options);
  uint32_t download = 20000;
  EXPECT_EQ(RT_ERROR_NOT_IMPLEMENTED, m_peer->SetOption(4, &download));
  EXPECT_TRUE(m_command->m_options.empty());
}

// Each channel goes on its own transport once the data transport is bound; a full transport
// answers 10013 and the channel that waited hears when it can send again.
TEST_F(DempSessionPeerTest, ChannelsAndAFullTransport) {
  CRtMessageBlock update(6, "update", CRtMessageBlock::DONT_DELETE, 6);
  const size_t answered = m_command->m_sent.size();  // the connect response
  EXPECT_EQ(RT_OK, m_peer->SendData(update, 1));
  EXPECT_EQ(answered + 1, m_command->m_sent.size()) << "no data transport yet: the command transport carries it";
  BindDataTransport();
  EXPECT_EQ(RT_OK, m_peer->SendData(update, 1));
  ASSERT_EQ(1u, m_data->m_sent.size());
  EXPECT_NE(std::string::npos, m_data->m_sent[0].find("update"));

  m_data->m_full = true;
  EXPECT_EQ(RT_ERROR_PARTIAL_DATA, m_peer->SendData(update, 1));
  EXPECT_EQ(RT_OK, m_peer->SendData(update, 0));
  m_data->m_full = false;
  m_peer->OnSend();
  m_peer->OnSend();
  EXPECT_EQ(std::vector<int>{1}, m_sink.m_resumed);
}

// A client that goes is heard once, with its reason; the peer then sends nothing. A peer link that
// lets its peer go closes the client's transports and the server forgets it.
TEST_F(DempSessionPeerTest, ClientThatGoesAndPeerThatLetsGo) {
  m_peer->OnLeave(20003);
  EXPECT_EQ(std::vector<int>{20003}, m_sink.m_disconnects);
  CRtMessageBlock update(6, "update", CRtMessageBlock::DONT_DELETE, 6);
  EXPECT_EQ(RT_ERROR_INVALID_STATE, m_peer->SendData(update, 0));
  EXPECT_EQ(RT_ERROR_INVALID_STATE, UploadLimit(*m_peer, 100));

  CRtAutoPtr<DempSessionPeer> second(new DempSessionPeer(m_server, *m_server.Clients()[0]));
  second->Disconnect(0);
  EXPECT_TRUE(m_command->m_closed);
  EXPECT_TRUE(m_server.Clients().empty());
  EXPECT_EQ(RT_ERROR_INVALID_STATE, second->SendData(update, 0));
}

}  // namespace
