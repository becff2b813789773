// Reliable UDP through the lossy relay, beside ENet through the same relay: round trip of small
// echoed messages (average and maximum) and goodput of a bulk upload, at 0 %, 2 % and 10 % loss
// on a 100 to 124 ms round trip. Each benchmark is one measured run; the figures are counters.
// Reliable UDP runs with a 256 KiB send buffer, set through its option as the conference may.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/network/RtAcceptorUdp.h"
#include "platform/network/RtConnectorWrapper.h"
#include "platform/network/RtEventQueue.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtNetworkThreadManager.h"
#include "platform/network/RtRudpConnClient.h"
#include "platform/network/RtRudpConnServer.h"
#include "platform/network/RtRudpFlowControl.h"
#include "platform/network/RtRunOn.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "NumberedId.h"
#include "SideBySide.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "testing/LossyRelay.h"

namespace {

using Clock = std::chrono::steady_clock;
using testkit::LossyRelay;

// 100 echoes at 20 ms apart make a sending phase of about 2 seconds.
constexpr int kEchoes = 100;
constexpr auto kEchoGap = std::chrono::milliseconds(20);
// 128 KiB in messages of 1024 bytes is 128 messages. The size is a whole multiple of the message,
// so the senders stop at exactly this total.
constexpr size_t kBulkBytes = 128 * 1024;
constexpr size_t kBulkMessage = 1024;

struct Figures {
  double rttAverageMs = 0;
  double rttMaxMs = 0;
  double goodputKBps = 0;
  // Whether every echo and every bulk byte came back: a figure of a peer not reached means nothing.
  bool complete = false;
};

// The delay applies to each direction: 2 * 50 = 100 ms at least and 2 * (50 + 12) = 124 ms at most
// for a round trip. The loss is a fraction, 0.1 for 10 %.
LossyRelay::Impairments Path(double aLoss) {
  LossyRelay::Impairments impairments;
  impairments.lossRate = aLoss;
  impairments.delayMs = 50;
  impairments.jitterMs = 12;
  return impairments;
}

// Binds to port 0 so that the system picks a free port, and closes the probe so that the caller
// can bind that port itself. The result is in host byte order.
uint16_t FreeUdpPort() {
  const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

// With no round trips the figures stay 0, which avoids a division by zero and reading past the end
// of an empty vector. Round trips of 100, 110 and 120 ms give an average of 110 and a maximum of
// 120.
void Summarise(const std::vector<double>& aRtts, Figures& aFigures) {
  if (aRtts.empty()) return;
  double sum = 0;
  for (double rtt : aRtts) sum += rtt;
  aFigures.rttAverageMs = sum / double(aRtts.size());
  aFigures.rttMaxMs = *std::max_element(aRtts.begin(), aRtts.end());
}

// An incomplete run is reported as an error and sets no counters, so its partial figures can't be
// taken for results.
void Report(benchmark::State& aState, const Figures& aFigures) {
  if (!aFigures.complete) return aState.SkipWithError("the peer was not reached, or not all came back");
  aState.counters["rtt_avg_ms"] = aFigures.rttAverageMs;
  aState.counters["rtt_max_ms"] = aFigures.rttMaxMs;
  aState.counters["goodput_KBps"] = aFigures.goodputKBps;
}

// ---- reliable UDP ----------------------------------------------------------------------------

// One end's user: echoes (server) or times echoes (client), counts bulk bytes, keeps sending.
class RudpUser : public IRtAcceptorConnectorSink, public IRtTransportSink {
 public:
  explicit RudpUser(bool aEchoes) : m_echoes(aEchoes) {}
  // The connection is stored through Notify because the measuring thread waits for it in WaitFor.
  // The reference taken here is released at the end of MeasureRudp.
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) override {
    if (aReason != RT_OK || !aTrpt) return;
    aTrpt->AddReference();
    aTrpt->OpenWithSink(this);
    Notify([&] { m_connection = aTrpt; });
  }
  // The first character tells the two kinds of message apart: 'e' marks an echo, and anything else
  // counts as bulk. The server returns an echo unchanged, so the client can read the index back
  // from it: "e7" gives 7, and the time since m_sentAt[7] is the round trip.
  void OnReceive(CRtMessageBlock& aData, IRtTransport*) override {
    const std::string message = aData.FlattenChained();
    if (message[0] == 'e') {
      if (m_echoes) {
        Send(message);
      } else {
        const size_t index = std::stoul(message.substr(1));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - m_sentAt[index]).count();
        Notify([&] { m_rtts.push_back(ms); });
      }
      return;
    }
    Notify([&] { m_bulkReceived += message.size(); });
  }
  void OnSend(IRtTransport*) override { Pump(); }
  void OnDisconnect(RtResult, IRtTransport*) override {}

  // The block points at the caller's string and doesn't own it. False means that the connection
  // didn't take the message, which is what stops Pump.
  bool Send(const std::string& aMessage) {
    CRtMessageBlock block(uint32_t(aMessage.size()), aMessage.data(), CRtMessageBlock::DONT_DELETE,
                          uint32_t(aMessage.size()));
    return m_connection->SendData(block) == RT_OK;
  }
  // m_bulkSent grows only when a message was taken, so a call from OnSend continues where the last
  // one stopped, and nothing more is sent once kBulkBytes is reached.
  void Pump() {
    while (m_bulkSent < kBulkBytes && Send(std::string(kBulkMessage, 'b'))) m_bulkSent += kBulkMessage;
  }
  // Changes the state under the mutex, so that a waiter can't miss a change between testing its
  // condition and going to sleep. It wakes waiters after unlocking, so they don't run straight
  // into a held lock.
  void Notify(const std::function<void()>& aChange) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      aChange();
    }
    m_changed.notify_all();
  }
  // The condition runs with m_mutex held, so it must not call Notify. After 60 seconds the result
  // is whatever the condition then says, which keeps a lost peer from hanging the run.
  bool WaitFor(const std::function<bool()>& aCondition) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(60), aCondition);
  }

  const bool m_echoes;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  IRtTransport* m_connection = nullptr;
  // Sized for all echoes from the start, so that sending and receiving can index it directly
  // without it ever growing.
  std::vector<Clock::time_point> m_sentAt = std::vector<Clock::time_point>(kEchoes);
  std::vector<double> m_rtts;
  size_t m_bulkSent = 0;
  size_t m_bulkReceived = 0;
};

// Puts a reliable connection on top of each transport the UDP acceptor reports: it makes the
// server side, names m_user as its sink and passes the indication on to it. The user must outlive
// the factory, which holds only a reference.
class ServerFactory : public IRtAcceptorConnectorSink {
 public:
  explicit ServerFactory(RudpUser& aUser) : m_user(aUser) {}
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aAcceptor) override {
    auto* server = new CRtRudpConnServer;
    server->SetAcceptor(&m_user, aAcceptor);
    server->OnConnectIndication(aReason, aTrpt, aAcceptor);
  }

 private:
  RudpUser& m_user;
};

// Runs the phases in order: listen, connect through the relay, time the echoes, time the bulk
// upload, take everything down. Connection objects are touched inside RunOn, on the network
// thread, while this thread sleeps or waits on the users' conditions.
Figures MeasureRudp(double aLoss, uint32_t aSendBuffer) {
  CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  RudpUser server(true), client(false);
  ServerFactory factory(server);
  const uint16_t serverPort = FreeUdpPort();
  CRtAcceptorUdp* acceptor = nullptr;
  RunOn(network, [&] {
    acceptor = new CRtAcceptorUdp;
    acceptor->AddReference();
    acceptor->SetRudpMode(true);
    acceptor->StartListen(&factory, CRtInetAddr("127.0.0.1", serverPort));
  });
  LossyRelay relay(7);
  relay.SetImpairments(Path(aLoss));
  // The client is given relayPort and never serverPort, so its traffic in both directions passes
  // the impairments. MeasureEnet builds its relay with the same argument and the same Path.
  const uint16_t relayPort = relay.Start(LossyRelay::Protocol::kUdp, "127.0.0.1", serverPort);
  CRtConnectorWrapper* connector = nullptr;
  RunOn(network, [&] {
    connector = new CRtConnectorWrapper;
    connector->AddReference();
    connector->Init(RT_CONNECTION_TYPE_UDP);
    auto* conn = new CRtRudpConnClient;
    conn->SetConnector(&client, connector);
    connector->AsycConnect(conn, CRtInetAddr("127.0.0.1", relayPort));
  });
  Figures figures;
  if (!client.WaitFor([&] { return client.m_connection != nullptr; })) return figures;
  // Only the client uploads bulk, so only its buffer is set. At 256 KiB the limit is twice the
  // whole upload of 128 KiB.
  RunOn(network, [&] { client.m_connection->SetOption(RT_OPT_SEND_BUFFER_MAX_SIZE, &aSendBuffer); });

  for (int i = 0; i < kEchoes; ++i) {
    RunOn(network, [&] {
      // Stamped on the network thread right before the send, so that the time RunOn takes to get
      // there isn't counted in the round trip.
      client.m_sentAt[size_t(i)] = Clock::now();
      client.Send(NumberedId("e", i));
    });
    // The next echo doesn't wait for the last answer. With 20 ms between sends and at least 100 ms
    // for a round trip, about five or more are under way at once.
    std::this_thread::sleep_for(kEchoGap);
  }
  const bool echoed = client.WaitFor([&] { return client.m_rtts.size() == kEchoes; });
  Summarise(client.m_rtts, figures);

  const auto start = Clock::now();
  RunOn(network, [&] { client.Pump(); });
  // If echoes are missing, the wait for the upload is skipped and complete stays false, so Report
  // drops the goodput worked out below.
  figures.complete = echoed && server.WaitFor([&] { return server.m_bulkReceived >= kBulkBytes; });
  // The time runs from before the first send until the server has counted the last byte. An upload
  // that takes 0.5 s gives 128 / 0.5 = 256 KB/s, with a KB of 1024 bytes.
  figures.goodputKBps = double(kBulkBytes) / 1024.0 / std::chrono::duration<double>(Clock::now() - start).count();

  RunOn(network, [&] {
    for (RudpUser* user : {&client, &server}) {
      if (user->m_connection) {
        user->m_connection->Disconnect(RT_OK);
        user->m_connection->ReleaseReference();
      }
    }
  });
  // The flow control lets the closed connections go on its next ticks; what it still held when the
  // process ends would be lost with it.
  CRtMemoryPoolT<RtRudpPacket>* pool = nullptr;
  CRtRudpFlowControl* flowControl = nullptr;
  RunOn(network, [&] { CRtNetworkThreadManager::Instance()->GetRudpResources(network->GetThreadId(), pool, flowControl); });
  // Asks every 10 ms, on the network thread, how many connections the flow control still holds,
  // and gives up after 30 seconds. Without a flow control there is nothing to wait for and the
  // loop is skipped.
  for (const auto giveUp = Clock::now() + std::chrono::seconds(30); flowControl && Clock::now() < giveUp;) {
    size_t held = 0;
    RunOn(network, [&] { held = flowControl->GetConnCount(); });
    if (held == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The acceptor and the connector go after the connections, and before the users and the factory
  // they were given go out of scope.
  RunOn(network, [&] {
    acceptor->StopListen(RT_OK);
    acceptor->ReleaseReference();
    connector->ReleaseReference();
  });
  // The releases defer the deletions to the network thread's next turns.
  RunDeferredDeletions({network});
  return figures;
}

// ---- ENet --------------------------------------------------------------------------------------

Figures MeasureEnet(double aLoss) {
  Figures figures;
  enet_initialize();
  ENetAddress serverAddress{};
  enet_address_set_host(&serverAddress, "127.0.0.1");
  serverAddress.port = FreeUdpPort();
  // Room for 4 peers on one channel; the two zeros leave the bandwidth unlimited in both
  // directions, so ENet isn't held back by a configured rate.
  ENetHost* server = enet_host_create(&serverAddress, 4, 1, 0, 0);
  ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
  LossyRelay relay(7);
  relay.SetImpairments(Path(aLoss));
  ENetAddress relayAddress{};
  enet_address_set_host(&relayAddress, "127.0.0.1");
  relayAddress.port = relay.Start(LossyRelay::Protocol::kUdp, "127.0.0.1", serverAddress.port);
  // This only starts the handshake. It completes while both hosts are being serviced, and the
  // connect event on the client's side then sets connected.
  ENetPeer* peer = enet_host_connect(client, &relayAddress, 1, 0);

  std::vector<Clock::time_point> sentAt(kEchoes);
  std::vector<double> rtts;
  size_t bulkReceived = 0;
  bool connected = false;
  // Handles all events waiting on one host without blocking, since the timeout is 0. Both hosts
  // run on this one thread, so the variables it shares with the code below need no lock.
  auto service = [&](ENetHost* aHost, bool aIsServer) {
    ENetEvent event;
    while (enet_host_service(aHost, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT && !aIsServer) connected = true;
      if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
      const std::string message(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
      if (aIsServer && message[0] == 'e') {
        // The echo is a new packet with its own copy of the data. A packet handed to
        // enet_peer_send is ENet's to free, while a received one belongs to the receiver and is
        // destroyed below.
        enet_peer_send(event.peer, 0, enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
      } else if (aIsServer) {
        bulkReceived += message.size();
      } else {
        const size_t index = std::stoul(message.substr(1));
        rtts.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt[index]).count());
      }
      enet_packet_destroy(event.packet);
    }
  };
  // Takes the place of a blocking wait: ENet sends, acknowledges and retransmits only while its
  // hosts are serviced, so both are serviced in turn until the condition holds or the time is up.
  // The 1 ms sleep keeps the loop from spinning and can add about that much to each hop.
  auto serviceFor = [&](const std::function<bool()>& aDone, std::chrono::seconds aBound) {
    const auto deadline = Clock::now() + aBound;
    while (!aDone() && Clock::now() < deadline) {
      service(client, false);
      service(server, true);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  serviceFor([&] { return connected; }, std::chrono::seconds(10));
  for (int i = 0; i < kEchoes && connected; ++i) {
    sentAt[size_t(i)] = Clock::now();
    const std::string message = NumberedId("e", i);
    enet_peer_send(peer, 0, enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
    const auto until = Clock::now() + kEchoGap;
    // Servicing through the gap, rather than sleeping, keeps earlier echoes moving and spaces the
    // sends by kEchoGap as in MeasureRudp.
    serviceFor([&] { return Clock::now() >= until; }, std::chrono::seconds(1));
  }
  serviceFor([&] { return rtts.size() == kEchoes; }, std::chrono::seconds(60));
  Summarise(rtts, figures);

  const auto start = Clock::now();
  const std::string bulk(kBulkMessage, 'b');
  // All 128 messages are queued at once, without a Pump as on the other side: ENet keeps the
  // reliable packets and sends them while it is serviced.
  for (size_t sent = 0; sent < kBulkBytes && connected; sent += kBulkMessage)
    enet_peer_send(peer, 0, enet_packet_create(bulk.data(), bulk.size(), ENET_PACKET_FLAG_RELIABLE));
  serviceFor([&] { return bulkReceived >= kBulkBytes; }, std::chrono::seconds(60));
  // Uses the bytes that arrived, so an upload cut off by the 60 second bound is rated by what came
  // through.
  figures.goodputKBps = double(bulkReceived) / 1024.0 / std::chrono::duration<double>(Clock::now() - start).count();
  figures.complete = rtts.size() == kEchoes && bulkReceived >= kBulkBytes;

  // Destroying a host also frees its peers and their queued packets, and this has to come before
  // the library is shut down.
  enet_host_destroy(client);
  enet_host_destroy(server);
  enet_deinitialize();
  return figures;
}

// Second argument: the send buffer in KiB.
void BM_RudpThroughRelay(benchmark::State& aState) {
  Figures figures;
  // The arguments are whole numbers because benchmark arguments are integers: 2 becomes a loss of
  // 0.02, and 256 becomes 262144 bytes.
  for (auto _ : aState) figures = MeasureRudp(double(aState.range(0)) / 100.0, uint32_t(aState.range(1)) * 1024);
  Report(aState, figures);
}

void BM_EnetThroughRelay(benchmark::State& aState) {
  Figures figures;
  for (auto _ : aState) figures = MeasureEnet(double(aState.range(0)) / 100.0);
  Report(aState, figures);
}

// The product gives the rows 0/256, 2/256 and 10/256. These arguments become part of the benchmark
// names that the comparisons below look up.
BENCHMARK(BM_RudpThroughRelay)
    ->ArgsProduct({{0, 2, 10}, {256}})
    ->Iterations(SideBySide::iterations(1))
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_EnetThroughRelay)->Arg(0)->Arg(2)->Arg(10)->Iterations(SideBySide::iterations(1))->Unit(benchmark::kSecond);

// Each row pairs both benchmarks at the same loss. The names must match the registered ones
// exactly, so a change to the arguments or iterations above has to be made here too.
const bool goodputRows[] = {
    SideBySide::compareCounter("reliable UDP goodput through the relay at 0 % loss, share of ENet's",
                               "BM_RudpThroughRelay/0/256/iterations:1", "BM_EnetThroughRelay/0/iterations:1",
                               "goodput_KBps", 1),
    SideBySide::compareCounter("reliable UDP goodput through the relay at 2 % loss, share of ENet's",
                               "BM_RudpThroughRelay/2/256/iterations:1", "BM_EnetThroughRelay/2/iterations:1",
                               "goodput_KBps", 1),
    SideBySide::compareCounter("reliable UDP goodput through the relay at 10 % loss, share of ENet's",
                               "BM_RudpThroughRelay/10/256/iterations:1", "BM_EnetThroughRelay/10/iterations:1",
                               "goodput_KBps", 1),
};
// Without loss the path itself takes 100 to 124 ms, so an average of 140 lies 16 ms above its
// slowest round trip. The worst case gets 400 ms, as a lost message needs further trips.
const bool roundTripRows[] = {
    SideBySide::limit("reliable UDP round trip through the relay at 10 % loss, average ms",
                      "BM_RudpThroughRelay/10/256/iterations:1", "rtt_avg_ms", 1, 140),
    SideBySide::limit("reliable UDP round trip through the relay at 10 % loss, worst ms",
                      "BM_RudpThroughRelay/10/256/iterations:1", "rtt_max_ms", 1, 400),
};

}  // namespace
