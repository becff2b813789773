// Requests per second of the HTTP server channel beside nginx, both loaded by wrk with the same
// connections and threads and both answering every GET with the same small body. Each server runs
// one thread: ours on the network thread, nginx with a single worker. The acceptor listens once
// its start has run on the network thread; nginx is polled until it accepts. The two take turns in
// short rounds, each going first in every other round, so that a change in the machine's load
// weighs on both alike; their rates are the means over the rounds.
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "platform/network/RtChannelHttpServerAcceptor.h"
#include "platform/network/RtChannelManager.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/network/tests/ServerProcess.h"

namespace {
const std::string kBody = "hello from the bench\n";
constexpr int kThreads = 2;
constexpr int kConnections = 64;
constexpr int kSeconds = 2;  // of one turn
constexpr int kRounds = 4;

// Answers every request on every accepted connection with the same body.
class FixedReplyServer : public IRtChannelServerSink, public IRtTransportSink {
 public:
  void OnServerCreation(IRtChannelHttpServer* aServer) override {
    aServer->AddReference();
    m_servers.push_back(aServer);
    aServer->OpenWithSink(this);
  }
  void OnReceive(CRtMessageBlock&, IRtTransport* aTrptId) override {
    auto* server = static_cast<IRtChannelHttpServer*>(aTrptId);
    auto size = static_cast<uint32_t>(kBody.size());
    CRtMessageBlock reply(size, kBody.data(), CRtMessageBlock::DONT_DELETE, size);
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

// The HTTP server channel acceptor on loopback, listening on the network thread.
class ChannelServer {
 public:
  ChannelServer() : m_network(CRtThreadManager::Instance()->GetDefaultNetworkThread()), m_port(FreePort()) {
    RunOn(m_network, [this] {
      m_listening = CRtChannelManager::Instance()->CreateChannelHttpServerAcceptor(m_acceptor) == RT_OK &&
                    m_acceptor->StartListen(&m_replies, CRtInetAddr("127.0.0.1", m_port)) == RT_OK;
    });
  }
  ~ChannelServer() {
    RunOn(m_network, [this] {
      if (m_acceptor) m_acceptor->StopListen(RT_OK);
      m_acceptor = nullptr;
      m_replies.ReleaseAll();
    });
    RunDeferredDeletions({m_network});
  }
  bool Listening() const { return m_listening; }
  uint16_t Port() const { return m_port; }

 private:
  CRtThread* m_network;
  uint16_t m_port;
  bool m_listening = false;
  CRtAutoPtr<CRtChannelHttpServerAcceptor> m_acceptor;
  FixedReplyServer m_replies;
};

// nginx with one worker in a temporary prefix, returning the same body for every path.
class Nginx : public ServerProcess {
 public:
  explicit Nginx(const std::string& aDir) {
    std::string config = aDir + "/nginx.conf";
    std::ofstream(config) << "daemon off;\nmaster_process off;\nworker_processes 1;\npid " << aDir << "/nginx.pid;\n"
                          << "error_log " << aDir << "/nginx-error.log;\n"
                          << "events { worker_connections " << kConnections * 4 << "; }\n"
                          << "http {\n access_log off;\n default_type text/plain;\n"
                          << " client_body_temp_path " << aDir << ";\n proxy_temp_path " << aDir << ";\n"
                          << " fastcgi_temp_path " << aDir << ";\n uwsgi_temp_path " << aDir << ";\n"
                          << " scgi_temp_path " << aDir << ";\n"
                          << " server {\n  listen 127.0.0.1:" << Port() << ";\n"
                          << "  location / { return 200 \"" << Escaped(kBody) << "\"; }\n }\n}\n";
    Start("/usr/sbin/nginx", {"nginx", "-c", config, "-p", aDir});
  }

 private:
  static std::string Escaped(const std::string& aText) {
    std::string escaped;
    for (char c : aText) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    return escaped;
  }
};

// Runs wrk against the port; returns its requests per second, or a negative number when wrk
// failed or some answers were not 2xx.
double WrkRequestsPerSecond(uint16_t aPort) {
  std::string command = "wrk -t" + std::to_string(kThreads) + " -c" + std::to_string(kConnections) + " -d" +
                        std::to_string(kSeconds) + "s http://127.0.0.1:" + std::to_string(aPort) + "/ 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string output;
  char buffer[4096];
  while (size_t read = std::fread(buffer, 1, sizeof(buffer), pipe)) output.append(buffer, read);
  bool exitedWell = ::pclose(pipe) == 0;
  const std::string label = "Requests/sec:";
  size_t rate = output.find(label);
  if (!exitedWell || rate == std::string::npos || output.find("Non-2xx") != std::string::npos ||
      output.find("Socket errors") != std::string::npos) {
    std::fprintf(stderr, "wrk on port %u:\n%s", aPort, output.c_str());
    return -1;
  }
  return std::strtod(output.c_str() + rate + label.size(), nullptr);
}

// A private folder for nginx's configuration and files, removed with them.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/wrkbench-XXXXXX";
    if (::mkdtemp(pattern.data())) m_dir = pattern;
    ::chmod(m_dir.c_str(), 0755);
  }
  ~ScratchFolder() {
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
  }
  const std::string& Dir() const { return m_dir; }

 private:
  std::string m_dir;
};

void BM_ServerChannelBesideNginxUnderWrk(benchmark::State& aState) {
  ScratchFolder scratch;
  ChannelServer channel;
  Nginx nginx(scratch.Dir());
  if (!channel.Listening() || !nginx.WaitReady()) {
    aState.SkipWithError("a server does not accept");
    return;
  }
  double channelRate = 0;
  double nginxRate = 0;
  for (auto _ : aState) {
    for (int round = 0; round < kRounds; ++round) {
      double first = WrkRequestsPerSecond(round % 2 == 0 ? channel.Port() : nginx.Port());
      double second = WrkRequestsPerSecond(round % 2 == 0 ? nginx.Port() : channel.Port());
      if (first <= 0 || second <= 0) {
        aState.SkipWithError("wrk failed, or some answers were not 2xx");
        return;
      }
      channelRate += (round % 2 == 0 ? first : second) / kRounds;
      nginxRate += (round % 2 == 0 ? second : first) / kRounds;
    }
  }
  aState.counters["channel_requests_per_second"] = channelRate;
  aState.counters["nginx_requests_per_second"] = nginxRate;
  aState.counters["share_of_nginx"] = channelRate / nginxRate;
}
BENCHMARK(BM_ServerChannelBesideNginxUnderWrk)->Iterations(SideBySide::iterations(1))->UseRealTime()->Unit(benchmark::kSecond);

const bool channelRate = SideBySide::atLeast(
    "HTTP server channel under wrk (" + std::to_string(kConnections) + " connections, " +
        std::to_string(kBody.size()) + "-byte answers), requests a second, share of nginx's",
    "BM_ServerChannelBesideNginxUnderWrk/iterations:1/real_time", "share_of_nginx", 1, 0.9);
}  // namespace
