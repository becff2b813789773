/*
 * Connects the voice engine with the device's audio session. Recorded packets come from the engine
 * through the sink to the stored callback, under a mutex because they arrive on the capture
 * thread. Received packets are matched by user to an entry of _arrayAudioPlayChannels, so
 * startPlayWithUid must come before a user's packets or they are discarded. An entry with _uid 0
 * is free but keeps its engine channel for the next user. Interruptions and route changes are
 * handled only after observerAVAudioSessionInterruptionNotification has registered for them.
 */
#include "ZAVudeRIV/src/conf/core/audio/ConfAudioModule.h"

#include "ZAVudeRIV/src/conf/core/audio/AVAudioSessionInterruptionDelegate.h"
#include "ZAVudeRIV/src/conf/core/audio/CTBVoeSink.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbVoe.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NumberText.h"

using oskit::device::AVAudioSession;

namespace {

constexpr size_t kPlayChannelCapacity = 8;
constexpr int kRecordBitrate = 16;
constexpr int64_t kResumeDelayMillis = 1500;
constexpr int64_t kReceiveLogEvery = 200;
// "cspk": the older session's route-to-speaker property.
const char* const kOverrideCategoryDefaultToSpeaker = "cspk";
const char* const kResumeAudio = "p_resumeAudio";

double SystemVersion() {
  return oskit::NumberText::doubleValue(oskit::device::UIDevice::currentDevice().systemVersion());
}

AVAudioSession& SharedSession() { return AVAudioSession::sharedInstance(); }

}  // namespace

ConfAudioModule::ConfAudioModule() : ConfAudioModule(CreateTbVoe) {}

ConfAudioModule::ConfAudioModule(const VoeFactory& aMakeVoe) {
  // Below version 8 the category is set once, here, and the speaker route separately by property.
  // From 8 on p_audioPropertySet sets both together when playing starts. A failure is only logged.
  if (SystemVersion() < 8) {
    std::string error;
    if (!SharedSession().setCategory(AVAudioSession::AVAudioSessionCategoryPlayAndRecord, 0, &error))
      OSKIT_LOG_ERROR("AudioSession set mode error %s", error.c_str());
  }
  // The sink exists before the engine because the factory takes a pointer to it. Until setModule
  // is called it drops whatever it is given.
  _voeSink = std::make_unique<CTBVoeSink>();
  _sharedVoe = aMakeVoe(_voeSink.get());
  _voeSink->setModule(this);
  // Up to eight entries fit without moving. A ninth is still accepted but relocates the others, so
  // no pointer to an entry may be kept across playChannelFor.
  _arrayAudioPlayChannels.reserve(kPlayChannelCapacity);
}

ConfAudioModule::~ConfAudioModule() {
  // The delayed resume and the observers capture this, so both are removed before anything is torn
  // down.
  oskit::MainQueue::cancelAllPerforms(this);
  oskit::NotificationCenter::defaultCenter().removeObserver(this);
  // stopRecord returns after the capture thread's last packet, so the sink can let go of us.
  stopRecord();
  _voeSink->setModule(nullptr);
  // The engine was given the bare sink pointer, so it is destroyed before the sink.
  _sharedVoe.reset();
  _voeSink.reset();
}

void ConfAudioModule::initModule() { p_audioSetPropertyForDevice7(); }

void ConfAudioModule::unInitModule() {
  oskit::NotificationCenter::defaultCenter().removeObserver(this);
  stopRecord();
  for (AudioPlayChannel& channel : _arrayAudioPlayChannels) {
    if (_sharedVoe) {
      // A free entry was already stopped by stopPlayWithUid, but its engine channel was kept for
      // reuse and still has to be destroyed.
      if (channel._uid != 0) _sharedVoe->StopPlay(channel._channelID);
      _sharedVoe->DestroyPlayChannel(channel._channelID);
    }
    channel._channelID = -1;
    channel._uid = 0;
  }
  _arrayAudioPlayChannels.clear();
}

void ConfAudioModule::observerAVAudioSessionInterruptionNotification() {
  // Below version 6 nothing is registered, so neither handler runs.
  if (SystemVersion() < 6) return;
  auto& centre = oskit::NotificationCenter::defaultCenter();
  centre.addObserver(this, std::string(AVAudioSession::AVAudioSessionInterruptionNotification), &SharedSession(),
                     [this](const oskit::Notification& aNotification) { handleAudioInterruptions(aNotification); });
  centre.addObserver(this, std::string(AVAudioSession::AVAudioSessionRouteChangeNotification), &SharedSession(),
                     [this](const oskit::Notification& aNotification) { p_audioRouteChangeListenerCallback(aNotification); });
}

void ConfAudioModule::handleAudioInterruptions(const oskit::Notification& aNotification) {
  if (!aNotification.userInfo.isObject()) return;
  const Json::Value& type = aNotification.userInfo[AVAudioSession::AVAudioSessionInterruptionTypeKey];
  // A notification without an integer type is ignored rather than taken for a beginning or an end.
  if (!type.isInt()) return;
  if (type.asInt() == AVAudioSession::AVAudioSessionInterruptionTypeBegan) beginInterruption();
  else if (type.asInt() == AVAudioSession::AVAudioSessionInterruptionTypeEnded) endInterruption();
}

void ConfAudioModule::beginInterruption() {
  // A call that begins while the last one's resume still waits must not be played over.
  oskit::MainQueue::cancelPerform(this, kResumeAudio);
  if (_avAudioSessionInterrupDelegate) _avAudioSessionInterrupDelegate->AVAudioSessionInterruption_beginInterruption();
}

void ConfAudioModule::endInterruption() {
  // The session needs a moment after the call before playout takes again.
  oskit::MainQueue::performAfter(this, kResumeAudio, kResumeDelayMillis, [this] { p_resumeAudio(); });
}

// Restarts the channels that have a user and applies the session settings again after each. The
// delegate is told once, even if nobody was playing.
void ConfAudioModule::p_resumeAudio() {
  for (const AudioPlayChannel& channel : _arrayAudioPlayChannels) {
    if (channel._uid == 0) continue;
    if (_sharedVoe) _sharedVoe->StartPlay(channel._channelID);
    p_audioPropertySet();
  }
  if (_avAudioSessionInterrupDelegate) _avAudioSessionInterrupDelegate->AVAudioSessionInterruption_endInterruption();
}

void ConfAudioModule::p_audioRouteChangeListenerCallback(const oskit::Notification& aNotification) {
  const Json::Value& info = aNotification.userInfo;
  if (!info.isObject() || !info[AVAudioSession::AVAudioSessionRouteChangeReasonKey].isInt()) return;
  // The previous route serves only the log lines and may be empty; the reason alone selects the
  // case.
  const std::string previousRoute = info[AVAudioSession::AVAudioSessionRouteChangePreviousRouteKey].isString()
                                        ? info[AVAudioSession::AVAudioSessionRouteChangePreviousRouteKey].asString()
                                        : std::string();
  switch (info[AVAudioSession::AVAudioSessionRouteChangeReasonKey].asInt()) {
    case AVAudioSession::AVAudioSessionRouteChangeReasonNewDeviceAvailable:
      if (_sharedVoe) _sharedVoe->SetAecmMode(false);
      OSKIT_LOG_INFO("AVAudioSessionRouteChangeReasonNewDeviceAvailable");
      OSKIT_LOG_INFO("Headphone/Line plugged in,%s", previousRoute.c_str());
      break;
    case AVAudioSession::AVAudioSessionRouteChangeReasonOldDeviceUnavailable:
      if (_sharedVoe) _sharedVoe->SetAecmMode(true);
      OSKIT_LOG_INFO("AVAudioSessionRouteChangeReasonOldDeviceUnavailable");
      OSKIT_LOG_INFO("Headphone/Line was pulled. Stopping player....,%s", previousRoute.c_str());
      break;
    case AVAudioSession::AVAudioSessionRouteChangeReasonCategoryChange:
      OSKIT_LOG_INFO("AVAudioSessionRouteChangeReasonCategoryChange,%s", previousRoute.c_str());
      break;
    default:
      break;
  }
}

void ConfAudioModule::p_audioPropertySet() {
  if (SystemVersion() < 8) {
    p_audioSetPropertyForDevice7();
    return;
  }
  std::string error;
  if (!SharedSession().setCategory(AVAudioSession::AVAudioSessionCategoryPlayAndRecord,
                                   AVAudioSession::AVAudioSessionCategoryOptionDefaultToSpeaker, &error))
    OSKIT_LOG_ERROR("AudioSession set mode error %s", error.c_str());
}

void ConfAudioModule::p_audioSetPropertyForDevice7() {
  // The version is checked here too, because initModule calls this on every system; from 8 on it
  // does nothing.
  if (SystemVersion() < 8) SharedSession().setProperty(kOverrideCategoryDefaultToSpeaker, 1);
}

bool ConfAudioModule::isHeadsetPluggedIn() const {
  // Only the headphones port counts; other outputs give false.
  for (const std::string& port : SharedSession().currentRouteOutputs())
    if (port == AVAudioSession::AVAudioSessionPortHeadphones) return true;
  return false;
}

bool ConfAudioModule::startRecordWithCodec_recordDataCallback(int aCodec, RecordDataCallback aCallback) {
  {
    // The callback is stored before recording starts, so the first packet already finds it. The
    // block releases the lock before the engine is called, as the capture thread takes the same
    // mutex.
    std::lock_guard<std::mutex> lock(_audioRecordCallbackMutex);
    _audioRecordCallback = std::move(aCallback);
  }
  if (!_sharedVoe) return false;
  const bool started = _sharedVoe->StartRecord(aCodec, kRecordBitrate);
  // Sets the mode for the route in use now; later plugging and unplugging is followed by the route
  // change handler.
  if (isHeadsetPluggedIn()) {
    OSKIT_LOG_INFO("%s, HandsetPlugged In", __func__);
    _sharedVoe->SetAecmMode(false);
  } else {
    _sharedVoe->SetAecmMode(true);
  }
  return started;
}

bool ConfAudioModule::stopRecord() {
  // The capture thread is stopped and joined first: after this no packet reaches the callback.
  if (_sharedVoe) _sharedVoe->StopRecord();
  // Locked only after StopRecord has returned. Holding the mutex while the capture thread is
  // joined would deadlock with a packet waiting for it in the sink method.
  std::lock_guard<std::mutex> lock(_audioRecordCallbackMutex);
  _audioRecordCallback = nullptr;
  return true;
}

void ConfAudioModule::AudioSessionRecordSink_audioData_length_channel(const uint8_t* aData, uint32_t aLength, int) {
  // The callback runs with the mutex held, so it must not start or stop recording itself: the
  // mutex is not recursive.
  std::lock_guard<std::mutex> lock(_audioRecordCallbackMutex);
  if (_audioRecordCallback) _audioRecordCallback(aData, aLength);
}

// Passing 0 finds the first free entry, so callers with a user's id must rule out 0 beforehand.
AudioPlayChannel* ConfAudioModule::channelForUid(int64_t aUid) {
  for (AudioPlayChannel& channel : _arrayAudioPlayChannels)
    if (channel._uid == aUid) return &channel;
  return nullptr;
}

AudioPlayChannel& ConfAudioModule::playChannelFor(int64_t aUid) {
  // A repeated start keeps the user on the channel he has: a second one would go on playing him
  // after he stops.
  if (AudioPlayChannel* own = channelForUid(aUid)) return *own;
  // If users 5 and 7 hold the first two entries and 5 stops, user 9 gets the first entry together
  // with its engine channel.
  AudioPlayChannel* channel = channelForUid(0);
  if (!channel) channel = &_arrayAudioPlayChannels.emplace_back();
  channel->_uid = aUid;
  return *channel;
}

// Returns -1 for an id below 1, 1 when the engine started playing, and 0 when it did not or there
// is no engine.
int ConfAudioModule::startPlayWithUid(int64_t aUid) {
  if (aUid < 1) {
    OSKIT_LOG_INFO("%s, uid <= 0", __func__);
    return -1;
  }
  AudioPlayChannel& channel = playChannelFor(aUid);
  if (!_sharedVoe) return 0;
  // A channel the engine refused before is asked for again, or its slot would stay silent for
  // every later user.
  if (channel._channelID < 0) {
    int channelId = -1;
    if (_sharedVoe->CreatePlayChannel(channelId)) channel._channelID = channelId;
  }
  const bool started = _sharedVoe->StartPlay(channel._channelID);
  p_audioPropertySet();
  return started ? 1 : 0;
}

void ConfAudioModule::stopPlayWithUid(int64_t aUid) {
  if (aUid <= 0) {
    OSKIT_LOG_INFO("%s, uid <= 0", __func__);
    return;
  }
  AudioPlayChannel* channel = channelForUid(aUid);
  if (!channel) {
    OSKIT_LOG_INFO("%s, can't find channel,uid %lld,maybe stop", __func__, static_cast<long long>(aUid));
    return;
  }
  // Only the user is cleared; _channelID stays, so the next user of this entry needs no new engine
  // channel.
  channel->_uid = 0;
  if (_sharedVoe) _sharedVoe->StopPlay(channel->_channelID);
}

void ConfAudioModule::reveiceRTPPacketWithUid_WithData_WithLen(int64_t aUid, const uint8_t* aData, uint32_t aLength) {
  // The id is checked first because 0 would match a free entry.
  AudioPlayChannel* channel = aUid > 0 ? channelForUid(aUid) : nullptr;
  if (!channel) {
    OSKIT_LOG_INFO("%s discard, can't find channel,uid %lld", __func__, static_cast<long long>(aUid));
    return;
  }
  // The count belongs to the entry and runs on when another user takes it over; packets 200, 400
  // and so on are logged.
  if (++channel->_index % kReceiveLogEvery == 0)
    OSKIT_LOG_INFO("%s , index %lld, uid %lld", __func__, static_cast<long long>(channel->_index),
                   static_cast<long long>(aUid));
  if (_sharedVoe) _sharedVoe->ReveiceRTPPacket(channel->_channelID, aData, aLength);
}
