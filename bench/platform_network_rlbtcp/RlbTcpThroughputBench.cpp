// Bulk throughput over loopback: reliable TCP (client and server connections, acknowledged
// messages) beside a plain TCP socket pair carrying the same bytes.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/network/RtAcceptorTcp.h"
#include "platform/network/RtConnAcceptorT.h"
#include "platform/network/RtConnRlbTcpServer.h"
#include "platform/network/RtConnectionManager.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"

namespace {
// Both benchmarks move kMessageSize * kMessages = 16384 * 640 = 10485760 bytes per iteration, so
// their byte rates compare directly.
constexpr size_t kMessageSize = 16384;
constexpr size_t kMessages = 640;  // 10 MiB per iteration

// Sends its share of messages as fast as the connection takes them, or counts what arrives.
class End : public IRtAcceptorConnectorSink, public IRtTransportSink {
 public:
  // Serves both ends: the acceptor calls it on the server, the connector on the client. The
  // reference taken here is the one Close gives back, and Notify releases the Wait that precedes
  // the first iteration.
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) override {
    if (aReason != RT_OK) return;
    m_transport = aTrpt;
    m_transport->AddReference();
    m_transport->OpenWithSink(this);
    // 1 << 20 is 1048576 bytes, as much as 64 messages of 16384 bytes.
    int32_t bufferSize = 1 << 20;
    m_transport->SetOption(RT_OPT_SEND_BUFFER_MAX_SIZE, &bufferSize);
    Notify();
  }
  // Counts bytes and not messages, over the whole chain of blocks, so the total holds however the
  // data is split on arrival.
  void OnReceive(CRtMessageBlock& aData, IRtTransport*) override {
    m_received += aData.GetChainedLength();
    if (m_received >= m_expected) Notify();
  }
  void OnSend(IRtTransport*) override { Pump(); }
  void OnDisconnect(RtResult, IRtTransport*) override {}

  // m_toSend drops only after SendData has taken the message. A refused message therefore stays
  // counted, and the next OnSend resumes with it. The block points into m_payload, marked
  // DONT_DELETE because that string belongs to this object.
  void Pump() {
    while (m_toSend > 0) {
      CRtMessageBlock block(kMessageSize, m_payload.data(), CRtMessageBlock::DONT_DELETE, kMessageSize);
      if (m_transport->SendData(block) != RT_OK) return;
      --m_toSend;
    }
  }
  void Notify() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = true;
    m_condition.notify_all();
  }
  // The flag keeps a Notify that came before the Wait, and the predicate ignores spurious wakeups.
  // Clearing it lets one object be waited on again, first for the connection and then for each
  // iteration.
  void Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_condition.wait(lock, [&] { return m_done; });
    m_done = false;
  }
  void Close() {
    if (!m_transport) return;
    m_transport->Disconnect(RT_OK);
    m_transport->ReleaseReference();
    m_transport = nullptr;
  }

  IRtTransport* m_transport = nullptr;
  std::string m_payload = std::string(kMessageSize, 'x');
  size_t m_toSend = 0;
  size_t m_received = 0;
  size_t m_expected = 0;
  std::mutex m_mutex;
  std::condition_variable m_condition;
  bool m_done = false;
};

void BM_ReliableTcpBulk(benchmark::State& aState) {
  CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  End server, client;
  CConnAcceptorT<CRtConnRlbTcpServer>* acceptor = nullptr;
  IRtConnector* connector = nullptr;
  uint16_t port = 0;
  RunOn(network, [&] {
    auto* base = new CRtAcceptorTcp;
    acceptor = new CConnAcceptorT<CRtConnRlbTcpServer>(base, new CConnAcceptorSinkT<CRtConnRlbTcpServer>,
                                                       CRtConnectionManager::CTYPE_RELIABLE_TCP, 0);
    acceptor->AddReference();
    acceptor->StartListen(&server, CRtInetAddr("127.0.0.1", 0));
    sockaddr_in address{};
    // Listening on port 0 lets the system choose a free port, so it has to be read back from the
    // socket before the client can connect. It comes in network byte order, hence ntohs.
    socklen_t length = sizeof(address);
    ::getsockname(base->GetHandle(), reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    CRtConnectionManager::Instance()->CreateConnectionClient(CRtConnectionManager::CTYPE_RELIABLE_TCP, connector);
    connector->AsycConnect(&client, CRtInetAddr("127.0.0.1", port));
  });
  // Both ends must hold their transport before the loop starts, because Pump uses m_transport
  // without checking it.
  client.Wait();
  server.Wait();
  for (auto _ : aState) {
    RunOn(network, [&] {
      // The count and the target are set before the first Pump, so that no byte of this round is
      // measured against the previous round's totals.
      server.m_received = 0;
      server.m_expected = kMessageSize * kMessages;
      client.m_toSend = kMessages;
      client.Pump();
    });
    // The iteration ends when the last byte has arrived, not when the last message was handed
    // over.
    server.Wait();
  }
  aState.SetBytesProcessed(int64_t(aState.iterations()) * int64_t(kMessageSize * kMessages));
  // The ends are locals that serve as sinks, so the connections, the connector and the acceptor
  // are shut down before they go out of scope.
  RunOn(network, [&] {
    client.Close();
    server.Close();
    connector->CancelConnect();
    connector->ReleaseReference();
    acceptor->StopListen(RT_OK);
    acceptor->ReleaseReference();
  });
}
BENCHMARK(BM_ReliableTcpBulk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainTcpBulk(benchmark::State& aState) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  ::listen(listener, 1);
  socklen_t length = sizeof(address);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  int sender = ::socket(AF_INET, SOCK_STREAM, 0);
  ::connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  // The listen backlog lets connect finish before accept is called, so one thread can make both
  // ends.
  int receiver = ::accept(listener, nullptr, nullptr);
  std::string payload(kMessageSize, 'x');
  for (auto _ : aState) {
    // Reading needs its own thread: with nobody draining the receiver, the blocking send would
    // stall once the socket buffers were full. The join below makes the iteration last until the
    // reader is done.
    std::thread reader([&] {
      std::string buffer(65536, '\0');
      size_t total = 0;
      while (total < kMessageSize * kMessages) {
        ssize_t n = ::recv(receiver, buffer.data(), buffer.size(), 0);
        if (n <= 0) break;
        total += size_t(n);
      }
    });
    for (size_t i = 0; i < kMessages; ++i) {
      size_t sent = 0;
      while (sent < kMessageSize) {
        // A send may take only part of the message, so the next one goes on at the offset reached.
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the process.
        ssize_t n = ::send(sender, payload.data() + sent, kMessageSize - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
      }
    }
    reader.join();
  }
  aState.SetBytesProcessed(int64_t(aState.iterations()) * int64_t(kMessageSize * kMessages));
  ::close(sender);
  ::close(receiver);
  ::close(listener);
}
BENCHMARK(BM_PlainTcpBulk)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
