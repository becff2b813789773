// One participant of a meeting in a process of its own that reaches the meeting only through the
// conference SDK's facade, as an application does: the conference kit creates, joins, rejoins
// and leaves, the roster kit's view gives the host's controls. The SDK's heartbeat and the site's
// replies run on the main run loop, which turns between commands. The test drives it through its
// standard input and reads its reports on its standard output.
//
// Commands, one a line (a JSON command is the rest of the line):
//   init KEY PWD SITE MASK (the facade's credentials, then the conference kit for the site with
//   the module mask; the meeting has a host; the first one reports the resources first)
//   create JSON | join JSON | rejoin | leave CLOSE | uninit | kits (which kits the facade hands
//   out) | roster (the participants the roster kit knows) | muteall (the host's toggle of
//   everybody's right to speak) | speak UID (the host's toggle of one participant's right to speak)
//   resources (threads, open descriptors and main-loop timers, settled towards those before the
//   first meeting: "resources T F TM", then the threads' names and the descriptors' targets:
//   "held threads ... descriptors ...")
//   exit
// Each answers "result COMMAND VALUE". What the kit's delegates receive comes as
// "event NAME VALUES...":
//   created CODE JOINCOMMAND | meetinginfo JSON | joined CODE REJOIN TEXT | left CODE REJOIN TEXT
//   self UID | userjoined UID | userleft UID | host OLD NEW | presenter OLD NEW | talkmode MODE
// where TEXT is the code's text as the SDK names it. Like an application, it rejoins by itself
// when a meeting is lost or the servers refused a join that may be rejoined, reporting
// "rejoin RESULT"; a failed join at the site waits for "rejoin" or "leave".

#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfErrorMsgModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfUsersContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/ConfUserListTableView.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfRoleDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfTalkModeDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/gles/EAGLContext.h"
#include "oskit/net/HttpClient.h"
#include "oskit/ui/UIView.h"
#include "platform/network/RtThreadManager.h"
#include "testing/participant/ProcessResources.h"
#include "testing/participant/StdinCommandLoop.h"

namespace {

void Say(const std::string& aLine) { std::cout << aLine << std::endl; }

std::string CodeText(int64_t aCode) {
  std::string text;
  int64_t reason = 0;
  ConfErrorMsgModule().errorCode_errorMSG_Reason(aCode, text, reason);
  return text;
}

// The application's side of the conference kit: it reports what the delegates receive and asks
// for a rejoin when one is possible.
class Application : public TBUIConfDelegate, public TBUIConfRoleDelegate, public TBUIConfTalkModeDelegate {
 public:
  bool TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(int64_t aCode, const std::string&,
                                                                             const std::string& aJoinCommand) override {
    Say("event created " + std::to_string(aCode) + " " + aJoinCommand);
    return true;
  }
  bool TbConfNotification_OnMeetingInfo(const std::string& aInfo) override {
    Say("event meetinginfo " + aInfo);
    return true;
  }
  bool TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(int64_t aCode, const std::string&,
                                                                           bool aRejoin) override {
    Say("event joined " + std::to_string(aCode) + " " + std::to_string(aRejoin) + " " + CodeText(aCode));
    // A site that refused or did not answer is asked again only when the user says so.
    m_rejoinWanted = aRejoin && (aCode >> 32) == ConfErrorMsgModule::SDEMP;
    return true;
  }
  bool TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(int64_t aCode, const std::string&,
                                                                         bool aRejoin) override {
    Say("event left " + std::to_string(aCode) + " " + std::to_string(aRejoin) + " " + CodeText(aCode));
    m_rejoinWanted = aRejoin;
    return true;
  }
  bool TbConfNotification_OnUserJoined(const std::shared_ptr<TBUserInfo>& aUser) override {
    if (aUser) Say("event userjoined " + std::to_string(aUser->uid));
    return true;
  }
  bool TbConfNotification_OnUserLeft(const std::shared_ptr<TBUserInfo>& aUser) override {
    if (aUser) Say("event userleft " + std::to_string(aUser->uid));
    return true;
  }
  bool TbConfRole_OnRecvSelf(uint16_t aUid) override {
    Say("event self " + std::to_string(aUid));
    return true;
  }
  bool TbConfRole_OnRecvModifyHost_NewHost(uint16_t aOld, uint16_t aNew) override {
    Say("event host " + std::to_string(aOld) + " " + std::to_string(aNew));
    return true;
  }
  bool TbConfRole_OnRecvModifyPresenter_NewUid(uint16_t aOld, uint16_t aNew) override {
    Say("event presenter " + std::to_string(aOld) + " " + std::to_string(aNew));
    return true;
  }
  bool TbConfTalkMode_OnRecvTalkMode(int aMode) override {
    Say("event talkmode " + std::to_string(aMode));
    return true;
  }

  // Outside the delegate's call, as an application's next turn would.
  void RejoinWhenWanted(TBUIConfModuleKit& aKit) {
    if (!m_rejoinWanted) return;
    m_rejoinWanted = false;
    Say("rejoin " + std::to_string(aKit.reJoinConf()));
  }

 private:
  bool m_rejoinWanted = false;
};

Application g_application;

TBUIConfModuleKit& ConferenceKit() { return *ZAVudeRiv::shareInstance().confUIModuleKit(); }

// The roster kit's view, placed in a screen of the application's; the host's controls are its.
class RosterScreen {
 public:
  ConfUserListTableView* View() {
    TBUIConfUserlistModuleKitImpl* roster = ZAVudeRiv::shareInstance().confUserlistModuleKit();
    if (!roster) return nullptr;
    if (!m_parent) m_parent = oskit::ui::UIView::create<oskit::ui::UIView>(oskit::ui::CGRect{0, 0, 320, 480});
    if (!roster->confUserlistView()) roster->setConfUserlistViewParentView(m_parent);
    return std::dynamic_pointer_cast<ConfUserListTableView>(roster->confUserlistView()).get();
  }
  // The kit removes its view when the meeting ends; the screen goes with it.
  void Close() { m_parent.reset(); }

 private:
  std::shared_ptr<oskit::ui::UIView> m_parent;
};

RosterScreen g_rosterScreen;
// What the process held before its first meeting, taken at the first "init": by then what the
// process started with has settled.
std::optional<ProcessResources> g_atStart;

void SayResources(const ProcessResources& aNow) {
  Say("resources " + aNow.Text());
  // What they are, for a test's failure message.
  Say("held threads " + ProcessResources::ThreadNames() + " descriptors " + ProcessResources::DescriptorTargets());
}

// "kits": the kits the facade hands out, by name.
std::string Kits() {
  ZAVudeRiv& sdk = ZAVudeRiv::shareInstance();
  std::string kits = "kits";
  if (sdk.confUserlistModuleKit()) kits += " roster";
  if (sdk.audioModuleKit()) kits += " audio";
  if (sdk.videoUIModuleKit()) kits += " video";
  if (sdk.wbUIModuleKit()) kits += " whiteboard";
  if (sdk.confSetModuleKit()) kits += " settings";
  if (sdk.confToolbarModuleKit()) kits += " toolbar";
  return kits;
}

// "roster": UID:NAME:ROLE:AUDIO of each participant the roster kit knows, in its order.
std::string Roster() {
  TBUIConfUserlistModuleKitImpl* roster = ZAVudeRiv::shareInstance().confUserlistModuleKit();
  std::string line = "roster";
  if (!roster) return line;
  for (const std::shared_ptr<TBUserInfo>& user : roster->confUsersContext().confUserArr()) {
    const bool host = roster->isHostByUid(user->uid);
    // Appended piece by piece: GCC 12 takes a literal joined before a temporary string for an
    // overlapping copy and warns.
    line.append(" ").append(std::to_string(user->uid)).append(":").append(user->name);
    line.append(host ? ":host:" : ":attendee:").append(user->HasPermissionSendAudio() ? "speaks" : "silent");
  }
  return line;
}

std::string RestOf(std::istringstream& aIn) {
  std::string rest;
  std::getline(aIn >> std::ws, rest);
  return rest;
}

// The kit clears its delegates when a meeting's resources go; the application sets them again for
// each meeting.
void SetDelegates() {
  TBUIConfModuleKit& kit = ConferenceKit();
  kit.setConfUIDelegate(&g_application);
  kit.setConfRoleDelegate(&g_application);
  kit.setConfTalkModeDelegate(&g_application);
}

int Init(std::istringstream& aIn) {
  if (!g_atStart) {
    g_atStart = ProcessResources::Now();
    SayResources(*g_atStart);
  }
  std::string key, password, site;
  long long mask = -1;
  aIn >> key >> password >> site >> mask;
  Json::Value credentials(Json::objectValue);
  credentials["appKey"] = key;
  credentials["appPwd"] = password;
  ZAVudeRiv::shareInstance().init(oskit::JsonText::write(credentials));
  Json::Value module(Json::objectValue);
  module["module"] = static_cast<Json::Int64>(mask);
  module["sitename"] = site;
  module["hashost"] = true;
  return static_cast<int>(ConferenceKit().initModule(oskit::JsonText::write(module)));
}

int RunMeetingCommand(const std::string& aCommand, std::istringstream& aIn) {
  TBUIConfModuleKit& kit = ConferenceKit();
  if (aCommand == "create") {
    SetDelegates();
    return static_cast<int>(kit.createConf(RestOf(aIn)));
  }
  if (aCommand == "join") {
    SetDelegates();
    return static_cast<int>(kit.joinConf(RestOf(aIn)));
  }
  if (aCommand == "rejoin") return static_cast<int>(kit.reJoinConf());
  if (aCommand == "leave") {
    int close = 0;
    aIn >> close;
    return static_cast<int>(kit.leaveConf(close != 0));
  }
  if (aCommand == "uninit") {
    g_rosterScreen.Close();
    return static_cast<int>(kit.unInitModule());
  }
  ConfUserListTableView* roster = g_rosterScreen.View();
  if (!roster) return -2;
  if (aCommand == "muteall") {
    roster->allAVControl();
    return 0;
  }
  if (aCommand == "speak") {
    unsigned uid = 0;
    aIn >> uid;
    roster->audioChange(static_cast<uint16_t>(uid));
    return 0;
  }
  return -1;
}

bool Run(const std::string& aLine) {
  std::istringstream in(aLine);
  std::string command;
  in >> command;
  int result = 0;
  if (command == "init") {
    result = Init(in);
  } else if (command == "kits") {
    Say(Kits());
  } else if (command == "roster") {
    Say(Roster());
  } else if (command == "resources") {
    if (g_atStart) SayResources(ProcessResources::SettledAt(*g_atStart));
  } else if (command == "exit") {
    return false;
  } else {
    result = RunMeetingCommand(command, in);
  }
  Say("result " + command + " " + std::to_string(result));
  return true;
}

}  // namespace

int main() {
  // What lives for the whole process is there before the first count: the main run loop, the
  // network platform's threads, the logger's writer, the shared HTTP client's worker and the GL
  // driver's threads (its display is the process's).
  oskit::RunLoop::main();
  CRtThreadManager::Instance();
  oskit::Logger::shared().flush();
  oskit::HttpClient::shared();
  oskit::gles::EAGLContext::initWithAPI(oskit::gles::EAGLRenderingAPI::kEAGLRenderingAPIOpenGLES2);
  ZAVudeRiv::shareInstance();
  RunStdinCommands(Run, [] {
    oskit::MainQueue::runUntilIdle();
    if (auto* kit = ZAVudeRiv::shareInstance().confUIModuleKit()) g_application.RejoinWhenWanted(*kit);
  });
  return 0;
}
