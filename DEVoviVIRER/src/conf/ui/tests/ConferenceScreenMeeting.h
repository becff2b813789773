#pragma once
// The conference screen's meetings for its tests: the loopback conference site and servers in
// this process over real sockets, the kit's engine joining them as an app's would, the app's
// window presenting the kit's screen, and the main loop turned with its clock in step.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/DEVoviVIRER.h"
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRERDelegate.h"
#include "DEVoviVIRER/src/conf/ui/TBMeetingInfo.h"
#include "DEVoviVIRER/src/conf/ui/set/ConfSetMainViewController.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConfMenuContext.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConferenceViewController.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBLandscapeNavigationController.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBRevealViewController.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoManager.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/tests/ConfKitDataExchange.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/LabelFitCheck.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIGraphics.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewRenderer.h"
#include "oskit/ui/UIWindow.h"
#include "platform/network/tests/ServerProcess.h"
#include "servers/conference/ConferenceSiteService.h"
#include "testing/conference/LoopbackConferenceServers.h"

namespace conference_screen_meeting {

constexpr const char* kSiteKey = "screen-site-key";
constexpr const char* kSitePassword = "screen-site-password";
constexpr int64_t kSite = int64_t{2} << 32;

// The screen as it shows now, written to the test's output folder; its labels hold their texts.
inline std::shared_ptr<oskit::ui::UIImage> DrawScreen(const std::string& aName) {
  auto picture = oskit::ui::UIViewRenderer::imageOfScreen();
  EXPECT_NE(picture, nullptr);
  if (picture) {
    EXPECT_TRUE(oskit::ui::UIViewRenderer::writePNG(*picture, std::string(testing::TempDir()) + "/" + aName + ".png"));
  }
  const auto misfits = oskit::ui::LabelFitCheck::misfitsOnScreen();
  EXPECT_EQ(oskit::ui::LabelFitCheck::describe(misfits), "") << aName;
  return picture;
}

inline bool Near(const oskit::ui::UIColor& aColour, double aRed, double aGreen, double aBlue) {
  constexpr double kTolerance = 3.0 / 255;
  return std::abs(aColour.red() - aRed) <= kTolerance && std::abs(aColour.green() - aGreen) <= kTolerance &&
         std::abs(aColour.blue() - aBlue) <= kTolerance;
}

// The colour at a point of the screen.
inline oskit::ui::UIColor At(const oskit::ui::UIImage& aScreen, double aX, double aY) {
  return aScreen.colorAtPixel(static_cast<int>(aX * aScreen.scale()), static_cast<int>(aY * aScreen.scale()));
}

struct Outcome {
  int64_t code;
  bool rejoin;
  bool operator==(const Outcome&) const = default;
};

// What the app hears from the kit.
struct AppDelegate : DEVoviVIRERDelegate {
  std::vector<std::pair<int64_t, std::string>> created;
  std::vector<Outcome> joined;
  std::vector<Outcome> left;
  std::vector<std::string> usersJoined;
  std::vector<std::string> usersLeft;
  bool TBConfKit_OnMeetingCreated_WithErrorCode_WithErrorMsg_WithJoinCmd(oskit::ui::UIViewController*, int64_t aCode,
                                                                         const std::string&,
                                                                         const std::string& aJoinCmd) override {
    created.emplace_back(aCode, aJoinCmd);
    return true;
  }
  bool TBConfKit_OnMeetingJoined_WithErrorCode_WithErrorMsg_WithReJoin(oskit::ui::UIViewController*, int64_t aCode,
                                                                       const std::string&, bool aReJoin) override {
    joined.push_back({aCode, aReJoin});
    return true;
  }
  bool TBConfKit_OnUserJoined(const std::shared_ptr<TBUserInfo>& aUser) override {
    usersJoined.push_back(aUser->name);
    return true;
  }
  bool TBConfKit_OnUserLeft(const std::shared_ptr<TBUserInfo>& aUser) override {
    usersLeft.push_back(aUser->name);
    return true;
  }
  bool TBConfKit_OnMeetingLeft_WithErrorCode_WithErrorMsg_WithReJoin(oskit::ui::UIViewController*, int64_t aCode,
                                                                     const std::string&, bool aReJoin) override {
    left.push_back({aCode, aReJoin});
    return true;
  }
};

class ConferenceScreenMeeting : public ::testing::Test {
 protected:
  void SetUp() override {
    oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
    oskit::ui::UIApplication::sharedApplication().reset();
    // The kit is held in landscape.
    oskit::ui::UIScreen::mainScreen().setBounds({{0, 0}, {667, 375}});
    oskit::ui::UIApplication::sharedApplication().setStatusBarOrientation(
        oskit::ui::UIInterfaceOrientation::landscapeRight);
    window->setRootViewController(presenter);
    window->makeKeyAndVisible();
    ASSERT_TRUE(servers.Start({}));
    MeetingSite::Meeting meeting;
    meeting.siteId = 7u << 16;
    meeting.meetingId = 1;
    meeting.topic = "Weekly review";
    meeting.servers = servers.FirstAccessList();
    site.setMeetingTemplate(meeting);
    // The meeting the site creates is held on the servers, which take its keys as the app's do.
    site.holdMeetingsAt(&servers);
    ASSERT_TRUE(site.start());
    // The kit's logo: a plain red square stands for it.
    std::filesystem::create_directories(resources / "DEVoviVIRERBundle.bundle/img");
    oskit::ui::UIGraphicsBeginImageContextWithOptions({80, 80}, true, 2);
    oskit::ui::UIGraphicsGetCurrentContext()->setFillColor(oskit::ui::UIColor{1, 0, 0, 1});
    oskit::ui::UIGraphicsGetCurrentContext()->fillRect({{0, 0}, {80, 80}});
    auto logo = oskit::ui::UIGraphicsGetImageFromCurrentImageContext();
    oskit::ui::UIGraphicsEndImageContext();
    ASSERT_TRUE(logo && oskit::ui::UIViewRenderer::writePNG(
                            *logo, (resources / "DEVoviVIRERBundle.bundle/img/call_logo@2x.png").string()));
    oskit::AppFolders::setResourcesFolder(resources);
    kit.initTBUISDK(std::string(R"({"appKey":")") + kSiteKey + R"(","appPwd":")" + kSitePassword + R"("})");
  }

  void TearDown() override {
    // A meeting still on is left, so that its resources go and the module can go with them.
    TBUIConfModuleKitImpl& confKit = ZAVudeRiv::shareInstance().confUIbuiness();
    if (confKit.joinConfStatus() != TBUIConfModuleKitImpl::kIdle) {
      kit.leaveConf(false);
      EXPECT_TRUE(pumpUntil([&] { return confKit.joinConfStatus() == TBUIConfModuleKitImpl::kIdle; }));
    }
    if (presenter->presentedViewController()) presenter->dismissViewControllerAnimated_completion(false);
    pumpFor(200);
    if (kit.bInitModule()) kit.destroyModule();
    oskit::ui::UIApplication::sharedApplication().reset();
    oskit::ui::UIScreen::mainScreen().setBounds({{0, 0}, {375, 667}});
    oskit::UserDefaults::setStandard(nullptr);
    oskit::AppFolders::setResourcesFolder({});
    std::filesystem::remove_all(resources);
    site.stop();
    servers.Stop();
  }

  void createModuleFor(const std::string& aSite) {
    ASSERT_EQ(kit.createModule(R"({"sitename":")" + aSite + R"("})"), DEVoviVIRER::kAccepted);
  }

  // Turns the main loop, and its clock in step with the real one, until done or the real bound.
  bool pumpUntil(const std::function<bool()>& aDone, int aSeconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(aSeconds);
    while (!aDone()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      oskit::MainQueue::runLoop().runUntil(aDone, std::chrono::milliseconds(100));
      oskit::MainQueue::advanceBy(100);
    }
    return true;
  }
  // The camera's frames come on their own thread: waits, with the bound, until the screen shows
  // the synthetic camera's light-blue ground at the point.
  bool pumpUntilCameraShowsAt(double aX, double aY) {
    return pumpUntil([&] {
      auto shot = oskit::ui::UIViewRenderer::imageOfScreen();
      return shot && At(*shot, aX, aY).blue() > 0.8 && At(*shot, aX, aY).red() < 0.8;
    });
  }
  void pumpFor(int aMillis) {
    for (int waited = 0; waited < aMillis; waited += 100) {
      oskit::MainQueue::runUntilIdle();
      oskit::MainQueue::advanceBy(100);
    }
  }

  ConferenceViewController* screen() const {
    auto* container = dynamic_cast<TBRevealViewController*>(presenter->presentedViewController().get());
    return container ? dynamic_cast<ConferenceViewController*>(container->frontViewController().get()) : nullptr;
  }
  // The alert on top of whatever is presented over the app.
  std::shared_ptr<oskit::ui::UIAlertController> topAlert() const {
    std::shared_ptr<oskit::ui::UIViewController> top = presenter->presentedViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return std::dynamic_pointer_cast<oskit::ui::UIAlertController>(top);
  }
  static void tapAction(oskit::ui::UIAlertController& aAlert, const std::string& aTitle) {
    for (const auto& action : aAlert.actions())
      if (action->title() == aTitle) return aAlert.performAction(action);
    ADD_FAILURE() << "no button " << aTitle;
  }

  // The screen of a meeting this client created and joined.
  ConferenceViewController* createdAndJoined() {
    createModuleFor(site.siteUrl());
    kit.setConfUISDKDelegate(&app);
    EXPECT_EQ(kit.createConfWithVC_WithCmd(presenter.get(), createCommand()), DEVoviVIRER::kAccepted);
    EXPECT_TRUE(pumpUntil([&] { return !app.joined.empty(); })) << "no join result";
    pumpFor(500);
    return app.joined == std::vector<Outcome>{Outcome{0, false}} ? screen() : nullptr;
  }

  static std::string createCommand() {
    return R"({"username":"ann","displayname":"Ann","meetingPassword":"246810","meetingTopic":"Weekly review"})";
  }

  oskit::VirtualClockScope clock;
  std::filesystem::path resources = std::filesystem::path(testing::TempDir()) / "conference_screen_resources";
  ConfKitDataExchange dataExchange;
  testkit::LoopbackConferenceServers servers{"7-1"};
  ConferenceSiteService site{kSiteKey, kSitePassword};
  DEVoviVIRER& kit = DEVoviVIRER::shareInstance();
  AppDelegate app;
  std::shared_ptr<oskit::ui::UIWindow> window =
      std::make_shared<oskit::ui::UIWindow>(oskit::ui::CGRect{{0, 0}, {667, 375}});
  std::shared_ptr<oskit::ui::UIViewController> presenter = std::make_shared<oskit::ui::UIViewController>();
};

}  // namespace conference_screen_meeting
