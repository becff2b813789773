// The data exchange's speed and memory: tree modifies from one client to another through the
// server conference, a wide folder, the join announcement of a large tree, many create and
// destroy cycles, and shared documents under a memory budget.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <string>

#include "SideBySide.h"
#include "platform/filecache/CMemFileCacheThreadProxy.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThreadManager.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"
#include "servers/conference/DempServerConf.h"
#include "testing/AllocationCounter.h"
#include "testing/conference/DempTestClient.h"

namespace {

// Two session peers joined back to back: what one sends waits on the wire until it is drained,
// as a transport would deliver it later on its thread.
class DirectLink;
// Each entry pairs the receiving link with a flattened copy of the bytes. The link pointer is not
// owned, so a link must outlive the messages addressed to it if the wire is still to be drained.
struct Wire {
  std::deque<std::pair<DirectLink*, std::string>> messages;
  void Drain();
};

// The reference count is kept but frees nothing at zero, because the links are plain members of
// Conference and end with it.
class DirectLink : public ISmpnPeer {
 public:
  uint32_t AddReference() override { return ++m_count; }
  uint32_t ReleaseReference() override { return --m_count; }
  void SendMessage(CRtMessageBlock&) override {}
  void SetSink(ISmpnPeerSink* aSink) override { m_sink = aSink; }
  // The bytes are copied into the queue, so the sender may reuse or free its block on return.
  // Nothing is delivered here, and a link without an other end drops the data yet still reports 0.
  int SendData(CRtMessageBlock& aData, int) override {
    if (m_other) m_wire->messages.emplace_back(m_other, aData.FlattenChained());
    return 0;
  }
  void Disconnect(int) override {}
  int SetOption(uint32_t, void*) override { return 0; }

  DirectLink* m_other = nullptr;
  Wire* m_wire = nullptr;
  ISmpnPeerSink* m_sink = nullptr;
  uint32_t m_count = 1;
};

// Delivers in sending order until the queue is empty, including what the receivers send while they
// handle a message. One call therefore carries a modify from a client to the server and on to the
// other client.
void Wire::Drain() {
  while (!messages.empty()) {
    // The message is moved out and popped before the sink runs, since the sink may append to the
    // same deque, which must not disturb the message being handled.
    auto [to, bytes] = std::move(messages.front());
    messages.pop_front();
    if (!to->m_sink) continue;
    CRtMessageBlock block(static_cast<uint32_t>(bytes.size()));
    block.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    to->m_sink->OnPeerData(block);
  }
}

// The local block ends with this function, so the caller gets a duplicate that it must hand on or
// release with DestroyChained.
CRtMessageBlock* Block(size_t aSize) {
  std::string bytes(aSize, 'b');
  CRtMessageBlock block(static_cast<uint32_t>(aSize));
  block.Write(bytes.data(), static_cast<uint32_t>(aSize));
  return block.DuplicateChained();
}

// A block size of 0 leaves param_bs unset, as the destroy updates need no payload.
SdempDataPtr Update(uint8_t aType, uint8_t aAction, const std::string& aPath, size_t aBlock = 0) {
  SdempDataPtr update(new SdempData);
  update->data_type = aType;
  update->action = aAction;
  update->path = aPath;
  if (aBlock) update->param_bs = Block(aBlock);
  return update;
}

// A server conference with two clients joined to it.
struct Conference {
  Conference() {
    CRtThreadManager::Instance();
    for (int i = 0; i < 2; ++i) {
      clients[i] = new testkit::DempTestClient("1-1", 100 + i, nullptr);
      // The ends are crossed: what client i sends through toServer[i] arrives at the sink of
      // fromClient[i], the link the server was given, and the reverse.
      toServer[i].m_other = &fromClient[i];
      fromClient[i].m_other = &toServer[i];
      toServer[i].m_wire = fromClient[i].m_wire = &wire;
      server->AddClient(&fromClient[i], 100 + i);
      clients[i]->AttachServer(&toServer[i], ~0ULL);
      // Draining inside the loop delivers what this join put on the wire before the next client is
      // added.
      wire.Drain();
    }
  }
  ~Conference() {
    // The peer lists are emptied while the links they refer to still exist, since the members are
    // destroyed after this body.
    for (auto& client : clients) client->GetPeers().clear();
    server->GetPeers().clear();
  }
  // The order of these members matters: they are destroyed in reverse, so the clients and the
  // server go before the links, and the links before the wire they point to.
  Wire wire;
  DirectLink toServer[2], fromClient[2];
  CRtAutoPtr<DempServerConf> server{new DempServerConf("1-1", nullptr)};
  CRtAutoPtr<testkit::DempTestClient> clients[2];
};

void BM_ModifyReachesTheOtherClient(benchmark::State& state) {
  Conference conference;
  testkit::DempTestClient& a = *conference.clients[0];
  testkit::DempTestClient& b = *conference.clients[1];
  // The node is created with a one-byte block and its notifications are cleared, so that the timed
  // loop sees modifies of an existing node and nothing else.
  a.Modify({Update(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/value", 1)});
  conference.wire.Drain();
  b.m_notifications.clear();
  const size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    SdempDataPtr modify = Update(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_MODIFY, "/value", size);
    modify->param_dw2 = 0xFFFFFFFF;
    const size_t before = b.m_notifications.size();
    a.Modify({modify});
    conference.wire.Drain();
    // Exactly one notification must arrive per modify: none, or two, marks the run as an error
    // rather than giving a figure.
    if (b.m_notifications.size() != before + 1) state.SkipWithError("the modify did not arrive");
    b.m_notifications.clear();
  }
  // The payload counts once per modify although it crosses two links: 1000 iterations of 8192
  // bytes are reported as 8,192,000 bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ModifyReachesTheOtherClient)->Arg(200)->Arg(8192)->Arg(65536);

// Each iteration builds the whole folder in a new client, so the time covers all the creates and
// grows with the argument. Every value gets a subfolder of its own, from /wide/d0/n upwards.
void BM_WideFolderCreates(benchmark::State& state) {
  for (auto _ : state) {
    CRtAutoPtr<testkit::DempTestClient> client(new testkit::DempTestClient("1-1", 1, nullptr));
    for (int i = 0; i < state.range(0); ++i)
      client->Modify({Update(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/wide/d" + std::to_string(i) + "/n", 8)});
    benchmark::DoNotOptimize(client->GetTree().GetNodeCount());
  }
  // The size lets the library fit a growth curve: a linear cost would take about ten times as long
  // for 10000 folders as for 1000.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WideFolderCreates)->Arg(1000)->Arg(10000)->Complexity();

void BM_JoinAnnouncementOfALargeTree(benchmark::State& state) {
  CRtAutoPtr<testkit::DempTestClient> client(new testkit::DempTestClient("1-1", 1, nullptr));
  // The tree of 10000 nodes is filled once, outside the timed loop, which then measures collecting
  // and encoding the announcement alone.
  for (int i = 0; i < 10000; ++i) client->Modify({Update(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, "/t/" + std::to_string(i), 16)});
  for (auto _ : state) {
    SdempDataList list;
    client->GetTree().AddToRequestPdu(list, false, 0, false);
    CSdempPduPeerRequest request(list, &client->GetOutgoingChannels());
    CRtMessageBlock block(request.GetLength());
    request.Encode(block);
    // The length is read before the chain is cut below, so that it includes the blocks linked
    // behind the first.
    state.counters["bytes"] = block.GetChainedLength();
    // The first block lives on the stack and must not be destroyed through the chain, so the
    // linked rest is split off and released on its own.
    if (CRtMessageBlock* linked = block.Disjoint(block.GetTopLevelLength())) linked->DestroyChained();
  }
}
BENCHMARK(BM_JoinAnnouncementOfALargeTree);

void BM_MemoryAfterCreateDestroyCycles(benchmark::State& state) {
  for (auto _ : state) {
    // The tree alone: a client without a peer keeps its updates for the peer to come.
    CRtAutoPtr<testkit::DempTestClient> client(new testkit::DempTestClient("1-1", 1, nullptr));
    // Made after the client, so that the client's own construction stays out of the figures.
    testkit::AllocationCounter counter;
    for (int i = 0; i < state.range(0); ++i) {
      const std::string path = "/c/" + std::to_string(i);
      SdempDataList forward, notify, sendback;
      client->GetTree().HandleUpdateRequest(client.Get(), 0, false, false,
                                            {Update(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, path, 8)}, forward,
                                            notify, sendback, nullptr);
      // The create's entries are dropped before the destroy fills the same list.
      forward.clear();
      client->GetTree().HandleUpdateRequest(client.Get(), 0, false, false,
                                            {Update(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_DESTROY, path)}, forward,
                                            notify, sendback, nullptr);
    }
    // Read while the client is still alive: held_bytes is what remains after each created node was
    // destroyed again, and peak_bytes the highest point on the way.
    state.counters["held_bytes"] = static_cast<double>(counter.heldBytes());
    state.counters["peak_bytes"] = static_cast<double>(counter.peakBytes());
  }
}
// A hundredth of the cycles in one cheap run, which shows only that they run clean.
BENCHMARK(BM_MemoryAfterCreateDestroyCycles)->Arg(SideBySide::once() ? 10000 : 1000000)->Iterations(SideBySide::iterations(1))->Unit(benchmark::kMillisecond);

void BM_TenDocumentsUnderABudget(benchmark::State& state) {
  const std::string folder = std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/sdemp-bench-cache";
  for (auto _ : state) {
    CMemFileCacheThreadProxy cache;
    cache.Initialize(folder, 32, 64, false);
    testkit::AllocationCounter counter;
    // All ten documents are written from this one block, so the source adds 16 MiB to the peak and
    // not 160 MiB. It is released after the reads.
    CRtMessageBlock* content = Block(16 * 1024 * 1024);
    std::vector<IFMBlock*> blocks;
    for (int i = 0; i < 10; ++i) {
      IFMBlock* block = cache.CreateBlock(16 * 1024 * 1024);
      block->WriteData(0, content);
      blocks.push_back(block);
    }
    for (IFMBlock* block : blocks) {
      CRtMessageBlock* out = nullptr;
      block->ReadData(0, 16 * 1024 * 1024, out);
      // Each read is released before the next one, so the results do not pile up in the measured
      // peak.
      if (out) out->DestroyChained();
    }
    content->DestroyChained();
    state.counters["peak_bytes"] = static_cast<double>(counter.peakBytes());
    // The cache's own figure has to be taken before UnInitialize.
    state.counters["cache_mem_bytes"] = static_cast<double>(cache.GetCache().GetMemSize());
    cache.UnInitialize();
  }
}
BENCHMARK(BM_TenDocumentsUnderABudget)->Iterations(SideBySide::iterations(1))->Unit(benchmark::kMillisecond);

}  // namespace
