#include "platform/network/RtChannelHttpServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "LogTestSupport.h"
#include "LoopbackPeer.h"
#include "RuntimeThreads.h"
#include "ServerProcess.h"
#include "ToolRunner.h"
#include "platform/network/RtChannelHttpServerAcceptor.h"
#include "platform/network/RtChannelManager.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThreadManager.h"

namespace {
// Answers every request with what it saw: method, path, body, and for a multipart upload the
// file's name and content.
class EchoServer : public IRtChannelServerSink, public IRtTransportSink {
 public:
  void OnServerCreation(IRtChannelHttpServer* aServer) override {
    aServer->AddReference();
    m_servers.push_back(aServer);
    aServer->OpenWithSink(this);
  }
  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) override {
    auto* server = static_cast<IRtChannelHttpServer*>(aTrptId);
    CRtString method;
    CRtString path;
    server->GetRequestMethod(method);
    server->GetRequestPath(path);
    if (path == "/empty") {
      server->SendResponse();  // nothing appended
      return;
    }
    CRtString answer = method + " " + path + " [" + aData.FlattenChained() + "]";
    CRtString fileName;
    CRtString content;
    if (server->GetUploadFileInfo(aData, "upload", fileName, content) == RT_OK)
      answer = "file " + fileName + " [" + content + "]";
    CRtMessageBlock reply(static_cast<uint32_t>(answer.size()), answer.data(), CRtMessageBlock::DONT_DELETE,
                          static_cast<uint32_t>(answer.size()));
    server->SetResponseHeader("Content-Type", "text/plain");
    server->SendData(reply);
  }
  void OnSend(IRtTransport*) override {}
  void OnDisconnect(RtResult, IRtTransport*) override {}
  void ReleaseAll() {
    for (IRtChannelHttpServer* server : m_servers) {
      server->Disconnect(RT_OK);
      server->ReleaseReference();
    }
    m_servers.clear();
  }

 private:
  std::vector<IRtChannelHttpServer*> m_servers;
};

class RtChannelHttpServerTest : public testing::Test {
 protected:
  void SetUp() override {
    m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    m_port = FreePort();
    RunOn(m_network, [this] {
      ASSERT_EQ(RT_OK, CRtChannelManager::Instance()->CreateChannelHttpServerAcceptor(m_acceptor));
      ASSERT_EQ(RT_OK, m_acceptor->StartListen(&m_echo, CRtInetAddr("127.0.0.1", m_port)));
    });
  }
  void TearDown() override {
    RunOn(m_network, [this] {
      m_acceptor->StopListen(RT_OK);
      m_acceptor = nullptr;
      m_echo.ReleaseAll();
    });
    RunDeferredDeletions({m_network});
    EXPECT_EQ(0u, RtGetAssertFailedCount());
  }
  std::string Url(const std::string& aPath) const { return "http://127.0.0.1:" + std::to_string(m_port) + aPath; }
  std::string Curl(const std::string& aArguments) { return RunTool("curl -s --max-time 10 " + aArguments + " " + Url("/p?q=1"), ""); }

  LogSandbox m_box;
  CRtThread* m_network = nullptr;
  uint16_t m_port = 0;
  CRtAutoPtr<CRtChannelHttpServerAcceptor> m_acceptor;
  EchoServer m_echo;
};
}  // namespace

TEST_F(RtChannelHttpServerTest, CurlRequestsOfEveryKind) {
  std::string file = m_box.Dir() + "/upload.bin";
  std::string data = "line one\r\n--not a boundary\r\n" + RandomBytes(7, 3000);
  std::ofstream(file, std::ios::binary) << data;
  EXPECT_EQ("GET /p?q=1 []", Curl(""));
  EXPECT_EQ("GET /p?q=1 []", Curl("--http1.0"));
  EXPECT_EQ("POST /p?q=1 [a=1]", Curl("-d a=1"));
  EXPECT_EQ("POST /p?q=1 [" + data + "]", Curl("-H 'Transfer-Encoding: chunked' --data-binary @" + file));
  EXPECT_EQ("DELETE /p?q=1 []", Curl("-X DELETE"));
  EXPECT_EQ("file upload.bin [" + data + "]", Curl("-F name=x -F upload=@" + file));
  // A quoted boundary is understood too, and a Windows path is cut to the file's name.
  std::ofstream(m_box.Dir() + "/form", std::ios::binary)
      << "--zul b\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"C:\\dir\\w.txt\"\r\n"
      << "Content-Type: application/octet-stream\r\n\r\n" << data << "\r\n--zul b--\r\n";
  EXPECT_EQ("file w.txt [" + data + "]", Curl("-H 'Content-Type: multipart/form-data; boundary=\"zul b\"' "
                                              "--data-binary @" + m_box.Dir() + "/form"));
}

// An empty response ends where its head ends: curl takes it at once, with success, and asks its
// next request on the same connection.
TEST_F(RtChannelHttpServerTest, CurlTakesAnEmptyResponseAndGoesOn) {
  EXPECT_EQ("200 0 1\nGET /p?q=1 []200 0 0\n",
            RunTool("curl -s --max-time 10 -w '%{http_code} %{exitcode} %{num_connects}\\n' " + Url("/empty") + " " +
                        Url("/p?q=1"),
                    ""));
}

// Requests sent in one write are answered one by one: the second is never the first one's body.
TEST_F(RtChannelHttpServerTest, PipelinedRequestsAreAnsweredInTurn) {
  LoopbackPeer client;
  ASSERT_TRUE(client.Connect(m_port));
  ASSERT_TRUE(client.SendAll("GET /one HTTP/1.1\r\nHost: h\r\n\r\n"
                             "POST /two HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"
                             "PUT /three HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n\r\n"));
  std::string expected;
  for (const char* body : {"GET /one []", "POST /two [abc]", "PUT /three [x]"}) {
    expected += "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(strlen(body)) +
                "\r\n\r\n" + body;
  }
  EXPECT_EQ(expected, client.Receive(expected.size()));
}

TEST_F(RtChannelHttpServerTest, MalformedRequestsCloseTheConnection) {
  for (const char* request : {"GET / HTTP/1.1\nHost: h\r\n\r\n", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
                              "\r\n", "POST / HTTP/1.1\r\nContent-Length: 2097153\r\n\r\n"}) {
    LoopbackPeer client;
    ASSERT_TRUE(client.Connect(m_port));
    ASSERT_TRUE(client.SendAll(request));
    EXPECT_EQ("", client.Receive(1)) << request;  // closed without an answer
  }
}
