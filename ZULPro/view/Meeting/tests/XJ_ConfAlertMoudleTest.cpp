// The live window's alerts: its leave texts, the reconnect through the web service, the leave
// alert shown at once with one button, answers to a delegate that may have gone, the plain toast
// that carries the video area's tips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ZULPro/view/Meeting/window/XJ_ConfAlertMoudle.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIAlertAction.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewController.h"
#include "oskit/ui/UIWindow.h"

using namespace oskit::ui;

namespace xj_conf_alert_moudle_test {

// Packs a reason the way the alerts take it, category in the upper 32 bits and value in the lower:
// code(2, 50304) is 8589984896. The value must be non-negative and fit 32 bits, or the OR would
// spoil the category.
constexpr int64_t code(int64_t category, int64_t value) { return (category << 32) | value; }

// All answers go into one list, so comparing it with an expected list checks their order and that
// nothing else was sent, not just that a call happened.
struct RecordingDelegate : XJ_ConfAlertMoudleDelegate {
    void ConfAlertMoudleSink_RejoinConf() override { calls.push_back("rejoin"); }
    void ConfAlertMoudleSink_WebRejoinConf() override { calls.push_back("webrejoin"); }
    void ConfAlertMoudleSink_LeaveConf() override { calls.push_back("leave"); }
    void ConfAlertMoudleSink_ExitConf() override { calls.push_back("exit"); }
    void ConfAlertMoudleSink_CloseConf() override { calls.push_back("close"); }
    void ConfAlertMoudleSink_DismissModalViewController(int64_t reason) override
    {
        // Splits the packed reason again, so code(2, 50304) is recorded as "dismiss 2:50304".
        calls.push_back("dismiss " + std::to_string(reason >> 32) + ":" + std::to_string(reason & 0xffffffff));
    }
    void ConfAlertMoudleSink_CallRoll() override { calls.push_back("callroll"); }
    void ConfAlertMoudleSink_CancelCallRoll() override { calls.push_back("cancelcallroll"); }
    std::vector<std::string> calls;
};

// Gives the alerts a presenter in a visible window and a recording delegate. A test shows an
// alert, presses a button by its title and compares the recorded answers.
class XJ_ConfAlertMoudleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UIApplication::sharedApplication().reset();
        UIScreen::mainScreen().setBounds({{0, 0}, {667, 375}});
        window->setRootViewController(presenter);
        window->makeKeyAndVisible();
        alerts->setDelegate(delegate);
    }
    void TearDown() override { UIApplication::sharedApplication().reset(); }

    // Null when nothing is presented and also when what is presented is not an alert.
    std::shared_ptr<UIAlertController> shown() const
    {
        return std::dynamic_pointer_cast<UIAlertController>(presenter->presentedViewController());
    }
    // Performs the first action with this title and stops there. A missing title fails the test
    // instead of passing silently. The ASSERT leaves only this helper, so the calling test goes on
    // after it.
    void press(const std::string& title)
    {
        auto alert = shown();
        ASSERT_NE(alert, nullptr);
        for (const auto& action : alert->actions())
            if (action->title() == title) return alert->performAction(action);
        ADD_FAILURE() << "no button " << title;
    }

    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(CGRect{{0, 0}, {667, 375}});
    std::shared_ptr<UIViewController> presenter = std::make_shared<UIViewController>();
    std::shared_ptr<XJ_ConfAlertMoudle> alerts = std::make_shared<XJ_ConfAlertMoudle>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(XJ_ConfAlertMoudleTest, LeaveTextsAreTheLiveWindowsOwn)
{
    const std::string networkPoor = "网络状况不佳，请重新进入该会议";
    const struct {
        int64_t reason;
        std::string text;
    } cases[] = {
        {code(1, 6), "您已经被请出该会议！"},
        {code(2, 50101), "该用户已被锁定"},
        {code(2, 50303), "对不起，该会议已经关闭或者已经删除!"},
        {code(2, 50307), "当前会议用户数超过会议最大同时在线用户人数!"},
        {code(3, 203), "其他用户使用了相同的帐号加入了课堂，并将您请出，请选择其他帐号加入！"},
        // Shared with the conference screen's table.
        {code(3, 205), "超过服务器限制最大会议数"},
        {code(3, 234), "当前会议用户数超过会议最大同时在线用户人数"},
        {code(3, 40027), "当前加入会议关键字不存在！"},
        {code(3, 40024), oskit::L("sdemp_error_meeting_is_closed")},
        {code(3, 40030), oskit::L("sdemp_error_meeting_is_closed")},
        // Unlike the conference screen: a wrong password, a removal by the host, anything else.
        {code(2, 50308), networkPoor},
        {code(3, 233), networkPoor},
        {code(2, 50004), networkPoor},
        {code(1, 4), networkPoor},
        {0, networkPoor},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XJ_ConfAlertMoudle::leaveTextForReason(c.reason), oskit::L(c.text))
            << (c.reason >> 32) << ":" << (c.reason & 0xffffffff);
    // The ends of each range shared with the conference screen take its text; the codes just
    // beside them do not.
    for (const int64_t value : {205, 212, 226, 232, 234, 40020, 40022, 40025, 40029}) {
        // The expected text comes from the conference screen's own function, so the two tables are
        // held together. The second check is needed because both could otherwise agree by falling
        // back to the network text.
        const std::string text = XJ_ConfAlertMoudle::leaveTextForReason(code(3, value));
        EXPECT_EQ(text, oskit::L(ConfAlertMoudle::leaveTextForReason(code(3, value)))) << value;
        EXPECT_NE(text, oskit::L(networkPoor)) << value;
    }
    // 204 and 213 lie beside 205 to 212, 225 and 233 beside 226 to 232, 233 and 235 beside 234,
    // and 40019 and 40023 beside 40020 to 40022. 40024 is left out because it has a text of its
    // own in the table above.
    for (const int64_t value : {204, 213, 225, 233, 235, 40019, 40023})
        EXPECT_EQ(XJ_ConfAlertMoudle::leaveTextForReason(code(3, value)), oskit::L(networkPoor)) << value;
}

TEST_F(XJ_ConfAlertMoudleTest, TheLeaveAlertShowsAtOnceAndItsButtonClosesWithTheCode)
{
    alerts->showLeaveConf_WithReason(presenter, code(2, 50304));
    auto alert = shown();
    // The main loop is not turned between the call and this check, so an alert put off to a later
    // turn would fail here.
    ASSERT_NE(alert, nullptr) << "the live window's leave alert waits for nothing";
    EXPECT_EQ(alert->message(), oskit::L("对不起，该会议已经被锁定!"));
    ASSERT_EQ(alert->actions().size(), 1u);
    press(oskit::L("common_sure"));
    // The code given when the alert was shown comes back unchanged with the answer.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"dismiss 2:50304"}));
}

TEST_F(XJ_ConfAlertMoudleTest, TheWebReconnectAlertLeavesThenClosesOrRejoinsThroughTheWebService)
{
    alerts->showWebReconnectAlertView_WithReason(presenter, code(2, 50008));
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->message(), oskit::L("连接故障！"));
    press(oskit::L("取消"));
    // Cancelling first leaves and then dismisses, in that order. The dismissal carries 1:8, not
    // the 2:50008 the alert was shown with.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"leave", "dismiss 1:8"}));

    delegate->calls.clear();
    alerts->showWebReconnectAlertView_WithReason(presenter, code(2, 50008));
    press(oskit::L("重连"));
    // Reconnecting sends this one answer, with no leave or dismissal beside it.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"webrejoin"}));
}

// The app's texts and the conference screen's differ: the window's exit confirmation, the host's
// as the participant's, shows the app's and each button sends its own answer.
TEST_F(XJ_ConfAlertMoudleTest, TheExitConfirmationTakesTheAppsTextsAndAnswersByButton)
{
    // Both tables hold the same keys with different texts, so the prefix "App" or "Kit" on screen
    // tells which table was read. Only the app's table has the participant's question,
    // msg_exit_edu.
    const auto resources = std::filesystem::path(testing::TempDir()) / "xj_alert_texts";
    std::filesystem::create_directories(resources / "en.lproj");
    std::ofstream(resources / "en.lproj" / "Localizable.json")
        << R"({"menu_close_and_exit_conf":"App: end or leave?","menu_close_confH":"App: end",)"
           R"("menu_logout_confH":"App: leave","common_cancel":"App: cancel","common_sure":"App: OK",)"
           R"("msg_exit_edu":"App: leave the live?"})";
    std::ofstream(resources / "en.lproj" / "DEVoviVIRERBundle.json")
        << R"({"menu_close_and_exit_conf":"Kit: end or leave?","menu_close_confH":"Kit: end",)"
           R"("menu_logout_confH":"Kit: leave","common_cancel":"Kit: cancel","common_sure":"Kit: OK"})";
    oskit::AppFolders::setResourcesFolder(resources);
    oskit::Localization::setLanguage("en");
    // Folder and language are set before the reload, so that it is these files that get read.
    oskit::Localization::reload();

    const struct {
        bool host;
        std::string message, button;
        std::vector<std::string> calls;
    } cases[] = {
        {true, "App: end or leave?", "App: end", {"close"}},
        {true, "App: end or leave?", "App: leave", {"exit"}},
        {true, "App: end or leave?", "App: cancel", {}},
        {false, "App: leave the live?", "App: OK", {"exit"}},
        {false, "App: leave the live?", "App: cancel", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The delegate is shared by all cases, so answers from the one before must go first.
        // Cancel expects an empty list and would fail on leftovers.
        delegate->calls.clear();
        alerts->showExitConfAlertView_WithHost(presenter, c.host);
        ASSERT_NE(shown(), nullptr);
        EXPECT_EQ(shown()->message(), c.message);
        // The host can end, leave or cancel; a participant can only confirm or cancel.
        EXPECT_EQ(shown()->actions().size(), c.host ? 3u : 2u);
        press(c.button);
        EXPECT_EQ(delegate->calls, c.calls);
        // An alert still up after its button was performed is taken down, so that the next case
        // does not find it and mistake it for its own.
        if (shown()) shown()->dismissViewControllerAnimated_completion(false, {});
    }
    // Folder and language belong to the whole process and are put back so that later tests do not
    // read these texts.
    oskit::AppFolders::setResourcesFolder({});
    oskit::Localization::setLanguage("");
    oskit::Localization::reload();
}

TEST_F(XJ_ConfAlertMoudleTest, AnswersToADelegateThatWentAwayAreDropped)
{
    alerts->showReconnectAlertView_WithReason(presenter, code(3, 231));
    // The delegate goes while the alert is still on screen, the moment at which a reference held
    // to it would dangle or keep it alive.
    delegate.reset();
    press(oskit::L("取消"));  // must not reach the destroyed delegate
    EXPECT_EQ(alerts->delegate(), nullptr);
}

TEST_F(XJ_ConfAlertMoudleTest, TheToastViewIsPlainAndGoesWhenDismissedOrDestroyed)
{
    alerts->createToastViewWithFrame({{0, 180}, {667, 50}});
    auto toast = alerts->toastView();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->frame(), (CGRect{{0, 180}, {667, 50}}));
    EXPECT_DOUBLE_EQ(toast->alpha(), 1.0);
    ASSERT_NE(alerts->toastText(), nullptr);
    EXPECT_EQ(alerts->toastText()->font().pointSize(), 12);

    alerts->showTipWithParentView_Msg(window, "您的网络较差，请保障充足的网络带宽");
    // The toast gets its parent only when a tip is shown; creating it gave it no more than a frame
    // and a look.
    EXPECT_EQ(toast->superview(), window.get());
    EXPECT_EQ(alerts->toastText()->text(), oskit::L("您的网络较差，请保障充足的网络带宽"));
    EXPECT_TRUE(alerts->hasShowingNetTip());
    alerts->dismisseTip();
    // The test's own pointer keeps the view alive, so its missing parent can still be checked
    // after the dismissal.
    EXPECT_EQ(toast->superview(), nullptr);
    EXPECT_FALSE(alerts->hasShowingNetTip());
    alerts->destroyToastView();
    // Dismissing takes the toast off its parent, while destroying also makes the module let go of
    // the view.
    EXPECT_EQ(alerts->toastView(), nullptr);
}

}  // namespace xj_conf_alert_moudle_test
