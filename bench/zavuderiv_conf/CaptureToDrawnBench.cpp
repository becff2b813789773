// A camera picture's delay from capture to drawn on the other side, on loopback: two participants,
// each a process of its own running the conference engine with the SDK core's video kit, through
// the loopback conference servers over real sockets. The sender's synthetic camera stamps each
// picture with its counter and reports when it took it; the watcher's play view reports when it
// drew a picture and the counter read back from its pixels.
// The delay is split by cause. Three timers take a picture on: the sender's capture channel
// encodes the latest picture at its frame rate, the watcher's engine collects what came on its
// heartbeat, and the play view draws one queued picture a tick; the mean waits on them are the
// timers' share. The rest is conversion, encoding, the relay, decoding and drawing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LoopbackBenchMeeting.h"
#include "SideBySide.h"

namespace {

constexpr uint16_t kSenderUid = 101, kWatcherUid = 102;
// The right to send video, given to everybody by the host.
constexpr int kVideoRight = 2;
// Pictures before these settle the stream: the first key frame, the play view's first ticks.
constexpr size_t kSettlingPictures = 10;
// A few where one cheap run only shows that the pictures come through.
const size_t kMeasuredPictures = SideBySide::once() ? 5 : 100;
constexpr std::chrono::seconds kBound{60};

// The fields after the prefix of each line that starts with it.
std::vector<std::istringstream> FieldsOf(const std::vector<std::string>& aLines, const std::string& aPrefix) {
  std::vector<std::istringstream> fields;
  for (const std::string& line : aLines)
    if (line.rfind(aPrefix, 0) == 0) fields.emplace_back(line.substr(aPrefix.size()));
  return fields;
}

// When the sender's camera took each picture, by its counter.
std::map<uint32_t, int64_t> CapturedAt(const std::vector<std::string>& aLines) {
  std::map<uint32_t, int64_t> captured;
  for (auto& fields : FieldsOf(aLines, "event captured ")) {
    uint32_t counter = 0;
    int64_t micros = 0;
    if (fields >> counter >> micros) captured.emplace(counter, micros);
  }
  return captured;
}

// When the watcher first drew each picture of the sender's whose stamp read whole, by its counter,
// in the order drawn.
std::vector<std::pair<uint32_t, int64_t>> DrawnAt(const std::vector<std::string>& aLines) {
  std::vector<std::pair<uint32_t, int64_t>> drawn;
  std::map<uint32_t, bool> seen;
  for (auto& fields : FieldsOf(aLines, "event drawn " + std::to_string(kSenderUid) + " ")) {
    std::string counter, camera;
    int rotation = 0;
    int64_t micros = 0;
    if (!(fields >> counter) || counter == "-" || !(fields >> camera >> rotation >> micros)) continue;
    const auto number = static_cast<uint32_t>(std::stoul(counter));
    if (!seen.emplace(number, true).second) continue;
    drawn.emplace_back(number, micros);
  }
  return drawn;
}

void BM_CaptureToDrawnOnLoopback(benchmark::State& state) {
  std::vector<double> delays;
  double timersMillis = 0;
  for (auto _ : state) {
    LoopbackBenchMeeting meeting("capture-to-drawn");
    MeetingSite::Meeting video;
    video.key = "Video-Meeting-Key";
    video.topic = "Video";
    video.videoBroadcastNumber = 3;
    if (!meeting.Start(video)) return state.SkipWithError("the servers did not start");
    ParticipantProcess* sender = meeting.Join("sender", kSenderUid, true, CONF_VIDEO_PARTICIPANT, {"video"});
    if (!sender || !sender->WaitFor("event host 0 " + std::to_string(kSenderUid)) ||
        sender->Command("globalperm 0 " + std::to_string(kVideoRight) + " 1") != 0 || sender->Command("captures") != 0 ||
        sender->Command("local") != 0 || sender->Command("send") != 0 || !sender->WaitFor("event myvideo 1"))
      return state.SkipWithError("the sender did not send");
    ParticipantProcess* watcher = meeting.Join("watcher", kWatcherUid, false, CONF_VIDEO_PARTICIPANT, {"video"});
    const std::string uid = std::to_string(kSenderUid);
    if (!watcher || !watcher->WaitFor("event offered " + uid + " 1") || watcher->Command("bind " + uid + " 0") != 0 ||
        watcher->Command("play " + uid) != 0)
      return state.SkipWithError("the watcher did not play the sender's video");
    const bool drawn = watcher->WaitUntil(
        [](const std::vector<std::string>& aLines) {
          return DrawnAt(aLines).size() >= kSettlingPictures + kMeasuredPictures;
        },
        kBound);
    if (!drawn) return state.SkipWithError("too few of the sender's pictures were drawn");
    const auto captured = CapturedAt(sender->Lines());
    const auto pictures = DrawnAt(watcher->Lines());
    for (size_t i = kSettlingPictures; i < pictures.size(); ++i) {
      const auto taken = captured.find(pictures[i].first);
      if (taken != captured.end()) delays.push_back((pictures[i].second - taken->second) / 1000.0);
    }
    if (delays.size() < kMeasuredPictures / 2) return state.SkipWithError("the drawn pictures were not taken");
    const double capture = WaitMillis(*sender, "capturewait"), deliver = WaitMillis(*watcher, "deliverwait"),
                 render = WaitMillis(*watcher, "renderwait");
    if (capture <= 0 || deliver < 0 || render <= 0) return state.SkipWithError("the pictures' waits were not counted");
    timersMillis += (capture + deliver + render) / double(state.max_iterations);
  }
  std::sort(delays.begin(), delays.end());
  state.counters["median_ms"] = delays[delays.size() / 2];
  state.counters["p90_ms"] = delays[delays.size() * 9 / 10];
  state.counters["max_ms"] = delays.back();
  state.counters["timers_ms"] = timersMillis;
  state.counters["rest_ms"] = delays[delays.size() / 2] - timersMillis;
}
BENCHMARK(BM_CaptureToDrawnOnLoopback)->Iterations(SideBySide::iterations(1))->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr const char* kCaptureToDrawn = "BM_CaptureToDrawnOnLoopback/iterations:1/real_time";
// What is not the timers' must stay under 150 ms; the whole delay, under the timers' share and that.
constexpr double kRestMillis = 150;
const bool median = SideBySide::limitBeside("camera picture from capture to drawn on the other side, on loopback, median ms",
                                            kCaptureToDrawn, "median_ms", "timers_ms", kRestMillis);
const bool timers = SideBySide::showCounter(
    "camera picture from capture to drawn on the other side, waiting on the capture tick, the heartbeat and the render "
    "tick, ms",
    kCaptureToDrawn, "timers_ms", 1);
const bool rest = SideBySide::limit(
    "camera picture from capture to drawn on the other side, the rest (conversion, encoding, relay, decoding, drawing), "
    "median ms",
    kCaptureToDrawn, "rest_ms", 1, kRestMillis);

}  // namespace
