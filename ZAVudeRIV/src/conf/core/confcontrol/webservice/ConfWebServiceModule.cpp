/*
 * Turns a caller's JSON parameters or plain arguments into SOAP requests and their outcomes into
 * reply readers. Join and create post to the address derived from the site's name, with a handful
 * of elements plus a JSON "option"; the two reports post to a complete address and carry all their
 * data in "option". Each exchange passes through webServiceRead, which settles whether the reader
 * gets a translated transfer error, an HTTP status error or the parsed reply. The result block
 * runs in failure cases too, so callers must look at errorCode() before using other fields.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/ConfWebServiceModule.h"

#include <json/writer.h>

#include <memory>
#include <utility>

#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/BaseSOAP.h"
#include "oskit/foundation/Base64.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/net/HttpResponse.h"
#include "oskit/net/Reachability.h"
#include "platform/network/RtLog.h"

namespace {

constexpr const char* kDefaultWebServiceApiKey = "7b51591b5454b573b6f0d39d2d2ea301";
constexpr const char* kReportRequestNo = "3003";
// p_transError has no case for this code, so a cancelled transfer is reported as 10000.
constexpr int64_t kURLErrorCancelled = -999;

// A parameter as the site reads it: texts as they are, numbers in decimal, nothing when absent.
std::string webServiceParam(const Json::Value& aParams, const char* aKey) {
  // On a const Json::Value a missing key yields a null value and inserts nothing; null, like an
  // array or object, falls through to the empty text below.
  const Json::Value& value = aParams[aKey];
  if (value.isString()) return value.asString();
  if (value.isNumeric() || value.isBool()) return oskit::JsonText::write(value);
  return {};
}

// "userType" and "userPwd" travel only for a site user (type 1) who gave a password.
void webServiceAddSiteUser(const Json::Value& aParams, Json::Value& aOption) {
  // The comparison goes through text, so a userType given as the number 1 or as the string "1"
  // counts alike. The copies below keep the JSON type the caller used.
  if (oskit::NumberText::intValue(webServiceParam(aParams, "userType")) == 1 && aParams.isMember("userPwd")) {
    aOption["userType"] = aParams["userType"];
    aOption["userPwd"] = aParams["userPwd"];
  }
}

std::string webServicePrettyJson(const Json::Value& aValue) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, aValue);
}

// An absent parameter sends no element at all (a forced join goes without the site's identity).
void webServiceAddParam(BaseSOAP& aRequest, const Json::Value& aParams, const char* aKey) {
  // isMember is also true for a key whose value is null; such a key sends an empty element, unlike
  // a missing one.
  if (aParams.isMember(aKey)) aRequest.addElement_forKey(webServiceParam(aParams, aKey), aKey);
}

// For free text: a userDisplayName of "Bob" goes out as "Qm9i". The Base64 alphabet has none of
// the characters that addElement_forKey escapes, so the encoded value passes through unchanged.
void webServiceAddBase64Param(BaseSOAP& aRequest, const Json::Value& aParams, const char* aKey) {
  if (aParams.isMember(aKey)) aRequest.addElement_forKey(oskit::Base64::encode(webServiceParam(aParams, aKey)), aKey);
}

std::shared_ptr<BaseSOAP> webServiceRequest(const std::string& aUrl, const char* aMethod) {
  auto request = BaseSOAP::create();
  request->setURL(aUrl);
  request->setMethod(aMethod);
  return request;
}

// Fills the reader from one finished exchange: the transfer's error, or the site's reply. True
// when the site answered, so that the reply was read.
bool webServiceRead(const oskit::HttpResponse& aResponse, BaseReturn& aReader) {
  // A transfer error is checked first, because then there is no reply to judge. Its code is
  // translated twice, from the client's error kind to a platform code and from there to this
  // client's own: a time-out becomes -1001 and then 10003.
  if (aResponse.error) {
    aReader.setErrorCode(ConfWebServiceModule::p_transError(ConfWebServiceModule::platformErrorCode(*aResponse.error)));
    aReader.setErrorMsg(aResponse.error->message);
    return false;
  }
  // A fault page or a server error is no answer of the site; taking it for one would read
  // as success, since it carries no result.
  if (aResponse.statusCode < 200 || aResponse.statusCode > 299) {
    aReader.setErrorCode(BaseReturn::kTransportFailed);
    aReader.setErrorMsg("HTTP status " + std::to_string(aResponse.statusCode));
    return false;
  }
  // An empty body within the 2xx range still counts as an answer but is not parsed; a report then
  // ends with -1, as readReportResult finds no JSON.
  if (!aResponse.body.empty()) aReader.parseData(aResponse.body);
  return true;
}

// The template argument picks the reader, and so the reply elements that are understood. The
// reader is a local of the callback, so a result block must copy whatever it wants to keep. An
// empty aResult is allowed: the exchange still takes place and its outcome is dropped.
template <class Reader>
bool webServiceSend(const std::shared_ptr<BaseSOAP>& aRequest, std::function<void(const Reader&)> aResult) {
  return aRequest->connect([result = std::move(aResult)](const oskit::HttpResponse& aResponse) {
    Reader reader;
    webServiceRead(aResponse, reader);
    if (result) result(reader);
  });
}

// Reports need a second step, since their outcome is JSON inside the reply. It runs only when the
// site answered; otherwise its -1 would replace the more precise transfer code, such as 10005 for
// no network.
bool webServiceSendReport(const std::shared_ptr<BaseSOAP>& aRequest, ConfWebServiceModule::ReportResult aResult) {
  return aRequest->connect([result = std::move(aResult)](const oskit::HttpResponse& aResponse) {
    BaseReturn reader;
    if (webServiceRead(aResponse, reader)) reader.readReportResult();
    if (result) result(reader);
  });
}

// Both reports use the same "execution" operation and request number and differ only in the JSON.
// The quotes in that JSON are escaped by addElement_forKey, and the receiving XML parser restores
// them.
std::shared_ptr<BaseSOAP> webServiceReportRequest(const std::string& aServiceUrl, const Json::Value& aOption) {
  auto request = webServiceRequest(aServiceUrl, "execution");
  const std::string json = webServicePrettyJson(aOption);
  RT_LOG_INFO("json data:" << json);
  request->addElement_forKey(ConfWebServiceModule::webServiceApiKey(), "key");
  request->addElement_forKey(kReportRequestNo, "requestNo");
  request->addElement_forKey(json, "option");
  return request;
}

}  // namespace

const char* const ConfWebServiceModule::kWebServiceApiKeySetting = "ZAVudeRIV_webServiceApiKey";

std::string ConfWebServiceModule::webServiceApiKey() {
  // The default applies only when the setting is absent; a stored empty string would be used as it
  // is.
  return oskit::UserDefaults::standard()->stringForKey(kWebServiceApiKeySetting).value_or(kDefaultWebServiceApiKey);
}

std::string ConfWebServiceModule::siteServiceUrl(const std::string& aSiteUrl) {
  return "http://" + aSiteUrl + "/common/webService/service.php";
}

// Identity and meeting go as separate elements, sent in the order of the calls below; client type,
// site-user login and forceJoin travel inside the JSON "option". That element is sent in any case,
// as clientType is always in it.
bool ConfWebServiceModule::joinConf_Result(const Json::Value& aParams, JoinResult aResult) {
  auto request = webServiceRequest(siteServiceUrl(webServiceParam(aParams, "siteUrl")), "joinConference");
  webServiceAddParam(*request, aParams, "siteKey");
  webServiceAddParam(*request, aParams, "sitePwd");
  webServiceAddBase64Param(*request, aParams, "userDisplayName");
  webServiceAddParam(*request, aParams, "userName");
  webServiceAddParam(*request, aParams, "meetingId");
  webServiceAddParam(*request, aParams, "meetingPwd");
  Json::Value option(Json::objectValue);
  option["clientType"] = 1;
  webServiceAddSiteUser(aParams, option);
  if (aParams.isMember("forceJoin")) option["forceJoin"] = aParams["forceJoin"];
  request->addElement_forKey(oskit::JsonText::write(option), "option");
  return webServiceSend<JoinConfReturn>(request, std::move(aResult));
}

// Differs from joining in that it sends a topic, Base64 encoded like the display name, and no
// meeting number, which the site returns in its reply. Start time and duration enter the option
// only when given, with the JSON type the caller chose.
bool ConfWebServiceModule::createConf_Result(const Json::Value& aParams, CreateResult aResult) {
  auto request = webServiceRequest(siteServiceUrl(webServiceParam(aParams, "siteUrl")), "createConference");
  webServiceAddParam(*request, aParams, "siteKey");
  webServiceAddParam(*request, aParams, "sitePwd");
  webServiceAddBase64Param(*request, aParams, "userDisplayName");
  webServiceAddBase64Param(*request, aParams, "meetingTopic");
  webServiceAddParam(*request, aParams, "userName");
  webServiceAddParam(*request, aParams, "meetingPwd");
  Json::Value option(Json::objectValue);
  option["clientType"] = 1;
  if (aParams.isMember("meetingStartTime")) option["meetingStartTime"] = aParams["meetingStartTime"];
  if (aParams.isMember("meetingDuration")) option["meetingDuration"] = aParams["meetingDuration"];
  webServiceAddSiteUser(aParams, option);
  request->addElement_forKey(oskit::JsonText::write(option), "option");
  return webServiceSend<CreateConfRetrun>(request, std::move(aResult));
}

// Despite the method's name, the first argument is the full service address and is used unchanged.
// The Json::Int64 casts select the 64-bit constructor, so a meeting number beyond 2147483647 keeps
// its value.
bool ConfWebServiceModule::
    reportBitrateWithSiteName_WithMeetingID_WithUserName_WithDN_WithAppID_WithHardware_WithSoftware_WithUpBitrate_WithDownBitrate_WithScreenMode_WithAudioStatus_WithAudioReason_WithVideoStatus_WithVideoReason_Result(
        const std::string& aServiceUrl, int64_t aMeetingId, const std::string& aUserName,
        const std::string& aDisplayName, const std::string& aAppId, const std::string& aHardware,
        const std::string& aSoftware, const std::string& aUpBitrate, const std::string& aDownBitrate,
        int64_t aScreenMode, int64_t aAudioStatus, int64_t aAudioReason, int64_t aVideoStatus,
        int64_t aVideoReason, ReportResult aResult) {
  Json::Value option(Json::objectValue);
  option["appId"] = aAppId;
  option["meetingId"] = Json::Int64(aMeetingId);
  option["userName"] = aUserName;
  option["displayName"] = aDisplayName;
  option["hardware"] = aHardware;
  option["software"] = aSoftware;
  option["upBitrate"] = aUpBitrate;
  option["downBitrate"] = aDownBitrate;
  option["screenMode"] = Json::Int64(aScreenMode);
  option["audioStatus"] = Json::Int64(aAudioStatus);
  option["audioReason"] = Json::Int64(aAudioReason);
  option["videoStatus"] = Json::Int64(aVideoStatus);
  option["videoReason"] = Json::Int64(aVideoReason);
  option["clientType"] = 2;
  option["format"] = 0;
  return webServiceSendReport(webServiceReportRequest(aServiceUrl, option), std::move(aResult));
}

// Follows the same path as the bitrate report, with an action and its reasons in place of the
// media figures.
bool ConfWebServiceModule::
    reportConfLogWithSiteName_WithMeetingID_WithUserName_WithSequenceId_WithDN_WithAppID_WithHardware_WithSoftware_WithUserAction_WithReason_WithReasonCode_WithReasonInfo_Result(
        const std::string& aServiceUrl, int64_t aMeetingId, const std::string& aUserName, int64_t aSequenceId,
        const std::string& aDisplayName, const std::string& aAppId, const std::string& aHardware,
        const std::string& aSoftware, int64_t aUserAction, int64_t aReason, int64_t aReasonCode,
        const std::string& aReasonInfo, ReportResult aResult) {
  Json::Value option(Json::objectValue);
  option["appId"] = aAppId;
  option["meetingId"] = Json::Int64(aMeetingId);
  option["userName"] = aUserName;
  option["sequenceId"] = Json::Int64(aSequenceId);
  option["displayName"] = aDisplayName;
  option["hardware"] = aHardware;
  option["software"] = aSoftware;
  option["userAction"] = Json::Int64(aUserAction);
  option["reason"] = Json::Int64(aReason);
  // Sent as text, unlike its neighbours: with 5 for both, the JSON holds "reason" as 5 and
  // "reasonCode" as "5".
  option["reasonCode"] = std::to_string(aReasonCode);
  option["reasonInfo"] = aReasonInfo;
  option["clientType"] = 2;
  option["format"] = 0;
  return webServiceSendReport(webServiceReportRequest(aServiceUrl, option), std::move(aResult));
}

int32_t ConfWebServiceModule::p_transError(int64_t aPlatformCode) {
  switch (aPlatformCode) {
    case kURLErrorNotConnectedToInternet: return BaseReturn::kNoNetwork;
    case kURLErrorTimedOut: return BaseReturn::kTimedOut;
    case kURLErrorCannotConnectToHost: return BaseReturn::kHostUnreachable;
    default: return BaseReturn::kTransportFailed;
  }
}

// Time-outs, cancellations and file errors are settled by their kind alone. Only a transport error
// leaves the switch and is told apart by the state of the network.
int64_t ConfWebServiceModule::platformErrorCode(const oskit::HttpError& aError) {
  switch (aError.kind) {
    case oskit::HttpError::Kind::TimedOut: return kURLErrorTimedOut;
    case oskit::HttpError::Kind::Cancelled: return kURLErrorCancelled;
    case oskit::HttpError::Kind::File: return kURLErrorUnknown;
    case oskit::HttpError::Kind::Transport: break;
  }
  // Reachability is asked before cannotConnect: with no network a refused connection gives -1009
  // and so 10005, while with one it gives -1004 and so 10004. The answer reflects the network when
  // the error is handled, not when the transfer began.
  if (!oskit::Reachability::shared().isReachable()) return kURLErrorNotConnectedToInternet;
  return aError.cannotConnect ? kURLErrorCannotConnectToHost : kURLErrorUnknown;
}
