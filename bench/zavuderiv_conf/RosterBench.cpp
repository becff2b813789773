// The conference engine's roster at a thousand participants: built from their roster nodes, then
// one participant's node changes and the roster is sorted again (goal: under 1 ms together).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduRoster.h"
#include "ZAVudeRIV/src/conf/tests/ConfResourceDelivery.h"
#include "platform/sdemp/SdempUid.h"

namespace {

constexpr int kUsers = 1000;

struct Node {
  std::string path;
  std::string bytes;
};

// The name depends only on aUid % 26, so names repeat: among a thousand participants about 38
// share each letter. Uid 500 gives 500 % 26 = 6, the name "user g", and 500 % 7 = 3 for the byte
// after the constant 3.
Node RosterNode(uint16_t aUid, uint32_t aStatus) {
  char id[3] = {};
  EncodeUid(aUid, id, sizeof(id));
  const std::u16string name = u"user " + std::u16string(1, static_cast<char16_t>(u'a' + aUid % 26));
  CTBPduRoster pdu(aUid, 3, static_cast<uint8_t>(aUid % 7), aStatus, 0x3, name, "", "");
  CTBMemArchive archive;
  pdu.SerializeToArchive(archive);
  // The length is passed explicitly because the serialized node is binary and may hold zero bytes;
  // the string's copy outlives the local archive.
  return {std::string("/roster/") + id, std::string(reinterpret_cast<const char*>(archive.GetBuffer()), archive.GetLength())};
}

// Written by the participant the node names, as the relay tells.
void Deliver(CTBConfBusiness& aEngine, uint8_t aAction, const Node& aNode) {
  DeliverConfResource(aEngine, aAction, aNode.path, aNode.bytes);
}

std::vector<CTBUserEx*> Sorted(CTBConfBusiness& aEngine) {
  std::vector<CTBUserEx*> users;
  for (uint32_t i = 0; i < aEngine.GetUserCount(); ++i) users.push_back(aEngine.GetUserByIndex(i));
  // Only a result above zero puts a before b. Equal users must compare false both ways, or
  // std::sort loses the strict ordering it requires.
  std::sort(users.begin(), users.end(),
            [&](const CTBUserEx* a, const CTBUserEx* b) { return aEngine.CompareUsers(a, b) > 0; });
  return users;
}

void BM_BuildRosterOfAThousand(benchmark::State& state) {
  std::vector<Node> nodes;
  // Nodes for uids 11 to 1010 are serialized ahead of the loop, so the timing covers the engine's
  // work and the sort, not the encoding.
  for (int uid = 1; uid <= kUsers; ++uid) nodes.push_back(RosterNode(static_cast<uint16_t>(uid + 10), 0x10));
  for (auto _ : state) {
    CTBConfBusiness engine;
    for (const Node& node : nodes) Deliver(engine, 1, node);
    benchmark::DoNotOptimize(Sorted(engine));
  }
}
BENCHMARK(BM_BuildRosterOfAThousand)->Unit(benchmark::kMillisecond);

void BM_OneUpdateAndResort(benchmark::State& state) {
  CTBConfBusiness engine;
  for (int uid = 1; uid <= kUsers; ++uid) Deliver(engine, 1, RosterNode(static_cast<uint16_t>(uid + 10), 0x10));
  // Uid 1010 is the last one delivered.
  if (!engine.GetUserByUid(kUsers + 10)) {
    state.SkipWithError("the engine refused the roster nodes");
    return;
  }
  const Node raised = RosterNode(500, 0x14), lowered = RosterNode(500, 0x10);
  bool up = false;
  for (auto _ : state) {
    // The roster starts at 0x10, so flipping first makes the opening pass deliver 0x14, and every
    // later pass changes the status again instead of repeating it.
    up = !up;
    Deliver(engine, 3, up ? raised : lowered);
    benchmark::DoNotOptimize(Sorted(engine));
  }
}
BENCHMARK(BM_OneUpdateAndResort)->Unit(benchmark::kMicrosecond);

}  // namespace
