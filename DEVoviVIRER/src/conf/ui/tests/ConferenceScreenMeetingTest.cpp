// The conference screen against a real meeting: the loopback conference site and servers in this
// process over real sockets, the kit's engine joining them as an app's would. The screen shows
// its idle view, creates the meeting when the command names none and joins it with the new
// number, then shows the content view under its menu bar, the own camera in its pane once the
// user turns it on. A refused create or join ends in the leave alert that closes the screen; a
// site that cannot be reached gives the reconnect alert, and leaving from it releases the meeting
// so that the next join can start afresh. Another participant's coming and going reaches the app;
// the menu bar's buttons open the panels and the document browser, and the kits' tips show their
// texts.
#include <gtest/gtest.h>

#include "DEVoviVIRER/src/conf/ui/docBrowse/DocBrowseView.h"
#include "DEVoviVIRER/src/conf/ui/tests/ConferenceScreenMeeting.h"
#include "DEVoviVIRER/src/conf/ui/vc/alert/ConfAlertMoudle.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoUserModel.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITipsView.h"
#include "platform/sdemp/tests/ParticipantProcess.h"
#include "testing/conference/SiteGate.h"
#include "testing/pictures/ReferencePictures.h"

namespace conference_screen_meeting_test {

using namespace conference_screen_meeting;
using ConferenceScreenMeetingTest = ConferenceScreenMeeting;

TEST_F(ConferenceScreenMeetingTest, CreatesThenJoinsTheNewMeetingAndShowsTheContentUnderItsMenuBar) {
  // The site's answer waits at a gate while the idle view is looked at: on a quick machine the
  // meeting would otherwise be joined, and its content shown, before the screen is drawn.
  SiteGate gate(site.port());
  ASSERT_NO_FATAL_FAILURE(createModuleFor(gate.siteName()));
  kit.setConfUISDKDelegate(&app);
  oskit::NotificationRecorder joinedNotes("joinConfSucess");
  gate.setOpen(false);
  ASSERT_EQ(kit.createConfWithVC_WithCmd(presenter.get(), createCommand()), DEVoviVIRER::kAccepted);
  oskit::MainQueue::advanceBy(500);
  ConferenceViewController* conference = screen();
  ASSERT_NE(conference, nullptr);

  // The screen takes the whole display while it shows.
  EXPECT_TRUE(oskit::ui::UIApplication::sharedApplication().isStatusBarHidden());

  // Waiting: the idle view, white under the menu bar, with its title in the kit's teal.
  auto idle = DrawScreen("conference_idle");
  EXPECT_TRUE(testkit::ReferencePictures::screenMatches("conference_idle"));
  ASSERT_TRUE(idle);
  EXPECT_NE(conference->defaultView()->superview(), nullptr);
  EXPECT_EQ(conference->contentView()->superview(), nullptr);
  EXPECT_TRUE(Near(At(*idle, 20, 300), 1, 1, 1));
  // The kit's logo left of the title: the idle view's group starts a quarter in, a 3.5th down.
  const double logoSide = (375 - 44) / 3.5;
  EXPECT_TRUE(Near(At(*idle, 667 / 4.0 + logoSide / 2, 44 + logoSide * 1.5), 1, 0, 0));
  int titleInk = 0;
  for (double x = 280; x < 460; x += 1)
    for (double y = 140; y < 200; y += 1) titleInk += Near(At(*idle, x, y), 0.044, 0.513, 0.617) ? 1 : 0;
  EXPECT_GT(titleInk, 50);

  gate.setOpen(true);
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
  // The user turns the own video on in the video panel: the camera's picture fills its pane in
  // the middle of the video area, black around it.
  conference->IVideoSubscribe_showLocalVideo(true);
  EXPECT_TRUE(pumpUntilCameraShowsAt(333, 60)) << "no camera picture in the own pane";
  auto inMeeting = DrawScreen("conference_in_meeting");
  ASSERT_TRUE(inMeeting);
  EXPECT_TRUE(Near(At(*inMeeting, 20, 300), 0, 0, 0));
  const oskit::ui::UIColor pane = At(*inMeeting, 333, 60);
  EXPECT_GT(pane.blue(), 0.8) << "no camera picture in the own pane";
  EXPECT_GT(pane.blue(), pane.red() + 0.1);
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
  // A tap on the menu bar's "more" button opens the settings panel; a tap on the screen closes it.
  ASSERT_TRUE(oskit::ui::UITestDriver::tap(*conference->confMenuContext()->more()));
  pumpFor(500);
  EXPECT_TRUE(container->isOpenRightMenu());
  ASSERT_TRUE(oskit::ui::UITestDriver::tap(*conference->contentView()));
  pumpFor(500);
  EXPECT_FALSE(container->isOpenRightMenu());
  ASSERT_TRUE(oskit::ui::UITestDriver::tap(*conference->confMenuContext()->more()));
  pumpFor(500);
  // The exit button of the settings panel asks the screen.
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
  EXPECT_FALSE(oskit::ui::UIApplication::sharedApplication().isStatusBarHidden());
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

// A create the site refuses is forwarded to the app and ends in the leave alert; nothing is joined.
TEST_F(ConferenceScreenMeetingTest, ARefusedCreateEndsInTheLeaveAlert) {
  kit.initTBUISDK(std::string(R"({"appKey":")") + kSiteKey + R"(","appPwd":"not-the-site-password"})");
  ASSERT_NO_FATAL_FAILURE(createModuleFor(site.siteUrl()));
  kit.setConfUISDKDelegate(&app);
  ASSERT_EQ(kit.createConfWithVC_WithCmd(presenter.get(), createCommand()), DEVoviVIRER::kAccepted);
  ASSERT_TRUE(pumpUntil([&] { return !app.created.empty(); }));
  // The site does not know the app's credentials.
  EXPECT_EQ(app.created[0].first, kSite | ConferenceSiteService::kUserIdentityError);
  EXPECT_TRUE(app.created[0].second.empty());
  std::shared_ptr<oskit::ui::UIAlertController> alert;
  ASSERT_TRUE(pumpUntil([&] { return (alert = topAlert()) != nullptr; }));
  EXPECT_EQ(alert->message().value_or(""), "身份校验失败");
  alert->performAction(alert->actions().front());
  alert.reset();
  ASSERT_TRUE(pumpUntil([&] { return !kit.bHasShowUI(); }));
  EXPECT_TRUE(app.joined.empty());
}

// Ending the meeting for everybody is the host's: a participant is offered only to leave, and a
// close that reaches the screen after the role was lost only leaves.
TEST_F(ConferenceScreenMeetingTest, AParticipantsCloseOnlyLeavesTheMeeting) {
  // The meeting the servers hold, set up at the site before anyone joins: nobody created it here.
  MeetingSite::Meeting meeting;
  meeting.siteId = 7u << 16;
  meeting.meetingId = 1;
  meeting.key = "meeting-key";
  meeting.servers = servers.OpenMeeting(meeting.siteId, meeting.meetingId, meeting.key);
  site.addMeeting(meeting, "246810");
  ASSERT_NO_FATAL_FAILURE(createModuleFor(site.siteUrl()));
  kit.setConfUISDKDelegate(&app);
  ASSERT_EQ(
      kit.joinConfWithVC_WithCmd(
          presenter.get(), R"({"meetingId":"1","username":"ben","displayname":"Ben","meetingPassword":"246810"})"),
      DEVoviVIRER::kAccepted);
  ASSERT_TRUE(pumpUntil([&] { return !app.joined.empty(); }));
  ASSERT_EQ(app.joined, (std::vector<Outcome>{Outcome{0, false}}));
  pumpFor(500);
  ASSERT_FALSE(ZAVudeRiv::shareInstance().confUserlistModuleKit()->isSelfHost());
  ConferenceViewController* conference = screen();
  ASSERT_NE(conference, nullptr);

  auto* container = dynamic_cast<TBRevealViewController*>(presenter->presentedViewController().get());
  auto* rightStack = dynamic_cast<TBLandscapeNavigationController*>(container->rightViewController().get());
  auto settings = std::dynamic_pointer_cast<ConfSetMainViewController>(rightStack->viewControllers().front());
  ASSERT_NE(settings, nullptr);
  conference->ISetSink_showExitConfAlert(*settings);
  pumpFor(500);
  auto confirmation = topAlert();
  ASSERT_NE(confirmation, nullptr);
  EXPECT_EQ(confirmation->message().value_or(""), "msg_exit");
  EXPECT_EQ(confirmation->actions().size(), 2u);
  tapAction(*confirmation, "common_cancel");
  pumpFor(500);

  container = nullptr;
  conference->ConfAlertMoudleSink_CloseConf();
  conference = nullptr;
  ASSERT_TRUE(pumpUntil([&] { return !app.left.empty() && !kit.bHasShowUI(); }));
  // The user's own leave (1:23), not the close of the meeting (1:17).
  EXPECT_EQ(app.left.front(), (Outcome{(int64_t{1} << 32) | 23, false}));
  EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

// What a participant printed, for a failure's message.
std::string ParticipantLines(ParticipantProcess& aWho) {
  std::string text;
  for (const std::string& line : aWho.Lines()) text += line + "\n";
  return text;
}

// Another participant, a process of its own on the SDK, comes and goes: the app hears of both
// through the screen.
TEST_F(ConferenceScreenMeetingTest, AnotherParticipantsArrivalAndDepartureReachTheApp) {
  ConferenceViewController* conference = createdAndJoined();
  ASSERT_NE(conference, nullptr);
  const std::string meetingId =
      oskit::JsonText::parse(conference->jsonCMD()).value_or(Json::Value())["meetingId"].asString();
  ParticipantProcess ben("ben", CONF_SDK_PARTICIPANT);
  ASSERT_TRUE(ben.Started());
  ASSERT_EQ(ben.Command(std::string("init ") + kSiteKey + " " + kSitePassword + " " + site.siteUrl() + " -1"), 0);
  ASSERT_EQ(ben.Command("join " + std::string(R"({"meetingId":")") + meetingId +
                        R"(","username":"ben","displayname":"Ben","meetingPassword":"246810"})"),
            0);
  ASSERT_TRUE(pumpUntil([&] { return !app.usersJoined.empty() && app.usersJoined.back() == "Ben"; }))
      << ParticipantLines(ben);
  ASSERT_EQ(ben.Command("leave 0"), 0);
  EXPECT_TRUE(pumpUntil([&] { return !app.usersLeft.empty(); })) << ParticipantLines(ben);
  EXPECT_EQ(app.usersLeft, std::vector<std::string>{"Ben"});
  ben.Send("exit");
  EXPECT_EQ(ben.Wait(), 0);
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

namespace conference_screen_menu_test {

using namespace conference_screen_meeting;
using ConferenceScreenMenuTest = ConferenceScreenMeeting;

// The text of the tip a view shows, or none.
std::string TipIn(oskit::ui::UIView& aView) {
  auto tip = oskit::ui::UITipsView::currentInView(aView);
  return tip ? tip->text() : std::string();
}

TEST_F(ConferenceScreenMenuTest, MenuButtonsOpenThePanelsAndTheBrowserAndKitTipsShowTheirTexts) {
  ConferenceViewController* conference = createdAndJoined();
  ASSERT_NE(conference, nullptr);
  auto* container = dynamic_cast<TBRevealViewController*>(presenter->presentedViewController().get());
  ASSERT_NE(container, nullptr);
  auto press = [&](long aTag) {
    oskit::ui::UIButton button;
    button.setTag(aTag);
    conference->confMenuButtonClick(button);
    pumpFor(500);
  };

  press(ConferenceViewController::kTagVideoPanel);
  EXPECT_TRUE(container->isOpenLeftMenu());
  press(ConferenceViewController::kTagVideoPanel);
  EXPECT_FALSE(container->isOpenLeftMenu());
  press(ConferenceViewController::kTagSettingsPanel);
  EXPECT_TRUE(container->isOpenRightMenu());
  press(ConferenceViewController::kTagSettingsPanel);
  EXPECT_FALSE(container->isOpenRightMenu());
  // Tag 2 and tags the bar does not know do nothing.
  press(2);
  press(7);
  EXPECT_FALSE(container->isOpenLeftMenu() || container->isOpenRightMenu());

  press(ConferenceViewController::kTagDocBrowse);
  ASSERT_NE(conference->docBrowseView(), nullptr);
  EXPECT_EQ(conference->docBrowseView()->superview(), conference->view().get());
  DocBrowseView* browser = conference->docBrowseView();
  press(ConferenceViewController::kTagDocBrowse);
  EXPECT_EQ(conference->docBrowseView(), browser) << "one browser at a time";
  conference->closeDocBrowseView();
  EXPECT_EQ(conference->docBrowseView(), nullptr);

  // The kits' tips.
  conference->TBUIAudioDelegate_ShowTips(1);
  EXPECT_EQ(TipIn(*conference->view()), "超过最大语音路数");
  conference->KVideoManager_ShowTip(4);
  EXPECT_EQ(TipIn(*conference->view()), "超过最大视频路数");
  conference->TBUIAntDelegate_OnAsAntASContentPartialHiding();
  EXPECT_EQ(TipIn(*conference->contentView()), "网格区域表示当前共享程序被其它程序遮挡");
  conference->KVideoManager_ShowTip(1);
  auto* alerts = conference->confAlertMoudle();
  ASSERT_NE(alerts->netTipLabel(), nullptr);
  EXPECT_EQ(alerts->netTipLabel()->text(), "您当前的网络不稳定，建议切换到其他网络环境");
  EXPECT_EQ(alerts->netTipLabel()->frame(), (oskit::ui::CGRect{{20, 44}, {627, 44}}));
  EXPECT_EQ(alerts->netTipLabel()->superview(), conference->view().get());
  conference->KVideoManager_ShowTip(2);
  EXPECT_EQ(alerts->netTipLabel()->superview(), nullptr);
}

// The engine's word on participants and on the meeting reaches the video list and the app.
TEST_F(ConferenceScreenMenuTest, ParticipantsReachTheVideoListAndALostMeetingReachesTheApp) {
  ConferenceViewController* conference = createdAndJoined();
  ASSERT_NE(conference, nullptr);
  auto bob = std::make_shared<TBUserInfo>();
  bob->uid = 4242;
  bob->name = "Bob";
  conference->TbConfNotification_OnUserJoined(bob);
  EXPECT_EQ(KVideoUserModel::shareInstance()->findUserInfo(4242), bob);
  EXPECT_EQ(app.usersJoined.back(), "Bob");
  conference->TbConfNotification_OnUserLeft(bob);
  EXPECT_EQ(KVideoUserModel::shareInstance()->findUserInfo(4242), nullptr);
  EXPECT_EQ(app.usersLeft, std::vector<std::string>{"Bob"});

  // The connection lost, the meeting may be joined again: the app hears it with its code.
  const size_t before = app.left.size();
  conference->TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin((int64_t{3} << 32) | 30001, "", true);
  ASSERT_EQ(app.left.size(), before + 1);
  EXPECT_EQ(app.left.back(), (Outcome{(int64_t{3} << 32) | 30001, true}));
}

}  // namespace conference_screen_menu_test
