#include "platform/network/RtChannelHttpServer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "LogTestSupport.h"
#include "LoopbackPeer.h"
#include "NginxProcess.h"
#include "RuntimeThreads.h"
#include "ServerProcess.h"
#include "ToolRunner.h"
#include "VirtualClock.h"
#include "platform/network/RtChannelHttpServerAcceptor.h"
#include "platform/network/RtChannelManager.h"
#include "platform/network/RtConnBase.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThreadManager.h"

namespace {
RtResult SendText(IRtChannelHttpServer* aServer, const std::string& aText) {
  CRtMessageBlock data(static_cast<uint32_t>(aText.size()), aText.data(), CRtMessageBlock::DONT_DELETE,
                       static_cast<uint32_t>(aText.size()));
  return aServer->SendData(data);
}

// Answers every request with what it saw: method, path, body, and for a multipart upload the
// file's name and content. A request for /later waits for the test to answer it; /first is
// answered 404 with a cookie; /big/N with 64 KiB; /huge with 8 MiB; /stream as the test's
// m_stream says.
class EchoServer : public IRtChannelServerSink, public IRtTransportSink {
 public:
  static constexpr size_t kBigAnswer = 64 * 1024;
  static constexpr size_t kHugeAnswer = 8 * 1024 * 1024;

  void OnServerCreation(IRtChannelHttpServer* aServer) override {
    aServer->AddReference();
    aServer->OpenWithSink(this);
    if (m_headSeconds != 0) aServer->SetOption(RT_OPT_HTTP_HEAD_TIMEOUT, &m_headSeconds);
    if (m_bodySeconds != 0) aServer->SetOption(RT_OPT_HTTP_BODY_TIMEOUT, &m_bodySeconds);
    m_signal.Notify([&] { m_servers.push_back(aServer); });
  }
  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) override {
    auto* server = static_cast<IRtChannelHttpServer*>(aTrptId);
    CRtString method;
    CRtString path;
    server->GetRequestMethod(method);
    server->GetRequestPath(path);
    m_signal.Notify([&] {
      m_paths.push_back(path);
      if (path == "/later") m_later = server;
    });
    if (path == "/later") return;
    if (path == "/stream" && m_stream) {
      m_streaming = server;
      m_stream(server);
      return;
    }
    if (path == "/empty") {
      server->SendResponse();  // nothing appended
      return;
    }
    CRtString answer = method + " " + path + " [" + aData.FlattenChained() + "]";
    CRtString fileName;
    CRtString content;
    if (server->GetUploadFileInfo(aData, "upload", fileName, content) == RT_OK)
      answer = "file " + fileName + " [" + content + "]";
    if (path == "/first") {
      server->SetResponseStatus(404, "Not Found");
      server->SetResponseHeader("Set-Cookie", "who=first");
    }
    if (path.starts_with("/big/")) answer.resize(kBigAnswer, '.');
    if (path == "/huge") answer.resize(kHugeAnswer, '.');
    CRtMessageBlock reply(static_cast<uint32_t>(answer.size()), answer.data(), CRtMessageBlock::DONT_DELETE,
                          static_cast<uint32_t>(answer.size()));
    server->SetResponseHeader("Content-Type", "text/plain");
    server->SendData(reply);
  }
  void OnSend(IRtTransport*) override {
    m_signal.Notify([&] { ++m_sends; });
  }
  void OnDisconnect(RtResult aReason, IRtTransport*) override {
    m_signal.Notify([&] { m_disconnects.push_back(aReason); });
  }
  // Answers the request for /later, on the channel's thread; what the send said.
  RtResult AnswerLater(const std::string& aBody = "") {
    IRtChannelHttpServer* server = nullptr;
    m_signal.Notify([&] { server = m_later; });
    if (!server) return RT_ERROR_NOT_FOUND;
    CRtMessageBlock body(static_cast<uint32_t>(aBody.size()), aBody.data(), CRtMessageBlock::DONT_DELETE,
                         static_cast<uint32_t>(aBody.size()));
    return server->SendData(body);  // without the lock: the channel may report its close at once
  }
  std::vector<RtResult> Disconnects() {
    std::lock_guard<std::mutex> lock(m_signal.Mutex());
    return m_disconnects;
  }
  std::vector<CRtString> Paths() {
    std::lock_guard<std::mutex> lock(m_signal.Mutex());
    return m_paths;
  }
  bool WaitForChannels(size_t aCount) {
    return m_signal.WaitFor([&] { return m_servers.size() >= aCount; });
  }
  void ReleaseAll() {
    for (IRtChannelHttpServer* server : m_servers) {
      server->Disconnect(RT_OK);
      server->ReleaseReference();
    }
    m_servers.clear();
  }

  Signal m_signal;
  IRtChannelHttpServer* m_later = nullptr;
  std::vector<RtResult> m_disconnects;
  std::vector<CRtString> m_paths;
  // The head's and the body's bounds set on each new channel; 0 leaves the default.
  uint16_t m_headSeconds = 0;
  uint16_t m_bodySeconds = 0;
  // Answers a request for /stream, and the channel it came on; both used on the network thread.
  std::function<void(IRtChannelHttpServer*)> m_stream;
  IRtChannelHttpServer* m_streaming = nullptr;
  int m_sends = 0;  // OnSend calls

 private:
  std::vector<IRtChannelHttpServer*> m_servers;
};

// Reads until the server closes, at most 20 s; what came, and whether the close came.
std::pair<std::string, bool> ReceiveUntilClosed(LoopbackPeer& aPeer) {
  std::string bytes;
  char chunk[4096];
  for (;;) {
    pollfd ready{aPeer.Fd(), POLLIN, 0};
    if (::poll(&ready, 1, 20000) != 1) return {bytes, false};
    ssize_t n = ::recv(aPeer.Fd(), chunk, sizeof(chunk), 0);
    if (n <= 0) return {bytes, n == 0};
    bytes.append(chunk, static_cast<size_t>(n));
  }
}

// A client whose socket takes little before it reads: what the server sends beyond that waits there.
void ReadLittleAhead(LoopbackPeer& aClient) {
  int bytes = 4096;
  ::setsockopt(aClient.Fd(), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
}

std::string EchoAnswer(const std::string& aBody, const std::string& aFields = "Content-Type: text/plain\r\n") {
  return "HTTP/1.1 200 OK\r\n" + aFields + "Content-Length: " + std::to_string(aBody.size()) + "\r\n\r\n" + aBody;
}

// The answer the channel gives by itself to a request it refuses, before it closes.
std::string Refusal(const std::string& aStatus) {
  return "HTTP/1.1 " + aStatus + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
}

// The status line a server answers the bytes with, read within 20 s; what came when none did.
std::string StatusLineFor(uint16_t aPort, const std::string& aRequest) {
  LoopbackPeer client;
  if (!client.Connect(aPort)) return "no connection";
  client.SendAll(aRequest);  // a server may refuse before it has taken everything
  std::string bytes;
  while (bytes.find("\r\n") == std::string::npos) {
    std::string more = client.Receive(1);
    if (more.empty()) return bytes;
    bytes += more;
  }
  return bytes.substr(0, bytes.find("\r\n"));
}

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
  // Lets virtual time pass; two barriers later the network thread has run what fell due.
  void Tick(int aSeconds) {
    m_clock.Advance(CRtTimeValue(static_cast<int64_t>(aSeconds)));
    RunOn(m_network, [] {});
    RunOn(m_network, [] {});
  }
  // Two barriers after bytes were sent, the network thread has read them and is done with them.
  void LetTheChannelRead() {
    RunOn(m_network, [] {});
    RunOn(m_network, [] {});
  }
  std::string Curl(const std::string& aArguments) { return RunTool("curl -s --max-time 10 " + aArguments + " " + Url("/p?q=1"), ""); }

  LogSandbox m_box;
  VirtualClock m_clock;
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
                             "POST /two HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\nabc"
                             "PUT /three HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n"
                             "1\r\nx\r\n0\r\n\r\n"));
  std::string expected;
  for (const char* body : {"GET /one []", "POST /two [abc]", "PUT /three [x]"}) {
    expected += "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(strlen(body)) +
                "\r\n\r\n" + body;
  }
  EXPECT_EQ(expected, client.Receive(expected.size()));
}

// A request the channel refuses is answered with the status that says why, then the connection
// closes: the client is never left to guess. Where nginx refuses the same bytes, it answers the
// same status; where it differs, nginx serves what the channel bounds more tightly (150 field lines,
// a chunk extension or trailers of any size) or says 400 for a field line over its buffer.
TEST_F(RtChannelHttpServerTest, RefusedRequestIsAnsweredWithItsStatusThenClosed) {
  ClosedPort upstream;  // nginx reads a body it passes on, and so bounds it
  NginxProcess nginx(m_box.Dir(), "  lingering_close off;\n  client_max_body_size 2m;\n  location / { proxy_pass "
                                  "http://127.0.0.1:" + std::to_string(upstream.Port()) + "; }\n");
  ASSERT_TRUE(nginx.WaitReady());
  const std::string host = "Host: h\r\n";
  const std::string chunked = "POST /a HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n";
  const std::string tooLong(9000, 'a');
  std::string fields;
  for (int i = 0; i < 150; ++i) fields += "X-" + std::to_string(i) + ": v\r\n";
  const std::string badRequest = "400 Bad Request";
  const std::string tooManyFields = "431 Request Header Fields Too Large";
  struct Case {
    const char* what;
    std::string request;
    std::string status;
    bool nginxAgrees;
  } cases[] = {
      {"two spaces in the request line", "GET  /a HTTP/1.1\r\n" + host + "\r\n", badRequest, false},
      {"a bare line feed", "GET /a HTTP/1.1\n" + host + "\r\n", badRequest, false},
      {"an empty line first", "\r\n", badRequest, false},
      {"a later HTTP version", "GET /a HTTP/2.0\r\n" + host + "\r\n", "505 HTTP Version Not Supported", true},
      {"a request line over 8 KiB", "GET /" + tooLong + " HTTP/1.1\r\n" + host + "\r\n", "414 URI Too Long", true},
      {"150 field lines", "GET /a HTTP/1.1\r\n" + host + fields + "\r\n", tooManyFields, false},
      {"a field line over 8 KiB", "GET /a HTTP/1.1\r\n" + host + "X: " + tooLong + "\r\n\r\n", tooManyFields, false},
      {"a POST over 2 MiB", "POST /a HTTP/1.1\r\n" + host + "Content-Length: 9999999\r\n\r\n", "413 Content Too Large",
       true},
      {"a chunk over 2 MiB", chunked + "FFFFFFF\r\nx\r\n0\r\n\r\n", "413 Content Too Large", true},
      {"a chunk-size line over 1 KiB", chunked + "1;" + tooLong + "\r\nx\r\n0\r\n\r\n", badRequest, false},
      {"a chunk not ended by CR LF", chunked + "1\r\nxy\r\n0\r\n\r\n", badRequest, true},
      {"150 trailer lines", chunked + "1\r\nx\r\n0\r\n" + fields + "\r\n", tooManyFields, false},
      {"HTTP/1.1 without Host", "GET /a HTTP/1.1\r\n\r\n", badRequest, true},
      {"two Host lines", "GET /a HTTP/1.1\r\nHost: a\r\nHost: a\r\n\r\n", badRequest, true},
      {"a Host that is no host", "GET /a HTTP/1.1\r\nHost: a/b\r\n\r\n", badRequest, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackPeer client;
    ASSERT_TRUE(client.Connect(m_port));
    ASSERT_TRUE(client.SendAll(c.request + "GET /behind HTTP/1.1\r\nHost: h\r\n\r\n"));
    EXPECT_EQ(std::make_pair(Refusal(c.status), true), ReceiveUntilClosed(client));
    if (c.nginxAgrees) {
      EXPECT_EQ("HTTP/1.1 " + c.status.substr(0, 4), StatusLineFor(nginx.Port(), c.request).substr(0, 13));
    }
  }
  EXPECT_EQ(std::vector<CRtString>{}, m_echo.Paths());
  const std::vector<RtResult> refused(std::size(cases), RT_ERROR_FAILURE);
  ASSERT_TRUE(m_echo.m_signal.WaitFor([&] { return m_echo.m_disconnects.size() == refused.size(); }));
  EXPECT_EQ(refused, m_echo.Disconnects());
}

// A client that reads slowly, with a bad request behind one owed a large answer, gets that answer
// whole, then the refusal, then the close.
TEST_F(RtChannelHttpServerTest, AnswersOwedBeforeARefusedRequestGoOutWholeBeforeItsRefusal) {
  std::string fields;
  for (int i = 0; i < 150; ++i) fields += "X-" + std::to_string(i) + ": v\r\n";
  struct Case {
    const char* what;
    std::string request;
    std::string status;
  } cases[] = {
      {"a request line with two spaces", "GET  /a HTTP/1.1\r\nHost: h\r\n\r\n", "400 Bad Request"},
      {"150 field lines", "GET /a HTTP/1.1\r\nHost: h\r\n" + fields + "\r\n", "431 Request Header Fields Too Large"},
      {"a POST over the bound", "POST /a HTTP/1.1\r\nHost: h\r\nContent-Length: 9999999\r\n\r\n",
       "413 Content Too Large"},
  };
  std::string huge = "GET /huge []";
  huge.resize(EchoServer::kHugeAnswer, '.');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t handed = m_echo.Paths().size();
    LoopbackPeer client;
    ReadLittleAhead(client);
    ASSERT_TRUE(client.Connect(m_port));
    ASSERT_TRUE(client.SendAll("GET /huge HTTP/1.1\r\nHost: h\r\n\r\n" + c.request));
    // The channel has read both before the client reads anything.
    ASSERT_TRUE(m_echo.m_signal.WaitFor([&] { return m_echo.m_paths.size() == handed + 1; }));
    LetTheChannelRead();
    auto [bytes, closed] = ReceiveUntilClosed(client);
    const std::string expected = EchoAnswer(huge) + Refusal(c.status);
    EXPECT_EQ(expected.size(), bytes.size());
    EXPECT_TRUE(bytes == expected);  // printing 8 MiB on a failure helps nobody
    EXPECT_TRUE(closed);
  }
  EXPECT_EQ(std::vector<RtResult>(std::size(cases), RT_ERROR_FAILURE), m_echo.Disconnects());
}

// After a HEAD only the head goes out: its Content-Length names the body a GET would get, and the
// next answer on the connection starts where that head ends.
TEST_F(RtChannelHttpServerTest, HeadIsAnsweredWithItsHeadAlone) {
  LoopbackPeer client;
  ASSERT_TRUE(client.Connect(m_port));
  ASSERT_TRUE(client.SendAll("HEAD /a HTTP/1.1\r\nHost: h\r\n\r\nGET /b HTTP/1.1\r\nHost: h\r\n\r\n"));
  const std::string expected =
      "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n\r\n" + EchoAnswer("GET /b []");
  EXPECT_EQ(expected, client.Receive(expected.size()));

  // curl takes the head alone and asks its next request on the same connection.
  EXPECT_EQ("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 14\r\n\r\nGET /p?q=1 [] 0\n",
            RunTool("curl -s --max-time 10 -I " + Url("/p?q=1") + " --next -s --max-time 10 -w ' %{num_connects}\\n' " +
                        Url("/p?q=1"),
                    ""));
}

// A client may finish sending right after its request and wait for the answer: it gets the answer,
// then the close. A client that finishes sending with nothing left to answer is closed at once.
TEST_F(RtChannelHttpServerTest, ClientThatFinishedSendingGetsItsAnswerThenTheClose) {
  LoopbackPeer client;
  ASSERT_TRUE(client.Connect(m_port));
  ASSERT_TRUE(client.SendAll("GET /later HTTP/1.1\r\nHost: h\r\n\r\n"));
  ASSERT_EQ(0, ::shutdown(client.Fd(), SHUT_WR));
  ASSERT_TRUE(m_echo.m_signal.WaitFor([&] { return m_echo.m_later != nullptr; }));
  // The end of sending came before this point: it is read in the next turn of the network
  // thread at the latest, so two barriers later the channel has seen it.
  RunOn(m_network, [] {});
  RunOn(m_network, [] {});
  RtResult sent = RT_ERROR_FAILURE;
  RunOn(m_network, [&] { sent = m_echo.AnswerLater(); });
  EXPECT_EQ(RT_OK, sent);
  auto [bytes, closed] = ReceiveUntilClosed(client);
  EXPECT_EQ("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", bytes);
  EXPECT_TRUE(closed);
  EXPECT_EQ(std::vector<RtResult>{RT_OK}, m_echo.Disconnects());

  LoopbackPeer idle;
  ASSERT_TRUE(idle.Connect(m_port));
  ASSERT_TRUE(idle.SendAll("GET /p HTTP/1.1\r\nHost: h\r\n\r\nGET /unfinish"));
  ASSERT_EQ(0, ::shutdown(idle.Fd(), SHUT_WR));
  auto [idleBytes, idleClosed] = ReceiveUntilClosed(idle);
  EXPECT_EQ(EchoAnswer("GET /p []"), idleBytes);
  EXPECT_TRUE(idleClosed);
  ASSERT_TRUE(m_echo.m_signal.WaitFor([&] { return m_echo.m_disconnects.size() == 2; }));
  EXPECT_EQ(RT_ERROR_NETWORK_SOCKET_ERROR, m_echo.Disconnects()[1]);
}

// The connection closes after the answer to a request that asks for it, and only then.
TEST_F(RtChannelHttpServerTest, RequestsThatAskForTheCloseAreAnsweredThenClosed) {
  struct Case {
    const char* request;
    bool closes;
  } cases[] = {
      {"GET /p HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n", true},
      {"GET /p HTTP/1.1\r\nHost: h\r\nConnection: TE,  Close \r\n\r\n", true},
      {"GET /p HTTP/1.0\r\n\r\n", true},
      {"GET /p HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", false},
      {"GET /p HTTP/1.1\r\nHost: h\r\nConnection: closed\r\n\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    LoopbackPeer client;
    ASSERT_TRUE(client.Connect(m_port));
    // A request behind one that ends the connection is not served.
    ASSERT_TRUE(client.SendAll(std::string(c.request) + (c.closes ? "GET /q HTTP/1.1\r\nHost: h\r\n\r\n" : "")));
    if (c.closes) {
      auto [bytes, closed] = ReceiveUntilClosed(client);
      EXPECT_EQ(EchoAnswer("GET /p []", "Connection: close\r\nContent-Type: text/plain\r\n"), bytes);
      EXPECT_TRUE(closed);
    } else {
      EXPECT_EQ(EchoAnswer("GET /p []"), client.Receive(EchoAnswer("GET /p []").size()));
      ASSERT_TRUE(client.SendAll("GET /again HTTP/1.1\r\nHost: h\r\n\r\n"));
      EXPECT_EQ(EchoAnswer("GET /again []"), client.Receive(EchoAnswer("GET /again []").size()));
    }
  }
  // curl, asked for HTTP/1.0, sees the close as expected and reports success.
  EXPECT_EQ("GET /p?q=1 [] 0\n", Curl("--http1.0 -w ' %{exitcode}\\n'"));
}

// A client that waits before it sends its body hears 100 Continue once the head is read, unless
// the body came with the head or the client speaks HTTP/1.0.
TEST_F(RtChannelHttpServerTest, ClientThatExpectsContinueIsToldToGoOn) {
  // curl would wait a minute for the interim answer, longer than it is allowed to run.
  EXPECT_EQ("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 17\r\n\r\n"
            "POST /p?q=1 [a=1]",
            Curl("-D - --expect100-timeout 60 -H 'Expect: 100-continue' -d a=1"));

  const std::string head = "POST /p HTTP/1.1\r\nHost: h\r\nExpect: 100-Continue\r\nContent-Length: 3\r\n\r\n";
  const std::string answer = EchoAnswer("POST /p [abc]");
  LoopbackPeer waiting;
  ASSERT_TRUE(waiting.Connect(m_port));
  ASSERT_TRUE(waiting.SendAll(head));
  EXPECT_EQ("HTTP/1.1 100 Continue\r\n\r\n", waiting.Receive(25));
  // The body in two pieces, the first read alone (two barriers after it was sent): the client was
  // told to go on once, not again for each piece.
  ASSERT_TRUE(waiting.SendAll("a"));
  RunOn(m_network, [] {});
  RunOn(m_network, [] {});
  ASSERT_TRUE(waiting.SendAll("bc"));
  EXPECT_EQ(answer, waiting.Receive(answer.size()));

  LoopbackPeer eager;
  ASSERT_TRUE(eager.Connect(m_port));
  ASSERT_TRUE(eager.SendAll(head + "abc"));
  EXPECT_EQ(answer, eager.Receive(answer.size()));

  LoopbackPeer old;
  ASSERT_TRUE(old.Connect(m_port));
  ASSERT_TRUE(old.SendAll("POST /p HTTP/1.0\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\n"));
  ASSERT_TRUE(old.SendAll("abc"));
  auto [bytes, closed] = ReceiveUntilClosed(old);
  EXPECT_EQ(EchoAnswer("POST /p [abc]", "Connection: close\r\nContent-Type: text/plain\r\n"), bytes);
}

// A request that expects 100 Continue behind one still unanswered: the earlier answer comes
// first, and nothing overtakes it.
TEST_F(RtChannelHttpServerTest, ContinueNeverOvertakesAnEarlierAnswer) {
  LoopbackPeer client;
  ASSERT_TRUE(client.Connect(m_port));
  ASSERT_TRUE(client.SendAll("GET /later HTTP/1.1\r\nHost: h\r\n\r\n"
                             "POST /p HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\n"));
  ASSERT_TRUE(m_echo.m_signal.WaitFor([&] { return m_echo.m_later != nullptr; }));
  // Both requests came in one piece; two barriers later the second head has been read too.
  RunOn(m_network, [] {});
  RunOn(m_network, [] {});
  RtResult sent = RT_ERROR_FAILURE;
  RunOn(m_network, [&] { sent = m_echo.AnswerLater(); });
  EXPECT_EQ(RT_OK, sent);
  // Once the earlier answer is out, the waiting body is asked for.
  const std::string later = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nHTTP/1.1 100 Continue\r\n\r\n";
  EXPECT_EQ(later, client.Receive(later.size()));
  ASSERT_TRUE(client.SendAll("abc"));
  const std::string answer = EchoAnswer("POST /p [abc]");
  EXPECT_EQ(answer, client.Receive(answer.size()));
}

// Answers go out in the order of their requests, each framed by its own request, however late the
// user gives one; a close that a request asks for, or the client's end of sending, comes after
// every answer before it.
TEST_F(RtChannelHttpServerTest, AnswersKeepTheirRequestsAndTheirOrder) {
  const std::string late = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nlate";
  const std::string lateHead = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n";
  const std::string later = "GET /later HTTP/1.1\r\nHost: h\r\n\r\n";
  struct Case {
    const char* what;
    std::string requests;
    bool clientStops;
    std::string expected;
    bool closes;
    size_t handed;  // requests the user gets
  } cases[] = {
      {"answered late, then one at once", later + "GET /now HTTP/1.1\r\nHost: h\r\n\r\n", false,
       late + EchoAnswer("GET /now []"), false, 2},
      {"late HEAD, then GET", "HEAD /later HTTP/1.1\r\nHost: h\r\n\r\nGET /now HTTP/1.1\r\nHost: h\r\n\r\n", false,
       lateHead + EchoAnswer("GET /now []"), false, 2},
      {"late GET, then HEAD", later + "HEAD /now HTTP/1.1\r\nHost: h\r\n\r\n", false,
       late + "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 12\r\n\r\n", false, 2},
      {"the second asks for the close", later + "GET /now HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n", false,
       late + EchoAnswer("GET /now []", "Connection: close\r\nContent-Type: text/plain\r\n"), true, 2},
      {"the client stops sending after two", later + "GET /now HTTP/1.1\r\nHost: h\r\n\r\n", true,
       late + EchoAnswer("GET /now []"), true, 2},
      {"the second is refused",
       later + "POST /a HTTP/1.1\r\nHost: h\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", false,
       late + "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t handed = m_echo.Paths().size();
    LoopbackPeer client;
    ASSERT_TRUE(client.Connect(m_port));
    ASSERT_TRUE(client.SendAll(c.requests));
    if (c.clientStops) {
      ASSERT_EQ(0, ::shutdown(client.Fd(), SHUT_WR));
    }
    ASSERT_TRUE(m_echo.m_signal.WaitFor([&] { return m_echo.m_paths.size() == handed + c.handed; }));
    LetTheChannelRead();  // the rest, and the end of sending
    RtResult sent = RT_ERROR_FAILURE;
    RunOn(m_network, [&] { sent = m_echo.AnswerLater("late"); });
    EXPECT_EQ(RT_OK, sent);
    if (c.closes) {
      auto [bytes, closed] = ReceiveUntilClosed(client);
      EXPECT_EQ(c.expected, bytes);
      EXPECT_TRUE(closed);
      continue;
    }
    EXPECT_EQ(c.expected, client.Receive(c.expected.size()));
    // The connection goes on with a clean answer.
    ASSERT_TRUE(client.SendAll("GET /again HTTP/1.1\r\nHost: h\r\n\r\n"));
    EXPECT_EQ(EchoAnswer("GET /again []"), client.Receive(EchoAnswer("GET /again []").size()));
  }
}

// A client that reads its answers slowly gets every one, in order: while answers wait beyond the
// backlog's bound no further request is read. The connection then goes on, or, when the client
// has finished sending, closes after the last answer.
TEST_F(RtChannelHttpServerTest, ClientThatReadsSlowlyGetsEveryAnswer) {
  constexpr int kRequests = 300;
  std::string requests;
  std::string expected;
  for (int i = 1; i <= kRequests; ++i) {
    requests += "GET /big/" + std::to_string(i) + " HTTP/1.1\r\nHost: h\r\n\r\n";
    std::string body = "GET /big/" + std::to_string(i) + " []";
    body.resize(EchoServer::kBigAnswer, '.');
    expected += EchoAnswer(body);
  }
  for (bool clientStops : {false, true}) {
    SCOPED_TRACE(clientStops ? "the client finished sending" : "the client goes on");
    LoopbackPeer client;
    ReadLittleAhead(client);
    ASSERT_TRUE(client.Connect(m_port));
    ASSERT_TRUE(client.SendAll(requests));
    if (clientStops) {
      ASSERT_EQ(0, ::shutdown(client.Fd(), SHUT_WR));
    }
    const std::string received = client.Receive(expected.size());
    // Whole answers in order: printing 20 MB on a failure helps nobody.
    const size_t answerSize = expected.size() / kRequests;
    EXPECT_EQ(static_cast<size_t>(kRequests), received.size() / answerSize);
    EXPECT_TRUE(received == expected);
    if (clientStops) {
      EXPECT_EQ(std::make_pair(std::string(), true), ReceiveUntilClosed(client));
      continue;
    }
    ASSERT_TRUE(client.SendAll("GET /again HTTP/1.1\r\nHost: h\r\n\r\n"));
    EXPECT_EQ(EchoAnswer("GET /again []"), client.Receive(EchoAnswer("GET /again []").size()));
  }
  EXPECT_EQ(static_cast<size_t>(2 * kRequests + 1), m_echo.Paths().size());
}

// What a client sends while it reads none of its answers is kept up to one request of the largest
// size; a client that goes on sending is not served further.
TEST_F(RtChannelHttpServerTest, ClientThatSendsOnWithoutReadingIsCutOff) {
  LoopbackPeer client;
  ReadLittleAhead(client);
  ASSERT_TRUE(client.Connect(m_port));
  std::string requests;
  for (int i = 0; i < 100; ++i) requests += "GET /big/" + std::to_string(i) + " HTTP/1.1\r\nHost: h\r\n\r\n";
  while (requests.size() < 4 * 1024 * 1024) requests += "GET /p HTTP/1.1\r\nHost: h\r\n\r\n";
  client.SendAll(requests);  // the server may close before it took everything
  ASSERT_TRUE(m_echo.m_signal.WaitFor([&] { return !m_echo.m_disconnects.empty(); }));
  EXPECT_EQ(std::vector<RtResult>{RT_ERROR_FAILURE}, m_echo.Disconnects());
  EXPECT_GT(100u, m_echo.Paths().size());
}

// Each answer starts from 200 "OK" without fields: what one answer set does not reach the next.
TEST_F(RtChannelHttpServerTest, EachAnswerStartsClean) {
  // curl asks both on one connection.
  EXPECT_EQ("HTTP/1.1 404 Not Found\r\nSet-Cookie: who=first\r\nContent-Type: text/plain\r\nContent-Length: 13\r\n"
            "\r\n404 1\nHTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n\r\n200 0\n",
            RunTool("curl -s --max-time 10 -D - -o /dev/null -o /dev/null -w '%{http_code} %{num_connects}\\n' " +
                        Url("/first") + " " + Url("/ok"),
                    ""));
}

// A request whose body's end is in doubt is answered 400 (501 for a transfer coding that is not
// undone) and ends the connection, as nginx does with the same bytes: the user hears of neither
// it nor what follows it. A field line with a blank before its colon is one such; one without a
// colon nginx drops and serves what follows as the next request, where ours is refused alike.
TEST_F(RtChannelHttpServerTest, RequestThatCouldHideAnotherIsRefused) {
  // Without lingering, nginx closes as soon as it has answered.
  NginxProcess nginx(m_box.Dir(), "  lingering_close off;\n  location / { return 200 \"$uri\\n\"; }\n");
  ASSERT_TRUE(nginx.WaitReady());
  const std::string smuggled = "GET /smuggled HTTP/1.1\r\nHost: h\r\n\r\n";
  struct Case {
    const char* what;
    std::string fields;
    int status;
    bool asNginx = true;
  } cases[] = {
      {"a coding before chunked, and a length", "Transfer-Encoding: gzip, chunked\r\nContent-Length: 5\r\n", 501},
      {"a length, then an empty one", "Content-Length: 5\r\nContent-Length:\r\n", 400},
      {"chunked, then identity", "Transfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\n", 400},
      {"a folded coding", "Transfer-Encoding:\r\n chunked\r\nContent-Length: 5\r\n", 400},
      {"chunked with a length covering the next request",
       "Transfer-Encoding: chunked\r\nContent-Length: " + std::to_string(5 + smuggled.size()) + "\r\n", 400},
      {"differing lengths", "Content-Length: 5\r\nContent-Length: 41\r\n", 400},
      {"chunked in HTTP/1.0", "", 400},
      {"a space before the colon", "Transfer-Encoding : chunked\r\n", 400},
      {"a tab for the colon", "Transfer-Encoding\tchunked\r\n", 400},
      {"a space for the colon", "Content-Length 5\r\n", 400},
      {"an equals sign for the colon", "Content-Length=5\r\n", 400, false},
      {"a line without colon", "Transfer-Encoding: chunked\r\nX-Note\r\n", 400, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string request =
        c.fields.empty()
            ? "POST /a HTTP/1.0\r\nConnection: keep-alive\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + smuggled
            : "POST /a HTTP/1.1\r\nHost: h\r\n" + c.fields + "\r\n0\r\n\r\n" + smuggled;
    const std::string statusLine = "HTTP/1.1 " + std::to_string(c.status) + " ";
    for (uint16_t port : c.asNginx ? std::vector<uint16_t>{m_port, nginx.Port()} : std::vector<uint16_t>{m_port}) {
      LoopbackPeer client;
      ASSERT_TRUE(client.Connect(port));
      ASSERT_TRUE(client.SendAll(request));
      auto [bytes, closed] = ReceiveUntilClosed(client);
      EXPECT_EQ(0u, bytes.find(statusLine)) << port << ": " << bytes;
      EXPECT_EQ(std::string::npos, bytes.find("HTTP/1.1", 1)) << port << ": " << bytes;
      EXPECT_TRUE(closed) << port;
      if (port == m_port) {
        EXPECT_EQ(statusLine + (c.status == 501 ? "Not Implemented" : "Bad Request") +
                      "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n",
                  bytes);
      }
    }
  }
  EXPECT_EQ(std::vector<CRtString>{}, m_echo.Paths());
}

// A CR or NUL within a line of a head, in the request line or in a field, gets 400 and ends the
// connection, as nginx does with the same bytes: the user hears of neither the request nor what
// follows it.
TEST_F(RtChannelHttpServerTest, HeadWithAStrayCrOrNulIsRefused) {
  NginxProcess nginx(m_box.Dir(), "  lingering_close off;\n  location / { return 200 \"$uri\\n\"; }\n");
  ASSERT_TRUE(nginx.WaitReady());
  const std::string nul(1, '\0');
  const std::string smuggled = "GET /smuggled HTTP/1.1\r\nHost: h\r\n\r\n";
  const std::string requests[] = {
      "GET /a\rb HTTP/1.1\r\nHost: h\r\n\r\n",
      "POST /a HTTP/1.1\r\nHost: h\r\nX: a\rTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
      "GET /a HTTP/1.1\r\nHost: h\r\nX: a" + nul + "b\r\n\r\n",
      "GET /a HTTP/1.1\r\nHost: h\r\nX" + nul + "long: 1\r\n\r\n",
  };
  for (const std::string& request : requests) {
    SCOPED_TRACE(request);
    for (uint16_t port : {m_port, nginx.Port()}) {
      LoopbackPeer client;
      ASSERT_TRUE(client.Connect(port));
      ASSERT_TRUE(client.SendAll(request + smuggled));
      auto [bytes, closed] = ReceiveUntilClosed(client);
      EXPECT_EQ(0u, bytes.find("HTTP/1.1 400 ")) << port << ": " << bytes;
      EXPECT_EQ(std::string::npos, bytes.find("HTTP/1.1", 1)) << port << ": " << bytes;
      EXPECT_TRUE(closed) << port;
      if (port == m_port) {
        EXPECT_EQ("HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", bytes);
      }
    }
  }
  EXPECT_EQ(std::vector<CRtString>{}, m_echo.Paths());
}

// A head that does not end within its bound closes the connection, however it trickles in: a new
// connection's first head is bounded from the connection's start, a later one from its first
// byte. The bound is a setting.
TEST_F(RtChannelHttpServerTest, HeadThatNeverEndsIsClosedAtItsBound) {
  LoopbackPeer fresh;
  ASSERT_TRUE(fresh.Connect(m_port));
  ASSERT_TRUE(m_echo.WaitForChannels(1));
  for (int seconds : {10, 10, 10, 10, 10, 9}) {
    ASSERT_TRUE(fresh.SendAll("G"));
    LetTheChannelRead();
    Tick(seconds);
  }
  EXPECT_TRUE(m_echo.Disconnects().empty());
  Tick(1);
  EXPECT_EQ(std::vector<RtResult>{RT_ERROR_NETWORK_CONNECT_TIMEOUT}, m_echo.Disconnects());
  EXPECT_EQ(std::make_pair(std::string(), true), ReceiveUntilClosed(fresh));

  // After an answer and a while of quiet, a new head has its full bound.
  LoopbackPeer kept;
  ASSERT_TRUE(kept.Connect(m_port));
  ASSERT_TRUE(kept.SendAll("GET /p HTTP/1.1\r\nHost: h\r\n\r\n"));
  EXPECT_EQ(EchoAnswer("GET /p []"), kept.Receive(EchoAnswer("GET /p []").size()));
  LetTheChannelRead();
  Tick(70);
  ASSERT_TRUE(kept.SendAll("GET /q HTTP/1.1\r\nHost:"));
  LetTheChannelRead();
  Tick(59);
  EXPECT_EQ(1u, m_echo.Disconnects().size());
  Tick(1);
  EXPECT_EQ(RT_ERROR_NETWORK_CONNECT_TIMEOUT, m_echo.Disconnects().back());
  EXPECT_EQ(std::make_pair(std::string(), true), ReceiveUntilClosed(kept));

  // Set on the network thread, which reads it when a channel is made.
  RunOn(m_network, [this] { m_echo.m_headSeconds = 5; });
  LoopbackPeer hurried;
  ASSERT_TRUE(hurried.Connect(m_port));
  ASSERT_TRUE(m_echo.WaitForChannels(3));
  Tick(4);
  EXPECT_EQ(2u, m_echo.Disconnects().size());
  Tick(1);
  EXPECT_EQ(3u, m_echo.Disconnects().size());
}

// A body that does not end within its bound (60 s from the moment the client may send it) is
// answered 408 and its connection closed, however it trickles in; the user never hears of the
// request. A client that waits to be told to go on is not timed until it is told. The bound is a
// setting.
TEST_F(RtChannelHttpServerTest, BodyThatNeverEndsIsAnswered408AtItsBound) {
  // The 408 goes out at the bound, and the close once it is out: the client has heard nothing
  // more a second before, and then hears it and the close; the user hears the close (20006).
  size_t closes = 0;
  // A new connection's channel is made before the bytes sent on it are read.
  auto connect = [&](LoopbackPeer& aClient) {
    ASSERT_TRUE(aClient.Connect(m_port));
    ASSERT_TRUE(m_echo.WaitForChannels(closes + 1));
  };
  auto timesOutAfter = [&](LoopbackPeer& aClient, int aSeconds) {
    Tick(aSeconds - 1);
    EXPECT_FALSE(aClient.IsReadable(0));
    Tick(1);
    EXPECT_EQ(std::make_pair(Refusal("408 Request Timeout"), true), ReceiveUntilClosed(aClient));
    ++closes;
    ASSERT_TRUE(m_echo.m_signal.WaitFor([&] { return m_echo.m_disconnects.size() == closes; }));
    EXPECT_EQ(RT_ERROR_NETWORK_CONNECT_TIMEOUT, m_echo.Disconnects().back());
  };
  struct Case {
    const char* what;
    std::string request;
    std::string interim;  // what the client hears before the 408
  } cases[] = {
      {"shorter than its length", "POST /p HTTP/1.1\r\nHost: h\r\nContent-Length: 10\r\n\r\nabc", ""},
      {"asked to wait for and never sent",
       "POST /p HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 10\r\n\r\n",
       "HTTP/1.1 100 Continue\r\n\r\n"},
      {"chunked and stopped", "POST /p HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackPeer client;
    connect(client);
    ASSERT_TRUE(client.SendAll(c.request));
    EXPECT_EQ(c.interim, client.Receive(c.interim.size()));
    LetTheChannelRead();
    timesOutAfter(client, 60);
  }

  // A body that trickles in is bounded from its head's end all the same.
  LoopbackPeer trickling;
  connect(trickling);
  ASSERT_TRUE(trickling.SendAll("POST /p HTTP/1.1\r\nHost: h\r\nContent-Length: 100\r\n\r\n"));
  for (int i = 0; i < 5; ++i) {
    LetTheChannelRead();
    Tick(10);
    ASSERT_TRUE(trickling.SendAll("b"));
  }
  LetTheChannelRead();
  timesOutAfter(trickling, 10);

  // Behind a request the user still answers, the client is not told to go on, and not timed; once
  // told, it is.
  LoopbackPeer waiting;
  connect(waiting);
  ASSERT_TRUE(waiting.SendAll("GET /later HTTP/1.1\r\nHost: h\r\n\r\n"
                              "POST /p HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\n"));
  ASSERT_TRUE(m_echo.m_signal.WaitFor([&] { return m_echo.m_later != nullptr; }));
  LetTheChannelRead();
  uint16_t bodySeconds = 0;
  RunOn(m_network, [&] { m_echo.m_later->GetOption(RT_OPT_HTTP_BODY_TIMEOUT, &bodySeconds); });
  EXPECT_EQ(60, bodySeconds);
  Tick(600);
  EXPECT_FALSE(waiting.IsReadable(0));
  RunOn(m_network, [&] { m_echo.AnswerLater(); });
  const std::string toldToGoOn = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\nHTTP/1.1 100 Continue\r\n\r\n";
  EXPECT_EQ(toldToGoOn, waiting.Receive(toldToGoOn.size()));
  timesOutAfter(waiting, 60);
  EXPECT_EQ(std::vector<CRtString>{"/later"}, m_echo.Paths());

  // Set on the network thread, which reads it when a channel is made.
  RunOn(m_network, [this] { m_echo.m_bodySeconds = 5; });
  LoopbackPeer hurried;
  connect(hurried);
  ASSERT_TRUE(hurried.SendAll("POST /p HTTP/1.1\r\nHost: h\r\nContent-Length: 10\r\n\r\nabc"));
  LetTheChannelRead();
  timesOutAfter(hurried, 5);
}

// A kept connection idle past its bound (75 s) is closed; one whose request the user is still
// answering is not, whatever the time.
TEST_F(RtChannelHttpServerTest, IdleConnectionIsClosedButNotOneOwedAnAnswer) {
  LoopbackPeer idle;
  ASSERT_TRUE(idle.Connect(m_port));
  ASSERT_TRUE(idle.SendAll("GET /p HTTP/1.1\r\nHost: h\r\n\r\n"));
  EXPECT_EQ(EchoAnswer("GET /p []"), idle.Receive(EchoAnswer("GET /p []").size()));
  LetTheChannelRead();  // the answer may come before the channel is done with the request
  Tick(74);
  EXPECT_TRUE(m_echo.Disconnects().empty());
  Tick(1);
  EXPECT_EQ(std::vector<RtResult>{RT_ERROR_NETWORK_CONNECTION_LOST}, m_echo.Disconnects());
  EXPECT_EQ(std::make_pair(std::string(), true), ReceiveUntilClosed(idle));

  LoopbackPeer waiting;
  ASSERT_TRUE(waiting.Connect(m_port));
  ASSERT_TRUE(waiting.SendAll("GET /later HTTP/1.1\r\nHost: h\r\n\r\n"));
  ASSERT_TRUE(m_echo.m_signal.WaitFor([&] { return m_echo.m_later != nullptr; }));
  Tick(600);
  EXPECT_EQ(1u, m_echo.Disconnects().size());
  RunOn(m_network, [&] { m_echo.AnswerLater(); });
  EXPECT_EQ("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", waiting.Receive(38));
  uint16_t idleSeconds = 0;
  RunOn(m_network, [&] { m_echo.m_later->GetOption(RT_OPT_IDLE_TIMEOUT, &idleSeconds); });
  EXPECT_EQ(75, idleSeconds);
  Tick(74);
  EXPECT_EQ(1u, m_echo.Disconnects().size());
  Tick(1);
  EXPECT_EQ((std::vector<RtResult>{RT_ERROR_NETWORK_CONNECTION_LOST, RT_ERROR_NETWORK_CONNECTION_LOST}),
            m_echo.Disconnects());
}

// A streamed answer (its head sent once, its body in later sends) keeps its request and its turn:
// behind an answer still to come it waits, its body sent outside the hand-over goes to it, an
// answer given meanwhile to a later request waits behind it, and ending it lets that one go.
TEST_F(RtChannelHttpServerTest, StreamedAnswerKeepsItsRequestAndItsTurn) {
  RunOn(m_network, [this] {
    m_echo.m_stream = [](IRtChannelHttpServer* aServer) {
      bool on = true;
      aServer->SetOption(RT_OPT_HTTP_HEAD_ONCE, &on);
      aServer->SetResponseHeader("Transfer-Encoding", "chunked");
      EXPECT_EQ(RT_OK, SendText(aServer, ""));
      EXPECT_EQ(RT_OK, SendText(aServer, "3\r\nabc\r\n"));
    };
  });
  LoopbackPeer client;
  ASSERT_TRUE(client.Connect(m_port));
  ASSERT_TRUE(client.SendAll("GET /later HTTP/1.1\r\nHost: h\r\n\r\nGET /stream HTTP/1.1\r\nHost: h\r\n\r\n"
                             "GET /now HTTP/1.1\r\nHost: h\r\n\r\n"));
  ASSERT_TRUE(m_echo.m_signal.WaitFor([&] { return m_echo.m_paths.size() == 3; }));
  RunOn(m_network, [this] {
    EXPECT_EQ(RT_OK, SendText(m_echo.m_streaming, "3\r\ndef\r\n0\r\n\r\n"));
    bool off = false;
    EXPECT_EQ(RT_OK, m_echo.m_streaming->SetOption(RT_OPT_HTTP_HEAD_ONCE, &off));
    EXPECT_EQ(RT_OK, m_echo.AnswerLater("late"));
  });
  const std::string expected = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nlate"
                               "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                               "3\r\nabc\r\n3\r\ndef\r\n0\r\n\r\n" +
                               EchoAnswer("GET /now []");
  EXPECT_EQ(expected, client.Receive(expected.size()));
  ASSERT_TRUE(client.SendAll("GET /again HTTP/1.1\r\nHost: h\r\n\r\n"));
  EXPECT_EQ(EchoAnswer("GET /again []"), client.Receive(EchoAnswer("GET /again []").size()));
}

// A stream's bytes that wait behind an earlier answer count against the send backlog's bound
// (1 MiB) like any waiting answer: past it the sender is told to wait, and hears OnSend once
// they have gone out behind that answer.
TEST_F(RtChannelHttpServerTest, StreamWaitingBehindAnEarlierAnswerIsBounded) {
  const std::string piece(64 * 1024, 's');
  int taken = 0;
  RtResult refused = RT_OK;
  RunOn(m_network, [&] {
    m_echo.m_stream = [&](IRtChannelHttpServer* aServer) {
      bool on = true;
      aServer->SetOption(RT_OPT_HTTP_HEAD_ONCE, &on);
      EXPECT_EQ(RT_OK, SendText(aServer, ""));
      for (int i = 0; i < 64 && refused == RT_OK; ++i) {
        refused = SendText(aServer, piece);
        if (refused == RT_OK) ++taken;
      }
    };
  });
  LoopbackPeer client;
  ASSERT_TRUE(client.Connect(m_port));
  ASSERT_TRUE(client.SendAll("GET /later HTTP/1.1\r\nHost: h\r\n\r\nGET /stream HTTP/1.1\r\nHost: h\r\n\r\n"));
  ASSERT_TRUE(m_echo.m_signal.WaitFor([&] { return m_echo.m_paths.size() == 2; }));
  RunOn(m_network, [] {});  // the stream's hand-over is over
  EXPECT_EQ(RT_ERROR_PARTIAL_DATA, refused);
  EXPECT_EQ(16, taken);  // the head and 16 pieces reach the bound
  EXPECT_EQ(0, m_echo.m_sends);
  RunOn(m_network, [this] {
    bool off = false;
    EXPECT_EQ(RT_OK, m_echo.m_streaming->SetOption(RT_OPT_HTTP_HEAD_ONCE, &off));
    EXPECT_EQ(RT_OK, m_echo.AnswerLater("late"));
  });
  std::string expected = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nlateHTTP/1.1 200 OK\r\n\r\n";
  for (int i = 0; i < taken; ++i) expected += piece;
  const std::string received = client.Receive(expected.size());
  EXPECT_EQ(expected.size(), received.size());
  EXPECT_TRUE(received == expected);  // printing a megabyte on a failure helps nobody
  ASSERT_TRUE(m_echo.m_signal.WaitFor([&] { return m_echo.m_sends > 0; }));
  std::lock_guard<std::mutex> lock(m_echo.m_signal.Mutex());
  EXPECT_EQ(1, m_echo.m_sends);
}
