// A peer message that one conference engine sends to everybody, fanned out through the loopback
// conference servers to 30 engines over reliable TCP on loopback (messages a second, and the time
// from the send to the last engine's report), side by side with a bare data-tree update of the
// same size fanned out to 30 bare conference clients. Each receiving engine is fed by a conference
// client of its own exactly as the data exchange feeds it; the sending engine runs on the data
// exchange's functions as in a meeting.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "LoopbackConference.h"
#include "SideBySide.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSwstpMsgData.h"
#include "servers/conference/MeetingSite.h"

namespace {

using benchkit::Client;
using benchkit::LoopbackConference;

constexpr uint16_t kSenderUid = 100;
constexpr int32_t kMessageCode = 100;
const std::string kText(64, 'm');

struct CountingSink : ITbConfBusinessSink {
  std::atomic<bool> joined{false};
  std::atomic<uint64_t> messages{0};
  void TbConfSink_OnMeetingJoined(uint32_t aResult, bool) override { joined = aResult == 0; }
  void TbConfSink_OnMeetingMsgFromPeer(int32_t, TBUserID, TBUserID, const char*, int32_t, int32_t, int32_t, uint32_t,
                                       const unsigned char*) override {
    ++messages;
  }
};

struct ReceivingEngine {
  CTBConfBusiness engine;
  CountingSink sink;
  ReceivingEngine() { engine.SetSink(&sink); }
};

// The bytes the engine sends for the message: the size the bare update carries too.
uint32_t MessageSize() {
  CTBPduSwstpMsgData pdu(0, kMessageCode, 0, 0, 0);
  pdu.SetText(kText.c_str());
  pdu.SetSenderUid(kSenderUid);
  CTBMemArchive archive;
  pdu.SerializeToArchive(archive);
  return archive.GetLength();
}

std::string JoinConfiguration(const std::string& aAccess) {
  MeetingSite site;
  MeetingSite::Meeting meeting;
  meeting.siteId = 7 << 16;
  meeting.meetingId = 1;
  // The conference's secret, from which the site hands the sender its key as it hands the others'.
  meeting.key = LoopbackConference::kMeetingSecret;
  meeting.servers = aAccess;
  site.AddMeeting(meeting);
  MeetingSite::Attendee attendee;
  attendee.uid = kSenderUid;
  attendee.userName = "sender";
  attendee.displayName = "sender";
  attendee.userId = 5000;
  return site.JoinConfiguration(1, attendee);
}

double Median(std::vector<double>& aValues) {
  if (aValues.empty()) return 0;
  std::nth_element(aValues.begin(), aValues.begin() + aValues.size() / 2, aValues.end());
  return aValues[aValues.size() / 2];
}

// The engine's message to everybody until every receiving engine reported it; arg: receivers.
void BM_EnginePeerMessageFanOut(benchmark::State& state) {
  // The engines outlive the conference, whose clients tell them of their leaving.
  std::vector<std::unique_ptr<ReceivingEngine>> receivers;
  LoopbackConference conference(NET_PROTOCOL_TCP);
  for (int i = 0; i < state.range(0); ++i) {
    receivers.push_back(std::make_unique<ReceivingEngine>());
    CTBConfBusiness& engine = receivers.back()->engine;
    conference.Join(200 + i, [&engine](int16_t aType, uint32_t aValue1, uint32_t aValue2, void* aData) {
      CTBConfBusiness::OnConfMessage(&engine, 0, aType, aValue1, aValue2, aData);
    });
  }
  if (!conference.AllJoined()) return state.SkipWithError("a receiving client was not taken");
  CTBConfBusiness sender;
  CountingSink senderSink;
  sender.SetSink(&senderSink);
  if (sender.Init(1, 0, 3, 1) != 0) return state.SkipWithError("the data exchange did not start");
  const std::string configuration = JoinConfiguration(conference.AccessText());
  if (!sender.JoinMeetingWithConfig(3, configuration.c_str())) return state.SkipWithError("the join was refused");
  sender.Register();
  conference.AlsoPoll([&] {
    sender.HeartBeat();
    sender.CheckConfData();
  });
  // Every receiver knows the sender from its roster node before the first message.
  const bool met = conference.WaitFor([&] {
    if (!senderSink.joined) return false;
    for (const auto& receiver : receivers)
      if (!receiver->engine.GetUserByUid(kSenderUid)) return false;
    return true;
  });
  if (!met) {
    conference.AlsoPoll({});
    sender.Terminate();
    return state.SkipWithError("the sending engine did not join the meeting");
  }
  uint64_t expected = 0;
  auto allTold = [&] {
    for (const auto& receiver : receivers)
      if (receiver->sink.messages < expected) return false;
    return true;
  };
  std::vector<double> latenciesMs;
  for (auto _ : state) {
    ++expected;
    const auto start = std::chrono::steady_clock::now();
    sender.SendMsgToPeer(kMessageCode, nullptr, 0, 0, 0, kText.c_str());
    if (!conference.WaitFor(allTold)) {
      state.SkipWithError("a receiving engine was not told of the message");
      break;
    }
    latenciesMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["median_ms"] = Median(latenciesMs);
  state.counters["per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  conference.AlsoPoll({});
  sender.Leave(0);
  sender.Terminate();
}
BENCHMARK(BM_EnginePeerMessageFanOut)->Arg(30)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A bare client's update of the message's size until every bare client was told of it; arg: receivers.
void BM_BareUpdateFanOut(benchmark::State& state) {
  LoopbackConference conference(NET_PROTOCOL_TCP);
  Client& sender = conference.Join(kSenderUid);
  std::vector<Client*> receivers;
  for (int i = 0; i < state.range(0); ++i) receivers.push_back(&conference.Join(200 + i));
  const std::string bytes(MessageSize(), 'u');
  auto update = [&](uint8_t aAction) {
    SdempDataPtr change(new SdempData);
    change->data_type = SDEMP_DATA_TYPE_BINARY;
    change->action = aAction;
    change->path = "/MeetingMgr/value";
    change->param_dw2 = 0xFFFFFFFF;
    CRtMessageBlock block(static_cast<uint32_t>(bytes.size()));
    block.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    change->param_bs = block.DuplicateChained();
    return conference.Modify(sender, {change});
  };
  if (!conference.AllJoined()) return state.SkipWithError("a client was not taken");
  update(SDEMP_ACTION_CREATE);
  uint64_t expected = 1;
  auto allTold = [&] {
    for (Client* receiver : receivers)
      if (receiver->heard.updates < expected) return false;
    return true;
  };
  if (!conference.WaitFor(allTold)) return state.SkipWithError("a receiving client was not told of the node");
  std::vector<double> latenciesMs;
  for (auto _ : state) {
    ++expected;
    const auto start = std::chrono::steady_clock::now();
    update(SDEMP_ACTION_MODIFY);
    if (!conference.WaitFor(allTold)) {
      state.SkipWithError("a receiving client was not told of the update");
      break;
    }
    latenciesMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["median_ms"] = Median(latenciesMs);
  state.counters["per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareUpdateFanOut)->Arg(30)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A message to everybody also leaves its copy for the gateway in the data tree, so the engine
// does a data-tree update and a relayed message where the bare client does the update alone, and
// every receiver takes two deliveries for one: about half the rate is the engine's due.
const bool rate = SideBySide::compareCounter(
    "peer message to 30 engines over reliable TCP, messages a second, share of a bare data-tree update's",
    "BM_EnginePeerMessageFanOut/30/real_time", "BM_BareUpdateFanOut/30/real_time", "per_s", 0.4);
const bool latency = SideBySide::compare(
    "peer message to 30 engines over reliable TCP, time to the last engine, multiples of a bare data-tree update's",
    "BM_EnginePeerMessageFanOut/30/real_time", "BM_BareUpdateFanOut/30/real_time",
    SideBySide::Measure::realTimeOfReference, 2.5);
const bool median = SideBySide::limit("peer message to 30 engines over reliable TCP, median ms to the last engine",
                                      "BM_EnginePeerMessageFanOut/30/real_time", "median_ms", 1, 5);

}  // namespace
