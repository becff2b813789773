#pragma once
// Keeps the own user's audio, video and bitrate state of the running meeting and sends it to the
// meeting's log web service: a bitrate report on every change from 10 s after the join on, and a
// conference log entry when the meeting is joined and when it is left. Reports are best effort:
// failures are logged, never retried.
//
// Sends run in order on the serial queue "com.conf.api.reportBitrate", so the network never holds
// up the main thread or the media threads the events come on. The state is shared between those
// threads and the queue, so it is kept under a lock and each send reads it when it runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oskit/foundation/SerialQueue.h"
#include "oskit/foundation/Timer.h"

class ConfWebServiceModule;

class ReportBitrateModule {
 public:
  // The web service is not owned and must outlive the module.
  explicit ReportBitrateModule(ConfWebServiceModule* aWebService);
  // Cancels the pending first report and waits for the sends already queued.
  ~ReportBitrateModule();
  ReportBitrateModule(const ReportBitrateModule&) = delete;
  ReportBitrateModule& operator=(const ReportBitrateModule&) = delete;

  // Before each join: resets the per-meeting state (reports off, one pane, no bitrate, no text, no
  // log service until the meeting's configuration names one).
  void initModule();
  // After the meeting's resources are released: nothing more is sent for it.
  void unInitModule();

  // The meeting's identity, set by the join before the engine joins.
  void setAppId(const std::string& aAppId);
  void setMeetingId(const std::string& aMeetingId);
  void setUserName(const std::string& aUserName);
  void setDisplayName(const std::string& aDisplayName);
  void setSequenceId(int64_t aSequenceId);
  // The log web service's address, from the meeting configuration's "logWsdl".
  void setWsdl(const std::optional<std::string>& aWsdl);

  void setUpBitrate(const std::string& aText);
  // An empty or absent text is kept as "0kb".
  void setDownBitrate(const std::optional<std::string>& aText);
  void setReasonInfo(const std::string& aText);

  // Engine events, forwarded by the conference module kit.
  void TbConfSink_OnMeetingJoined_WithRejoin(uint32_t aResult, bool aRejoin);
  // aText and aReason as the result code's lookup gives them.
  void TbConfSink_OnMeetingLeft_ErrorMsg_Reason(int64_t aCode, const std::string& aText, int64_t aReason);
  int OnMyAudioEnabled();
  int OnMyAudioDisabled();
  int OnMyVideoEnabled_WithChanel(uint8_t aDevType, int64_t aChannel);
  int OnMyVideoDisabled_WithChanel(uint8_t aDevType, int64_t aChannel);
  // aScreenMode 1 to 4 stands for 1, 2, 4 and 9 panes.
  void TbConfMobileMediaEv_OnCheckDownBitrateCurrentBitrate_Change_WithScreenMode(uint64_t aKbps,
                                                                                 const std::string& aChange,
                                                                                 uint64_t aScreenMode);
  // A bitrate of 0 means the camera was closed for want of bandwidth.
  void TbConfMobileMediaEv_OnCheckUpBitrateChangeBitrate_Width_Height(uint64_t aKbps, uint64_t aWidth,
                                                                      uint64_t aHeight);

  // The first bitrate report goes 10 s from now, on the calling thread's run loop; stopping
  // cancels it and ends the reports.
  void startReportBitrate();
  void stopReportBitrate();
  void reportBitrate();
  void reportConfLog();

 private:
  // What one report sends, copied under the lock when the send runs.
  struct State {
    std::string appId, meetingId, userName, displayName, hardware, software;
    int64_t sequenceId = 0;
    std::optional<std::string> wsdl;
    std::string upBitrate = "0kb", downBitrate = "0kb";
    int64_t screenMode = 1;
    int64_t audioStatus = 0, audioReason = 0, videoStatus = 0, videoReason = 0;
    int64_t userAction = 0, reason = 0, reasonCode = 0;
    std::string reasonInfo;
    bool firstReport = false, passiveClose = false;
  };

  void p_fisrtReport();
  bool isFirstReport() const;
  void updateAndReport(const std::function<void(State&)>& aChange);
  void sendBitrateReport(const State& aState);
  void sendConfLog(const State& aState);
  State snapshot() const;

  ConfWebServiceModule* _webService;
  mutable std::mutex _mutex;
  State _state;
  std::unique_ptr<oskit::Timer> _firstReportTimer;
  oskit::SerialQueue _reportQueue{"com.conf.api.reportBitrate"};  // last: its tasks use the above
};
