#include "servers/conference/SessionServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "oskit/foundation/HexText.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/smpn/SmpnBindAudioPort.h"
#include "platform/smpn/SmpnClientConnect.h"
#include "platform/sdemp/tests/SdempLogSupport.h"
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
      // The site's key for such a uid: the data exchange would read it as the host's.
      {"a key for a uid beyond the two-byte form", kHost + 0x10000, ParticipantKey::Of(kSecret, kHost + 0x10000)},
      {"a key for uid 0", 0, ParticipantKey::Of(kSecret, 0)},
  };
  for (const Case& c : forged) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SessionServer::kRefusedUid, Connect(c.uid, c.key));
  }
  EXPECT_EQ(1u, m_server.Clients().size());
  EXPECT_FALSE(m_transports[0]->m_closed);
  EXPECT_EQ(std::vector<uint64_t>{kHost}, m_sink.m_joined);
  EXPECT_TRUE(m_sink.m_left.empty());

  // The rogue under its own uid and key is taken; so is the host again with hers, and the highest
  // uid the form holds with its own.
  EXPECT_EQ(0u, Connect(kRogue, ParticipantKey::Of(kSecret, kRogue)));
  EXPECT_EQ(0u, Connect(kHost, hostsKey));
  EXPECT_EQ(0u, Connect(64008, ParticipantKey::Of(kSecret, 64008)));
  EXPECT_EQ((std::vector<uint64_t>{kHost, kRogue, kHost, 64008}), m_sink.m_joined);
}

// A bind is taken only with the key of the uid it names, for that uid's client whose data transport
// is still to come. Any other is refused and its connection closed, and nothing changes for the
// client it names: the client stays, and its own bind still gets it its data transport, which no
// later bind takes over.
TEST_F(SessionServerTest, ABindIsTakenOnlyWithTheKeyOfTheUidItNames) {
  m_server.AdmitOnlyKeysOf(kSecret);
  const std::string hostsKey = ParticipantKey::Of(kSecret, kHost);
  ASSERT_EQ(0u, Connect(kHost, hostsKey));
  ASSERT_EQ(0u, Connect(kRogue, ParticipantKey::Of(kSecret, kRogue)));
  struct Case {
    const char* name;
    const char* session;
    uint64_t uid;
    std::string key;
  };
  const Case forged[] = {
      {"no key", "7-1", kHost, ""},
      {"the rogue's own key", "7-1", kHost, ParticipantKey::Of(kSecret, kRogue)},
      {"the meeting's secret", "7-1", kHost, kSecret},
      {"the host's key cut short", "7-1", kHost, hostsKey.substr(1)},
      {"the host's key for another meeting's session", "7-2", kHost, hostsKey},
      {"the host's key for a uid that is the host's in 16 bits", "7-1", kHost + 0x10000, hostsKey},
  };
  const size_t logged = Count(LogText(), "SessionServer::Bind, a bind refused");
  for (const Case& c : forged) {
    SCOPED_TRACE(c.name);
    CRtAutoPtr<RecordingConnection> rogue(new RecordingConnection);
    Deliver(rogue.Get(), CSmpnBindAudioPort(c.session, c.uid, c.key));
    EXPECT_TRUE(rogue->m_closed);
    for (const auto& client : m_server.Clients()) EXPECT_EQ(nullptr, client->data.Get());
  }
  EXPECT_EQ(logged + std::size(forged), Count(LogText(), "SessionServer::Bind, a bind refused"));
  EXPECT_EQ(0u, Count(LogText(), hostsKey)) << "a key is never logged";
  // The rogue's bind on its own command transport leaves that transport as it was.
  Deliver(m_transports[1].Get(), CSmpnBindAudioPort("7-1", kHost, ParticipantKey::Of(kSecret, kRogue)));
  EXPECT_FALSE(m_transports[1]->m_closed);
  EXPECT_EQ(nullptr, m_server.Clients()[0]->data.Get());

  CRtAutoPtr<RecordingConnection> data(new RecordingConnection), late(new RecordingConnection);
  Deliver(data.Get(), CSmpnBindAudioPort("7-1", kHost, hostsKey));
  ASSERT_EQ(data.Get(), m_server.Clients()[0]->data.Get());
  Deliver(late.Get(), CSmpnBindAudioPort("7-1", kHost, hostsKey));
  EXPECT_EQ(data.Get(), m_server.Clients()[0]->data.Get());
  EXPECT_TRUE(late->m_closed);
  EXPECT_FALSE(data->m_closed);
  EXPECT_FALSE(m_transports[0]->m_closed);
  EXPECT_EQ(2u, m_server.Clients().size());
  EXPECT_TRUE(m_sink.m_left.empty());

  CRtMessageBlock payload(6, "update", CRtMessageBlock::DONT_DELETE, 6);
  EXPECT_EQ(RT_OK, m_server.Send(*m_server.Clients()[0], 1, payload));
  EXPECT_EQ(1u, data->m_sent.size());
  EXPECT_TRUE(late->m_sent.empty());
}

// A server that holds no meeting secret can tell no key from another: it takes nobody.
TEST_F(SessionServerTest, AServerWithoutTheMeetingsSecretTakesNobody) {
  for (const std::string& key : {std::string(), ParticipantKey::Of(kSecret, kHost), std::string("any")})
    EXPECT_EQ(SessionServer::kRefusedUid, Connect(kHost, key)) << key;
  EXPECT_TRUE(m_server.Clients().empty());
  EXPECT_TRUE(m_sink.m_joined.empty());
}

}  // namespace session_server_test
