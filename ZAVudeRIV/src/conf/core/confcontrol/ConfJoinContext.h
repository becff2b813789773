#pragma once
// Carries one meeting from the application's command to the engine join: reads the create and
// join commands, runs the site's create and join (a refusal because the user is already in the
// meeting is answered with a forced join), builds the meeting information for the application,
// and joins the engine with the configuration the site returned. Its state decides whether a
// failed join may be repeated, by the site or by the engine. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <json/value.h>

#include "ZAVudeRIV/src/conf/core/confcontrol/TbJoinConfInfo.h"

class ConfContext;
class ConferenceContext;
class CreateConfRetrun;
class JoinConfReturn;
class TBAntDelegate;
class TBAudioDelegate;
class TBAVDelegate;
class TBConfDelegate;
class TBEDUDelegate;
class TBUserListDelegate;
class WebConfDelegate;

class ConfJoinContext {
 public:
  enum JoinConfStatus : uint64_t {
    kNone = 0,
    kCreateAccepted = 1,
    kCreating = 2,
    kCreateFailed = 3,
    kCreated = 4,
    kJoinAccepted = 6,
    kJoining = 7,
    kJoinRefused = 8,
    kWebJoined = 9,
    kLeft = 11,
    kWebJoinFailed = 12,
    kServerJoinFailed = 13,
    kReJoining = 14,
  };
  // Codes of a refused command.
  static constexpr int64_t kMissingUserName = 2;
  static constexpr int64_t kMissingDisplayName = 4;
  static constexpr int64_t kMissingMeetingPassword = 5;
  static constexpr int64_t kMissingMeetingId = 6;
  static constexpr int64_t kMissingUserPwd = 7;
  // The site's answer when the user is already in the meeting.
  static constexpr int64_t kUserAlreadyInMeeting = 50015;

  explicit ConfJoinContext(ConfContext& aConfContext);
  ConfJoinContext(const ConfJoinContext&) = delete;
  ConfJoinContext& operator=(const ConfJoinContext&) = delete;

  TbJoinConfInfo& tbjoinConfInfo() { return joinConfInfo_; }

  // Passed on to the conference context.
  void setConfSink(TBConfDelegate* aReceiver);
  void setAntSink(std::weak_ptr<TBAntDelegate> aReceiver);
  void setAVSink(TBAVDelegate* aReceiver);
  void setEDUSink(TBEDUDelegate* aReceiver);
  void setAudioSink(TBAudioDelegate* aReceiver);
  void setUserListSink(TBUserListDelegate* aReceiver);

  // 0, or the code of the first failed check; on 0 the state is "accepted".
  int64_t preWebJoinConf_JoinOrCreate(const std::string& aJson, bool aJoin);
  int64_t parsonJsonConfData_JoinOrCreate(const std::string& aJson, bool aJoin);
  // A join reply of the site handed over by the application (safe mode).
  bool parsonXMLConfData(const std::string& aXml);
  // After parsonXMLConfData: the reply stands for the site's join, so the engine join may start.
  // The reply names no display name; the meeting configuration's own is taken.
  void p_acceptSafeModeJoin();

  void createOrJoinConfWebService();
  void createConfWebService();
  void joinWebService();
  void p_pforceJoinConfWithMeetingID_WithDisplayName_WithPwd_WithUserName_WithUserTye_WithSiteName_WithHeadportrait(
      const std::optional<std::string>& aMeetingId, const std::optional<std::string>& aDisplayName,
      const std::optional<std::string>& aPwd, const std::optional<std::string>& aUserName, int64_t aUserType,
      const std::optional<std::string>& aSiteName, const std::optional<std::string>& aHeadPortrait);

  // The site's requests as the parameters stand now.
  Json::Value p_createConfParams() const;
  Json::Value p_joinConfParams() const;
  Json::Value p_forceJoinConfParams() const;

  // -5 in a wrong state, -2/-3/-4 for a missing meeting id, sequence id or display name, else
  // the engine's conference handle (0 when the engine refused to start).
  int64_t joinConfByService();
  uint32_t p_joinConfWithJoinConfInfo(const TbJoinConfInfo& aInfo);
  // The application's view of the meeting configuration; absent when it is not JSON.
  static std::optional<std::string> p_confInfo(const std::string& aMeetingConfig);

  bool reJoinConf();
  bool joinWebConfFail();
  bool joinServerConfFail();
  void leaveConf();
  int64_t unInitConf();
  void shutdown() {}

  uint64_t joinConfStatus() const { return joinConfStatus_; }
  void setJoinConfStatus(uint64_t aStatus) { joinConfStatus_ = aStatus; }
  WebConfDelegate* webConfDelegate() const { return webConfDelegate_; }
  void setWebConfDelegate(WebConfDelegate* aDelegate) { webConfDelegate_ = aDelegate; }

  // Reply handling, shared by the site's completions and the tests.
  void p_onCreateConfReply(const CreateConfRetrun& aReply);
  void p_onJoinConfReply(const JoinConfReturn& aReply);

 private:
  void p_sendJoinRequest(const Json::Value& aParams);

  TbJoinConfInfo joinConfInfo_;
  ConfContext& confContext_;
  ConferenceContext& conferenceModule_;
  WebConfDelegate* webConfDelegate_ = nullptr;
  uint64_t joinConfStatus_ = kNone;
  // The site's completions hold it weakly: a reply that arrives after the module was released,
  // or after the meeting it was asked for was left, finds nothing to call.
  std::shared_ptr<ConfJoinContext*> replyTarget_ = std::make_shared<ConfJoinContext*>(this);
};
