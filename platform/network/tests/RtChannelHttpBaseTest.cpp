#include "platform/network/RtChannelHttpBase.h"

#include <gtest/gtest.h>

#include <functional>

#include "LogTestSupport.h"
#include "LoopbackPeer.h"
#include "RuntimeThreads.h"
#include "ServerProcess.h"
#include "platform/network/RtChannelHttpServer.h"
#include "platform/network/RtChannelHttpServerAcceptor.h"
#include "platform/network/RtChannelManager.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThreadManager.h"

namespace {
// Opens each new server channel with a sink that runs the test's answer to every request.
class ScriptedServer : public IRtChannelServerSink, public IRtTransportSink {
 public:
  void OnServerCreation(IRtChannelHttpServer* aServer) override {
    m_server = aServer;
    aServer->AddReference();
    aServer->OpenWithSink(m_bServes ? this : nullptr);
  }
  void OnReceive(CRtMessageBlock&, IRtTransport*) override { m_answer(m_server); }
  void OnSend(IRtTransport*) override {}
  void OnDisconnect(RtResult, IRtTransport*) override {}

  std::function<void(IRtChannelHttpServer*)> m_answer;
  IRtChannelHttpServer* m_server = nullptr;
  bool m_bServes = true;
};

void Send(IRtChannelHttpServer* aServer, const std::string& aText) {
  CRtMessageBlock data(static_cast<uint32_t>(aText.size()), aText.data(), CRtMessageBlock::DONT_DELETE,
                       static_cast<uint32_t>(aText.size()));
  aServer->SendData(data);
}

class RtChannelHttpBaseTest : public testing::Test {
 protected:
  // A response head up to its blank line, which a bodiless response ends with.
  std::string ReceiveHead() {
    std::string head;
    while (!head.ends_with("\r\n\r\n")) {
      std::string byte = m_client.Receive(1);
      if (byte.empty()) break;
      head += byte;
    }
    return head;
  }

  void SetUp() override {
    m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    m_port = FreePort();
    RunOn(m_network, [this] {
      ASSERT_EQ(RT_OK, CRtChannelManager::Instance()->CreateChannelHttpServerAcceptor(m_acceptor));
      ASSERT_EQ(RT_OK, m_acceptor->StartListen(&m_script, CRtInetAddr("127.0.0.1", m_port)));
    });
    ASSERT_TRUE(m_client.Connect(m_port));
  }
  void TearDown() override {
    RunOn(m_network, [this] {
      m_acceptor->StopListen(RT_OK);
      m_acceptor = nullptr;
      if (m_script.m_server) {
        m_script.m_server->Disconnect(RT_OK);
        m_script.m_server->ReleaseReference();
      }
    });
    RunDeferredDeletions({m_network});
  }

  LogSandbox m_box;
  CRtThread* m_network = nullptr;
  uint16_t m_port = 0;
  CRtAutoPtr<CRtChannelHttpServerAcceptor> m_acceptor;
  ScriptedServer m_script;
  LoopbackPeer m_client;
};
}  // namespace

TEST_F(RtChannelHttpBaseTest, HeadOnceNoContentLengthAndTheOptionsBothChannelsShare) {
  m_script.m_answer = [](IRtChannelHttpServer* aServer) {
    uint32_t type = 0;
    EXPECT_EQ(RT_OK, aServer->GetOption(RT_OPT_TRANSPORT_TYPE, &type));
    EXPECT_EQ(CTYPE_HTTP, type);
    bool on = true;
    aServer->SetOption(RT_OPT_HTTP_HEAD_ONCE, &on);
    aServer->SetResponseHeader("X-Kind", "stream");
    Send(aServer, "ab");
    Send(aServer, "cd");  // no head: the same body goes on
    on = false;
    aServer->SetOption(RT_OPT_HTTP_HEAD_ONCE, &on);
    on = true;
    aServer->SetOption(RT_OPT_HTTP_NO_CONTENT_LENGTH, &on);
    aServer->SetResponseStatus(202, "Accepted");
    Send(aServer, "e");
    EXPECT_EQ(RT_OK, aServer->SendResponse());  // nothing appended: a head alone
    aServer->Disconnect(RT_OK);
    int32_t max = 0;
    EXPECT_EQ(RT_ERROR_NULL_POINTER, aServer->GetOption(999, &max));  // no transport left
  };
  ASSERT_TRUE(m_client.SendAll("GET / HTTP/1.1\r\nHost: h\r\n\r\n"));
  std::string expected =
      "HTTP/1.1 200 OK\r\nX-Kind: stream\r\nContent-Length: 2\r\n\r\nabcd"
      "HTTP/1.1 202 Accepted\r\nX-Kind: stream\r\n\r\ne"
      "HTTP/1.1 202 Accepted\r\nX-Kind: stream\r\n\r\n";
  EXPECT_EQ(expected, m_client.Receive(expected.size() + 100));
}

// A field name, a field value or a status text holding a line break (or another control
// character, but a tab in a value) is refused where it is given: the answer goes out as it stood,
// with nothing smuggled in.
TEST_F(RtChannelHttpBaseTest, ControlCharactersNeverReachTheAnswer) {
  m_script.m_answer = [](IRtChannelHttpServer* aServer) {
    EXPECT_EQ(RT_ERROR_INVALID_ARG, aServer->SetResponseHeader("X-A", "1\r\nX-Injected: 1"));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, aServer->SetResponseHeader("X-A", std::string("1\0", 2)));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, aServer->SetResponseHeader("X-Injected: 1\r\nX-A", "1"));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, aServer->SetResponseStatus(404, "Not Found\r\nX-Injected: 1"));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, aServer->SetResponseStatus(404, "\x1b[31m"));
    EXPECT_EQ(RT_OK, aServer->SetResponseHeader("X-Tabbed", "a\tb"));
    Send(aServer, "ok");
  };
  ASSERT_TRUE(m_client.SendAll("GET / HTTP/1.1\r\nHost: h\r\n\r\n"));
  const std::string expected = "HTTP/1.1 200 OK\r\nX-Tabbed: a\tb\r\nContent-Length: 2\r\n\r\nok";
  EXPECT_EQ(expected, m_client.Receive(expected.size()));
}

// An empty response says its length, so that a client on the kept connection knows it is
// complete; a response that has no body by its kind, or answers HEAD, says none.
TEST_F(RtChannelHttpBaseTest, EmptyResponseSaysItsLengthWhereItHasOne) {
  struct Case {
    const char* method;
    int32_t status;
    const char* text;
    const char* lengthField;
  } cases[] = {
      {"GET", 200, "OK", "Content-Length: 0\r\n"},   {"POST", 404, "Not Found", "Content-Length: 0\r\n"},
      {"GET", 204, "No Content", ""},                 {"GET", 304, "Not Modified", ""},
      {"HEAD", 200, "OK", ""},                        {"GET", 101, "Switching Protocols", ""},
  };
  const Case* current = nullptr;
  m_script.m_answer = [&](IRtChannelHttpServer* aServer) {
    aServer->SetResponseStatus(current->status, current->text);
    EXPECT_EQ(RT_OK, aServer->SendResponse());
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    current = &c;
    ASSERT_TRUE(m_client.SendAll(std::string(c.method) + " / HTTP/1.1\r\nHost: h\r\n\r\n"));
    EXPECT_EQ("HTTP/1.1 " + std::to_string(c.status) + " " + c.text + "\r\n" + c.lengthField + "\r\n", ReceiveHead());
  }
}

// A transport that takes nothing more: sends wait in the backlog up to its bound, then the sink
// is told to wait, and hears OnSend once when the backlog has drained.
TEST_F(RtChannelHttpBaseTest, BacklogKeepsOrderAndBoundsSends) {
  Signal signal;
  int refused = 0;
  std::string chunk(256 * 1024, 'x');
  m_script.m_answer = [&](IRtChannelHttpServer* aServer) {
    bool on = true;
    aServer->SetOption(RT_OPT_HTTP_HEAD_ONCE, &on);
    for (int i = 0; i < 64 && refused == 0; ++i) {
      CRtMessageBlock data(static_cast<uint32_t>(chunk.size()), chunk.data(), CRtMessageBlock::DONT_DELETE,
                           static_cast<uint32_t>(chunk.size()));
      if (aServer->SendData(data) == RT_ERROR_PARTIAL_DATA) signal.Notify([&] { ++refused; });
    }
  };
  ASSERT_TRUE(m_client.SendAll("GET / HTTP/1.1\r\nHost: h\r\n\r\n"));
  ASSERT_TRUE(signal.WaitFor([&] { return refused > 0; }));
  EXPECT_EQ(1, refused);
  std::string head = m_client.Receive(60);
  EXPECT_EQ(0u, head.find("HTTP/1.1 200 OK\r\nContent-Length: 262144\r\n\r\nxxx"));
}

// Nobody serves the channel: the client gets 501 rather than silence.
class RtChannelHttpUnservedTest : public RtChannelHttpBaseTest {
 protected:
  // Decided before the client connects: the network thread reads it when the channel is created.
  void SetUp() override {
    m_script.m_bServes = false;
    RtChannelHttpBaseTest::SetUp();
  }
};

TEST_F(RtChannelHttpUnservedTest, UnservedRequestIsAnswered) {
  ASSERT_TRUE(m_client.SendAll("DELETE /x HTTP/1.1\r\nHost: h\r\n\r\n"));
  EXPECT_EQ("HTTP/1.1 501 Not Implemented\r\nContent-Length: 0\r\n\r\n", ReceiveHead());
}
