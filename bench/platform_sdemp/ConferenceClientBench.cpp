// Conference clients against the loopback conference servers over real sockets and the real
// clock: the time a client takes to join, and one client's updates fanned out to 3 and to 30
// others (updates a second, and the time from the modify to the last receiver's callback).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "LoopbackConference.h"
#include "SideBySide.h"

namespace {

using benchkit::Client;
using benchkit::LoopbackConference;

SdempDataPtr Change(uint8_t aAction, int aValue) {
  SdempDataPtr update(new SdempData);
  update->data_type = SDEMP_DATA_TYPE_BINARY;
  update->action = aAction;
  update->path = "/MeetingMgr/value";
  update->param_dw2 = 0xFFFFFFFF;
  const std::string bytes = "value " + std::to_string(aValue);
  CRtMessageBlock block(static_cast<uint32_t>(bytes.size()));
  block.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  update->param_bs = block.DuplicateChained();
  return update;
}

// From the join call to the join message on the application's poll; arg 1 reliable UDP, 2 reliable TCP.
void BM_ClientJoin(benchmark::State& state) {
  LoopbackConference conference(static_cast<uint8_t>(state.range(0)));
  uint64_t user = 100;
  double totalMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Client& client = conference.Join(++user);
    if (!conference.AllJoined()) {
      state.SkipWithError("the client was not taken");
      break;
    }
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    conference.Leave(client);
    state.ResumeTiming();
  }
  state.counters["join_ms"] = totalMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ClientJoin)->Arg(NET_PROTOCOL_UDP)->Arg(NET_PROTOCOL_TCP)->Unit(benchmark::kMillisecond)->UseRealTime();

// One modify until every receiver's application was told of it (the time of an iteration is the
// latency); args: receivers, then 1 reliable UDP or 2 reliable TCP.
void BM_UpdateFanOut(benchmark::State& state) {
  LoopbackConference conference(static_cast<uint8_t>(state.range(1)));
  Client& sender = conference.Join(100);
  std::vector<Client*> receivers;
  for (int i = 0; i < state.range(0); ++i) receivers.push_back(&conference.Join(101 + i));
  conference.Modify(sender, {Change(SDEMP_ACTION_CREATE, 0)});
  uint64_t expected = 1;
  auto allTold = [&] {
    for (Client* receiver : receivers)
      if (receiver->heard.updates < expected) return false;
    return true;
  };
  if (!conference.AllJoined() || !conference.WaitFor(allTold))
    return state.SkipWithError("a client was not taken or not told of the node");
  int value = 0;
  std::vector<double> latenciesMs;
  for (auto _ : state) {
    ++expected;
    const auto start = std::chrono::steady_clock::now();
    conference.Modify(sender, {Change(SDEMP_ACTION_MODIFY, ++value)});
    if (!conference.WaitFor(allTold)) {
      state.SkipWithError("a receiving client was not told of the update");
      break;
    }
    latenciesMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(latenciesMs.begin(), latenciesMs.begin() + latenciesMs.size() / 2, latenciesMs.end());
  state.counters["median_ms"] = latenciesMs.empty() ? 0 : latenciesMs[latenciesMs.size() / 2];
  state.counters["updates_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["notifications_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * receivers.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UpdateFanOut)
    ->Args({3, NET_PROTOCOL_UDP})
    ->Args({30, NET_PROTOCOL_UDP})
    ->Args({3, NET_PROTOCOL_TCP})
    ->Args({30, NET_PROTOCOL_TCP})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

// A send tick of reliable UDP is 30 ms; a loopback round trip is well under a millisecond.
const bool joinRow = SideBySide::limit("joining a conference over reliable UDP on loopback, ms",
                                       "BM_ClientJoin/1/real_time", "join_ms", 1, 50);
const bool fanOutThree = SideBySide::atLeast("data-tree updates over reliable UDP to 3 readers, updates a second",
                                             "BM_UpdateFanOut/3/1/real_time", "updates_per_s", 1, 2000);
const bool fanOutThirty = SideBySide::atLeast("data-tree updates over reliable UDP to 30 readers, updates a second",
                                              "BM_UpdateFanOut/30/1/real_time", "updates_per_s", 1, 500);
const bool latencyThree = SideBySide::limit("data-tree update over reliable UDP to 3 readers, median ms to the last",
                                            "BM_UpdateFanOut/3/1/real_time", "median_ms", 1, 31);
const bool latencyThirty = SideBySide::limit("data-tree update over reliable UDP to 30 readers, median ms to the last",
                                             "BM_UpdateFanOut/30/1/real_time", "median_ms", 1, 31);

}  // namespace
