#pragma once
// The SDK's client of the conference site's web service: create and join a meeting at the site,
// and deliver bitrate reports and the conference log to the meeting's log service. Each operation
// sends one request and answers whether it went out; the reply reader reaches the result block on
// the main queue and lives only for that call.
#include <cstdint>
#include <functional>
#include <string>

#include <json/value.h>

#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/BaseReturn.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/CreateConfRetrun.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/JoinConfReturn.h"

namespace oskit {
struct HttpError;
}

class ConfWebServiceModule {
 public:
  using JoinResult = std::function<void(const JoinConfReturn&)>;
  using CreateResult = std::function<void(const CreateConfRetrun&)>;
  using ReportResult = std::function<void(const BaseReturn&)>;

  // The platform's transfer error codes that p_transError tells apart.
  static constexpr int64_t kURLErrorTimedOut = -1001;
  static constexpr int64_t kURLErrorCannotConnectToHost = -1004;
  static constexpr int64_t kURLErrorNotConnectedToInternet = -1009;
  static constexpr int64_t kURLErrorUnknown = -1;

  // The setting that holds the log service's API key; its default is the key the service expects.
  static const char* const kWebServiceApiKeySetting;
  static std::string webServiceApiKey();

  // "http://<siteUrl>/common/webService/service.php"
  static std::string siteServiceUrl(const std::string& aSiteUrl);

  // aParams: "siteUrl", "siteKey", "sitePwd", "userName", "userDisplayName", "meetingId",
  // "meetingPwd", optional "userType" with "userPwd", and "forceJoin".
  bool joinConf_Result(const Json::Value& aParams, JoinResult aResult);
  // aParams: "siteUrl", "siteKey", "sitePwd", "userName", "userDisplayName", "meetingTopic",
  // "meetingPwd", optional "meetingStartTime", "meetingDuration", "userType" with "userPwd".
  bool createConf_Result(const Json::Value& aParams, CreateResult aResult);

  // aServiceUrl is the whole address of the log service (the configuration's "logWsdl").
  bool reportBitrateWithSiteName_WithMeetingID_WithUserName_WithDN_WithAppID_WithHardware_WithSoftware_WithUpBitrate_WithDownBitrate_WithScreenMode_WithAudioStatus_WithAudioReason_WithVideoStatus_WithVideoReason_Result(
      const std::string& aServiceUrl, int64_t aMeetingId, const std::string& aUserName,
      const std::string& aDisplayName, const std::string& aAppId, const std::string& aHardware,
      const std::string& aSoftware, const std::string& aUpBitrate, const std::string& aDownBitrate,
      int64_t aScreenMode, int64_t aAudioStatus, int64_t aAudioReason, int64_t aVideoStatus, int64_t aVideoReason,
      ReportResult aResult);
  bool reportConfLogWithSiteName_WithMeetingID_WithUserName_WithSequenceId_WithDN_WithAppID_WithHardware_WithSoftware_WithUserAction_WithReason_WithReasonCode_WithReasonInfo_Result(
      const std::string& aServiceUrl, int64_t aMeetingId, const std::string& aUserName, int64_t aSequenceId,
      const std::string& aDisplayName, const std::string& aAppId, const std::string& aHardware,
      const std::string& aSoftware, int64_t aUserAction, int64_t aReason, int64_t aReasonCode,
      const std::string& aReasonInfo, ReportResult aResult);

  // 10005 no Internet connection, 10003 time-out, 10004 host not reachable, 10000 anything else.
  static int32_t p_transError(int64_t aPlatformCode);
  // The platform code of one failed transfer of the HTTP client.
  static int64_t platformErrorCode(const oskit::HttpError& aError);
};
