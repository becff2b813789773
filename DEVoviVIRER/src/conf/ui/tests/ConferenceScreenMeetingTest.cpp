// The conference screen against a real meeting: the loopback conference site and servers in this
// process over real sockets, the kit's engine joining them as an app's would. The screen shows
// its idle view, creates the meeting when the command names none and joins it with the new
// number, then shows the content view under its menu bar; a refused join ends in the leave
// alert that closes the screen; a site that cannot be reached gives the reconnect alert, and
// leaving from it releases the meeting so that the next join can start afresh.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/DEVoviVIRER.h"
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRERDelegate.h"
#include "DEVoviVIRER/src/conf/ui/TBMeetingInfo.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConfMenuContext.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConferenceViewController.h"
#include "DEVoviVIRER/src/conf/ui/set/ConfSetMainViewController.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBLandscapeNavigationController.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBRevealViewController.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoManager.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/tests/ConfKitDataExchange.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/LabelFitCheck.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIControl.h"
#include "oskit/ui/UIViewRenderer.h"
#include "oskit/ui/UIWindow.h"
#include "platform/network/tests/ServerProcess.h"
#include "servers/conference/ConferenceSiteService.h"
#include "testing/conference/LoopbackConferenceServers.h"

namespace conference_screen_meeting_test {

constexpr const char* kSiteKey = "screen-site-key";
constexpr const char* kSitePassword = "screen-site-password";
constexpr int64_t kSite = int64_t{2} << 32;

// The screen as it shows now, written to the test's output folder; its labels hold their texts.
std::shared_ptr<oskit::ui::UIImage> DrawScreen(const std::string& aName) {
  auto picture = oskit::ui::UIViewRenderer::imageOfScreen();
  EXPECT_NE(picture, nullptr);
  if (picture)
    EXPECT_TRUE(oskit::ui::UIViewRenderer::writePNG(*picture, std::string(testing::TempDir()) + "/" + aName + ".png"));
  const auto misfits = oskit::ui::LabelFitCheck::misfitsOnScreen();
  EXPECT_EQ(oskit::ui::LabelFitCheck::describe(misfits), "") << aName;
  return picture;
}

bool Near(const oskit::ui::UIColor& aColour, double aRed, double aGreen, double aBlue) {
  constexpr double kTolerance = 3.0 / 255;
  return std::abs(aColour.red() - aRed) <= kTolerance && std::abs(aColour.green() - aGreen) <= kTolerance &&
         std::abs(aColour.blue() - aBlue) <= kTolerance;
}

// The colour at a point of the screen.
oskit::ui::UIColor At(const oskit::ui::UIImage& aScreen, double aX, double aY) {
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
  bool TBConfKit_OnMeetingLeft_WithErrorCode_WithErrorMsg_WithReJoin(oskit::ui::UIViewController*, int64_t aCode,
                                                                      const std::string&, bool aReJoin) override {
    left.push_back({aCode, aReJoin});
    return true;
  }
};

class ConferenceScreenMeetingTest : public ::testing::Test {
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
    ASSERT_TRUE(site.start());
    kit.initTBUISDK(std::string(R"({"appKey":")") + kSiteKey + R"(","appPwd":")" + kSitePassword + R"("})");
  }

  void TearDown() override {
    if (presenter->presentedViewController()) presenter->dismissViewControllerAnimated_completion(false);
    pumpFor(200);
    if (kit.bInitModule()) kit.destroyModule();
    oskit::ui::UIApplication::sharedApplication().reset();
    oskit::UserDefaults::setStandard(nullptr);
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

  static std::string createCommand() {
    return R"({"username":"ann","displayname":"Ann","meetingPassword":"246810","meetingTopic":"Weekly review"})";
  }

  oskit::VirtualClockScope clock;
  ConfKitDataExchange dataExchange;
  testkit::LoopbackConferenceServers servers{"7-1"};
  ConferenceSiteService site{kSiteKey, kSitePassword};
  DEVoviVIRER& kit = DEVoviVIRER::shareInstance();
  AppDelegate app;
  std::shared_ptr<oskit::ui::UIWindow> window = std::make_shared<oskit::ui::UIWindow>(oskit::ui::CGRect{{0, 0}, {667, 375}});
  std::shared_ptr<oskit::ui::UIViewController> presenter = std::make_shared<oskit::ui::UIViewController>();
};

TEST_F(ConferenceScreenMeetingTest, CreatesThenJoinsTheNewMeetingAndShowsTheContentUnderItsMenuBar) {
  ASSERT_NO_FATAL_FAILURE(createModuleFor(site.siteUrl()));
  kit.setConfUISDKDelegate(&app);
  oskit::NotificationRecorder joinedNotes("joinConfSucess");
  ASSERT_EQ(kit.createConfWithVC_WithCmd(presenter.get(), createCommand()), DEVoviVIRER::kAccepted);
  oskit::MainQueue::advanceBy(500);
  ConferenceViewController* conference = screen();
  ASSERT_NE(conference, nullptr);

  // Waiting: the idle view, white under the menu bar, with its title in the kit's teal.
  auto idle = DrawScreen("conference_idle");
  ASSERT_TRUE(idle);
  EXPECT_NE(conference->defaultView()->superview(), nullptr);
  EXPECT_EQ(conference->contentView()->superview(), nullptr);
  EXPECT_TRUE(Near(At(*idle, 20, 300), 1, 1, 1));
  int titleInk = 0;
  for (double x = 280; x < 460; x += 1)
    for (double y = 140; y < 200; y += 1) titleInk += Near(At(*idle, x, y), 0.044, 0.513, 0.617) ? 1 : 0;
  EXPECT_GT(titleInk, 50);

  ASSERT_TRUE(pumpUntil([&] { return !app.joined.empty(); })) << "no join result";
  ASSERT_EQ(app.created.size(), 1u);
  EXPECT_EQ(app.created[0].first, 0);
  const std::string meetingId =
      oskit::JsonText::parse(app.created[0].second).value_or(Json::Value())["meetingId"].asString();
  ASSERT_FALSE(meetingId.empty());
  // The join that followed carried the new meeting's number.
  EXPECT_EQ(oskit::JsonText::parse(conference->jsonCMD()).value_or(Json::Value())["meetingId"].asString(), meetingId);
  EXPECT_EQ(app.joined, (std::vector<Outcome>{Outcome{0, false}}));
  EXPECT_EQ(joinedNotes.count("joinConfSucess"), 1u);
  EXPECT_NE(TBMeetingInfo::shareMeetingInfo().meetingInfoStr().find("Weekly review"), std::string::npos);
  EXPECT_EQ(conference->confMenuContext()->topic()->text(), "Weekly review");

  // In the meeting: local and remote video count as on show and nothing is shared, so the video
  // area fills the black content view, which has replaced the idle view.
  pumpFor(500);
  EXPECT_EQ(conference->screenSplitCount(), 4);
  EXPECT_EQ(conference->defaultView()->superview(), nullptr);
  ASSERT_NE(conference->contentView()->superview(), nullptr);
  EXPECT_EQ(conference->contentView()->frame(), (oskit::ui::CGRect{{0, 44}, {667, 331}}));
  EXPECT_EQ(conference->videoManager()->videoContainer()->frame(), (oskit::ui::CGRect{{0, 0}, {667, 331}}));
  auto inMeeting = DrawScreen("conference_in_meeting");
  ASSERT_TRUE(inMeeting);
  EXPECT_FALSE(Near(At(*inMeeting, 20, 300), 1, 1, 1));
  // The menu bar stays on top, its topic drawn in white.
  int topicInk = 0;
  const oskit::ui::CGRect topic = conference->confMenuContext()->topic()->frame();
  for (double x = topic.origin.x; x < topic.origin.x + topic.size.width; x += 1)
    for (double y = 4; y < 40; y += 1) topicInk += Near(At(*inMeeting, x, y), 1, 1, 1) ? 1 : 0;
  EXPECT_GT(topicInk, 30);

  // The host closes the meeting from the settings panel's exit confirmation: the screen closes
  // and the facade may show the next one.
  auto* container = dynamic_cast<TBRevealViewController*>(presenter->presentedViewController().get());
  ASSERT_NE(container, nullptr);
  auto* rightStack = dynamic_cast<TBLandscapeNavigationController*>(container->rightViewController().get());
  ASSERT_NE(rightStack, nullptr);
  auto settings = std::dynamic_pointer_cast<ConfSetMainViewController>(rightStack->viewControllers().front());
  ASSERT_NE(settings, nullptr);
  // The menu bar's "more" button opens the settings panel, whose exit button asks the screen.
  conference->confMenuContext()->more()->sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
  pumpFor(500);
  EXPECT_TRUE(container->isOpenRightMenu());
  conference->ISetSink_showExitConfAlert(*settings);
  pumpFor(500);
  auto confirmation = topAlert();
  ASSERT_NE(confirmation, nullptr);
  ASSERT_EQ(confirmation->actions().size(), 3u) << "the creator is the host";
  std::weak_ptr<oskit::ui::UIViewController> weakScreen = container->frontViewController();
  container = nullptr;
  conference = nullptr;
  tapAction(*confirmation, "menu_close_confH");
  ASSERT_TRUE(pumpUntil([&] { return !app.left.empty() && !kit.bHasShowUI(); })) << "the screen stayed";
  EXPECT_EQ(app.left.size(), 1u);
  EXPECT_EQ(presenter->presentedViewController(), nullptr);
  pumpFor(500);
  EXPECT_TRUE(weakScreen.expired());
}

TEST_F(ConferenceScreenMeetingTest, ARefusedJoinEndsInTheLeaveAlertWhoseButtonClosesTheScreen) {
  MeetingSite::Meeting meeting;
  meeting.siteId = 7u << 16;
  meeting.meetingId = 2;
  meeting.servers = servers.FirstAccessList();
  site.addMeeting(meeting, "246810");
  ASSERT_NO_FATAL_FAILURE(createModuleFor(site.siteUrl()));
  kit.setConfUISDKDelegate(&app);
  oskit::NotificationRecorder failed("joinconffaild");
  ASSERT_EQ(kit.joinConfWithVC_WithCmd(
                presenter.get(), R"({"meetingId":"2","username":"ben","displayname":"Ben","meetingPassword":"wrong"})"),
            DEVoviVIRER::kAccepted);
  ASSERT_TRUE(pumpUntil([&] { return !app.joined.empty(); }));
  EXPECT_EQ(app.joined, (std::vector<Outcome>{Outcome{kSite | ConferenceSiteService::kIncorrectPassword, false}}));
  EXPECT_TRUE(app.created.empty()) << "a command with a meeting joins it without creating";
  ConferenceViewController* conference = screen();
  ASSERT_NE(conference, nullptr);
  std::shared_ptr<oskit::ui::UIAlertController> alert;
  ASSERT_TRUE(pumpUntil([&] { return (alert = topAlert()) != nullptr; }));
  // Without a text table the key shows.
  EXPECT_EQ(alert->message().value_or(""), "web_error_incorrect_passwd");
  ASSERT_EQ(alert->actions().size(), 1u);
  conference = nullptr;
  alert->performAction(alert->actions()[0]);
  alert.reset();
  ASSERT_TRUE(pumpUntil([&] { return !kit.bHasShowUI(); }));
  EXPECT_EQ(presenter->presentedViewController(), nullptr);
  EXPECT_EQ(failed.count("joinconffaild"), 1u);
}

// A site nobody answers at may be tried again, so the screen offers to reconnect; leaving from
// that offer releases the meeting: the kit is ready to join again and the facade shows a screen.
TEST_F(ConferenceScreenMeetingTest, AnUnreachableSiteGivesTheReconnectAlertAndLeavingFromItReleasesTheMeeting) {
  ASSERT_NO_FATAL_FAILURE(createModuleFor("127.0.0.1:" + std::to_string(FreePort())));
  const std::string join = R"({"meetingId":"1","username":"ann","displayname":"Ann","meetingPassword":"246810"})";
  for (int attempt = 0; attempt < 2; ++attempt) {
    app = AppDelegate();
    kit.setConfUISDKDelegate(&app);
    ASSERT_EQ(kit.joinConfWithVC_WithCmd(presenter.get(), join), DEVoviVIRER::kAccepted) << attempt;
    ASSERT_TRUE(pumpUntil([&] { return !app.joined.empty(); })) << attempt;
    ASSERT_TRUE(app.joined[0].rejoin) << attempt;
    ConferenceViewController* conference = screen();
    ASSERT_NE(conference, nullptr);
    std::shared_ptr<oskit::ui::UIAlertController> alert;
    ASSERT_TRUE(pumpUntil([&] { return (alert = topAlert()) != nullptr; }));
    EXPECT_EQ(alert->message().value_or(""), "连接故障！");
    conference = nullptr;
    tapAction(*alert, "取消");
    alert.reset();
    ASSERT_TRUE(pumpUntil([&] { return !kit.bHasShowUI(); })) << attempt;
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    // The user's own leave was reported, and no further alert followed it.
    ASSERT_FALSE(app.left.empty()) << attempt;
    EXPECT_FALSE(app.left.back().rejoin);
    EXPECT_EQ(ZAVudeRiv::shareInstance().confUIbuiness().joinConfStatus(), TBUIConfModuleKitImpl::kIdle) << attempt;
  }
}

}  // namespace conference_screen_meeting_test
