/*
 * Reports a meeting's bitrates and its join and leave entries to the web service. Setters and
 * media callbacks change one state under a mutex, and jobs on the report queue copy that state
 * when they run and send the copy. Bitrate reports are held back until a timer started at the join
 * has fired, while join and leave entries are not. Leaving queues its entry and then turns the
 * bitrate reports off; unInitModule waits until the queue is empty.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/ReportBitrateModule.h"

#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/TBDevice.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/ConfWebServiceModule.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/NumberText.h"

namespace {

// Changes during the first ten seconds after a join update the state but send no bitrate report.
constexpr int64_t kReportFirstDelayMillis = 10000;
constexpr const char* kReportNoBitrate = "0kb";

constexpr int64_t kReportUserJoined = 1, kReportUserLeft = 2;
constexpr int64_t kReportStatusOn = 1, kReportStatusOff = 2;
constexpr int64_t kReportReasonNone = 0, kReportReasonByUser = 2, kReportReasonPassiveClose = 3;

// The engine counts the shown panes' layouts 1 to 4; the site wants the number of panes.
int64_t reportScreenModePanes(uint64_t aScreenMode) {
  switch (aScreenMode) {
    case 2: return 2;
    case 3: return 4;
    case 4: return 9;
    // Layout 1, and also 0 or anything above 4, counts as a single pane.
    default: return 1;
  }
}

}  // namespace

ReportBitrateModule::ReportBitrateModule(ConfWebServiceModule* aWebService) : _webService(aWebService) {
  const auto& device = oskit::device::UIDevice::currentDevice();
  _state.hardware = TBDevice::deviceString();
  _state.software = device.systemName() + " " + device.systemVersion();
}

ReportBitrateModule::~ReportBitrateModule() {
  // The timer goes before the wait, so it cannot queue another job; the wait is needed because
  // queued jobs use this object.
  _firstReportTimer.reset();
  _reportQueue.waitUntilIdle();
}

void ReportBitrateModule::initModule() {
  std::lock_guard lock(_mutex);
  // Only these fields start afresh; the identifiers, names and audio and video states keep their
  // values.
  _state.firstReport = false;
  _state.screenMode = 1;
  _state.upBitrate = kReportNoBitrate;
  _state.downBitrate = kReportNoBitrate;
  _state.reasonInfo.clear();
}

void ReportBitrateModule::unInitModule() {
  // Comes before the wait: bitrate jobs still queued then find the flag cleared and send nothing,
  // while log entries go out regardless.
  stopReportBitrate();
  // What the meeting queued (its leave entry above all) goes out now; nothing of it comes later.
  _reportQueue.waitUntilIdle();
}

void ReportBitrateModule::setAppId(const std::string& aAppId) {
  std::lock_guard lock(_mutex);
  _state.appId = aAppId;
}

void ReportBitrateModule::setMeetingId(const std::string& aMeetingId) {
  std::lock_guard lock(_mutex);
  _state.meetingId = aMeetingId;
}

void ReportBitrateModule::setUserName(const std::string& aUserName) {
  std::lock_guard lock(_mutex);
  _state.userName = aUserName;
}

void ReportBitrateModule::setDisplayName(const std::string& aDisplayName) {
  std::lock_guard lock(_mutex);
  _state.displayName = aDisplayName;
}

void ReportBitrateModule::setSequenceId(int64_t aSequenceId) {
  std::lock_guard lock(_mutex);
  _state.sequenceId = aSequenceId;
}

void ReportBitrateModule::setWsdl(const std::optional<std::string>& aWsdl) {
  std::lock_guard lock(_mutex);
  // Without a value here both kinds of report are dropped at sending, so it has to be set before
  // the join entry's job runs.
  _state.wsdl = aWsdl;
}

void ReportBitrateModule::setUpBitrate(const std::string& aText) {
  std::lock_guard lock(_mutex);
  _state.upBitrate = aText;
}

void ReportBitrateModule::setDownBitrate(const std::optional<std::string>& aText) {
  std::lock_guard lock(_mutex);
  // A missing or empty text is reported as "0kb", so the service does not get a blank bitrate.
  _state.downBitrate = aText && !aText->empty() ? *aText : kReportNoBitrate;
}

void ReportBitrateModule::setReasonInfo(const std::string& aText) {
  std::lock_guard lock(_mutex);
  _state.reasonInfo = aText;
}

void ReportBitrateModule::TbConfSink_OnMeetingJoined_WithRejoin(uint32_t aResult, bool aRejoin) {
  // A rejoin continues the meeting already logged and reported.
  if (aResult != 0 || aRejoin) return;
  startReportBitrate();
  {
    std::lock_guard lock(_mutex);
    // The state outlives a meeting, so the reason of an earlier leave would otherwise show up in
    // this join entry.
    _state.reason = 0;
    _state.userAction = kReportUserJoined;
  }
  reportConfLog();
}

void ReportBitrateModule::TbConfSink_OnMeetingLeft_ErrorMsg_Reason(int64_t aCode, const std::string& aText,
                                                                   int64_t aReason) {
  {
    // All four fields change under one lock, so a job cannot copy the new action with the old
    // reason.
    std::lock_guard lock(_mutex);
    _state.userAction = kReportUserLeft;
    _state.reason = aReason;
    _state.reasonCode = aCode;
    _state.reasonInfo = aText;
  }
  // The entry does not depend on the first-report flag, so stopping the bitrate reports right
  // after it does not hold it back.
  reportConfLog();
  stopReportBitrate();
}

int ReportBitrateModule::OnMyAudioEnabled() {
  updateAndReport([](State& state) {
    state.audioStatus = kReportStatusOn;
    state.audioReason = kReportReasonNone;
  });
  return 0;
}

int ReportBitrateModule::OnMyAudioDisabled() {
  updateAndReport([](State& state) {
    state.audioStatus = kReportStatusOff;
    state.audioReason = kReportReasonByUser;
  });
  return 0;
}

int ReportBitrateModule::OnMyVideoEnabled_WithChanel(uint8_t, int64_t) {
  updateAndReport([](State& state) {
    // Ends an earlier passive close, so that a later switch-off counts as the user's own again.
    state.passiveClose = false;
    state.videoStatus = kReportStatusOn;
    state.videoReason = kReportReasonNone;
  });
  return 0;
}

int ReportBitrateModule::OnMyVideoDisabled_WithChanel(uint8_t, int64_t) {
  updateAndReport([](State& state) {
    // Reason 3 if the upload bitrate had dropped to 0 since the camera was last enabled, otherwise
    // 2. The flag stays set until the next enable.
    state.videoReason = state.passiveClose ? kReportReasonPassiveClose : kReportReasonByUser;
    state.videoStatus = kReportStatusOff;
  });
  return 0;
}

void ReportBitrateModule::TbConfMobileMediaEv_OnCheckDownBitrateCurrentBitrate_Change_WithScreenMode(
    uint64_t, const std::string& aChange, uint64_t aScreenMode) {
  updateAndReport([&](State& state) {
    state.screenMode = reportScreenModePanes(aScreenMode);
    state.downBitrate = aChange.empty() ? kReportNoBitrate : aChange;
  });
}

void ReportBitrateModule::TbConfMobileMediaEv_OnCheckUpBitrateChangeBitrate_Width_Height(uint64_t aKbps, uint64_t,
                                                                                        uint64_t) {
  // The media manager gives -1 for a bitrate it could not measure: shown as 0, the camera stays.
  const uint64_t shownKbps = aKbps == UINT64_MAX ? 0 : aKbps;
  updateAndReport([&](State& state) {
    state.upBitrate = std::to_string(shownKbps) + "kbps";
    // Tests the raw value, not the shown one. A measured 0 marks the camera as passively closed;
    // UINT64_MAX is also shown as "0kbps" but leaves the video state alone; 350 just gives
    // "350kbps".
    if (aKbps == 0) {
      state.passiveClose = true;
      state.videoStatus = kReportStatusOff;
    }
  });
}

void ReportBitrateModule::startReportBitrate() {
  // Fires once, on the run loop of the thread that reported the join.
  _firstReportTimer = oskit::Timer::scheduled(kReportFirstDelayMillis, false, [this] { p_fisrtReport(); },
                                              oskit::RunLoop::current());
}

void ReportBitrateModule::stopReportBitrate() {
  // A first report still waiting belongs to the meeting that ends: it must not turn the reports
  // back on after it.
  _firstReportTimer.reset();
  // Bitrate jobs that have not yet copied the state see the cleared flag and send nothing.
  std::lock_guard lock(_mutex);
  _state.firstReport = false;
}

void ReportBitrateModule::p_fisrtReport() {
  {
    std::lock_guard lock(_mutex);
    // Must be set before reportBitrate, which returns at once while the flag is false.
    _state.firstReport = true;
  }
  reportBitrate();
}

void ReportBitrateModule::reportBitrate() {
  if (!isFirstReport()) return;
  // The state is read when the job runs, not when it is queued, so a quick burst of changes may
  // send the newest values several times.
  _reportQueue.async([this] {
    const State state = snapshot();
    // Checked again because the meeting may have ended between queueing and running.
    if (!state.firstReport) {
      OSKIT_LOG_INFO("%s,report bitrate, if (!_bFisrtReport)", "reportBitrate");
    } else if (state.userName.empty()) {
      OSKIT_LOG_INFO("%s,report bitrate,userName == nil", "reportBitrate");
    } else {
      sendBitrateReport(state);
    }
  });
}

void ReportBitrateModule::reportConfLog() {
  // Unlike reportBitrate this has no first-report check, so the join entry need not wait for the
  // ten-second timer.
  _reportQueue.async([this] { sendConfLog(snapshot()); });
}

void ReportBitrateModule::sendBitrateReport(const State& aState) {
  // The site name is dereferenced below, so a report without one ends here.
  if (!aState.wsdl || !_webService) {
    OSKIT_LOG_INFO("%s,report bitrate,wsdl == nil", "reportBitrate");
    return;
  }
  // The meeting id is kept as text and turned into a number for the service. The reply handler
  // captures nothing, so it does not depend on this module still existing.
  _webService
      ->reportBitrateWithSiteName_WithMeetingID_WithUserName_WithDN_WithAppID_WithHardware_WithSoftware_WithUpBitrate_WithDownBitrate_WithScreenMode_WithAudioStatus_WithAudioReason_WithVideoStatus_WithVideoReason_Result(
          *aState.wsdl, oskit::NumberText::longLongValue(aState.meetingId), aState.userName, aState.displayName,
          aState.appId, aState.hardware, aState.software, aState.upBitrate, aState.downBitrate, aState.screenMode,
          aState.audioStatus, aState.audioReason, aState.videoStatus, aState.videoReason,
          [](const BaseReturn& aReply) {
            if (aReply.errorCode() != 0) {
              OSKIT_LOG_ERROR("%s,report bitrate fail,result, %d", "reportBitrate", aReply.errorCode());
            } else {
              OSKIT_LOG_INFO("%s,report bitrate sucess", "reportBitrate");
            }
          });
}

void ReportBitrateModule::sendConfLog(const State& aState) {
  // A join the site refused never got the meeting's configuration: there is no log service to tell.
  if (!aState.wsdl || !_webService) {
    OSKIT_LOG_INFO("%s,report log,wsdl == nil", "reportConfLog");
    return;
  }
  // Copied for the reply handler, because the state passed in is a temporary that ends with the
  // queue job.
  const int64_t reason = aState.reason;
  _webService
      ->reportConfLogWithSiteName_WithMeetingID_WithUserName_WithSequenceId_WithDN_WithAppID_WithHardware_WithSoftware_WithUserAction_WithReason_WithReasonCode_WithReasonInfo_Result(
          *aState.wsdl, oskit::NumberText::longLongValue(aState.meetingId), aState.userName, aState.sequenceId,
          aState.displayName, aState.appId, aState.hardware, aState.software, aState.userAction, aState.reason,
          aState.reasonCode, aState.reasonInfo, [reason](const BaseReturn& aReply) {
            if (aReply.errorCode() != 0) {
              OSKIT_LOG_ERROR("%s,report log fail,result, %d", "reportConfLog", aReply.errorCode());
            } else {
              OSKIT_LOG_INFO("%s,report log sucess, %lld", "reportConfLog", static_cast<long long>(reason));
            }
          });
}

// The change runs with the mutex held, so it must not call the setters or snapshot, which lock it
// too. The lock is released before reportBitrate for the same reason, as isFirstReport takes it
// again.
void ReportBitrateModule::updateAndReport(const std::function<void(State&)>& aChange) {
  {
    std::lock_guard lock(_mutex);
    aChange(_state);
  }
  reportBitrate();
}

ReportBitrateModule::State ReportBitrateModule::snapshot() const {
  // Returning a copy lets the jobs talk to the web service without holding the lock, so media
  // callbacks do not wait for the network.
  std::lock_guard lock(_mutex);
  return _state;
}

bool ReportBitrateModule::isFirstReport() const {
  std::lock_guard lock(_mutex);
  return _state.firstReport;
}
