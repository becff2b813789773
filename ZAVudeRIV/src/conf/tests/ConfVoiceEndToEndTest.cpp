// Two meeting participants speak, each a process of its own running the conference engine with
// the audio kit on a file device, over real sockets through the loopback conference servers (in
// this process, on the real clock): speech made by espeak-ng is the speaker's microphone, and the
// listener's loudspeaker file holds it, as loud and as shaped as it was spoken, soon after, while
// a third participant joins and leaves. Once directly and once through a relay losing 2 % of the
// datagrams. A phone call silences what the listener hears until 1.5 s after it ended; muting the
// speaker stops the listener's playout until he speaks again. A listener whose microphone hears his
// loudspeaker sends the speaker's words back to him, the less so with echo control.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "VoiceEngine/tests/SpeechSignal.h"
#include "ZAVudeRIV/src/conf/tests/LoopbackMeeting.h"
#include "oskit/foundation/tests/ExternalTool.h"

namespace conf_voice_end_to_end {

using namespace loopback_meeting;

constexpr uint16_t kAnn = 101, kBen = 102, kCid = 103;
constexpr int kRate = 16000;
constexpr size_t kBlock = 160;         // 10 ms envelope blocks
constexpr size_t kSmoothBlocks = 5;    // averaged over 50 ms: the rhythm of syllables
constexpr size_t kWindowBlocks = 100;  // matched a second at a time
constexpr size_t kMaxLagBlocks = 200;

// The envelope of the samples in 10 ms steps, each the average of the 50 ms from there on.
std::vector<double> Envelope(const std::vector<int16_t>& aSamples) {
  const std::vector<double> blocks = SpeechSignal::envelope(aSamples, kBlock);
  std::vector<double> smooth;
  for (size_t i = 0; i + kSmoothBlocks <= blocks.size(); ++i) {
    double sum = 0;
    for (size_t j = i; j < i + kSmoothBlocks; ++j) sum += blocks[j];
    smooth.push_back(sum / kSmoothBlocks);
  }
  return smooth;
}

// How the heard envelope follows the spoken one when each second of speech is matched at its own
// lag: on a busy machine the playout may fall behind by a packet or two in the middle of the speech
// and stay behind, which one lag for the whole would count as unlike.
struct EnvelopeMatch {
  double coefficient = 0;
  size_t medianLag = 0;  // in blocks; a second of few sounds may match well at a wrong lag
};

EnvelopeMatch MatchBySeconds(const std::vector<double>& aSpoken, const std::vector<double>& aHeard) {
  std::vector<double> spoken, heard;
  std::vector<size_t> lags;
  for (size_t start = 0; start + kWindowBlocks <= aSpoken.size(); start += kWindowBlocks) {
    const std::vector<double> window(aSpoken.begin() + start, aSpoken.begin() + start + kWindowBlocks);
    if (*std::max_element(window.begin(), window.end()) == 0) continue;  // the quiet before speaking
    const std::vector<double> later(aHeard.begin() + std::min(start, aHeard.size()), aHeard.end());
    const SpeechSignal::Match best = SpeechSignal::bestMatch(window, later, kMaxLagBlocks);
    if (later.size() < best.lag + kWindowBlocks) return {};
    spoken.insert(spoken.end(), window.begin(), window.end());
    heard.insert(heard.end(), later.begin() + best.lag, later.begin() + best.lag + kWindowBlocks);
    lags.push_back(best.lag);
  }
  if (lags.empty()) return {};
  std::nth_element(lags.begin(), lags.begin() + lags.size() / 2, lags.end());
  return {SpeechSignal::correlation(spoken, heard, 0), lags[lags.size() / 2]};
}

// Root mean square of the samples played between two moments of the monotonic clock, the first
// sample having been played at aStart.
double RmsBetween(const std::vector<int16_t>& aSamples, int64_t aStart, int64_t aFrom, int64_t aTo) {
  const auto index = [&](int64_t aMicros) {
    return static_cast<size_t>(std::clamp<int64_t>((aMicros - aStart) * kRate / 1000000, 0, aSamples.size()));
  };
  const size_t from = index(aFrom), to = index(aTo);
  return to > from ? std::sqrt(SpeechSignal::energy(aSamples, from, to) / double(to - from)) : 0;
}

// A tone that sweeps from 300 to 1500 Hz twice a second: never silent, and never steady enough for
// noise suppression to take it for noise.
std::vector<int16_t> Sweep(size_t aSamples) {
  std::vector<int16_t> tone;
  double phase = 0;
  for (size_t i = 0; i < aSamples; ++i) {
    phase += 2 * M_PI * (300 + 1200.0 * (i % (kRate / 2)) / (kRate / 2)) / kRate;
    tone.push_back(static_cast<int16_t>(8000 * std::sin(phase)));
  }
  return tone;
}

// Ten seconds of the sweep.
std::string SweepFile() {
  const std::string path = std::filesystem::absolute("sweep.wav");
  SpeechSignal::write(path, Sweep(kRate * 10), kRate);
  return path;
}

// The spoken words, once, as espeak-ng says them at 16 kHz.
std::vector<int16_t> Words() {
  return SpeechSignal::read(SpeechSignal::make("words", "The weekly review starts now. Please send your figures before "
                                                        "Friday, and tell us which customers asked for a visit this month."))
      .mono;
}

int64_t MicrosOf(ParticipantProcess& aWho, const std::string& aEvent) {
  const auto line = aWho.WaitFor(aEvent + " ");
  return line ? std::stoll(line->substr(aEvent.size() + 1)) : -1;
}

class ConfVoiceEndToEndTest : public ::testing::Test {
 protected:
  void TearDown() override { m_meeting.Stop(); }

  void StartServers(bool aLossy, uint32_t aSpeakers = 1) {
    testkit::LoopbackConferenceServers::Routes routes;
    routes.lossySeed = aLossy ? 41 : 0;
    routes.lossRate = 0.02;
    MeetingSite::Meeting meeting;
    meeting.key = "Voice-Meeting-Key";
    meeting.topic = "Voice";
    meeting.audioNumber = aSpeakers;
    m_meeting.Start(routes, meeting);
  }

  ParticipantProcess& Join(const std::string& aName, uint16_t aUid, bool aHost) {
    return m_meeting.Join(MeetingSite::Attendee::Named(aName, aUid, aHost));
  }

  // The host, ann, joins first, then ben; each has been told he joined.
  void JoinAnnAndBen() {
    m_ann = &Join("ann", kAnn, true);
    ASSERT_TRUE(m_ann->WaitFor("event joined 0 0")) << Report(*m_ann);
    m_ben = &Join("ben", kBen, false);
    ASSERT_TRUE(m_ben->WaitFor("event joined 0 0")) << Report(*m_ben);
  }

  // The speaker speaks from the file, the listener records what he hears into "heard.wav" in his
  // home; answers that file's path.
  std::string SpeakFileToListener(ParticipantProcess& aSpeaker, const std::string& aInput, ParticipantProcess& aListener) {
    const std::string heardPath = aListener.Home() + "/heard.wav";
    EXPECT_EQ(0, aListener.Command("voice - " + heardPath));
    EXPECT_EQ(0, aSpeaker.Command("voice " + aInput + " -"));
    EXPECT_EQ(0, aSpeaker.Command("mic"));
    EXPECT_EQ(0, aSpeaker.Command("reqaudio"));
    return heardPath;
  }

  // Asks how much the participant has played until it is at least the count, with the bound.
  bool PlayedAtLeast(ParticipantProcess& aWho, size_t aSamples) {
    return AnswerComes(aWho, "played", [&](int aPlayed) { return aPlayed >= static_cast<int>(aSamples); }, 600);
  }

  void Speak(bool aLossy, double aDelayBoundMillis);

  LoopbackMeeting m_meeting;
  ParticipantProcess* m_ann = nullptr;
  ParticipantProcess* m_ben = nullptr;
};

void ConfVoiceEndToEndTest::Speak(bool aLossy, double aDelayBoundMillis) {
  // A second of quiet first, as before anybody speaks: the listener's channel and both ends'
  // audio processing settle in it.
  std::vector<int16_t> spoken(kRate, 0);
  const auto words = Words();
  ASSERT_GT(words.size(), size_t(kRate));
  spoken.insert(spoken.end(), words.begin(), words.end());
  const std::string speech = std::filesystem::absolute("speech.wav");
  SpeechSignal::write(speech, spoken, kRate);
  StartServers(aLossy);
  ASSERT_NO_FATAL_FAILURE(JoinAnnAndBen());
  ParticipantProcess &ann = *m_ann, &ben = *m_ben;

  const std::string heardPath = SpeakFileToListener(ann, speech, ben);
  const int64_t spokenFrom = MicrosOf(ann, "event voicerecord");
  const int64_t heardFrom = MicrosOf(ben, "event voiceplay");
  ASSERT_GT(spokenFrom, 0) << Report(ann);
  ASSERT_GT(heardFrom, 0) << Report(ben);
  // A third joins and leaves while the speech flows.
  ParticipantProcess& cid = Join("cid", kCid, false);
  ASSERT_TRUE(cid.WaitFor("event joined 0 0")) << Report(cid);
  ASSERT_TRUE(ben.WaitFor("event userjoined 103")) << Report(ben);
  EXPECT_EQ(0, cid.Command("leave 0"));
  ASSERT_TRUE(ben.WaitFor("event userleft 103")) << Report(ben);
  ASSERT_TRUE(PlayedAtLeast(ben, spoken.size() + kRate)) << Report(ben);
  // Exiting stops the audio kits and closes the listener's file.
  for (ParticipantProcess* p : {&ben, &ann}) Exit(*p);

  // Loud enough, by sox's own measure.
  const std::string stat = ExternalTool::output("sox '" + heardPath + "' -n stat 2>&1");
  const size_t at = stat.find("RMS     amplitude:");
  ASSERT_NE(at, std::string::npos) << stat;
  EXPECT_GT(std::stod(stat.substr(at + 18)), 0.01) << stat;

  // Shaped like the speech, and soon after it was spoken: the listener's file starts when his
  // playout did, so its lag counts from there.
  const auto heard = SpeechSignal::read(heardPath).mono;
  const EnvelopeMatch match = MatchBySeconds(Envelope(spoken), Envelope(heard));
  EXPECT_GE(match.coefficient, 0.8);
  const double delayMillis = (heardFrom - spokenFrom) / 1000.0 + match.medianLag * 10.0;
  EXPECT_LT(delayMillis, aDelayBoundMillis) << "lag " << match.medianLag << " play start " << (heardFrom - spokenFrom) / 1000.0;
  std::cout << "mouth to ear " << delayMillis << " ms, envelope correlation " << match.coefficient << std::endl;
}

TEST_F(ConfVoiceEndToEndTest, TheListenerHearsTheSpeakersSpeech) { Speak(false, 400); }

TEST_F(ConfVoiceEndToEndTest, TheListenerHearsTheSpeechThroughALossyRelay) { Speak(true, 600); }

// The speaker says the same words twice; the listener's microphone hears his loudspeaker 40 ms later
// at half its level. His echo control is off (a headset is plugged) the first time and on (pulled)
// the second, and what the speaker hears of his own words is compared between the two, over the
// same stretch of the words, late enough in the second for the echo control to have adapted. At the
// end the listener says something himself, which the speaker hears: echo control removed the echo,
// not the listener.
TEST_F(ConfVoiceEndToEndTest, EchoControlReducesWhatTheSpeakerHearsOfHimself) {
  const auto words = Words();
  const size_t gap = 2 * kRate;
  std::vector<int16_t> spoken(kRate, 0);
  const size_t firstFrom = spoken.size();
  spoken.insert(spoken.end(), words.begin(), words.end());
  spoken.resize(spoken.size() + gap);
  const size_t secondFrom = spoken.size();
  spoken.insert(spoken.end(), words.begin(), words.end());
  // The listener starts recording before the speaker, so his sweep comes after the second words.
  const size_t answerFrom = spoken.size() + 2 * kRate, answerLength = 3 * kRate / 2;
  spoken.resize(answerFrom + answerLength + kRate);
  const std::string speech = std::filesystem::absolute("twice.wav");
  SpeechSignal::write(speech, spoken, kRate);
  std::vector<int16_t> answer(answerFrom, 0);
  const auto sweep = Sweep(answerLength);
  answer.insert(answer.end(), sweep.begin(), sweep.end());
  const std::string answerPath = std::filesystem::absolute("answer.wav");
  SpeechSignal::write(answerPath, answer, kRate);

  StartServers(false, 2);
  // Two speakers are heard through the gateway's mix.
  ASSERT_NO_FATAL_FAILURE(JoinAnnAndBen());
  ParticipantProcess &ann = *m_ann, &ben = *m_ben;
  EXPECT_EQ(0, ann.Command("globalperm 0 1 1"));  // anybody may speak
  ASSERT_TRUE(ben.WaitFor("event mypermission")) << Report(ben);
  // The speaker's kit listens before the listener is heard, so that it sees his audio begin.
  const std::string heardPath = ben.Home() + "/heard.wav";
  EXPECT_EQ(0, ben.Command("voice " + speech + " " + heardPath));
  EXPECT_EQ(0, ann.Command("headset 1"));
  EXPECT_EQ(0, ann.Command("voice " + answerPath + " - 40 50"));
  EXPECT_EQ(0, ann.Command("mic"));
  EXPECT_EQ(0, ann.Command("reqaudio"));
  const int64_t answeredFrom = MicrosOf(ann, "event voicerecord");
  ASSERT_GT(answeredFrom, 0) << Report(ann);
  EXPECT_EQ(0, ben.Command("mic"));
  EXPECT_EQ(0, ben.Command("reqaudio"));
  const int64_t spokenFrom = MicrosOf(ben, "event voicerecord");
  const int64_t heardFrom = MicrosOf(ben, "event voiceplay");
  ASSERT_GT(spokenFrom, 0) << Report(ben);
  ASSERT_GT(heardFrom, 0) << Report(ben);
  const auto playedBy = [&](int64_t aMicros) {
    return static_cast<size_t>(std::max<int64_t>(0, aMicros - heardFrom) * kRate / 1000000);
  };
  const auto spokenAt = [&](size_t aSample) { return spokenFrom + int64_t(aSample) * 1000000 / kRate; };
  const auto answeredAt = [&](size_t aSample) { return answeredFrom + int64_t(aSample) * 1000000 / kRate; };
  ASSERT_TRUE(PlayedAtLeast(ben, playedBy(spokenAt(secondFrom - gap / 2)))) << Report(ben);
  EXPECT_EQ(0, ann.Command("headset 0"));
  ASSERT_TRUE(PlayedAtLeast(ben, playedBy(answeredAt(answer.size()) + 1000000))) << Report(ben);
  for (ParticipantProcess* p : {&ben, &ann}) Exit(*p);

  // The second half of the words and the echo's way back.
  const auto heard = SpeechSignal::read(heardPath).mono;
  const auto echoOf = [&](size_t aWordsFrom) {
    return RmsBetween(heard, heardFrom, spokenAt(aWordsFrom + words.size() / 2), spokenAt(aWordsFrom + words.size()) + 500000);
  };
  const double without = echoOf(firstFrom), with = echoOf(secondFrom);
  EXPECT_GT(without, 300) << "the echo did not come back";
  const double erle = 20 * std::log10(without / std::max(with, 1.0));
  EXPECT_GT(erle, 6);  // the echo at half its amplitude at most
  std::cout << "echo returned without echo control " << without << ", with " << with << " (RMS): " << erle
            << " dB" << std::endl;
  // The listener's sweep, from half a second in, when it has long reached the speaker.
  EXPECT_GT(RmsBetween(heard, heardFrom, answeredAt(answerFrom + kRate / 2), answeredAt(answerFrom + answerLength)), 1000);
}

TEST_F(ConfVoiceEndToEndTest, APhoneCallSilencesTheListenerUntilOneAndAHalfSecondsAfterIt) {
  const std::string input = SweepFile();
  StartServers(false);
  ASSERT_NO_FATAL_FAILURE(JoinAnnAndBen());
  ParticipantProcess &ann = *m_ann, &ben = *m_ben;
  const std::string heardPath = SpeakFileToListener(ann, input, ben);
  const int64_t heardFrom = MicrosOf(ben, "event voiceplay");
  ASSERT_GT(heardFrom, 0) << Report(ben);

  // The listener's call lasts about a second of his playout.
  ASSERT_TRUE(PlayedAtLeast(ben, 2 * kRate)) << Report(ben);
  EXPECT_EQ(0, ben.Command("call 1"));
  ASSERT_TRUE(PlayedAtLeast(ben, 3 * kRate)) << Report(ben);
  EXPECT_EQ(0, ben.Command("call 0"));
  const int64_t callFrom = MicrosOf(ben, "event call 1"), callTo = MicrosOf(ben, "event call 0");
  ASSERT_TRUE(PlayedAtLeast(ben, 6 * kRate)) << Report(ben);
  for (ParticipantProcess* p : {&ben, &ann}) Exit(*p);

  const auto heard = SpeechSignal::read(heardPath).mono;
  const int64_t resumed = callTo + 1500000;
  EXPECT_GT(RmsBetween(heard, heardFrom, callFrom - 1000000, callFrom - 200000), 2000);
  EXPECT_LT(RmsBetween(heard, heardFrom, callFrom + 400000, resumed - 200000), 200);
  EXPECT_GT(RmsBetween(heard, heardFrom, resumed + 500000, resumed + 1500000), 2000);
}

TEST_F(ConfVoiceEndToEndTest, MutingStopsTheListenersPlayoutUntilTheSpeakerIsHeardAgain) {
  const std::string input = SweepFile();
  StartServers(false);
  ASSERT_NO_FATAL_FAILURE(JoinAnnAndBen());
  ParticipantProcess &ann = *m_ann, &ben = *m_ben;
  const std::string heardPath = SpeakFileToListener(ann, input, ben);
  ASSERT_TRUE(ben.WaitFor("event voiceplay ")) << Report(ben);
  ASSERT_TRUE(PlayedAtLeast(ben, kRate)) << Report(ben);

  EXPECT_EQ(0, ann.Command("stopaudio"));
  ASSERT_TRUE(ann.WaitFor("event myaudio 0")) << Report(ann);
  ASSERT_TRUE(ben.WaitFor("event voicestop ")) << Report(ben);
  const size_t beforeMute = static_cast<size_t>(ben.Command("played"));
  const size_t from = ben.LineCount();
  EXPECT_EQ(0, ann.Command("reqaudio"));
  ASSERT_TRUE(ben.WaitFor("event voiceplay ", from)) << Report(ben);
  ASSERT_TRUE(PlayedAtLeast(ben, beforeMute + 2 * kRate)) << Report(ben);
  for (ParticipantProcess* p : {&ben, &ann}) Exit(*p);

  // The second second after the speaker came back is the sweep again.
  const auto heard = SpeechSignal::read(heardPath).mono;
  ASSERT_GE(heard.size(), beforeMute + 2 * kRate);
  const double rms = std::sqrt(SpeechSignal::energy(heard, beforeMute + kRate, beforeMute + 2 * kRate) / kRate);
  EXPECT_GT(rms, 2000);
}

}  // namespace conf_voice_end_to_end
