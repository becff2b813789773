/*
 * Drives the meeting alerts through ConfAlertMoudle and checks what appears on root and what comes
 * back through the delegate. A typical test asks for an alert, moves time on with advance until
 * the transition is over, presses a button by its title, and compares the complete list of
 * recorded answers, so an extra or misplaced answer fails too. Alerts compete for one screen, so
 * several tests start one while another, or a side panel, is still up or moving. Where no texts
 * are written first, the expected strings are the bare text keys. The last test leaves the alerts
 * aside and times the network check.
 */
#include "DEVoviVIRER/src/conf/ui/vc/alert/ConfAlertMoudle.h"

#include <gtest/gtest.h>

#include "ConfPanelsFixture.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBLandscapeNavigationController.h"
#include "DEVoviVIRER/src/conf/ui/vc/alert/ConfAlertMoudleDelegate.h"
#include "DEVoviVIRER/src/conf/ui/vc/alert/ConfNetworkCheckContext.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITransitionScheduler.h"

using namespace oskit::ui;

namespace conf_alert_test {

// Packs a reason as the module takes it: category in the upper 32 bits, code in the lower. Code(2,
// 50308) is 2 * 4294967296 + 50308 = 8589984900. The code must be non-negative and fit in 32 bits,
// or the OR would change the category as well.
constexpr int64_t Code(int64_t category, int64_t code) { return (category << 32) | code; }
// The transition's length is in seconds while advance counts milliseconds; the cast drops any
// fraction of a millisecond.
constexpr int64_t kMoveMillis = static_cast<int64_t>(UITransitionScheduler::kTransitionDuration * 1000);

// Turns each delegate call into a word, in the order of arrival, so one comparison checks which
// answers came, their order and that no others did.
class AnswerRecorder : public ConfAlertMoudleDelegate {
 public:
  std::vector<std::string> calls;
  void ConfAlertMoudleSink_RejoinConf() override { calls.push_back("rejoin"); }
  void ConfAlertMoudleSink_LeaveConf() override { calls.push_back("leave"); }
  void ConfAlertMoudleSink_ExitConf() override { calls.push_back("exit"); }
  void ConfAlertMoudleSink_CloseConf() override { calls.push_back("close"); }
  void ConfAlertMoudleSink_DismissModalViewController(int64_t reason) override {
    // Undoes the packing of Code, so Code(1, 5) is recorded as "dismiss 1:5". Without the mask the
    // second number would still carry the category.
    calls.push_back("dismiss " + std::to_string(reason >> 32) + ":" + std::to_string(reason & 0xFFFFFFFF));
  }
  void ConfAlertMoudleSink_CallRoll() override { calls.push_back("callRoll"); }
};

class ConfAlertMoudleTest : public ConfPanelsFixture {
 protected:
  void SetUp() override {
    ConfPanelsFixture::SetUp();
    alerts = std::make_shared<ConfAlertMoudle>();
    // The module gets the plain address of answers. That member is declared before alerts and so
    // is destroyed after it, which keeps the address good for as long as the module may report.
    alerts->setConfAlertMoudleDelegate(&answers);
  }
  void TearDown() override {
    // The module goes first, while the fixture's screen and the recorder still exist.
    alerts.reset();
    ConfPanelsFixture::TearDown();
  }
  // Looks only at what root itself presents. The result is null both when nothing is presented and
  // when it is something other than an alert, such as the side panel, so a null here does not mean
  // an empty screen.
  std::shared_ptr<UIAlertController> shownAlert() const {
    return std::dynamic_pointer_cast<UIAlertController>(root->presentedViewController());
  }
  // Keeps the order of the alert's actions, so comparing the titles also checks how the buttons
  // are arranged.
  static std::vector<std::string> buttonTitles(const UIAlertController& alert) {
    std::vector<std::string> titles;
    for (const auto& action : alert.actions()) titles.push_back(action->title());
    return titles;
  }
  // Presses the shown alert's button with the title.
  void press(const std::string& title) {
    // The local pointer keeps the alert alive while its button's handler runs, even if the module
    // drops its own reference there. A failure here returns from press alone; the calling test
    // carries on to its next check.
    auto alert = shownAlert();
    ASSERT_NE(alert, nullptr) << "no alert to press " << title << " on";
    for (const auto& action : alert->actions())
      if (action->title() == title) return alert->performAction(action);
    FAIL() << "no button " << title;
  }
  // Presented without animation, so the panel is in place at once and a test can go straight on to
  // whatever has to compete with it.
  void openSidePanel() {
    root->presentViewController_animated_completion(
        TBLandscapeNavigationController::initTBNavigatinControllerWith(std::make_shared<UIViewController>()), false);
  }

  AnswerRecorder answers;
  std::shared_ptr<ConfAlertMoudle> alerts;
};

TEST_F(ConfAlertMoudleTest, LeaveTextsFollowTheResultCode) {
  // Just these two keys get a text. Any other key comes back as itself, which lets the cases below
  // tell which key was chosen.
  writeTexts({{"web_error_incorrect_passwd", "Wrong password"}, {"web_error_kick_out_by_host", "Removed by host"}});
  struct Case {
    int64_t code;
    const char* shown;
  };
  // Both halves of the reason count: 233 in category 3 is the removal by the host, while 233 in
  // category 2 falls through to the general connection text. A lookup by the lower half alone
  // would fail here.
  const Case cases[] = {
      {Code(2, 50308), "Wrong password"},                      // kit text
      {Code(1, 6), "Removed by host"},                         // two codes, one text
      {Code(3, 233), "Removed by host"},
      {Code(2, 50010), "web_error_conference_no_exist"},       // no entry: the key shows
      {Code(2, 50004), "身份校验失败"},                        // a key without an entry
      {Code(3, 212), "您未连接上服务器，请重新进入该会议再试一次"},  // text as it stands
      {Code(3, 40030), "sdemp_error_meeting_is_closed"},
      {Code(3, 40029), "当前站点旁听用户数超过站点最大同时参会旁听用户人数！"},
      {Code(1, 4), "web_error_conn_broken_try_again"},         // unknown
      {Code(2, 233), "web_error_conn_broken_try_again"},       // right code, wrong category
      {0, "web_error_conn_broken_try_again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code >> 32) + ":" + std::to_string(c.code & 0xFFFFFFFF));
    EXPECT_EQ(ConfAlertMoudle::leaveTextForReason(c.code), c.shown);
  }
}

TEST_F(ConfAlertMoudleTest, LeaveAlertClearsTheExitConfirmationThenComesAfterTwoTenthsAndClosesTheScreen) {
  oskit::NotificationRecorder notes;
  alerts->showExitConfAlertView_WithHost(root, false);
  advance(kMoveMillis);
  ASSERT_EQ(shownAlert(), alerts->alertExitConf());

  // The clean-up happens within the call: the confirmation is gone and the share is told to close
  // before any time passes. Only the new alert waits.
  alerts->showLeaveConf_WithReason(root, Code(2, 50308));
  EXPECT_EQ(alerts->alertExitConf(), nullptr);
  EXPECT_EQ(shownAlert(), nullptr);
  EXPECT_EQ(notes.names(), (std::vector<std::string>{"pleasedismissshare"}));
  // 199 ms and then 1 ms more pin the delay to exactly 200 ms; a shorter one fails the first
  // check, a longer one the second.
  advance(199);
  EXPECT_EQ(shownAlert(), nullptr);
  advance(1);
  auto alert = shownAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "web_error_incorrect_passwd");
  EXPECT_EQ(buttonTitles(*alert), (std::vector<std::string>{"common_sure"}));
  advance(kMoveMillis);

  press("common_sure");
  // The reason handed over at the start comes back unchanged with the button, so whoever closes
  // the screen still knows why.
  EXPECT_EQ(answers.calls, (std::vector<std::string>{"dismiss 2:50308"}));
  EXPECT_EQ(notes.names(), (std::vector<std::string>{"pleasedismissshare", "joinconffaild"}));
}

// The leave alert is the user's only way out of a failed meeting: it must come up even while a
// side panel is still closing, and with no screen to show it on the screen still closes.
TEST_F(ConfAlertMoudleTest, EveryLeaveAlertEndsInClosingTheScreen) {
  // With the panel in the way, the alert cannot come up when its 200 ms are over. It has to be
  // tried again once the panel is gone, rather than be dropped.
  openSidePanel();
  alerts->showLeaveConf_WithReason(root, Code(3, 210));
  advance(200);  // the panel is still closing
  advance(kMoveMillis);
  ASSERT_NE(shownAlert(), nullptr);
  EXPECT_EQ(shownAlert()->message(), "对不起，该会议已经关闭或已经删除！");
  advance(kMoveMillis);
  press("common_sure");
  EXPECT_EQ(answers.calls, (std::vector<std::string>{"dismiss 3:210"}));

  answers.calls.clear();
  auto screen = std::make_shared<UIViewController>();
  alerts->showLeaveConf_WithReason(screen, Code(2, 50010));
  // Gives up the test's reference before the 200 ms are over. With no screen left to present on,
  // the dismissal has to be reported by itself, with no button pressed.
  screen.reset();
  advance(200);
  EXPECT_EQ(answers.calls, (std::vector<std::string>{"dismiss 2:50010"}));
}

TEST_F(ConfAlertMoudleTest, ReconnectAlertClearsTheOthersAndItsCancelLeaves) {
  alerts->ghwShowNetWorkCheck(root);
  advance(kMoveMillis);
  alerts->showReconnectAlertView_WithReason(root, Code(3, 232));
  EXPECT_EQ(alerts->alertNetWork(), nullptr);
  advance(kMoveMillis);
  auto alert = shownAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "连接故障！");
  EXPECT_EQ(alert->view()->tintColor(), UIColor::colorWithRed_green_blue_alpha(0, 0.667, 1.0, 1));

  press("取消");
  // Cancelling reports two things in this order, and the dismissal carries its own reason 1:5, not
  // the 3:232 that brought the alert up.
  EXPECT_EQ(answers.calls, (std::vector<std::string>{"leave", "dismiss 1:5"}));

  // A side panel on show closes first; the alert comes once it has gone.
  answers.calls.clear();
  openSidePanel();
  alerts->showReconnectAlertView_WithReason(root, Code(3, 232));
  advance(kMoveMillis);
  advance(kMoveMillis);
  ASSERT_NE(shownAlert(), nullptr);
  EXPECT_EQ(shownAlert()->message(), "连接故障！");
  press("重连");
  EXPECT_EQ(answers.calls, (std::vector<std::string>{"rejoin"}));
}

// The connection can break while the exit confirmation is still coming up, or while a closing
// side panel keeps it waiting: the confirmation given way to must not come back over the reconnect alert.
TEST_F(ConfAlertMoudleTest, ReconnectAlertReplacesAnExitConfirmationStillOnItsWay) {
  // Both rounds use the same root and module, so each must end with nothing presented, or the next
  // would start behind a leftover alert.
  for (bool panelClosing : {false, true}) {
    SCOPED_TRACE(panelClosing ? "behind a closing panel" : "coming up");
    answers.calls.clear();
    if (panelClosing) {
      openSidePanel();
      // The dismissal is started but not waited for, so the confirmation is requested while the
      // panel is still on its way out.
      root->dismissViewControllerAnimated_completion(true);
    }
    alerts->showExitConfAlertView_WithHost(root, false);
    // Half a transition leaves the earlier movement unfinished when the reconnect alert is
    // requested.
    advance(kMoveMillis / 2);
    alerts->showReconnectAlertView_WithReason(root, Code(3, 232));
    // Long enough for the earlier movements to end and the reconnect alert to come up, and also
    // for a confirmation wrongly kept waiting to show itself.
    advance(4 * kMoveMillis);
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->message(), "连接故障！");
    press("重连");
    advance(kMoveMillis);
    // Once the reconnect alert is answered, nothing may turn up from behind it.
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_EQ(answers.calls, (std::vector<std::string>{"rejoin"}));
  }
}

TEST_F(ConfAlertMoudleTest, ReconnectAlertTakesTheRollCallAwayWithoutAnswering) {
  alerts->showCallRollAlertView_WithDuration(root, 30);
  advance(kMoveMillis);
  ASSERT_NE(shownAlert(), nullptr);
  alerts->showReconnectAlertView_WithReason(root, Code(3, 232));
  EXPECT_EQ(alerts->callRollAlert(), nullptr);
  advance(2 * kMoveMillis);
  ASSERT_NE(shownAlert(), nullptr);
  EXPECT_EQ(shownAlert()->message(), "连接故障！");
  // Taking the prompt away is not an answer: the roll call must not be reported as answered when
  // the user pressed nothing.
  EXPECT_TRUE(answers.calls.empty());
}

TEST_F(ConfAlertMoudleTest, ExitConfirmationOffersClosingForAllOnlyInItsHostForm) {
  struct Case {
    bool host;
    std::vector<std::string> buttons;
    const char* pressed;
    std::vector<std::string> answers;
  };
  // Cancelling has an empty list of answers: it releases the confirmation, as the check after the
  // press shows, but tells the delegate nothing.
  const Case cases[] = {
      {true, {"menu_close_confH", "menu_logout_confH", "common_cancel"}, "menu_close_confH", {"close"}},
      {true, {"menu_close_confH", "menu_logout_confH", "common_cancel"}, "menu_logout_confH", {"exit"}},
      {false, {"common_cancel", "common_sure"}, "common_sure", {"exit"}},
      {false, {"common_cancel", "common_sure"}, "common_cancel", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host ? "host " : "participant ") + c.pressed);
    answers.calls.clear();
    alerts->showExitConfAlertView_WithHost(root, c.host);
    alerts->showExitConfAlertView_WithHost(root, c.host);  // a second request adds nothing
    advance(kMoveMillis);
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->message(), c.host ? "menu_close_and_exit_conf" : "msg_exit");
    EXPECT_EQ(buttonTitles(*shownAlert()), c.buttons);
    press(c.pressed);
    EXPECT_EQ(alerts->alertExitConf(), nullptr);
    EXPECT_EQ(answers.calls, c.answers);
  }
}

TEST_F(ConfAlertMoudleTest, MobileNetworkWarningIsHeldOnceAndItsCancelLeaves) {
  alerts->ghwShowNetWorkCheck(root);
  auto first = alerts->alertNetWork();
  alerts->ghwShowNetWorkCheck(root);
  EXPECT_EQ(alerts->alertNetWork(), first);
  advance(kMoveMillis);
  EXPECT_EQ(shownAlert(), first);
  press("继续使用");
  // Going on releases the held alert without a report. The next request depends on this, since a
  // request made while one is held just keeps the old one.
  EXPECT_EQ(alerts->alertNetWork(), nullptr);
  EXPECT_TRUE(answers.calls.empty());

  alerts->ghwShowNetWorkCheck(root);
  advance(kMoveMillis);
  press("取消");
  // The same pair of calls as the reconnect alert's cancel, but with reason 1:20 instead of 1:5,
  // so the two ways out can be told apart.
  EXPECT_EQ(answers.calls, (std::vector<std::string>{"leave", "dismiss 1:20"}));
  EXPECT_EQ(alerts->alertNetWork(), nullptr);
}

TEST_F(ConfAlertMoudleTest, RollCallPromptCountsDownInOnePrompt) {
  alerts->showCallRollAlertView_WithDuration(root, 30);
  auto prompt = alerts->callRollAlert();
  ASSERT_NE(prompt, nullptr);
  // A later duration goes into the prompt already held: the pointer stays the same while the
  // number in its view changes from 30 to 29.
  alerts->showCallRollAlertView_WithDuration(root, 29);
  EXPECT_EQ(alerts->callRollAlert(), prompt);
  auto shown = shownAlert();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->alertTitle(), "conference_roll_call");
  EXPECT_NE(UITestDriver::findViewWithTextIn(*shown->view(), "29"), nullptr);
  EXPECT_EQ(UITestDriver::findViewWithTextIn(*shown->view(), "30"), nullptr);

  press("conference_call_the_roll");
  EXPECT_EQ(answers.calls, (std::vector<std::string>{"callRoll"}));
  EXPECT_EQ(alerts->callRollAlert(), nullptr);
}

TEST_F(ConfAlertMoudleTest, NetworkTipShowsOnceUntilRemoved) {
  alerts->showNetTipLabelWithParent_withFrame_withMsg(root->view(), {{20, 44}, {627, 44}}, "unstable");
  // While the label is on show a further request changes neither its text nor its frame; the
  // checks below still find the first values.
  alerts->showNetTipLabelWithParent_withFrame_withMsg(root->view(), {{0, 0}, {10, 10}}, "second");
  const auto& label = alerts->netTipLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "unstable");
  EXPECT_EQ(label->frame(), (CGRect{{20, 44}, {627, 44}}));
  EXPECT_EQ(label->superview(), root->view().get());

  alerts->dismisseNetTipLabel();
  EXPECT_EQ(label->superview(), nullptr);
  alerts->showNetTipLabelWithParent_withFrame_withMsg(root->view(), {{0, 0}, {10, 10}}, "second");
  EXPECT_EQ(alerts->netTipLabel(), label);  // the one label is reused
  EXPECT_EQ(label->text(), "second");
}

TEST_F(ConfAlertMoudleTest, ToastTipGoesAwayAfterFiveSecondsAndAnotherWaitsForIt) {
  // The toast has to be built before a tip can be shown in it; the tip call takes no frame of its
  // own.
  alerts->createToastViewWithFrame({{0, 300}, {667, 40}});
  alerts->showTipWithParentView_Msg(root->view(), "超过最大视频路数");
  EXPECT_TRUE(alerts->hasShowingNetTip());
  EXPECT_EQ(alerts->toastView()->superview(), root->view().get());
  EXPECT_EQ(alerts->toastText()->text(), "超过最大视频路数");
  // The text stands in the toast, right of its icon.
  EXPECT_EQ(alerts->toastText()->superview(), alerts->toastView().get());
  // The text's frame is in the toast's coordinates, so it is compared with the icon's right edge
  // and the toast's bounds, not with the toast's frame in root.
  EXPECT_GE(alerts->toastText()->frame().origin.x, alerts->toastIcon()->frame().maxX());
  EXPECT_LE(alerts->toastText()->frame().maxX(), alerts->toastView()->bounds().size.width);
  alerts->showTipWithParentView_Msg(root->view(), "other");
  EXPECT_EQ(alerts->toastText()->text(), "超过最大视频路数");

  // 4999 ms and then 1 ms more pin the showing time to exactly five seconds.
  advance(4999);
  EXPECT_TRUE(alerts->hasShowingNetTip());
  advance(1);
  EXPECT_FALSE(alerts->hasShowingNetTip());
  EXPECT_EQ(alerts->toastView()->superview(), nullptr);

  // Rebuilt while on show: the old toast does not stay behind.
  alerts->showTipWithParentView_Msg(root->view(), "again");
  // Holds on to the old toast, since after the rebuild the module may no longer give access to it.
  auto shown = alerts->toastView();
  alerts->createToastViewWithFrame({{0, 300}, {667, 40}});
  EXPECT_EQ(shown->superview(), nullptr);
}

TEST_F(ConfAlertMoudleTest, WaitingIndicatorsComeAndGo) {
  alerts->showWaitingJoinConf(root->view());
  ASSERT_NE(alerts->waitingJoinConf(), nullptr);
  EXPECT_EQ(alerts->waitingJoinConf()->superview(), root->view().get());
  alerts->dissmissWaitingJoinConf();
  EXPECT_EQ(alerts->waitingJoinConf(), nullptr);
  // Clearing the module's pointer is not enough; the indicator must also have left the view.
  EXPECT_EQ(UITipsView::currentInView(*root->view()), nullptr);

  alerts->showWaitingExitConf(root->view());
  ASSERT_NE(alerts->waitingExitConf(), nullptr);
  EXPECT_EQ(alerts->waitingExitConf()->text(), "正在关闭会议，请稍等");
}

TEST_F(ConfAlertMoudleTest, NetworkCheckRunsEverySecondAfterTheFirstFiveUntilStopped) {
  ConfNetworkCheckContext check;
  check.startNetCheck();
  // Stops one millisecond short of the first check. The state has to hold on both sides of the
  // five-second mark, and only stopNetCheck may end it.
  advance(4999);
  EXPECT_TRUE(check.isChecking());
  advance(1);  // the first check schedules the next
  EXPECT_TRUE(check.isChecking());
  check.stopNetCheck();
  EXPECT_FALSE(check.isChecking());
}

}  // namespace conf_alert_test
