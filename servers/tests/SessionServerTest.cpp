#include "servers/conference/SessionServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "oskit/foundation/HexText.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/smpn/SmpnBindAudioPort.h"
#include "platform/smpn/SmpnClientConnect.h"
#include "platform/smpn/SmpnClientConnectResponse.h"
#include "servers/conference/ParticipantKey.h"
#include "servers/tests/RecordingConnection.h"

// The session server's connects and binds from clients whose transports are recording stand-ins:
// whom it takes for which uid, and what a client that names another's uid can do to the one in.
// Named after the file: the tests are compiled together in batches.
namespace session_server_test {

constexpr const char* kSecret = "meeting-secret";
constexpr uint64_t kHost = 101, kRogue = 103;

class RecordingSessionSink : public SessionServerSink {
 public:
  void OnClientJoin(SessionClient& client) override { m_joined.push_back(client.userId); }
  void OnClientLeave(SessionClient& client, RtResult) override { m_left.push_back(client.userId); }

  std::vector<uint64_t> m_joined;
  std::vector<uint64_t> m_left;
};

class SessionServerTest : public testing::Test {
 protected:
  void SetUp() override { m_server.SetSink(&m_sink); }
  void TearDown() override { m_server.SetSink(nullptr); }

  void Deliver(RecordingConnection* transport, CSmpnPduBase&& pdu) {
    DeliverToServer(m_server, transport, std::move(pdu));
  }

  // A connect on a transport of its own; the result the server answered it with.
  uint32_t Connect(uint64_t uid, const std::string& key) {
    CRtAutoPtr<RecordingConnection> transport(new RecordingConnection);
    m_transports.push_back(transport);
    Deliver(transport.Get(), CSmpnClientConnect("7-1", uid, 0, key, 4, 327, 0));
    if (transport->m_sent.size() != 1) return UINT32_MAX;
    const std::string& sent = transport->m_sent[0];
    CRtMessageBlock block(static_cast<uint32_t>(sent.size()), sent.data(), CRtMessageBlock::DONT_DELETE,
                          static_cast<uint32_t>(sent.size()));
    CSmpnPduBase* decoded = nullptr;
    if (RT_FAILED(CSmpnPduBase::DecodePdu(block, decoded))) return UINT32_MAX;
    CRtAutoPtr<CSmpnPduBase> response(decoded);
    decoded->ReleaseReference();
    if (response->GetType() != CSmpnClientConnectResponse::kType) return UINT32_MAX;
    return static_cast<CSmpnClientConnectResponse&>(*response).m_result;
  }

  SessionServer m_server;
  RecordingSessionSink m_sink;
  std::vector<CRtAutoPtr<RecordingConnection>> m_transports;
};

// A server told the meeting's secret takes a client only for the uid whose key it gives. A client
// naming the host's uid with any other key is refused before it is a client: the host stays, and
// the data-exchange server hears of nobody joining or leaving. The host's own key, given again on
// a new transport (a rejoin after a cut), is taken.
TEST_F(SessionServerTest, AClientIsTakenOnlyForTheUidItsKeyWasMadeFor) {
  m_server.AdmitOnlyKeysOf(kSecret);
  const std::string hostsKey = ParticipantKey::Of(kSecret, kHost);
  ASSERT_EQ(0u, Connect(kHost, hostsKey));
  ASSERT_EQ(1u, m_server.Clients().size());

  struct Case {
    const char* name;
    uint64_t uid;
    std::string key;
  };
  const std::vector<Case> forged = {
      {"the rogue's own key", kHost, ParticipantKey::Of(kSecret, kRogue)},
      {"the meeting's secret", kHost, kSecret},
      {"no key", kHost, ""},
      {"the host's key in capitals", kHost, oskit::HexText::uppercase(*oskit::HexText::decode(hostsKey))},
      {"the host's key cut short", kHost, hostsKey.substr(0, hostsKey.size() - 1)},
      {"the host's key and more", kHost, hostsKey + "0"},
      {"the host's key of another meeting", kHost, ParticipantKey::Of("another-secret", kHost)},
      {"the host's key for a uid that is the host's in 16 bits", kHost + 0x10000, hostsKey},
  };
  for (const Case& c : forged) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SessionServer::kRefusedUid, Connect(c.uid, c.key));
  }
  EXPECT_EQ(1u, m_server.Clients().size());
  EXPECT_FALSE(m_transports[0]->m_closed);
  EXPECT_EQ(std::vector<uint64_t>{kHost}, m_sink.m_joined);
  EXPECT_TRUE(m_sink.m_left.empty());

  // The rogue under its own uid and key is taken; so is the host again with hers.
  EXPECT_EQ(0u, Connect(kRogue, ParticipantKey::Of(kSecret, kRogue)));
  EXPECT_EQ(0u, Connect(kHost, hostsKey));
  EXPECT_EQ((std::vector<uint64_t>{kHost, kRogue, kHost}), m_sink.m_joined);
}

// A bind names a session and a uid, and no key: it gives a data transport only to a client still
// waiting for one, so nobody takes over the data transport of a client already bound.
TEST_F(SessionServerTest, ABindTakesNoDataTransportOverFromAClientAlreadyBound) {
  ASSERT_EQ(0u, Connect(kHost, ""));
  CRtAutoPtr<RecordingConnection> data(new RecordingConnection), rogue(new RecordingConnection);
  Deliver(data.Get(), CSmpnBindAudioPort("7-1", kHost));
  ASSERT_EQ(data.Get(), m_server.Clients()[0]->data.Get());
  Deliver(rogue.Get(), CSmpnBindAudioPort("7-1", kHost));
  EXPECT_EQ(data.Get(), m_server.Clients()[0]->data.Get());

  CRtMessageBlock payload(6, "update", CRtMessageBlock::DONT_DELETE, 6);
  EXPECT_EQ(RT_OK, m_server.Send(*m_server.Clients()[0], 1, payload));
  EXPECT_EQ(1u, data->m_sent.size());
  EXPECT_TRUE(rogue->m_sent.empty());
}

}  // namespace session_server_test
