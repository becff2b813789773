#include "platform/network/RtChannelHttpClient.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "LogTestSupport.h"
#include "LoopbackPeer.h"
#include "NginxProcess.h"
#include "RuntimeThreads.h"
#include "ServerProcess.h"
#include "Squid.h"
#include "VirtualClock.h"
#include "platform/network/RtChannelManager.h"
#include "platform/network/RtConnBase.h"
#include "platform/network/RtHttpAuthInfoGetterByUpperLayer.h"
#include "platform/network/RtHttpBasicAuth.h"
#include "platform/network/RtHttpProxyManager.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThreadManager.h"

namespace {
// nginx on loopback: static files, a chunked file (server-side includes drop the length), the
// connection's serial number (also from a location that closes after each answer), 204 and 304,
// and a folder behind Basic authentication.
class Nginx : public NginxProcess {
 public:
  explicit Nginx(const std::string& aDir) : NginxProcess(aDir, Site(aDir)) {}

 private:
  // Writes the site's files; the directives that serve them.
  static std::string Site(const std::string& aDir) {
    std::string root = aDir + "/www";
    ::mkdir(root.c_str(), 0755);
    ::mkdir((root + "/private").c_str(), 0755);
    std::ofstream(root + "/plain.txt") << "plain body\n";
    std::ofstream(root + "/chunked.txt") << std::string(5000, 'c') << "\n";
    std::ofstream(root + "/private/secret.txt") << "let in\n";
    std::ofstream(aDir + "/htpasswd") << "user:{PLAIN}pw-4711\n";
    return "  root " + root + ";\n"
           "  location = /chunked.txt { ssi on; ssi_types text/plain; }\n"
           "  location = /conn { return 200 \"$connection\"; }\n"
           "  location = /once { keepalive_timeout 0; return 200 \"$connection\"; }\n"
           "  location = /nocontent { return 204; }\n"
           "  location = /notmodified { return 304; }\n"
           "  location /private/ { auth_basic \"zul\"; auth_basic_user_file " + aDir + "/htpasswd; }\n";
  }
};

// Plays one HTTP server per connection from a script of pieces written with pauses between
// them, so that each piece reaches the client in a read of its own.
class PiecewiseServer : public ServerProcess {
 public:
  PiecewiseServer(const std::string& aDir, const std::vector<std::vector<std::string>>& aReplies) {
    std::string script = aDir + "/piecewise.py";
    std::ofstream file(script);
    file << "import socket, sys, time\n"
            "replies = " << PythonList(aReplies) << "\n"
            "server = socket.socket(); server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
            "server.bind(('127.0.0.1', int(sys.argv[1]))); server.listen(8)\n"
            "probe, _ = server.accept(); probe.close()\n"
            "for pieces in replies:\n"
            "    conn, _ = server.accept()\n"
            "    conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)\n"
            "    request = b''\n"
            "    while b'\\r\\n\\r\\n' not in request: request += conn.recv(4096)\n"
            "    for piece in pieces:\n"
            "        conn.sendall(piece.encode('latin-1')); time.sleep(0.001)\n"
            "    conn.close()\n";
    file.close();
    Start("/usr/bin/python3", {"python3", script, std::to_string(Port())});
  }

 private:
  static std::string PythonList(const std::vector<std::vector<std::string>>& aReplies) {
    std::string text = "[";
    for (const auto& pieces : aReplies) {
      text += "[";
      for (const std::string& piece : pieces) {
        text += "'";
        for (char c : piece) {
          char escaped[8];
          std::snprintf(escaped, sizeof(escaped), "\\x%02x", static_cast<unsigned char>(c));
          text += escaped;
        }
        text += "',";
      }
      text += "],";
    }
    return text + "]";
  }
};

// python3's http.server speaking HTTP/1.1: it answers an Expect: 100-continue with 100 Continue
// before it reads the body, and echoes a POST's body behind "got ".
class PythonHttpServer : public ServerProcess {
 public:
  explicit PythonHttpServer(const std::string& aDir) {
    std::string script = aDir + "/http_server.py";
    std::ofstream(script) << "import http.server, sys\n"
                             "class Echo(http.server.BaseHTTPRequestHandler):\n"
                             "    protocol_version = 'HTTP/1.1'\n"
                             "    def do_POST(self):\n"
                             "        reply = b'got ' + self.rfile.read(int(self.headers['Content-Length']))\n"
                             "        self.send_response(200)\n"
                             "        self.send_header('Content-Length', str(len(reply)))\n"
                             "        self.end_headers()\n"
                             "        self.wfile.write(reply)\n"
                             "    def log_message(self, *args): pass\n"
                             "http.server.HTTPServer(('127.0.0.1', int(sys.argv[1])), Echo).serve_forever()\n";
    Start("/usr/bin/python3", {"python3", script, std::to_string(Port())});
  }
};

// A Digest server (MD5, qop auth) in python3 for the user "user", strict as a server that guards
// against replays: it checks every answer against the request line (method and target) and
// takes each nonce count once, 1 first, and only above the one before. It retires each nonce
// after a number of uses (0: at once), answering the next use with a new nonce and, unless told
// otherwise, stale=true, and may stop taking the password after a number of accepted requests
// (0: never). It notes each
// request's verdict in a journal: none (no credentials), stale, replayed, refused or ok, and
// answers an accepted request with its method, target and body.
class DigestServer : public ServerProcess {
 public:
  DigestServer(const std::string& aDir, const std::string& aPassword, int aUsesPerNonce, int aRevokeAfter = 0,
               bool aSaysStale = true)
      : m_journal(aDir + "/digest.journal") {
    std::string script = aDir + "/digest_server.py";
    std::ofstream(script)
        << "import hashlib, http.server, re, secrets, sys\n"
           "port, password, uses, journal, revoke = int(sys.argv[1]), sys.argv[2], int(sys.argv[3]), sys.argv[4], "
           "int(sys.argv[5])\n"
           "says_stale = sys.argv[6] == '1'\n"
           "realm, nonces, counts, accepted = 'zul', {}, {}, [0]\n"
           "md5 = lambda text: hashlib.md5(text.encode()).hexdigest()\n"
           "class Door(http.server.BaseHTTPRequestHandler):\n"
           "    protocol_version = 'HTTP/1.1'\n"
           "    def handle_any(self):\n"
           "        data = self.rfile.read(int(self.headers.get('Content-Length', '0')))\n"
           "        verdict = self.judge(self.headers.get('Authorization', ''))\n"
           "        with open(journal, 'a') as f: f.write(verdict + '\\n')\n"
           "        body = ' '.join([self.command, self.path] + ([data.decode()] if data else [])).encode()\n"
           "        if verdict != 'ok': body = b''\n"
           "        self.send_response(200 if verdict == 'ok' else 401)\n"
           "        if verdict != 'ok':\n"
           "            nonce = secrets.token_hex(8)\n"
           "            nonces[nonce] = 0\n"
           "            stale = ', stale=true' if verdict == 'stale' and says_stale else ''\n"
           "            self.send_header('WWW-Authenticate', f'Digest realm=\"{realm}\", qop=\"auth\", nonce=\"{nonce}\"{stale}')\n"
           "        self.send_header('Content-Length', str(len(body)))\n"
           "        self.end_headers()\n"
           "        self.wfile.write(body)\n"
           "    do_GET = do_POST = do_PUT = do_DELETE = handle_any\n"
           "    def judge(self, header):\n"
           "        if not header.startswith('Digest '): return 'none'\n"
           "        f = {k: v.strip('\"') for k, v in re.findall(r'(\\w+)=(\"[^\"]*\"|[^\\s,]*)', header[7:])}\n"
           "        if f.get('username') != 'user' or f.get('realm') != realm or f.get('uri') != self.path: return 'refused'\n"
           "        secret = password if not revoke or accepted[0] < revoke else 'revoked'\n"
           "        ha1, ha2 = md5(f'user:{realm}:{secret}'), md5(f'{self.command}:{self.path}')\n"
           "        if f.get('response') != md5(':'.join([ha1, f.get('nonce', ''), f.get('nc', ''), f.get('cnonce', ''), 'auth', ha2])):\n"
           "            return 'refused'\n"
           "        nonce, nc = f['nonce'], int(f.get('nc', '0'), 16)\n"
           "        if nc <= counts.get(nonce, 0) or (nonce not in counts and nc != 1): return 'replayed'\n"
           "        counts[nonce] = nc\n"
           "        if nonces.get(nonce, uses) >= uses: return 'stale'\n"
           "        nonces[nonce] += 1\n"
           "        accepted[0] += 1\n"
           "        return 'ok'\n"
           "    def log_message(self, *args): pass\n"
           "http.server.HTTPServer(('127.0.0.1', port), Door).serve_forever()\n";
    Start("/usr/bin/python3", {"python3", script, std::to_string(Port()), aPassword, std::to_string(aUsesPerNonce),
                               m_journal, std::to_string(aRevokeAfter), aSaysStale ? "1" : "0"});
  }
  // How many requests got each verdict.
  std::map<std::string, int> Verdicts() const {
    std::map<std::string, int> counts;
    std::ifstream journal(m_journal);
    for (std::string line; std::getline(journal, line);) ++counts[line];
    return counts;
  }

 private:
  std::string m_journal;
};

// The pieces of a reply: every byte alone, or cut between each CR and its line feed.
std::vector<std::string> ByteByByte(const std::string& aReply) {
  std::vector<std::string> pieces;
  for (char c : aReply) pieces.emplace_back(1, c);
  return pieces;
}
std::vector<std::string> CutAtCrLf(const std::string& aReply) {
  std::vector<std::string> pieces(1);
  for (char c : aReply) {
    if (c == '\n') pieces.emplace_back();
    pieces.back() += c;
  }
  return pieces;
}

// tinyproxy forwarding plain requests; it closes the client's connection after each answer it
// relays, though the answer does not say so.
class ForwardingTinyproxy : public ServerProcess {
 public:
  explicit ForwardingTinyproxy(const std::string& aDir) {
    std::string config = aDir + "/tinyproxy.conf";
    std::ofstream(config) << "Port " << Port() << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n";
    Start("/usr/bin/tinyproxy", {"tinyproxy", "-d", "-c", config});
  }
};

// Accepts one connection within a bound; the socket's reads give up after a bound too, so that a
// client that never comes or never sends fails the test instead of hanging it. -1 when none came.
int AcceptWithin(const LoopbackPeer& aListener) {
  if (!aListener.IsReadable(20000)) return -1;
  int fd = ::accept(aListener.Fd(), nullptr, nullptr);
  timeval bound{20, 0};
  if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
  return fd;
}

// A request head, read up to its blank line.
std::string ReadHead(int aFd) {
  std::string request;
  char byte;
  while (::recv(aFd, &byte, 1, 0) == 1) {
    request += byte;
    if (request.ends_with("\r\n\r\n")) break;
  }
  return request;
}

void SendText(int aFd, const std::string& aText) { ::send(aFd, aText.data(), aText.size(), MSG_NOSIGNAL); }

// A request head and the body its Content-Length announces.
std::string ReadRequest(int aFd) {
  std::string request = ReadHead(aFd);
  size_t at = request.find("\r\nContent-Length: ");
  size_t length = at == std::string::npos ? 0 : std::stoul(request.substr(at + 18));
  std::string body(length, '\0');
  size_t got = 0;
  while (got < length) {
    ssize_t n = ::recv(aFd, body.data() + got, length - got, 0);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return request + body.substr(0, got);
}

// Whether the peer wrote nothing more on the connection (it may have closed it).
bool NothingMoreCame(int aFd) {
  char byte;
  return ::recv(aFd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// How many lines of a head begin with the field's name.
size_t CountField(const std::string& aHead, const std::string& aName) {
  size_t count = 0;
  for (size_t at = aHead.find("\r\n" + aName + ":"); at != std::string::npos; at = aHead.find("\r\n" + aName + ":", at + 1))
    ++count;
  return count;
}

// A request the sink makes on the same connection once the response before it came.
struct NextRequest {
  NextRequest(std::string aPath, std::string aMethod = "", std::string aBody = "")
      : path(std::move(aPath)), method(std::move(aMethod)), body(std::move(aBody)) {}
  std::string path;
  std::string method;  // empty: the method and body of the request before
  std::string body;
};

struct Response {
  int status = -1;
  std::string body;
  std::string transferEncoding;
  std::string field;  // the value of the field the sink was told to read
};

class ClientSink : public IRtChannelSink {
 public:
  void OnConnect(RtResult aReason, IRtChannel*) override {
    m_signal.Notify([&] { m_connects.push_back(aReason); });
    if (aReason != RT_OK) return;
    Send();
    for (const NextRequest& next : m_pipelined) Make(next);
  }
  void OnReceive(CRtMessageBlock& aData, IRtTransport*) override {
    Response response;
    m_channel->GetResponseStatus(response.status);
    m_channel->GetResponseHeader("Transfer-Encoding", response.transferEncoding);
    if (!m_fieldName.empty()) m_channel->GetResponseHeader(m_fieldName, response.field);
    response.body = aData.FlattenChained();
    m_signal.Notify([&] { m_responses.push_back(response); });
    if (m_nextRequests.empty()) return;
    NextRequest next = m_nextRequests.front();
    m_nextRequests.erase(m_nextRequests.begin());
    Make(next);
  }
  void Make(const NextRequest& aNext) {
    if (!aNext.method.empty()) {
      m_channel->SetRequestMethod(aNext.method);
      m_body = aNext.body;
    }
    m_channel->SetPath(aNext.path);
    Send();
  }
  void OnSend(IRtTransport*) override {
    m_signal.Notify([&] { ++m_sends; });
  }
  void OnDisconnect(RtResult aReason, IRtTransport*) override {
    m_signal.Notify([&] { m_disconnect = aReason; });
  }
  void Send() {
    CRtMessageBlock body(static_cast<uint32_t>(m_body.size()), m_body.data(), CRtMessageBlock::DONT_DELETE,
                         static_cast<uint32_t>(m_body.size()));
    m_channel->SendData(body);
  }

  Signal m_signal;
  CRtChannelHttpClient* m_channel = nullptr;
  std::string m_body;
  std::vector<NextRequest> m_nextRequests;  // made in turn on the same connection, one per response
  std::vector<NextRequest> m_pipelined;     // sent behind the first request, before any response
  std::string m_fieldName;                  // read from each response
  std::vector<RtResult> m_connects;
  int m_sends = 0;  // OnSend calls: the backlog drained
  std::vector<Response> m_responses;
  RtResult m_disconnect = -1;
};

class RtChannelHttpClientTest : public testing::Test {
 protected:
  void SetUp() override {
    m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    CRtHttpAuthInfoGetterByUpperLayer::Instance()->ClearAuthInfo();
  }
  void TearDown() override {
    RunOn(m_network, [this] {
      if (m_channel) {
        m_channel->Disconnect(RT_OK);
        m_channel->ReleaseReference();
      }
    });
    RunDeferredDeletions({m_network});
    EXPECT_EQ(0u, RtGetAssertFailedCount());
  }

  // Opens a channel for the URL on the network thread; the sink sends when connected.
  void Open(const std::string& aUrl, const char* aMethod = "GET", const std::string& aBody = "",
            CRtHttpProxyInfo* aProxy = nullptr) {
    RunOn(m_network, [&] {
      CRtAutoPtr<CRtHttpUrl> url;
      ASSERT_EQ(RT_OK, CRtChannelManager::Instance()->CreateUrl(url, aUrl));
      m_channel = new CRtChannelHttpClient(url.Get(), aProxy);
      m_channel->AddReference();
      ASSERT_EQ(RT_OK, m_channel->SetRequestMethod(aMethod));
      for (const auto& [name, value] : m_requestFields) ASSERT_EQ(RT_OK, m_channel->SetRequestHeader(name, value));
      m_sink.m_channel = m_channel;
      m_sink.m_body = aBody;
      ASSERT_EQ(RT_OK, m_channel->AsyncOpen(&m_sink));
    });
  }
  bool WaitResponses(size_t aCount) {
    return m_sink.m_signal.WaitFor([&] { return m_sink.m_responses.size() >= aCount; });
  }
  bool WaitDisconnect() {
    return m_sink.m_signal.WaitFor([&] { return m_sink.m_disconnect != -1; });
  }
  void Close() {
    RunOn(m_network, [this] {
      m_channel->Disconnect(RT_OK);
      m_channel->ReleaseReference();
      m_channel = nullptr;
    });
    m_sink.m_connects.clear();
    m_sink.m_responses.clear();
    m_sink.m_disconnect = -1;
  }

  // Opens the same channel again, for the same sink, once it has ended.
  void Reopen() {
    m_sink.m_signal.Notify([&] {
      m_sink.m_connects.clear();
      m_sink.m_responses.clear();
      m_sink.m_disconnect = -1;
    });
    RunOn(m_network, [this] { ASSERT_EQ(RT_OK, m_channel->AsyncOpen(&m_sink)); });
  }

  // Two barriers after bytes were sent, the network thread has read them and is done with them.
  void LetTheChannelRead() {
    RunOn(m_network, [] {});
    RunOn(m_network, [] {});
  }
  // The channels' timers run on a virtual clock from now until the test has ended, its deferred
  // deletions included.
  void UseVirtualTime() { m_clock.emplace(); }
  // Lets virtual time pass once the network thread is done with what came before; two barriers
  // later it has run what fell due.
  void Tick(int aSeconds) {
    LetTheChannelRead();
    m_clock->Advance(CRtTimeValue(static_cast<int64_t>(aSeconds)));
    LetTheChannelRead();
  }
  RtResult Disconnected() {
    std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
    return m_sink.m_disconnect;
  }

  LogSandbox m_box;
  std::optional<VirtualClock> m_clock;
  CRtThread* m_network = nullptr;
  CRtChannelHttpClient* m_channel = nullptr;
  ClientSink m_sink;
  std::vector<std::pair<std::string, std::string>> m_requestFields;  // set on the request by Open
};
}  // namespace

TEST_F(RtChannelHttpClientTest, NginxPlainChunkedAndBodiless) {
  Nginx nginx(m_box.Dir());
  ASSERT_TRUE(nginx.WaitReady());
  std::string base = "http://127.0.0.1:" + std::to_string(nginx.Port());
  struct Case {
    const char* path;
    const char* method;
    int status;
    std::string body;
    const char* coding;
  } cases[] = {
      {"/plain.txt", "GET", 200, "plain body\n", ""},
      {"/chunked.txt", "GET", 200, std::string(5000, 'c') + "\n", "chunked"},
      {"/plain.txt", "HEAD", 200, "", ""},
      {"/nocontent", "GET", 204, "", ""},
      {"/notmodified", "GET", 304, "", ""},
      {"/missing", "GET", 404, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Open(base + c.path, c.method);
    ASSERT_TRUE(WaitResponses(1));
    EXPECT_EQ(c.status, m_sink.m_responses[0].status);
    if (c.status != 404) {
      EXPECT_EQ(c.body, m_sink.m_responses[0].body);
    }
    EXPECT_EQ(c.coding, m_sink.m_responses[0].transferEncoding);
    Close();
  }
}

TEST_F(RtChannelHttpClientTest, NginxKeepsTheConnectionForTheNextRequest) {
  Nginx nginx(m_box.Dir());
  ASSERT_TRUE(nginx.WaitReady());
  m_sink.m_nextRequests = {{"/conn"}};
  Open("http://127.0.0.1:" + std::to_string(nginx.Port()) + "/conn");
  ASSERT_TRUE(WaitResponses(2));
  EXPECT_FALSE(m_sink.m_responses[0].body.empty());
  EXPECT_EQ(m_sink.m_responses[0].body, m_sink.m_responses[1].body);  // one connection served both
  EXPECT_EQ(1u, m_sink.m_connects.size());
}

// Credentials for another server are not offered to nginx; without credentials of its own, or
// with a wrong password after the channel's attempts, nginx's refusal is the answer, as a client
// without credentials gets it, and the answer to the request behind it follows.
TEST_F(RtChannelHttpClientTest, NginxBasicChallengeIsAnsweredForItsOwnHostOnly) {
  Nginx nginx(m_box.Dir());
  ASSERT_TRUE(nginx.WaitReady());
  const std::string base = "http://127.0.0.1:" + std::to_string(nginx.Port());
  const std::string own = "127.0.0.1:" + std::to_string(nginx.Port());
  struct Case {
    const char* what;
    std::string hostPort;  // whose credentials the dialog gives
    const char* password;
    int status;
  } cases[] = {
      {"credentials for another server", "127.0.0.1:1", "pw-4711", 401},
      {"wrong password", own, "wrong", 401},
      {"right password", own, "pw-4711", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRtHttpAuthInfoGetterByUpperLayer::Instance()->ClearAuthInfo();
    CRtHttpAuthInfoGetterByUpperLayer::Instance()->SetAuthInfo(c.hostPort, "user", c.password);
    m_sink.m_pipelined = {{"/plain.txt"}};
    Open(base + "/private/secret.txt");
    ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_responses.size() >= 2 || m_sink.m_disconnect != -1; }));
    {
      std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
      ASSERT_EQ(2u, m_sink.m_responses.size());
      EXPECT_EQ(c.status, m_sink.m_responses[0].status);
      if (c.status == 200) {
        EXPECT_EQ("let in\n", m_sink.m_responses[0].body);
      } else {
        EXPECT_NE(std::string::npos, m_sink.m_responses[0].body.find("401 Authorization Required"));
      }
      EXPECT_EQ(200, m_sink.m_responses[1].status);
      EXPECT_EQ("plain body\n", m_sink.m_responses[1].body);
      EXPECT_EQ(-1, m_sink.m_disconnect);
      EXPECT_EQ(1u, m_sink.m_connects.size());
    }
    Close();
  }
  // The password went out, but never into the log.
  std::string logs;
  for (const std::string& name : ListFolder(m_box.LogDir())) logs += ReadWholeFile(m_box.LogDir() + "/" + name);
  EXPECT_NE(std::string::npos, logs.find("Username=user"));
  EXPECT_EQ(std::string::npos, logs.find("pw-4711"));
}

// A reply written byte by byte, or cut at every CR|LF and before the final CR LF of the chunks,
// is the same reply; a reply without length ends with the connection.
TEST_F(RtChannelHttpClientTest, RepliesSplitAnywhereArriveWhole) {
  const std::string chunked =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5\r\npedia\r\n0\r\n";
  const std::string chunkedEnd = "\r\n";
  const std::string sized = "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nWikipedia";
  const std::string toClose = "HTTP/1.0 200 OK\r\n\r\nWiki";
  std::vector<std::string> atCrLf = CutAtCrLf(chunked);
  atCrLf.push_back("\r");
  atCrLf.push_back("\n");
  std::vector<std::string> finalApart = {chunked, chunkedEnd};
  PiecewiseServer server(m_box.Dir(), {ByteByByte(chunked + chunkedEnd), atCrLf, finalApart, ByteByByte(sized),
                                       {toClose, "pedia"}});
  ASSERT_TRUE(server.WaitReady());
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    Open("http://127.0.0.1:" + std::to_string(server.Port()) + "/");
    ASSERT_TRUE(WaitResponses(1));
    EXPECT_EQ(200, m_sink.m_responses[0].status);
    EXPECT_EQ("Wikipedia", m_sink.m_responses[0].body);
    Close();
  }
}

// 100 Continue comes before the response to a request that expects it: the sink gets the
// response alone, once per request, on the kept connection too.
TEST_F(RtChannelHttpClientTest, ContinueOfPythonHttpServerIsReadPast) {
  PythonHttpServer server(m_box.Dir());
  ASSERT_TRUE(server.WaitReady());
  m_sink.m_nextRequests = {{"/again"}};
  m_requestFields = {{"Expect", "100-continue"}};
  Open("http://127.0.0.1:" + std::to_string(server.Port()) + "/", "POST", "payload");
  ASSERT_TRUE(WaitResponses(2));
  for (const Response& response : m_sink.m_responses) {
    EXPECT_EQ(200, response.status);
    EXPECT_EQ("got payload", response.body);
  }
  EXPECT_EQ(1u, m_sink.m_connects.size());
}

// Each nonce serves two requests: the third gets a new one with stale=true. Ten requests on one
// connection all succeed, without anyone asked twice and without using up the attempts that
// refused credentials have.
TEST_F(RtChannelHttpClientTest, DigestNonceRetiredOnAKeptConnectionIsAnsweredAgain) {
  DigestServer server(m_box.Dir(), "secret", 2);
  ASSERT_TRUE(server.WaitReady());
  std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/door";
  CRtHttpAuthInfoGetterByUpperLayer::Instance()->SetAuthInfo("127.0.0.1:" + std::to_string(server.Port()), "user",
                                                             "secret");
  m_sink.m_nextRequests.assign(9, {"/door"});
  Open(url);
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_responses.size() >= 10 || m_sink.m_disconnect != -1; }));
  // The reactor thread still writes to the sink (the server's close comes at any time).
  std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
  EXPECT_EQ(10u, m_sink.m_responses.size());
  for (const Response& response : m_sink.m_responses) {
    EXPECT_EQ(200, response.status);
    EXPECT_EQ("GET /door", response.body);
  }
  EXPECT_EQ(1u, m_sink.m_connects.size());
  EXPECT_EQ(-1, m_sink.m_disconnect);
  EXPECT_EQ((std::map<std::string, int>{{"none", 1}, {"stale", 4}, {"ok", 10}}), server.Verdicts());
}

// Requests for other targets with other methods and bodies, on one kept connection, each
// answer for themselves: the strict server takes every one, and a request answered again for a
// retired nonce goes again with its own body.
TEST_F(RtChannelHttpClientTest, DigestAnswersEachRequestOfAKeptConnectionForItself) {
  DigestServer server(m_box.Dir(), "secret", 2);
  ASSERT_TRUE(server.WaitReady());
  CRtHttpAuthInfoGetterByUpperLayer::Instance()->SetAuthInfo("127.0.0.1:" + std::to_string(server.Port()), "user",
                                                             "secret");
  m_sink.m_nextRequests = {{"/b", "POST", "one"}, {"/c?q=1", "PUT", "two"}, {"/d", "DELETE"},
                           {"/e", "POST", "three"}, {"/f", "GET"}, {"/a"}};
  Open("http://127.0.0.1:" + std::to_string(server.Port()) + "/a");
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_responses.size() >= 7 || m_sink.m_disconnect != -1; }));
  std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
  std::vector<std::string> bodies;
  for (const Response& response : m_sink.m_responses) {
    EXPECT_EQ(200, response.status);
    bodies.push_back(response.body);
  }
  EXPECT_EQ((std::vector<std::string>{"GET /a", "POST /b one", "PUT /c?q=1 two", "DELETE /d", "POST /e three",
                                      "GET /f", "GET /a"}),
            bodies);
  EXPECT_EQ(1u, m_sink.m_connects.size());
  EXPECT_EQ(-1, m_sink.m_disconnect);
  // Every second request finds its nonce retired: /c, /e and the second /a are answered again.
  EXPECT_EQ((std::map<std::string, int>{{"none", 1}, {"stale", 3}, {"ok", 7}}), server.Verdicts());
}

// Refused credentials are answered three more times, then the refusal is the request's answer:
// from the start, and when the server stops taking credentials it took for five requests; so is
// the challenge of a server that calls every nonce stale, after one more.
TEST_F(RtChannelHttpClientTest, DigestRefusalsEndInTheRefusalAsTheAnswer) {
  struct Case {
    const char* what;
    const char* password;  // the server's
    int usesPerNonce;
    int revokeAfter;
    std::vector<NextRequest> next;
    size_t responses;
    std::map<std::string, int> verdicts;
  } cases[] = {
      {"wrong password", "other", 2, 0, {}, 1, {{"none", 1}, {"refused", 4}}},
      {"every nonce stale", "secret", 0, 0, {}, 1, {{"none", 1}, {"stale", 5}}},
      {"password revoked after five requests",
       "secret",
       2,
       5,
       {{"/b"}, {"/c"}, {"/d"}, {"/e"}, {"/f"}},
       6,
       {{"none", 1}, {"ok", 5}, {"stale", 2}, {"refused", 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DigestServer server(m_box.Dir(), c.password, c.usesPerNonce, c.revokeAfter);
    ASSERT_TRUE(server.WaitReady());
    CRtHttpAuthInfoGetterByUpperLayer::Instance()->SetAuthInfo("127.0.0.1:" + std::to_string(server.Port()), "user",
                                                               "secret");
    m_sink.m_nextRequests = c.next;
    Open("http://127.0.0.1:" + std::to_string(server.Port()) + "/a");
    ASSERT_TRUE(m_sink.m_signal.WaitFor(
        [&] { return m_sink.m_responses.size() >= c.responses || m_sink.m_disconnect != -1; }));
    {
      std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
      EXPECT_EQ(-1, m_sink.m_disconnect);
      ASSERT_EQ(c.responses, m_sink.m_responses.size());
      for (size_t i = 0; i + 1 < c.responses; ++i) EXPECT_EQ(200, m_sink.m_responses[i].status) << i;
      EXPECT_EQ(401, m_sink.m_responses.back().status);
    }
    EXPECT_EQ(c.verdicts, server.Verdicts());
    Close();
    std::remove((m_box.Dir() + "/digest.journal").c_str());
  }
}

// Informational heads, in the read of the response or in reads of their own, are read past; a
// switch of protocols is the response only when the request asked for it.
TEST_F(RtChannelHttpClientTest, InterimResponsesAreReadPast) {
  const std::string response = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  const std::string interims =
      "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n"
      "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n\r\nHTTP/1.1 199 Unassigned\r\n\r\n";
  const std::string unasked = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: other\r\n\r\n";
  PiecewiseServer server(m_box.Dir(), {{interims + response}, ByteByByte(interims + response), CutAtCrLf(interims + response),
                                       {unasked + response}});
  ASSERT_TRUE(server.WaitReady());
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Open("http://127.0.0.1:" + std::to_string(server.Port()) + "/");
    ASSERT_TRUE(WaitDisconnect());  // the server closes after its reply
    ASSERT_EQ(1u, m_sink.m_responses.size());
    EXPECT_EQ(200, m_sink.m_responses[0].status);
    EXPECT_EQ("ok", m_sink.m_responses[0].body);
    Close();
  }
}

TEST_F(RtChannelHttpClientTest, AskedSwitchOfProtocolsIsTheResponse) {
  PiecewiseServer server(m_box.Dir(), {{"HTTP/1.1 101 Switching Protocols\r\nUpgrade: other\r\n"
                                        "Connection: Upgrade\r\n\r\nnew protocol"}});
  ASSERT_TRUE(server.WaitReady());
  m_requestFields = {{"Upgrade", "other"}, {"Connection", "Upgrade"}};
  Open("http://127.0.0.1:" + std::to_string(server.Port()) + "/");
  ASSERT_TRUE(WaitDisconnect());
  ASSERT_EQ(2u, m_sink.m_responses.size());
  EXPECT_EQ(101, m_sink.m_responses[0].status);
  EXPECT_EQ("", m_sink.m_responses[0].body);
  EXPECT_EQ("new protocol", m_sink.m_responses[1].body);  // the new protocol's bytes, as they came
}

TEST_F(RtChannelHttpClientTest, CppHttplibServerGetPostAndChunks) {
  httplib::Server server;
  server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
  server.Get("/stream", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
      for (int i = 0; i < 50; ++i) sink.write("0123456789", 10);
      sink.done();
      return true;
    });
  });
  server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.method + ":" + req.body, "text/plain");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  // The socket listens from the bind on: requests wait in its queue until the loop runs.
  std::string base = "http://127.0.0.1:" + std::to_string(port);
  std::string stream;
  for (int i = 0; i < 50; ++i) stream += "0123456789";
  struct Case {
    const char* path;
    const char* method;
    std::string body;
    std::string expected;
  } cases[] = {
      {"/hello", "GET", "", "hi"},
      {"/stream", "GET", "", stream},
      {"/echo", "POST", "payload", "POST:payload"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Open(base + c.path, c.method, c.body);
    ASSERT_TRUE(WaitResponses(1));
    EXPECT_EQ(200, m_sink.m_responses[0].status);
    EXPECT_EQ(c.expected, m_sink.m_responses[0].body);
    Close();
  }
  server.stop();
  serving.join();
}

// A direct server's challenge is answered from the server's own record: the request goes again
// to the server (not as if it were a proxy), and another server's channel gets nothing.
TEST_F(RtChannelHttpClientTest, ServerCredentialsStayWithTheirServer) {
  LoopbackPeer origin;
  uint16_t port = origin.Listen();
  CRtHttpAuthInfoGetterByUpperLayer::Instance()->SetAuthInfo("127.0.0.1:" + std::to_string(port), "user", "secret");
  Open("http://127.0.0.1:" + std::to_string(port) + "/a#frag");
  auto readRequest = ReadHead;
  int first = ::accept(origin.Fd(), nullptr, nullptr);
  ASSERT_GE(first, 0);
  EXPECT_EQ("GET /a HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                "\r\nAccept: */*\r\nUser-Agent: corvelink httpclient\r\nConnection: keep-alive\r\n\r\n",
            readRequest(first));
  std::string challenge =
      "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
  ::send(first, challenge.data(), challenge.size(), MSG_NOSIGNAL);
  // The server announced its close: the channel connects to the server again (not to a proxy
  // record), even while the closing connection still looks alive.
  ASSERT_TRUE(origin.IsReadable(10000));
  int second = ::accept(origin.Fd(), nullptr, nullptr);
  ASSERT_GE(second, 0);
  ::close(first);
  std::string again = readRequest(second);
  EXPECT_NE(std::string::npos, again.find("GET /a HTTP/1.1\r\n"));
  EXPECT_NE(std::string::npos, again.find("Authorization: " + CRtHttpBasicAuth::Credentials("user", "secret")));
  EXPECT_NE(std::string::npos, again.find("Connection: keep-alive"));
  EXPECT_EQ(std::string::npos, again.find("Proxy-"));
  std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  ::send(second, ok.data(), ok.size(), MSG_NOSIGNAL);
  ASSERT_TRUE(WaitResponses(1));
  EXPECT_EQ("ok", m_sink.m_responses[0].body);
  EXPECT_EQ(1u, m_sink.m_connects.size());  // the channel sent the request again itself
  ::close(second);
  Close();

  // A proxy record that remembers Basic answers in advance to that proxy only.
  LoopbackPeer proxy;
  uint16_t proxyPort = proxy.Listen();
  CRtAutoPtr<CRtHttpProxyInfo> record(new CRtHttpProxyInfo);
  record->Init("127.0.0.1", proxyPort, CRtHttpProxyInfo::HTTP_PROXY);
  record->SetUserName("puser");
  record->SetPassword("ppass");
  record->SetAuthorization("Basic");
  Open("http://127.0.0.1:" + std::to_string(port) + "/b", "GET", "", record.Get());
  int viaProxy = ::accept(proxy.Fd(), nullptr, nullptr);
  ASSERT_GE(viaProxy, 0);
  std::string proxied = readRequest(viaProxy);
  EXPECT_NE(std::string::npos, proxied.find("GET http://127.0.0.1:" + std::to_string(port) + "/b HTTP/1.1\r\n"));
  EXPECT_NE(std::string::npos, proxied.find("Proxy-Authorization: " + CRtHttpBasicAuth::Credentials("puser", "ppass")));
  EXPECT_EQ(std::string::npos, proxied.find("\r\nAuthorization:"));
  ::close(viaProxy);
  ASSERT_TRUE(WaitDisconnect());
  Close();

  Open("http://127.0.0.1:" + std::to_string(port) + "/c");
  int direct = ::accept(origin.Fd(), nullptr, nullptr);
  ASSERT_GE(direct, 0);
  EXPECT_EQ(std::string::npos, readRequest(direct).find("uthorization"));
  ::close(direct);
  ASSERT_TRUE(WaitDisconnect());
}

// Requests sent one behind the other before any answer: each answer reaches the sink once,
// parsed, in the order of the requests, a HEAD's answer without a body.
TEST_F(RtChannelHttpClientTest, NginxPipelinedAnswersEachReachTheirRequest) {
  Nginx nginx(m_box.Dir());
  ASSERT_TRUE(nginx.WaitReady());
  m_sink.m_pipelined = {{"/plain.txt", "HEAD"}, {"/chunked.txt", "GET"}, {"/plain.txt"}};
  Open("http://127.0.0.1:" + std::to_string(nginx.Port()) + "/plain.txt");
  ASSERT_TRUE(WaitResponses(4));
  std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
  ASSERT_EQ(4u, m_sink.m_responses.size());
  const std::string bodies[] = {"plain body\n", "", std::string(5000, 'c') + "\n", "plain body\n"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(200, m_sink.m_responses[i].status);
    EXPECT_EQ(bodies[i], m_sink.m_responses[i].body);
  }
  EXPECT_EQ(-1, m_sink.m_disconnect);
}

// Bytes that no request waits for, in the read of the answer or in one of their own, are no
// response: the channel ends with a failure after the one answer.
TEST_F(RtChannelHttpClientTest, BytesNoRequestExplainsEndTheConnection) {
  const std::string hello = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
  const std::string unasked = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfalse";
  PiecewiseServer server(m_box.Dir(), {{hello + "EXTRA"}, {hello + unasked}, {hello, "EXTRA"}});
  ASSERT_TRUE(server.WaitReady());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Open("http://127.0.0.1:" + std::to_string(server.Port()) + "/");
    ASSERT_TRUE(WaitDisconnect());
    {
      std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
      EXPECT_EQ(RT_ERROR_FAILURE, m_sink.m_disconnect);
      ASSERT_EQ(1u, m_sink.m_responses.size());
      EXPECT_EQ(200, m_sink.m_responses[0].status);
      EXPECT_EQ("hello", m_sink.m_responses[0].body);
    }
    Close();
  }
}

// A challenge the channel cannot answer (no field, or only schemes it does not speak) reaches
// the sink with its status, from a server and from a proxy.
TEST_F(RtChannelHttpClientTest, ChallengeWithoutAnAnswerableSchemeReachesTheSink) {
  const std::string body = "\r\nContent-Length: 4\r\n\r\nnope";
  PiecewiseServer server(m_box.Dir(), {{"HTTP/1.1 401 Unauthorized" + body},
                                       {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Negotiate\r\n"
                                        "WWW-Authenticate: NTLM" + body},
                                       {"HTTP/1.1 407 Proxy Authentication Required\r\n"
                                        "Proxy-Authenticate: Negotiate" + body}});
  ASSERT_TRUE(server.WaitReady());
  CRtAutoPtr<CRtHttpProxyInfo> proxy(new CRtHttpProxyInfo);
  proxy->Init("127.0.0.1", server.Port(), CRtHttpProxyInfo::HTTP_PROXY);
  struct Case {
    CRtHttpProxyInfo* proxy;
    int status;
  } cases[] = {{nullptr, 401}, {nullptr, 401}, {proxy.Get(), 407}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Open("http://127.0.0.1:" + std::to_string(server.Port()) + "/", "GET", "", c.proxy);
    ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return !m_sink.m_responses.empty() || m_sink.m_disconnect != -1; }));
    {
      std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
      ASSERT_EQ(1u, m_sink.m_responses.size());
      EXPECT_EQ(c.status, m_sink.m_responses[0].status);
      EXPECT_EQ("nope", m_sink.m_responses[0].body);
    }
    Close();
  }
}

// A server that makes a new nonce for each request and calls none stale: every request on the
// kept connection succeeds, answered anew, with the same credentials and nobody asked again.
TEST_F(RtChannelHttpClientTest, DigestFreshChallengeAfterEachRequestKeepsGoing) {
  DigestServer server(m_box.Dir(), "secret", 1, 0, false);
  ASSERT_TRUE(server.WaitReady());
  CRtHttpAuthInfoGetterByUpperLayer::Instance()->SetAuthInfo("127.0.0.1:" + std::to_string(server.Port()), "user",
                                                             "secret");
  m_sink.m_nextRequests.assign(7, {"/door"});
  Open("http://127.0.0.1:" + std::to_string(server.Port()) + "/door");
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_responses.size() >= 8 || m_sink.m_disconnect != -1; }));
  std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
  EXPECT_EQ(8u, m_sink.m_responses.size());
  EXPECT_EQ(-1, m_sink.m_disconnect);
  EXPECT_EQ(1u, m_sink.m_connects.size());
  EXPECT_EQ((std::map<std::string, int>{{"none", 1}, {"stale", 7}, {"ok", 8}}), server.Verdicts());
}

// Through a proxy that asked for credentials, the server's first challenge is no refusal: the
// server's credentials have all their attempts, then its refusal is the answer; the proxy's
// credentials stay.
TEST_F(RtChannelHttpClientTest, ServerChallengeAfterAnsweredProxyChallengeIsNoRefusal) {
  LoopbackPeer proxy;
  uint16_t proxyPort = proxy.Listen();
  const std::string origin = "127.0.0.1:" + std::to_string(FreePort());
  CRtHttpAuthInfoGetterByUpperLayer::Instance()->SetAuthInfo(origin, "user", "secret");
  CRtAutoPtr<CRtHttpProxyInfo> record(new CRtHttpProxyInfo);
  record->Init("127.0.0.1", proxyPort, CRtHttpProxyInfo::HTTP_PROXY);
  record->SetUserName("puser");
  record->SetPassword("ppass");
  Open("http://" + origin + "/a", "GET", "", record.Get());
  int fd = AcceptWithin(proxy);
  ASSERT_GE(fd, 0);
  ReadHead(fd);
  SendText(fd, "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"
               "Content-Length: 0\r\n\r\n");
  const std::string refusal =
      "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"s\"\r\nContent-Length: 0\r\n\r\n";
  // The request with the proxy's credentials, then the first answer to the server and three more
  // after refusals.
  int serverAnswers = 0;
  for (int i = 0; i < 5; ++i) {
    std::string head = ReadHead(fd);
    EXPECT_NE(std::string::npos, head.find("Proxy-Authorization: " + CRtHttpBasicAuth::Credentials("puser", "ppass")));
    if (head.find("\r\nAuthorization: " + CRtHttpBasicAuth::Credentials("user", "secret")) != std::string::npos)
      ++serverAnswers;
    SendText(fd, refusal);
  }
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return !m_sink.m_responses.empty() || m_sink.m_disconnect != -1; }));
  EXPECT_TRUE(NothingMoreCame(fd));
  ::close(fd);
  std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
  ASSERT_EQ(1u, m_sink.m_responses.size());
  EXPECT_EQ(401, m_sink.m_responses[0].status);
  EXPECT_EQ(4, serverAnswers);
  EXPECT_EQ("puser", record->GetUserName());
}

// tinyproxy closes the client's connection after each answer it relays: the next request goes
// again on a new connection, and the sink sees only its answers.
TEST_F(RtChannelHttpClientTest, KeptConnectionTinyproxyClosedIsConnectedAgain) {
  Nginx nginx(m_box.Dir());
  ForwardingTinyproxy tinyproxy(m_box.Dir());
  ASSERT_TRUE(nginx.WaitReady());
  ASSERT_TRUE(tinyproxy.WaitReady());
  CRtAutoPtr<CRtHttpProxyInfo> record(new CRtHttpProxyInfo);
  record->Init("127.0.0.1", tinyproxy.Port(), CRtHttpProxyInfo::HTTP_PROXY);
  const std::string url = "http://127.0.0.1:" + std::to_string(nginx.Port()) + "/plain.txt";
  m_sink.m_nextRequests.assign(2, {url});
  Open(url, "GET", "", record.Get());
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_responses.size() >= 3 || m_sink.m_disconnect != -1; }));
  std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
  ASSERT_EQ(3u, m_sink.m_responses.size());
  for (const Response& response : m_sink.m_responses) {
    EXPECT_EQ(200, response.status);
    EXPECT_EQ("plain body\n", response.body);
  }
  EXPECT_EQ(1u, m_sink.m_connects.size());
}

// A kept connection the server closed before any byte of the next answer: an idempotent request
// goes again once on a new connection; a POST, which the server may have acted on, does not
// and the channel ends. (The server closes after each answer, so the channel ends either way.)
TEST_F(RtChannelHttpClientTest, KeptConnectionClosedBeforeTheAnswerResendsIdempotentRequestsOnce) {
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  struct Case {
    const char* method;
    size_t responses;
    bool failed;
  } cases[] = {{"GET", 2, false}, {"PUT", 2, false}, {"POST", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // Each connection is closed right after its one answer.
    PiecewiseServer server(m_box.Dir(), {{ok}, {ok}});
    ASSERT_TRUE(server.WaitReady());
    m_sink.m_nextRequests = {{"/b", c.method}};
    Open("http://127.0.0.1:" + std::to_string(server.Port()) + "/a");
    ASSERT_TRUE(m_sink.m_signal.WaitFor(
        [&] { return m_sink.m_responses.size() >= c.responses && (!c.failed || m_sink.m_disconnect != -1); }));
    {
      std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
      EXPECT_EQ(c.responses, m_sink.m_responses.size());
      for (const Response& response : m_sink.m_responses) EXPECT_EQ("ok", response.body);
      EXPECT_EQ(1u, m_sink.m_connects.size());  // the sink sent each request once
    }
    Close();
  }
}

// An answer cut off by the close ends the channel; opened again, the channel reads the new
// connection's answer from its start.
TEST_F(RtChannelHttpClientTest, ChannelOpenedAgainAfterACutOffAnswerReadsTheNewAnswer) {
  PiecewiseServer server(m_box.Dir(), {{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"},
                                       {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
  ASSERT_TRUE(server.WaitReady());
  Open("http://127.0.0.1:" + std::to_string(server.Port()) + "/a");
  ASSERT_TRUE(WaitDisconnect());
  Reopen();
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return !m_sink.m_responses.empty() || m_sink.m_disconnect != -1; }));
  std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
  ASSERT_EQ(1u, m_sink.m_responses.size());
  EXPECT_EQ(200, m_sink.m_responses[0].status);
  EXPECT_EQ("ok", m_sink.m_responses[0].body);
}

// Credentials the server refused until the channel gave up are forgotten: the next request asks
// without them.
TEST_F(RtChannelHttpClientTest, RefusedCredentialsAreNotSentWithTheNextRequest) {
  LoopbackPeer server;
  uint16_t port = server.Listen();
  const std::string refused = CRtHttpBasicAuth::Credentials("user", "wrong");
  CRtHttpAuthInfoGetterByUpperLayer::Instance()->SetAuthInfo("127.0.0.1:" + std::to_string(port), "user", "wrong");
  m_sink.m_nextRequests = {{"/b"}};
  Open("http://127.0.0.1:" + std::to_string(port) + "/a");
  int fd = AcceptWithin(server);
  ASSERT_GE(fd, 0);
  int answered = 0;
  std::string head = ReadHead(fd);
  for (; head.starts_with("GET /a "); head = ReadHead(fd)) {
    if (head.find("\r\nAuthorization: " + refused) != std::string::npos) ++answered;
    SendText(fd, "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"s\"\r\nContent-Length: 0\r\n\r\n");
  }
  ::close(fd);
  EXPECT_EQ(4, answered);
  EXPECT_TRUE(head.starts_with("GET /b HTTP/1.1\r\n")) << head;
  EXPECT_EQ(0u, CountField(head, "Authorization")) << head;
  std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
  ASSERT_FALSE(m_sink.m_responses.empty());
  EXPECT_EQ(401, m_sink.m_responses[0].status);
}

// A proxy that closes after each 407: every CONNECT sent again says Proxy-Connection once.
TEST_F(RtChannelHttpClientTest, ConnectSentAgainAfterClosingChallengeSaysProxyConnectionOnce) {
  LoopbackPeer proxy;
  uint16_t proxyPort = proxy.Listen();
  CRtAutoPtr<CRtHttpProxyInfo> record(new CRtHttpProxyInfo);
  record->Init("127.0.0.1", proxyPort, CRtHttpProxyInfo::HTTP_PROXY);
  record->SetUserName("puser");
  record->SetPassword("ppass");
  // A refusal forgets the record's credentials; the dialog gives them again.
  CRtHttpAuthInfoGetterByUpperLayer::Instance()->SetAuthInfo("127.0.0.1:" + std::to_string(proxyPort), "puser", "ppass");
  Open("https://127.0.0.1:4443/", "CONNECT", "", record.Get());
  const std::string challenge = "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"
                                "Connection: close\r\nContent-Length: 0\r\n\r\n";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    int fd = AcceptWithin(proxy);
    ASSERT_GE(fd, 0);
    std::string head = ReadHead(fd);
    EXPECT_TRUE(head.starts_with("CONNECT 127.0.0.1:4443 HTTP/1.1\r\n"));
    EXPECT_EQ(1u, CountField(head, "Proxy-Connection"));
    EXPECT_NE(std::string::npos, head.find("\r\nProxy-Connection: keep-alive\r\n"));
    SendText(fd, round < 2 ? challenge : "HTTP/1.1 200 Connection established\r\n\r\n");
    ::close(fd);
  }
  ASSERT_TRUE(WaitResponses(1));
  std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
  EXPECT_EQ(200, m_sink.m_responses[0].status);
}

// Requests sent one behind the other, the first challenged: the challenged request goes again
// with credentials, each request behind it goes once more only when it was challenged too (which
// is no refusal of credentials it went out before), no answer is lost, and the sink gets the
// answers in the order of its requests.
TEST_F(RtChannelHttpClientTest, ChallengeInFrontOfPipelinedRequestsSendsTheChallengedOneAgain) {
  const std::string challenge =
      "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"s\"\r\nContent-Length: 0\r\n\r\n";
  const std::string forA = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfor a";
  const std::string forB = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfor b";
  struct Case {
    const char* what;
    NextRequest second;
    bool secondChallenged;
    bool oneWrite;  // the answers to both requests in one write
  } cases[] = {
      {"GET behind, answered in the challenge's write", {"/b", "GET"}, false, true},
      {"POST behind, answered apart", {"/b", "POST", "payload"}, false, false},
      {"GET behind, challenged too once credentials were known", {"/b", "GET"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackPeer server;
    uint16_t port = server.Listen();
    const std::string hostPort = "127.0.0.1:" + std::to_string(port);
    CRtHttpAuthInfoGetterByUpperLayer::Instance()->SetAuthInfo(hostPort, "user", "secret");
    const std::string authorization = "\r\nAuthorization: " + CRtHttpBasicAuth::Credentials("user", "secret");
    const std::string secondLine = c.second.method + " /b HTTP/1.1\r\n";
    m_sink.m_pipelined = {c.second};
    Open("http://" + hostPort + "/a");
    int fd = AcceptWithin(server);
    ASSERT_GE(fd, 0);
    std::string first = ReadRequest(fd);
    std::string second = ReadRequest(fd);
    EXPECT_TRUE(first.starts_with("GET /a HTTP/1.1\r\n")) << first;
    EXPECT_TRUE(second.starts_with(secondLine)) << second;
    EXPECT_TRUE(second.ends_with("\r\n\r\n" + c.second.body)) << second;
    if (c.oneWrite) {
      SendText(fd, challenge + forB);
    } else {
      SendText(fd, challenge);
    }
    std::string again = ReadRequest(fd);
    EXPECT_TRUE(again.starts_with("GET /a HTTP/1.1\r\n")) << again;
    EXPECT_NE(std::string::npos, again.find(authorization)) << again;
    if (c.secondChallenged) {
      // Nobody would answer the dialog now: a refusal would end the channel.
      CRtHttpAuthInfoGetterByUpperLayer::Instance()->ClearAuthInfo();
      SendText(fd, challenge);
      std::string secondAgain = ReadRequest(fd);
      EXPECT_TRUE(secondAgain.starts_with(secondLine)) << secondAgain;
      EXPECT_NE(std::string::npos, secondAgain.find(authorization)) << secondAgain;
      SendText(fd, forA + forB);
    } else if (c.oneWrite) {
      SendText(fd, forA);
    } else {
      SendText(fd, forB + forA);
    }
    ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_responses.size() >= 2 || m_sink.m_disconnect != -1; }));
    {
      std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
      ASSERT_EQ(2u, m_sink.m_responses.size());
      EXPECT_EQ("for a", m_sink.m_responses[0].body);
      EXPECT_EQ("for b", m_sink.m_responses[1].body);
      for (const Response& response : m_sink.m_responses) EXPECT_EQ(200, response.status);
      EXPECT_EQ(-1, m_sink.m_disconnect);
      EXPECT_EQ(1u, m_sink.m_connects.size());
    }
    EXPECT_TRUE(NothingMoreCame(fd));  // nothing was sent twice
    ::close(fd);
    Close();
  }
}

// Requests sent one behind the other, the first challenged by the server (401) or the proxy (407)
// with the second's answer in the same write: when the challenge cannot be answered (nobody gives
// credentials, or those given are refused each time), the challenge is the first request's
// answer, the second's answer follows it, and the connection stays.
TEST_F(RtChannelHttpClientTest, ChallengeThatCannotBeAnsweredIsTheAnswerAndTheAnswersBehindFollow) {
  const std::string forB = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfor b";
  struct Case {
    const char* what;
    bool proxy;
    const char* password;  // what the dialog gives; null: nobody answers it
  } cases[] = {
      {"server, no credentials", false, nullptr},
      {"server, credentials refused", false, "wrong"},
      {"proxy, no credentials", true, nullptr},
      {"proxy, credentials refused", true, "wrong"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackPeer peer;
    uint16_t port = peer.Listen();
    const std::string hostPort = "127.0.0.1:" + std::to_string(port);
    const int status = c.proxy ? 407 : 401;
    const std::string challenge =
        (c.proxy ? "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"
                 : "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"s\"\r\n") +
        std::string("Content-Length: 4\r\n\r\nnope");
    const std::string authorization = (c.proxy ? "\r\nProxy-Authorization: " : "\r\nAuthorization: ") +
                                      CRtHttpBasicAuth::Credentials("user", "wrong");
    CRtHttpAuthInfoGetterByUpperLayer::Instance()->ClearAuthInfo();
    if (c.password) CRtHttpAuthInfoGetterByUpperLayer::Instance()->SetAuthInfo(hostPort, "user", c.password);
    CRtAutoPtr<CRtHttpProxyInfo> record;
    if (c.proxy) {
      record = new CRtHttpProxyInfo;
      record->Init("127.0.0.1", port, CRtHttpProxyInfo::HTTP_PROXY);
    }
    // Through the proxy the targets are whole URLs of another server.
    const std::string origin = c.proxy ? "http://127.0.0.1:1" : "http://" + hostPort;
    const std::string targetA = c.proxy ? origin + "/a" : "/a";
    m_sink.m_pipelined = {{c.proxy ? origin + "/b" : "/b"}};
    Open(origin + "/a", "GET", "", record.Get());
    int fd = AcceptWithin(peer);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(ReadRequest(fd).starts_with("GET " + targetA + " HTTP/1.1\r\n"));
    ReadRequest(fd);
    SendText(fd, challenge + forB);
    if (c.password) {
      // The first answer and three more after refusals.
      for (int i = 0; i < 4; ++i) {
        std::string again = ReadRequest(fd);
        EXPECT_TRUE(again.starts_with("GET " + targetA + " HTTP/1.1\r\n")) << again;
        EXPECT_NE(std::string::npos, again.find(authorization)) << again;
        SendText(fd, challenge);
      }
    }
    ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_responses.size() >= 2 || m_sink.m_disconnect != -1; }));
    {
      std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
      ASSERT_EQ(2u, m_sink.m_responses.size());
      EXPECT_EQ(status, m_sink.m_responses[0].status);
      EXPECT_EQ("nope", m_sink.m_responses[0].body);
      EXPECT_EQ(200, m_sink.m_responses[1].status);
      EXPECT_EQ("for b", m_sink.m_responses[1].body);
      EXPECT_EQ(-1, m_sink.m_disconnect);
      EXPECT_EQ(1u, m_sink.m_connects.size());
    }
    EXPECT_TRUE(NothingMoreCame(fd));
    ::close(fd);
    Close();
  }
}

// Through squid asking for Basic or Digest, requests sent one behind the other before any
// credentials were known: the dialog is asked once, every request is answered, in order, and the
// proxy's record keeps its user.
TEST_F(RtChannelHttpClientTest, SquidChallengeOfPipelinedRequestsIsAnsweredForEach) {
  Nginx nginx(m_box.Dir());
  ASSERT_TRUE(nginx.WaitReady());
  const std::string base = "http://127.0.0.1:" + std::to_string(nginx.Port());
  for (const char* scheme : {"basic", "digest"}) {
    SCOPED_TRACE(scheme);
    Squid squid(m_box.Dir(), scheme, "user", "secret");
    ASSERT_TRUE(squid.WaitReady());
    CRtAutoPtr<CRtHttpProxyInfo> record(new CRtHttpProxyInfo);
    record->Init("127.0.0.1", squid.Port(), CRtHttpProxyInfo::HTTP_PROXY);
    CRtHttpAuthInfoGetterByUpperLayer::Instance()->SetAuthInfo("127.0.0.1:" + std::to_string(squid.Port()), "user",
                                                               "secret");
    m_sink.m_pipelined = {{base + "/chunked.txt"}, {base + "/plain.txt"}};
    Open(base + "/plain.txt", "GET", "", record.Get());
    ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_responses.size() >= 3 || m_sink.m_disconnect != -1; }));
    {
      std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
      ASSERT_EQ(3u, m_sink.m_responses.size());
      const std::string bodies[] = {"plain body\n", std::string(5000, 'c') + "\n", "plain body\n"};
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(200, m_sink.m_responses[i].status) << i;
        EXPECT_EQ(bodies[i], m_sink.m_responses[i].body) << i;
      }
      EXPECT_EQ(-1, m_sink.m_disconnect);
    }
    EXPECT_EQ("user", record->GetUserName());
    Close();
    CRtHttpAuthInfoGetterByUpperLayer::Instance()->ClearAuthInfo();
  }
}

// nginx closes after each answer from /once and says so: the POST the sink makes on reading the
// first answer goes on a new connection and is answered, as curl does it, and the sink hears of
// no closing.
TEST_F(RtChannelHttpClientTest, RequestAfterAnAnswerThatClosesGoesOnANewConnectionOfNginx) {
  Nginx nginx(m_box.Dir());
  ASSERT_TRUE(nginx.WaitReady());
  m_sink.m_fieldName = "Connection";
  m_sink.m_nextRequests = {{"/once", "POST", "payload"}};
  Open("http://127.0.0.1:" + std::to_string(nginx.Port()) + "/once");
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_responses.size() >= 2 || m_sink.m_disconnect != -1; }));
  std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
  ASSERT_EQ(2u, m_sink.m_responses.size());
  for (const Response& response : m_sink.m_responses) {
    EXPECT_EQ(200, response.status);
    EXPECT_EQ("close", response.field);
  }
  EXPECT_NE(m_sink.m_responses[0].body, m_sink.m_responses[1].body);  // two connections served them
  EXPECT_EQ(-1, m_sink.m_disconnect);
  EXPECT_EQ(1u, m_sink.m_connects.size());
}

// After an answer that ends its connection (it says close, or it is HTTP/1.0 without keep-alive)
// the next request goes on a new connection, nothing more on the old one; an HTTP/1.0 answer
// that keeps the connection keeps it.
TEST_F(RtChannelHttpClientTest, RequestAfterAnAnswerThatClosesGoesOnANewConnection) {
  struct Case {
    const char* answer;
    bool closes;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok", true},
      {"HTTP/1.1 200 OK\r\nConnection: TE, Close\r\nContent-Length: 2\r\n\r\nok", true},
      {"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", true},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 2\r\n\r\n2\r\nok\r\n0\r\n\r\n", true},
      {"HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\nok", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    LoopbackPeer server;
    uint16_t port = server.Listen();
    m_sink.m_nextRequests = {{"/b", "POST", "payload"}};
    Open("http://127.0.0.1:" + std::to_string(port) + "/a");
    int first = AcceptWithin(server);
    ASSERT_GE(first, 0);
    EXPECT_TRUE(ReadRequest(first).starts_with("GET /a HTTP/1.1\r\n"));
    SendText(first, c.answer);  // the server keeps its side open: the close is the client's to make
    int second = c.closes ? AcceptWithin(server) : first;
    ASSERT_GE(second, 0);
    std::string post = ReadRequest(second);
    EXPECT_TRUE(post.starts_with("POST /b HTTP/1.1\r\n")) << post;
    EXPECT_TRUE(post.ends_with("\r\n\r\npayload")) << post;
    if (c.closes) {
      EXPECT_TRUE(NothingMoreCame(first));
    }
    SendText(second, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\ngot");
    ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_responses.size() >= 2 || m_sink.m_disconnect != -1; }));
    {
      std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
      ASSERT_EQ(2u, m_sink.m_responses.size());
      EXPECT_EQ("ok", m_sink.m_responses[0].body);
      EXPECT_EQ("got", m_sink.m_responses[1].body);
      EXPECT_EQ(-1, m_sink.m_disconnect);
    }
    if (second != first) ::close(second);
    ::close(first);
    Close();
  }
}

// Requests written behind an answer that closes its connection are not answered there: they go
// on the new connection, in their order, each once.
TEST_F(RtChannelHttpClientTest, PipelinedRequestsBehindAnAnswerThatClosesGoOnTheNewConnection) {
  LoopbackPeer server;
  uint16_t port = server.Listen();
  m_sink.m_pipelined = {{"/b", "POST", "payload"}, {"/c", "GET"}};
  Open("http://127.0.0.1:" + std::to_string(port) + "/a");
  int first = AcceptWithin(server);
  ASSERT_GE(first, 0);
  for (const char* line : {"GET /a ", "POST /b ", "GET /c "}) EXPECT_TRUE(ReadRequest(first).starts_with(line)) << line;
  SendText(first, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 1\r\n\r\na");
  int second = AcceptWithin(server);
  ASSERT_GE(second, 0);
  std::string post = ReadRequest(second);
  EXPECT_TRUE(post.starts_with("POST /b HTTP/1.1\r\n") && post.ends_with("\r\n\r\npayload")) << post;
  EXPECT_TRUE(ReadRequest(second).starts_with("GET /c HTTP/1.1\r\n"));
  SendText(second, "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nbHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nc");
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_responses.size() >= 3 || m_sink.m_disconnect != -1; }));
  {
    std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
    ASSERT_EQ(3u, m_sink.m_responses.size());
    EXPECT_EQ("a", m_sink.m_responses[0].body);
    EXPECT_EQ("b", m_sink.m_responses[1].body);
    EXPECT_EQ("c", m_sink.m_responses[2].body);
    EXPECT_EQ(-1, m_sink.m_disconnect);
  }
  EXPECT_TRUE(NothingMoreCame(first));
  EXPECT_TRUE(NothingMoreCame(second));
  ::close(second);
  ::close(first);
}

// Requests written behind an answer after which the connection ends unannounced (the client
// closes because the answer's framing is in doubt, or the peer closes after its challenge
// without saying so) may have been read and acted on: a GET goes again on a new connection, a
// POST is reported failed once the answers before it are in, and is never sent twice. The
// challenged request itself goes again, with credentials.
TEST_F(RtChannelHttpClientTest, RequestsBehindAnUnannouncedCloseGoAgainOnlyWhenIdempotent) {
  struct Case {
    const char* what;
    bool challenge;  // else /a is answered with a coding and a length both
    const char* method;
  } cases[] = {
      {"framing in doubt, POST behind", false, "POST"},
      {"framing in doubt, GET behind", false, "GET"},
      {"closed after a challenge, POST behind", true, "POST"},
      {"closed after a challenge, GET behind", true, "GET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackPeer server;
    uint16_t port = server.Listen();
    const std::string hostPort = "127.0.0.1:" + std::to_string(port);
    CRtHttpAuthInfoGetterByUpperLayer::Instance()->SetAuthInfo(hostPort, "user", "secret");
    const bool idempotent = std::string(c.method) == "GET";
    m_sink.m_pipelined = {{"/b", c.method, idempotent ? "" : "payload"}};
    Open("http://" + hostPort + "/a");
    int first = AcceptWithin(server);
    ASSERT_GE(first, 0);
    std::vector<std::string> received = {ReadRequest(first), ReadRequest(first)};
    if (c.challenge) {
      // On the network thread, so that the challenge and the close reach the channel together.
      RunOn(m_network, [&] {
        SendText(first,
                 "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"s\"\r\nContent-Length: 0\r\n\r\n");
        ::close(first);
      });
    } else {
      SendText(first, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 1\r\n\r\n1\r\na\r\n0\r\n\r\n");
    }
    const size_t again = (c.challenge ? 1 : 0) + (idempotent ? 1 : 0);
    int second = -1;
    if (again > 0) {
      second = AcceptWithin(server);
      ASSERT_GE(second, 0);
      std::string answers;
      for (size_t i = 0; i < again; ++i) received.push_back(ReadRequest(second));
      if (c.challenge) answers += "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\na";
      if (idempotent) answers += "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nb";
      SendText(second, answers);
    }
    const size_t answered = idempotent ? 2 : 1;
    ASSERT_TRUE(m_sink.m_signal.WaitFor(
        [&] { return m_sink.m_responses.size() >= answered && (idempotent || m_sink.m_disconnect != -1); }));
    {
      std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
      ASSERT_EQ(answered, m_sink.m_responses.size());
      EXPECT_EQ("a", m_sink.m_responses[0].body);
      if (idempotent) {
        EXPECT_EQ("b", m_sink.m_responses[1].body);
      }
      EXPECT_EQ(idempotent ? -1 : RT_ERROR_NETWORK_CONNECTION_LOST, m_sink.m_disconnect);
    }
    RunOn(m_network, [] {});
    EXPECT_FALSE(server.IsReadable(0));  // no further connection
    if (second >= 0) {
      EXPECT_TRUE(NothingMoreCame(second));
    }
    size_t bSent = 0;
    for (const std::string& request : received) bSent += request.starts_with(std::string(c.method) + " /b ") ? 1 : 0;
    EXPECT_EQ(idempotent ? 2u : 1u, bSent);
    if (c.challenge) {
      EXPECT_TRUE(received[2].starts_with("GET /a HTTP/1.1\r\n")) << received[2];
      EXPECT_NE(std::string::npos,
                received[2].find("\r\nAuthorization: " + CRtHttpBasicAuth::Credentials("user", "secret")));
    } else {
      ::close(first);
    }
    if (second >= 0) ::close(second);
    Close();
    CRtHttpAuthInfoGetterByUpperLayer::Instance()->ClearAuthInfo();
  }
}

// What the channel keeps of its requests until their answers (heads and bodies, and the bytes the
// connection has not taken) is bounded (1 MiB): past the bound a request is refused (10013), never
// taken, so it never goes out, and the sink hears OnSend once answers make room. So it is on a
// connection, and while no connection carries requests: after an answer that closes its
// connection (the requests taken go on the new one, in order), and behind a request pipelined
// before that answer.
TEST_F(RtChannelHttpClientTest, RequestsKeptAreBoundedWithOrWithoutAConnection) {
  struct Case {
    const char* what;
    bool closes;     // the first request is answered with a close before the others are sent
    bool waitsOnce;  // the others are sent while the first still waits for its answer
  } cases[] = {
      {"on the connection", false, true},
      {"waiting for the new connection", true, false},
      {"behind an answer that closes", true, true},
  };
  const std::string big(256 * 1024, 'x');
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
  const std::string closing = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackPeer server;
    uint16_t port = server.Listen();
    Open("http://127.0.0.1:" + std::to_string(port) + "/first");
    int first = AcceptWithin(server);
    ASSERT_GE(first, 0);
    EXPECT_TRUE(ReadRequest(first).starts_with("GET /first "));
    if (!c.waitsOnce) {
      SendText(first, closing);
      // The channel ends the connection right after the sink has the answer, so the sends below,
      // on the network thread, find none.
      ASSERT_TRUE(WaitResponses(1));
    }
    int taken = 0;
    RtResult refused = RT_OK;
    RunOn(m_network, [&] {
      m_channel->SetRequestMethod("POST");
      for (int i = 0; i < 400 && refused == RT_OK; ++i) {
        m_channel->SetPath("/" + std::to_string(i));
        CRtMessageBlock body(static_cast<uint32_t>(big.size()), big.data(), CRtMessageBlock::DONT_DELETE,
                             static_cast<uint32_t>(big.size()));
        refused = m_channel->SendData(body);
        if (refused == RT_OK) ++taken;
      }
      EXPECT_EQ(0, m_sink.m_sends);
    });
    ASSERT_EQ(RT_ERROR_PARTIAL_DATA, refused);
    EXPECT_EQ(4, taken);  // four bodies and their heads reach the bound
    if (c.waitsOnce) SendText(first, c.closes ? closing : ok);
    int fd = c.closes ? AcceptWithin(server) : first;
    ASSERT_GE(fd, 0);
    for (int i = 0; i < taken; ++i) {
      std::string request = ReadRequest(fd);
      ASSERT_TRUE(request.starts_with("POST /" + std::to_string(i) + " ")) << i;
      ASSERT_TRUE(request.ends_with(big)) << i;
      SendText(fd, ok);
    }
    ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_sends > 0 && m_sink.m_responses.size() == 1u + taken; }));
    RunOn(m_network, [] {});  // the channel is done with the answers
    EXPECT_TRUE(NothingMoreCame(fd));  // the refused request never went out
    {
      std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
      EXPECT_EQ(1, m_sink.m_sends);
      EXPECT_EQ(-1, m_sink.m_disconnect);
    }
    if (fd != first) ::close(fd);
    ::close(first);
    Close();
    m_sink.m_sends = 0;
  }
}

// A URL, a target, a method or a field holding a line break (or another control character, but a
// tab in a value) is refused where it is given; what the channel then sends is the request as it
// stood, with nothing smuggled in.
TEST_F(RtChannelHttpClientTest, ControlCharactersNeverReachTheRequest) {
  LoopbackPeer server;
  uint16_t port = server.Listen();
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  RunOn(m_network, [&] {
    CRtAutoPtr<CRtHttpUrl> refused;
    EXPECT_EQ(RT_ERROR_FAILURE, CRtChannelManager::Instance()->CreateUrl(refused, base + "/a HTTP/1.1\r\n\r\nGET /b"));
    CRtAutoPtr<CRtHttpUrl> url;
    ASSERT_EQ(RT_OK, CRtChannelManager::Instance()->CreateUrl(url, base + "/a"));
    m_channel = new CRtChannelHttpClient(url.Get(), nullptr);
    m_channel->AddReference();
    EXPECT_EQ(RT_ERROR_INVALID_ARG, m_channel->SetPath("/a HTTP/1.1\r\nX-Injected: 1"));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, m_channel->SetPath(std::string("/a\0b", 4)));
    EXPECT_EQ(RT_ERROR_NOT_FOUND, m_channel->SetRequestMethod("GET /x HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET"));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, m_channel->SetRequestHeader("X-A", "1\r\nX-Injected: 1"));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, m_channel->SetRequestHeader("X-A", "1\n"));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, m_channel->SetRequestHeader("X-A", std::string("1\0", 2)));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, m_channel->SetRequestHeader("X-A", "\x1b[31m"));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, m_channel->SetRequestHeader("X-Injected: 1\r\nX-A", "1"));
    EXPECT_EQ(RT_OK, m_channel->SetRequestHeader("X-Tabbed", "a\tb"));
    m_sink.m_channel = m_channel;
    ASSERT_EQ(RT_OK, m_channel->AsyncOpen(&m_sink));
  });
  int fd = AcceptWithin(server);
  ASSERT_GE(fd, 0);
  EXPECT_EQ("GET /a HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                "\r\nAccept: */*\r\nUser-Agent: corvelink httpclient\r\nX-Tabbed: a\tb\r\nConnection: keep-alive\r\n\r\n",
            ReadHead(fd));
  ::close(fd);
  ASSERT_TRUE(WaitDisconnect());
}

// An answer whose head holds a CR or NUL within a line, in its status line or in a field, or a
// field line with a blank before its colon or without a colon, is no answer: where its body ends
// is anybody's guess. The channel ends with a failure and the sink gets nothing of it.
TEST_F(RtChannelHttpClientTest, AnswerWithAStrayByteOrALineThatIsNoFieldEndsTheChannel) {
  const std::string nul(1, '\0');
  const std::string answers[] = {
      "HTTP/1.1 200 O\rK\r\nContent-Length: 2\r\n\r\nok",
      "HTTP/1.1 200 OK\r\nX: a\rContent-Length: 5\r\nContent-Length: 2\r\n\r\nok",
      "HTTP/1.1 200 OK\r\nX: a" + nul + "b\r\nContent-Length: 2\r\n\r\nok",
      "HTTP/1.1 200 OK\r\nContent-Length : 2\r\n\r\nok",
      "HTTP/1.1 200 OK\r\nContent-Length\t2\r\n\r\nok",
      "HTTP/1.1 200 OK\r\nContent-Length=2\r\n\r\nok",
      "HTTP/1.1 200 OK\r\nX-Note\r\nContent-Length: 2\r\n\r\nok",
  };
  for (const std::string& answer : answers) {
    SCOPED_TRACE(answer);
    LoopbackPeer server;
    uint16_t port = server.Listen();
    Open("http://127.0.0.1:" + std::to_string(port) + "/a");
    int fd = AcceptWithin(server);
    ASSERT_GE(fd, 0);
    ReadRequest(fd);
    SendText(fd, answer);
    ::close(fd);
    ASSERT_TRUE(WaitDisconnect());
    {
      std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
      EXPECT_EQ(RT_ERROR_FAILURE, m_sink.m_disconnect);
      EXPECT_TRUE(m_sink.m_responses.empty());
    }
    Close();
  }
}

// A real server's answer with a 9,000-byte policy field and a cookie of 60 KiB reaches the sink
// whole, as curl takes it.
TEST_F(RtChannelHttpClientTest, LongFieldsOfAnAnswerArriveWhole) {
  const std::string policy(9000, 'p');
  const std::string cookie = "who=" + std::string(60 * 1024, 'c');
  httplib::Server server;
  server.Get("/long", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Policy", policy);
    res.set_header("Set-Cookie", cookie);
    res.set_content("hi", "text/plain");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  // Stops the server however the test ends.
  struct StopOnExit {
    httplib::Server& server;
    std::thread& serving;
    ~StopOnExit() {
      server.stop();
      serving.join();
    }
  } stopOnExit{server, serving};
  for (const char* field : {"X-Policy", "Set-Cookie"}) {
    SCOPED_TRACE(field);
    m_sink.m_fieldName = field;
    Open("http://127.0.0.1:" + std::to_string(port) + "/long");
    ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return !m_sink.m_responses.empty() || m_sink.m_disconnect != -1; }));
    {
      std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
      ASSERT_EQ(1u, m_sink.m_responses.size());
      EXPECT_EQ(200, m_sink.m_responses[0].status);
      EXPECT_EQ("hi", m_sink.m_responses[0].body);
      EXPECT_EQ(std::string(field) == "X-Policy" ? policy : cookie, m_sink.m_responses[0].field);
    }
    Close();
  }
}

// A chunked answer whose trailer holds a line of 10 KiB reaches the sink whole: trailer lines are
// read up to the bound of the head's.
TEST_F(RtChannelHttpClientTest, AnswerWithALongTrailerLineArrivesWhole) {
  LoopbackPeer server;
  uint16_t port = server.Listen();
  m_sink.m_nextRequests = {{"/b"}};
  Open("http://127.0.0.1:" + std::to_string(port) + "/a");
  int fd = AcceptWithin(server);
  ASSERT_GE(fd, 0);
  ReadRequest(fd);
  SendText(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\nX-Signature: " +
                   std::string(10 * 1024, 's') + "\r\n\r\n");
  EXPECT_TRUE(ReadRequest(fd).starts_with("GET /b HTTP/1.1\r\n"));  // the same connection
  SendText(fd, "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nnext");
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_responses.size() >= 2 || m_sink.m_disconnect != -1; }));
  std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
  ASSERT_EQ(2u, m_sink.m_responses.size());
  EXPECT_EQ("ok", m_sink.m_responses[0].body);
  EXPECT_EQ("next", m_sink.m_responses[1].body);
  ::close(fd);
}

// An answer whose body carries a coding the channel does not undo, behind a final "chunked":
// the sink gets it unchunked with its Transfer-Encoding as sent, and the kept connection goes on
// to the next answer.
TEST_F(RtChannelHttpClientTest, BodyWithACodingBeforeChunkedReachesTheSink) {
  const std::string gzipped("\x1f\x8b\x08\x00GZ-DATA", 11);
  LoopbackPeer server;
  uint16_t port = server.Listen();
  m_sink.m_nextRequests = {{"/b"}};
  Open("http://127.0.0.1:" + std::to_string(port) + "/a");
  int fd = AcceptWithin(server);
  ASSERT_GE(fd, 0);
  ReadRequest(fd);
  SendText(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\nb\r\n" + gzipped + "\r\n0\r\n\r\n");
  EXPECT_TRUE(ReadRequest(fd).starts_with("GET /b HTTP/1.1\r\n"));  // the same connection
  SendText(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  ASSERT_TRUE(m_sink.m_signal.WaitFor([&] { return m_sink.m_responses.size() >= 2 || m_sink.m_disconnect != -1; }));
  std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
  ASSERT_EQ(2u, m_sink.m_responses.size());
  EXPECT_EQ(gzipped, m_sink.m_responses[0].body);
  EXPECT_EQ("gzip, chunked", m_sink.m_responses[0].transferEncoding);
  EXPECT_EQ("ok", m_sink.m_responses[1].body);
  ::close(fd);
}

// A server that takes the request and then sends nothing, half a head, part of the body its length
// announces, a cut chunk, or a body without length and no close, and stays silent; or that keeps
// sending interim answers or a head a byte at a time: the channel ends with 20006 once the answer
// is not complete a minute after it was awaited, and no answer reaches the sink.
TEST_F(RtChannelHttpClientTest, AnswerNotCompleteWithinItsBoundEndsTheChannel) {
  UseVirtualTime();
  struct Case {
    const char* what;
    std::string first;
    std::string every10s;  // sent again every ten seconds
  } cases[] = {
      {"nothing", "", ""},
      {"half a head", "HTTP/1.1 200 OK\r\nContent-Le", ""},
      {"3 of 100 bytes", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc", ""},
      {"a cut chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", ""},
      {"a body to a close that never comes", "HTTP/1.1 200 OK\r\n\r\nabc", ""},
      {"interim answers", "", "HTTP/1.1 100 Continue\r\n\r\n"},
      {"a head a byte at a time", "HTTP/1.1 200 OK\r\nX-Slow: ", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackPeer server;
    uint16_t port = server.Listen();
    Open("http://127.0.0.1:" + std::to_string(port) + "/a");
    int fd = AcceptWithin(server);
    ASSERT_GE(fd, 0);
    ReadRequest(fd);
    SendText(fd, c.first);
    for (int seconds : {10, 10, 10, 10, 10, 9}) {
      SendText(fd, c.every10s);
      Tick(seconds);
    }
    EXPECT_EQ(-1, Disconnected());
    Tick(1);
    EXPECT_EQ(RT_ERROR_NETWORK_CONNECT_TIMEOUT, Disconnected());
    {
      std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
      EXPECT_TRUE(m_sink.m_responses.empty());
    }
    char byte;
    EXPECT_EQ(0, ::recv(fd, &byte, 1, 0));  // the channel closed the connection
    ::close(fd);
    Close();
  }
}

// Each answer has a bound of its own: pipelined answers that each come within it arrive however
// long the connection lasts, a kept connection that awaits no answer is not timed, and the answer
// to a body written in pieces after its head is awaited from the last piece on. The bound is a
// setting: a shorter one ends the answer awaited at its end, and 0 awaits it for ever.
TEST_F(RtChannelHttpClientTest, EachAnswerHasItsOwnBoundAndTheBoundIsASetting) {
  UseVirtualTime();
  LoopbackPeer server;
  uint16_t port = server.Listen();
  const auto answer = [](const std::string& aBody) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(aBody.size()) + "\r\n\r\n" + aBody;
  };
  const auto setBound = [&](uint16_t aSeconds) {
    RunOn(m_network, [&] { EXPECT_EQ(RT_OK, m_channel->SetOption(RT_OPT_HTTP_ANSWER_TIMEOUT, &aSeconds)); });
  };
  m_sink.m_pipelined = {{"/b"}};
  Open("http://127.0.0.1:" + std::to_string(port) + "/a");
  int fd = AcceptWithin(server);
  ASSERT_GE(fd, 0);
  ReadRequest(fd);
  ReadRequest(fd);
  uint16_t bound = 0;
  RunOn(m_network, [&] { m_channel->GetOption(RT_OPT_HTTP_ANSWER_TIMEOUT, &bound); });
  EXPECT_EQ(60, bound);
  Tick(50);
  SendText(fd, answer("for a"));
  Tick(50);
  SendText(fd, answer("for b"));
  ASSERT_TRUE(WaitResponses(2));
  Tick(3600);
  EXPECT_EQ(-1, Disconnected());

  const auto send = [&](const std::string& aText) {
    RunOn(m_network, [&] {
      CRtMessageBlock data(static_cast<uint32_t>(aText.size()), aText.data(), CRtMessageBlock::DONT_DELETE,
                           static_cast<uint32_t>(aText.size()));
      EXPECT_EQ(RT_OK, m_channel->SendData(data));
    });
  };
  const auto streamBody = [&](bool aOn) {
    RunOn(m_network, [&] {
      EXPECT_EQ(RT_OK, m_channel->SetRequestMethod(aOn ? "POST" : "GET"));
      EXPECT_EQ(RT_OK, m_channel->SetRequestHeader("Transfer-Encoding", aOn ? "chunked" : ""));
      EXPECT_EQ(RT_OK, m_channel->SetOption(RT_OPT_HTTP_HEAD_ONCE, &aOn));
    });
  };
  streamBody(true);
  send("");
  EXPECT_TRUE(ReadHead(fd).starts_with("POST /a HTTP/1.1\r\n"));  // a method names the URL's path again
  Tick(50);
  send("5\r\nhello\r\n");
  Tick(50);
  send("0\r\n\r\n");
  Tick(50);
  EXPECT_EQ(-1, Disconnected());
  EXPECT_EQ("5\r\nhello\r\n0\r\n\r\n", ReadHead(fd));
  SendText(fd, answer("got it"));
  ASSERT_TRUE(WaitResponses(3));
  streamBody(false);

  setBound(5);
  RunOn(m_network, [&] { m_sink.Make({"/c"}); });
  EXPECT_TRUE(ReadRequest(fd).starts_with("GET /c HTTP/1.1\r\n"));
  Tick(4);
  EXPECT_EQ(-1, Disconnected());
  Tick(1);
  EXPECT_EQ(RT_ERROR_NETWORK_CONNECT_TIMEOUT, Disconnected());
  ::close(fd);
  Close();

  m_sink.m_pipelined.clear();
  Open("http://127.0.0.1:" + std::to_string(port) + "/d");
  fd = AcceptWithin(server);
  ASSERT_GE(fd, 0);
  ReadRequest(fd);
  setBound(0);
  Tick(3600);
  EXPECT_EQ(-1, Disconnected());
  SendText(fd, answer("for d"));
  ASSERT_TRUE(WaitResponses(1));
  std::lock_guard<std::mutex> lock(m_sink.m_signal.Mutex());
  EXPECT_EQ("for d", m_sink.m_responses[0].body);
  ::close(fd);
}
