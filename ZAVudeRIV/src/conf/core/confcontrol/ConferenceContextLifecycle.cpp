// The conference context's start-up and shutdown, sinks, joining and leaving, and heartbeat.
#include <csignal>
#include <utility>

#include "ZAVudeRIV/src/conf/core/ant/engine/CAntConfRoster.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/CreateTbAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfConfigContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/Timer.h"

namespace {

constexpr int kLifecycleNodeType = 1;
constexpr int kLifecycleClientType = 3;
// The client type the engine writes into the own roster entry at the join.
constexpr int kLifecycleJoinClientType = 4;
constexpr int kLifecycleIsacPayload = 103;
constexpr int32_t kLifecycleOwnCameraChannel = 1;
constexpr uint8_t kLifecycleUsbCamera = 0;
constexpr int64_t kLifecycleHeartbeatMillis = 100;

}  // namespace

ConferenceContext::ConferenceContext() = default;

ConferenceContext::ConferenceContext(ITbConfBusiness* confBsl, CTBAntBusiness* antBsl)
    : confBsl_(confBsl), _antBsl(antBsl) {}

// Quiet unless an engine of its own is left: a context over a handed-in engine may well outlive
// the logger at the program's exit.
ConferenceContext::~ConferenceContext() {
  stopHeartbeat();
  antUnInit();
  if (_ownsConfBsl) shutdown();
}

ConferenceContext::ConferenceContext(ConferenceContext&& other) noexcept { *this = std::move(other); }

ConferenceContext& ConferenceContext::operator=(ConferenceContext&& other) noexcept {
  if (this == &other) return *this;
  stopHeartbeat();
  antUnInit();
  if (_ownsConfBsl) shutdown();
  confBsl_ = nullptr;
  // The timer calls back into the object it was started on, so it is started again here.
  const bool beating = other.isHeartbeatRunning();
  other.stopHeartbeat();
  confBsl_ = std::exchange(other.confBsl_, nullptr);
  _confSink = std::move(other._confSink);
  _antBsl = std::exchange(other._antBsl, nullptr);
  _antRoster = std::move(other._antRoster);
  _wbArray = std::move(other._wbArray);
  _ownsConfBsl = std::exchange(other._ownsConfBsl, false);
  _ownsAntBsl = std::exchange(other._ownsAntBsl, false);
  if (beating) startHeartbeat();
  return *this;
}

ITbConfBusiness* ConferenceContext::createConfBusiness() { return CreateTbConfBusiness(); }

void ConferenceContext::releaseConfBusiness(ITbConfBusiness* engine) { ReleaseTbConfBusiness(engine); }

CTBAntBusiness* ConferenceContext::createAntBusiness(uint32_t confHandle, uint16_t myUid, const char* myName) {
  return CreateTbAntBusiness(0, confHandle, myUid, myName);
}

void ConferenceContext::releaseAntBusiness(CTBAntBusiness* engine) { ReleaseTbAntBusiness(engine); }

int ConferenceContext::confInit_WithConfContext(bool multiAV, ConfContext* confContext) {
  // A second start-up would leak the first engine and its sink.
  if (confBsl_) {
    OSKIT_LOG_ERROR("%s, already initialised", __func__);
    return -1;
  }
  if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
    OSKIT_LOG_ERROR("ERROR: main, signal(SIGPIPE) failed!\n");
    return -1;
  }
  ITbConfBusiness* engine = createConfBusiness();
  if (!engine) {
    OSKIT_LOG_ERROR("%s,init fail", __func__);
    return -1;
  }
  confBsl_ = engine;
  _ownsConfBsl = true;
  _confSink = std::make_unique<CTbConfBusinessSink>();
  confBsl_->SetSink(_confSink.get());
  confBsl_->SetMobileMediaEvHandler(_confSink.get());
  confBsl_->SetEduEvHandler(_confSink.get());
  _confSink->setConfBusiness(confBsl_);
  const bool hasHost = confContext && confContext->confConfigContext().isHasHost();
  confBsl_->Init(kLifecycleNodeType, multiAV, kLifecycleClientType, hasHost);
  return 0;
}

int ConferenceContext::shutdown() {
  OSKIT_LOG_INFO("%s enter", __func__);
  // What a meeting left behind (a failure before its leave) goes with the engine it belongs to.
  stopHeartbeat();
  antUnInit();
  // An engine handed in may be gone already; only the sink registered here is taken back.
  if (confBsl_ && _confSink) {
    confBsl_->SetSink(nullptr);
    confBsl_->SetMobileMediaEvHandler(nullptr);
    confBsl_->SetEduEvHandler(nullptr);
  }
  _confSink.reset();
  if (confBsl_ && _ownsConfBsl) {
    confBsl_->UnInit();
    // The data exchange and its block cache were started for this engine: they stop with it, so
    // that no worker thread or open cache folder outlives the module.
    confBsl_->Terminate();
    releaseConfBusiness(confBsl_);
  }
  confBsl_ = nullptr;
  _ownsConfBsl = false;
  OSKIT_LOG_INFO("%s leave", __func__);
  return 0;
}

void ConferenceContext::setConfSink(TBConfDelegate* receiver) {
  if (_confSink) _confSink->setConfSink(receiver);
}

void ConferenceContext::setAntSink(std::weak_ptr<TBAntDelegate> receiver) {
  if (_confSink) _confSink->setAntSink(std::move(receiver));
}

void ConferenceContext::setAVSink(TBAVDelegate* receiver) {
  if (_confSink) _confSink->setAVSink(receiver);
}

void ConferenceContext::setEDUSink(TBEDUDelegate* receiver) {
  if (_confSink) _confSink->setEDUSink(receiver);
}

void ConferenceContext::setAudioSink(TBAudioDelegate* receiver) {
  if (_confSink) _confSink->setAudioSink(receiver);
}

void ConferenceContext::setUserListSink(TBUserListDelegate* receiver) {
  if (_confSink) _confSink->setUserListSink(receiver);
}

uint32_t ConferenceContext::joinWithMeetingConfig(const std::string& meetingConfig) {
  if (!confBsl_) return 0;
  confBsl_->SetMobileAudioKind(kLifecycleIsacPayload);
  return confBsl_->JoinMeetingWithConfig(kLifecycleJoinClientType, meetingConfig.c_str());
}

void ConferenceContext::confInitMedia() {
  if (!confBsl_) return;
  confBsl_->SetAudioDevice(true);
  confBsl_->SetSpeakerDevice(true);
  confBsl_->SetVideoDevice(true, kLifecycleOwnCameraChannel, kLifecycleUsbCamera);
}

void ConferenceContext::antInitWithTbrPlayer_WitchConfHandle(bool, uint32_t confHandle) {
  if (!confBsl_) return;
  // A rejoin makes the annotation engine anew; the one before goes first.
  antUnInit();
  CTBAntBusiness* engine = createAntBusiness(confHandle, confBsl_->GetMyUid(), confBsl_->GetMyName());
  if (!engine) {
    OSKIT_LOG_ERROR("%s, annotation engine not made", __func__);
    return;
  }
  _antBsl = engine;
  _ownsAntBsl = true;
  _antRoster = std::make_unique<CAntConfRoster>(*confBsl_);
  _antBsl->SetRoster(_antRoster.get());
  if (_confSink) {
    _confSink->setAntBusiness(_antBsl);
    _antBsl->SetSink(_confSink.get());
  }
  _antBsl->SetConfCfg(confBsl_->GetConfCfg());
}

void ConferenceContext::antUnInit() {
  if (_confSink) _confSink->setAntBusiness(nullptr);
  if (_antBsl && _ownsAntBsl) releaseAntBusiness(_antBsl);
  _antBsl = nullptr;
  _ownsAntBsl = false;
  _antRoster.reset();
}

void ConferenceContext::confRegister() {
  if (confBsl_) confBsl_->Register();
}

void ConferenceContext::setLocalTempDirPath(const std::string& path) {
  if (_antBsl) _antBsl->SetLocalTempDirPath(path.c_str());
}

void ConferenceContext::leaveConf(bool closeConf) {
  OSKIT_LOG_INFO("%s,%d", __func__, closeConf);
  if (confBsl_) confBsl_->Leave(closeConf);
  antUnInit();
}

void ConferenceContext::reJoin() {
  if (confBsl_) confBsl_->OnReJoinMeeting();
}

void ConferenceContext::startHeartbeat() {
  // One timer per context: a second start would leave the first beating unowned.
  stopHeartbeat();
  _heartbeatTimer = oskit::Timer::scheduled(kLifecycleHeartbeatMillis, true, [this] { heartBeat(); });
}

void ConferenceContext::stopHeartbeat() {
  if (_heartbeatTimer) _heartbeatTimer->invalidate();
  _heartbeatTimer.reset();
}

bool ConferenceContext::isHeartbeatRunning() const { return _heartbeatTimer && _heartbeatTimer->isValid(); }

void ConferenceContext::heartBeat() {
  if (!confBsl_) return;
  confBsl_->HeartBeat();
  confBsl_->CheckConfData();
}
