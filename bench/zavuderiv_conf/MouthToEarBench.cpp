// The mouth-to-ear delay of a meeting's voice on loopback: two participants, each a process of
// its own running the conference engine with the audio kit on a file device, through the loopback
// conference servers over real sockets, with the jitter buffer's default. The speaker's microphone
// hears short bursts of a sweeping tone; the delay of each is the time from when the speaker's
// device captured its start to when the listener's device played it.
// The delay is split by cause. The speaker's client sends its audio on the data exchange's 100 ms
// conference timer and the listener's engine collects what came on its heartbeat: audio moves on
// in batches, whose oldest packet waited longest, and a steady playout holds every packet of a
// batch that long, so the oldest packet's waits are the timers' share of every packet's delay. The
// rest is capture, encoding, the jitter buffer, decoding, playout and the servers' relay.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "LoopbackBenchMeeting.h"
#include "SideBySide.h"
#include "VoiceEngine/tests/SpeechSignal.h"

namespace {

constexpr uint16_t kSpeakerUid = 101, kListenerUid = 102;
constexpr int kRate = 16000;
constexpr size_t kBursts = 20;
constexpr size_t kBurstSamples = kRate / 10;
constexpr size_t kBurstPeriod = kRate * 6 / 10;  // longer than any delay, so no burst is taken for another
constexpr int kHeardThreshold = 2000;

// A second of quiet, in which the channels settle, then the bursts.
std::vector<int16_t> Bursts() {
  std::vector<int16_t> samples(kRate + kBursts * kBurstPeriod, 0);
  for (size_t burst = 0; burst < kBursts; ++burst) {
    double phase = 0;
    for (size_t i = 0; i < kBurstSamples; ++i) {
      phase += 2 * M_PI * (300 + 1200.0 * i / kBurstSamples) / kRate;
      samples[kRate + burst * kBurstPeriod + i] = static_cast<int16_t>(12000 * std::sin(phase));
    }
  }
  return samples;
}

int64_t MicrosOf(ParticipantProcess& aWho, const std::string& aEvent) {
  const auto line = aWho.WaitFor(aEvent + " ");
  return line ? std::stoll(line->substr(aEvent.size() + 1)) : -1;
}

// Asks how much the participant has played until it is at least the count, with a bound.
bool PlayedAtLeast(ParticipantProcess& aWho, size_t aSamples) {
  for (int round = 0; round < 600; ++round) {
    if (aWho.Command("played") >= static_cast<int>(aSamples)) return true;
    aWho.WaitUntil([](auto&) { return false; }, std::chrono::milliseconds(50));
  }
  return false;
}

// The delay of each burst that was heard, in ms: from the moment its first sample was captured to
// the first moment the listener played it loud.
std::vector<double> BurstDelays(const std::vector<int16_t>& aHeard, int64_t aSpokenFrom, int64_t aHeardFrom) {
  std::vector<double> delays;
  for (size_t burst = 0; burst < kBursts; ++burst) {
    const int64_t spokenAt = aSpokenFrom + int64_t(kRate + burst * kBurstPeriod) * 1000000 / kRate;
    const int64_t searchFrom = std::max<int64_t>(0, (spokenAt - aHeardFrom) * kRate / 1000000);
    for (size_t i = static_cast<size_t>(searchFrom); i < aHeard.size() && i < size_t(searchFrom) + kBurstPeriod; ++i) {
      if (std::abs(aHeard[i]) < kHeardThreshold) continue;
      delays.push_back((aHeardFrom + int64_t(i) * 1000000 / kRate - spokenAt) / 1000.0);
      break;
    }
  }
  return delays;
}

void BM_MouthToEarOnLoopback(benchmark::State& state) {
  std::vector<double> delays;
  double timersMillis = 0;
  for (auto _ : state) {
    LoopbackBenchMeeting meeting("mouth-to-ear");
    const std::string spokenPath = meeting.Home() + "/bursts.wav";
    SpeechSignal::write(spokenPath, Bursts(), kRate);
    MeetingSite::Meeting voice;
    voice.key = "Voice-Meeting-Key";
    voice.topic = "Voice";
    voice.audioNumber = 1;
    if (!meeting.Start(voice)) return state.SkipWithError("the servers did not start");
    ParticipantProcess* speaker = meeting.Join("speaker", kSpeakerUid, true, CONF_ENGINE_PARTICIPANT);
    ParticipantProcess* listener = speaker ? meeting.Join("listener", kListenerUid, false, CONF_ENGINE_PARTICIPANT) : nullptr;
    if (!listener) return state.SkipWithError("a participant did not join");
    const std::string heardPath = listener->Home() + "/heard.wav";
    listener->Command("voice - " + heardPath);
    speaker->Command("voice " + spokenPath + " -");
    speaker->Command("mic");
    speaker->Command("reqaudio");
    const int64_t spokenFrom = MicrosOf(*speaker, "event voicerecord");
    const int64_t heardFrom = MicrosOf(*listener, "event voiceplay");
    if (spokenFrom < 0 || heardFrom < 0) return state.SkipWithError("no voice");
    const size_t spokenSamples = kRate + kBursts * kBurstPeriod;
    const int64_t spokenUntil = spokenFrom + int64_t(spokenSamples) * 1000000 / kRate;
    if (!PlayedAtLeast(*listener, size_t(std::max<int64_t>(0, spokenUntil - heardFrom)) * kRate / 1000000))
      return state.SkipWithError("the listener stopped playing");
    const double flushWait = WaitMillis(*speaker, "flushwait"), deliverWait = WaitMillis(*listener, "deliverwait");
    if (flushWait <= 0 || deliverWait < 0) return state.SkipWithError("the audio's waits were not counted");
    timersMillis += (flushWait + deliverWait) / double(state.max_iterations);
    for (ParticipantProcess* p : {listener, speaker}) meeting.End(*p);
    const auto heard = BurstDelays(SpeechSignal::read(heardPath).mono, spokenFrom, heardFrom);
    if (heard.size() < kBursts / 2) return state.SkipWithError("most bursts were not heard");
    delays.insert(delays.end(), heard.begin(), heard.end());
  }
  std::sort(delays.begin(), delays.end());
  state.counters["median_ms"] = delays[delays.size() / 2];
  state.counters["timers_ms"] = timersMillis;
  state.counters["rest_ms"] = delays[delays.size() / 2] - timersMillis;
  state.counters["p90_ms"] = delays[delays.size() * 9 / 10];
  state.counters["max_ms"] = delays.back();
}
BENCHMARK(BM_MouthToEarOnLoopback)->Iterations(SideBySide::iterations(3))->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr const char* kMouthToEar = "BM_MouthToEarOnLoopback/iterations:3/real_time";
// What is not the timers' must stay under 60 ms; the whole delay, under the timers' share and that.
constexpr double kRestMillis = 60;
const bool median = SideBySide::limitBeside("mouth-to-ear delay of a meeting's voice on loopback, median ms", kMouthToEar,
                                            "median_ms", "timers_ms", kRestMillis);
const bool timers = SideBySide::showCounter(
    "mouth-to-ear delay of a meeting's voice on loopback, waiting on the flush timer and the heartbeat, ms", kMouthToEar,
    "timers_ms", 1);
const bool rest = SideBySide::limit(
    "mouth-to-ear delay of a meeting's voice on loopback, the rest (capture, encoding, jitter buffer, decoding, playout, "
    "relay), median ms",
    kMouthToEar, "rest_ms", 1, kRestMillis);

}  // namespace
