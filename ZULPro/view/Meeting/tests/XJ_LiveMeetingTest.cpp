// A live in the app's own meeting window against the loopback conference site and servers over
// real sockets: the site and servers run in this process, the other side of the live is an SDK
// client in a process of its own. The host's window shows its own video and the annotation bar
// and leaves cleanly from its exit button; a viewer joins muted, sees the live's subject, and when
// the host ends the live the window's alert tells so and closes the window with the kit released.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <sstream>

#include <json/value.h>

#include "ZAVudeRIV/src/conf/sdk/TBAudioModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/tests/ConfKitDataExchange.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/view/Meeting/tests/AppBundlePictures.h"
#include "ZULPro/view/Meeting/tests/XJ_BarPictures.h"
#include "ZULPro/view/Meeting/window/XJ_AntContainer.h"
#include "ZULPro/view/Meeting/window/XJ_ConfAlertMoudle.h"
#include "ZULPro/view/Meeting/window/XJ_CreateMeetingView.h"
#include "ZULPro/view/Meeting/window/XJ_JoinMeetingView.h"
#include "ZULPro/view/Meeting/window/XJ_MeetingWindow.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/device/CameraAccess.h"
#include "oskit/ui/LabelFitCheck.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITipsView.h"
#include "oskit/ui/UIViewController.h"
#include "oskit/ui/UIViewRenderer.h"
#include "platform/sdemp/tests/ParticipantProcess.h"
#include "servers/conference/ConferenceSiteService.h"
#include "testing/conference/LoopbackConferenceServers.h"

using namespace oskit::ui;

namespace xj_live_meeting_test {

constexpr const char* kSiteKey = "live-site-key";
constexpr const char* kSitePassword = "live-site-password";
constexpr const char* kMeetingPassword = "246810";
constexpr double kScreenWidth = 667;
constexpr double kScreenHeight = 375;

bool isNear(const UIColor& colour, double red, double green, double blue)
{
    constexpr double kTolerance = 12.0 / 255;
    return std::abs(colour.red() - red) <= kTolerance && std::abs(colour.green() - green) <= kTolerance &&
           std::abs(colour.blue() - blue) <= kTolerance;
}

// The app shell's in-call flag as the window sets it.
struct RecordingRoot : AppRootBoard {
    void showLock() override {}
    void showLoginBoard() override {}
    bool isMultiMediaChat() const override { return inCall; }
    void setIsMultiMediaChat(bool on) override { inCall = on; }
    bool inCall = false;
};

class XJ_LiveMeetingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
        UIApplication::sharedApplication().reset();
        UIScreen::mainScreen().setBounds({{0, 0}, {kScreenWidth, kScreenHeight}});
        UIApplication::sharedApplication().setStatusBarOrientation(UIInterfaceOrientation::landscapeRight);
        AppRootBoard::setShared(root);
        ASSERT_TRUE(servers.Start({}));
        MeetingSite::Meeting meeting;
        meeting.siteId = 7u << 16;
        meeting.meetingId = 1;
        meeting.topic = "Friday live";
        meeting.servers = servers.FirstAccessList();
        site.setMeetingTemplate(meeting);
        // The meeting the site creates is held on the servers, which take its keys as the app's do.
        site.holdMeetingsAt(&servers);
        ASSERT_TRUE(site.start());
        ZAVudeRiv::shareInstance().init(std::string(R"({"appKey":")") + kSiteKey + R"(","appPwd":")" + kSitePassword +
                                        R"("})");
    }

    void TearDown() override
    {
        if (XJ_MeetingWindow::isMeeting()) XJ_MeetingWindow::shareInstance()->joinMeetingExit();
        pumpFor(200);
        if (other) {
            other->Send("exit");
            other->Wait();
        }
        UIApplication::sharedApplication().reset();
        oskit::UserDefaults::setStandard(nullptr);
        site.stop();
        servers.Stop();
    }

    // Turns the main loop, its clock in step with the real one, until done or the real bound.
    bool pumpUntil(const std::function<bool()>& done, int seconds = 30)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            oskit::MainQueue::runLoop().runUntil(done, std::chrono::milliseconds(100));
            oskit::MainQueue::advanceBy(100);
        }
        return true;
    }
    void pumpFor(int millis)
    {
        for (int waited = 0; waited < millis; waited += 100) {
            oskit::MainQueue::runUntilIdle();
            oskit::MainQueue::advanceBy(100);
        }
    }

    // The other side of the live, a client of the SDK in its own process.
    ParticipantProcess& otherSide()
    {
        other = std::make_unique<ParticipantProcess>("other", CONF_SDK_PARTICIPANT);
        EXPECT_EQ(0, other->Command(std::string("init ") + kSiteKey + " " + kSitePassword + " " + site.siteUrl() +
                                    " -1"));
        return *other;
    }
    // A line of the other side that starts so, looked for while this side keeps turning.
    bool otherSays(const std::string& prefix)
    {
        return pumpUntil([&] {
            return other->WaitUntil(
                [&](const std::vector<std::string>& lines) {
                    for (const auto& line : lines)
                        if (line.rfind(prefix, 0) == 0) return true;
                    return false;
                },
                std::chrono::milliseconds(0));
        });
    }

    static std::string command(const std::map<std::string, Json::Value>& fields)
    {
        Json::Value json(Json::objectValue);
        for (const auto& [key, value] : fields) json[key] = value;
        return oskit::JsonText::write(json);
    }

    static TBUIConfModuleKitImpl& kit() { return ZAVudeRiv::shareInstance().confUIbuiness(); }

    // The window's alert on show.
    static std::shared_ptr<UIAlertController> windowAlert()
    {
        if (!XJ_MeetingWindow::isMeeting()) return nullptr;
        auto controller = XJ_MeetingWindow::shareInstance()->rootViewController();
        return controller ? std::dynamic_pointer_cast<UIAlertController>(controller->presentedViewController())
                          : nullptr;
    }

    static std::shared_ptr<UIImage> drawScreen(const std::string& name)
    {
        auto picture = UIViewRenderer::imageOfScreen();
        EXPECT_NE(picture, nullptr);
        if (picture) {
            EXPECT_TRUE(UIViewRenderer::writePNG(*picture, std::string(testing::TempDir()) + "/" + name + ".png"));
        }
        EXPECT_EQ(LabelFitCheck::describe(LabelFitCheck::misfitsOnScreen()), "") << name;
        return picture;
    }

    static int brightPixels(const UIImage& screen, CGRect area)
    {
        int count = 0;
        for (double y = area.origin.y; y < area.origin.y + area.size.height; y += 1)
            for (double x = area.origin.x; x < area.origin.x + area.size.width; x += 1) {
                const UIColor colour = screen.colorAtPixel(static_cast<int>(x * screen.scale()),
                                                           static_cast<int>(y * screen.scale()));
                count += colour.red() + colour.green() + colour.blue() > 1.8;
            }
        return count;
    }

    static int pixelsNear(const UIImage& screen, CGRect area, double red, double green, double blue)
    {
        int count = 0;
        for (double y = area.origin.y; y < area.origin.y + area.size.height; y += 2)
            for (double x = area.origin.x; x < area.origin.x + area.size.width; x += 2)
                count += isNear(screen.colorAtPixel(static_cast<int>(x * screen.scale()),
                                                    static_cast<int>(y * screen.scale())),
                                red, green, blue);
        return count;
    }

    oskit::VirtualClockScope clock;
    XJ_BarPictures barPictures;
    ConfKitDataExchange dataExchange;
    testkit::LoopbackConferenceServers servers{"7-1"};
    ConferenceSiteService site{kSiteKey, kSitePassword};
    std::shared_ptr<RecordingRoot> root = std::make_shared<RecordingRoot>();
    std::unique_ptr<ParticipantProcess> other;
};

TEST_F(XJ_LiveMeetingTest, TheHostsWindowShowsItsOwnVideoAndTheAnnotationBarAndExitsCleanly)
{
    const std::string create = command({{"sitename", site.siteUrl()},
                                        {"displayname", "Ann"},
                                        {"username", "ann"},
                                        {"meetingTopic", "Friday live"},
                                        {"meetingPassword", kMeetingPassword},
                                        {"meetingHostPwd", ""},
                                        {"showDisplayname", false},
                                        {"autoAdjustVideoBitrate", true}});
    auto view = XJ_CreateMeetingView::initWithJsonCmd_andUsers_andSubject(create, {}, "Friday live");
    EXPECT_EQ(UITipsView::currentInView(*view), nullptr) << "a creation the kit took tells of no error";
    XJ_MeetingWindow::shareInstance()->initWithJsonCmd_view(create, view);
    EXPECT_TRUE(root->inCall);
    ASSERT_TRUE(pumpUntil([&] { return kit().joinConfStatus() == TBUIConfModuleKitImpl::kInConf; }))
        << "the host never got into its live";
    EXPECT_EQ(view->meetingIDLabel()->text(), "Friday live");
    ASSERT_NE(view->videoManager(), nullptr);

    auto& viewer = otherSide();
    ASSERT_EQ(0, viewer.Command(
                     "join " + command({{"meetingId", "1"}, {"username", "bob"}, {"displayname", "Bob"},
                                        {"meetingPassword", kMeetingPassword}})));
    ASSERT_TRUE(otherSays("event joined 0")) << "the viewer could not join the host's live";

    // The host, as the roster has it, opens a whiteboard: the annotation area with its bar, once.
    view->setNewBlackBoard(*UIButton::buttonWithType(UIButtonType::custom));
    const auto tip = UITipsView::currentInView(*view);
    EXPECT_NE(tip ? tip->text() : "", oskit::L("新建白板数已达上限，请关闭部分已打开白板后再尝试！"))
        << "a board opened below the limit is no refusal";
    ASSERT_TRUE(pumpUntil([&] { return view->isAntViewAdded(); })) << "the whiteboard never showed";
    auto area = view->antParentView();
    view->TbConfNotification_showModule_hasSynchr_closeAllDocs(2, true, false);
    EXPECT_EQ(std::count(view->subviews().begin(), view->subviews().end(), area), 1);
    pumpFor(1500);  // the camera's first pictures

    auto screen = drawScreen("live_host_window");
    ASSERT_TRUE(screen);
    // The own camera's bright picture fills the video area above the annotation area, which the
    // window's black would show without it.
    EXPECT_GT(brightPixels(*screen, {{0, 20}, {kScreenWidth, 100}}), 5000);
    // The host may annotate: the kit slides the bar's panel in at the right edge of the
    // annotation area, its handle beside it.
    const CGRect areaOnScreen = area->convertRect_toView(area->bounds(), nullptr);
    EXPECT_GT(pixelsNear(*screen, {{kScreenWidth - 44, areaOnScreen.origin.y}, {44, areaOnScreen.size.height}}, 0, 0, 1),
              500);
    EXPECT_GT(pixelsNear(*screen, {{kScreenWidth - 64, areaOnScreen.midY() - 20}, {20, 40}}, 1, 0, 0), 50);

    // A presenter's plain module without synchronisation takes the area away.
    view->TbConfNotification_showModule_hasSynchr_closeAllDocs(0, false, false);
    EXPECT_FALSE(view->isAntViewAdded());
    EXPECT_EQ(area->superview(), nullptr);

    // The annotation bar's more item opens the document browser; its bar holds the way back at
    // the left and the list of the documents at the right.
    auto moreItem = UIButton::buttonWithType(UIButtonType::custom);
    moreItem->setTag(6);
    view->annotionBarButton(*moreItem);
    auto browser = view->docBrowseView();
    ASSERT_NE(browser, nullptr);
    const double browserWidth = browser->bounds().size.width;
    for (const CGPoint place : {CGPoint{32, 22}, CGPoint{browserWidth - 26, 22}})
        EXPECT_NE(dynamic_cast<UIButton*>(browser->hitTest(place)), nullptr) << place.x;

    // The video area's tips: a poor network, taken away, then the switch to voice only.
    const std::string poor = oskit::L("您的网络较差，请保障充足的网络带宽");
    const std::string voiceOnly = oskit::L("网络通话质量不佳，已为您切换为语音模式");
    view->KVideoManager_ShowTip(1);
    EXPECT_NE(UITestDriver::findViewWithTextIn(*view, poor), nullptr);
    view->KVideoManager_ShowTip(2);
    EXPECT_EQ(UITestDriver::findViewWithTextIn(*view, poor), nullptr);
    view->KVideoManager_ShowTip(3);
    EXPECT_NE(UITestDriver::findViewWithTextIn(*view, voiceOnly), nullptr);
    EXPECT_EQ(UITestDriver::findViewWithTextIn(*view, poor), nullptr);
    view->KVideoManager_ShowTip(2);

    oskit::NotificationRecorder exits(XJ_CreateMeetingView::ExitVideoBroadcastLive());
    auto* exitButton = UITestDriver::findViewWithAccessibilityLabel("Exit live");
    ASSERT_NE(exitButton, nullptr);
    ASSERT_TRUE(UITestDriver::tap(*exitButton));
    EXPECT_EQ(exits.count(XJ_CreateMeetingView::ExitVideoBroadcastLive()), 1u);
    EXPECT_FALSE(XJ_MeetingWindow::isMeeting());
    EXPECT_FALSE(kit().isInitModule()) << "the kit stayed initialised after the live";
    EXPECT_FALSE(root->inCall);
    EXPECT_EQ(view->videoManager(), nullptr);

    // The host left without closing the live: the viewer is still in it until it leaves itself.
    EXPECT_EQ(0, viewer.Command("leave 0"));
    EXPECT_TRUE(otherSays("event left "));
}

TEST_F(XJ_LiveMeetingTest, InTheAppsBundleTheHostsWindowFindsEveryPictureItsStripsAskFor)
{
    AppBundlePictures appPictures;
    const std::string create = command({{"sitename", site.siteUrl()},
                                        {"displayname", "Ann"},
                                        {"username", "ann"},
                                        {"meetingTopic", "Friday live"},
                                        {"meetingPassword", kMeetingPassword},
                                        {"meetingHostPwd", ""}});
    auto view = XJ_CreateMeetingView::initWithJsonCmd_andUsers_andSubject(create, {}, "Friday live");
    XJ_MeetingWindow::shareInstance()->initWithJsonCmd_view(create, view);
    ASSERT_TRUE(pumpUntil([&] { return kit().joinConfStatus() == TBUIConfModuleKitImpl::kInConf; }));
    pumpFor(300);
    for (const char* caption : {"Exit live", "Switch camera", "scaleWindow"}) {
        auto* button = dynamic_cast<UIButton*>(UITestDriver::findViewWithAccessibilityLabel(caption));
        ASSERT_NE(button, nullptr) << caption;
        EXPECT_NE(button->backgroundImageForState(UIControlStateNormal), nullptr) << caption;
    }
    // Reducing leaves the reduce button as it was, to be tapped again once the live fills the screen.
    auto* reduce = dynamic_cast<UIButton*>(UITestDriver::findViewWithAccessibilityLabel("scaleWindow"));
    ASSERT_TRUE(UITestDriver::tap(*reduce));
    pumpFor(500);
    EXPECT_TRUE(XJ_MeetingWindow::shareInstance()->isReduced());
    EXPECT_TRUE(reduce->isEnabled());
    // The window's own pictures come from the app's main bundle; the SDK's annotation items ask
    // for its own bundle folder, which the app's build does not lay out.
    std::vector<std::string> fromMainBundle;
    for (const auto& name : appPictures.missing)
        if (name.find('/') == std::string::npos) fromMainBundle.push_back(name);
    EXPECT_THAT(fromMainBundle, testing::IsEmpty());
}

TEST_F(XJ_LiveMeetingTest, AViewerJoinsMutedAndTheWindowClosesWithTheKitReleasedWhenTheHostEndsTheLive)
{
    auto& host = otherSide();
    ASSERT_EQ(0, host.Command("create " + command({{"username", "ann"},
                                                   {"displayname", "Ann"},
                                                   {"meetingPassword", kMeetingPassword},
                                                   {"meetingTopic", "Friday live"}})));
    ASSERT_TRUE(otherSays("event created 0 "));
    ASSERT_EQ(0, host.Command("join " + command({{"meetingId", "1"}, {"username", "ann"}, {"displayname", "Ann"},
                                                  {"meetingPassword", kMeetingPassword}})));
    ASSERT_TRUE(otherSays("event joined 0"));

    const std::string join = command({{"displayname", "Bob"},
                                      {"username", "bob"},
                                      {"meetingId", "1"},
                                      {"meetingPassword", kMeetingPassword},
                                      {"showDisplayname", false},
                                      {"sitename", site.siteUrl()},
                                      {"module", 19}});
    auto view = XJ_JoinMeetingView::initWithJsonCmd(join);
    auto model = std::make_shared<MeetingModel>();
    model->subject = "Friday live";
    model->sendName = "ann";
    view->setModel(model);
    XJ_MeetingWindow::shareInstance()->initWithJsonCmd_view(join, view);
    ASSERT_TRUE(view->isJoinConf());
    ASSERT_TRUE(pumpUntil([&] { return view->versionLabel()->text() == "Friday live"; })) << "never joined";
    ASSERT_NE(ZAVudeRiv::shareInstance().audioModuleKit(), nullptr);
    EXPECT_TRUE(ZAVudeRiv::shareInstance().audioModuleKit()->audioInputDeviceMute()) << "a viewer must not speak";
    EXPECT_TRUE(root->inCall);
    // The window holds the video area the host's pictures are drawn in.
    ASSERT_NE(view->videoManager(), nullptr);
    EXPECT_EQ(view->videoManager()->videoContainer()->superview(), static_cast<UIView*>(view.get()));

    // The reduce button shrinks the live to its thumbnail, still in the live.
    auto* reduce = UITestDriver::findViewWithAccessibilityLabel("scaleWindow");
    ASSERT_NE(reduce, nullptr);
    ASSERT_TRUE(UITestDriver::tap(*reduce));
    pumpFor(500);
    EXPECT_TRUE(XJ_MeetingWindow::shareInstance()->isReduced());
    EXPECT_TRUE(view->isJoinConf());

    ASSERT_EQ(0, host.Command("leave 1"));
    std::shared_ptr<UIAlertController> alert;
    ASSERT_TRUE(pumpUntil([&] { return (alert = windowAlert()) != nullptr; })) << "the end of the live went unsaid";
    // The servers report the closed meeting (3:40024).
    EXPECT_EQ(alert->message().value_or(""), XJ_ConfAlertMoudle::leaveTextForReason((int64_t{3} << 32) | 40024));
    // Left at once: the kit is released before the user answers.
    pumpFor(100);
    EXPECT_FALSE(kit().isInitModule());
    EXPECT_EQ(view->videoManager(), nullptr);

    ASSERT_EQ(alert->actions().size(), 1u);
    alert->performAction(alert->actions().front());
    EXPECT_FALSE(XJ_MeetingWindow::isMeeting());
    EXPECT_FALSE(root->inCall);
    EXPECT_EQ(view->superview(), nullptr);
}

TEST_F(XJ_LiveMeetingTest, WithoutCameraPermissionTheWindowSaysSoAndItsAnswerClosesTheWindow)
{
    oskit::device::CameraAccess::shared().setAuthorizationStatus(oskit::device::AVAuthorizationStatus::denied);
    const std::string join = command({{"displayname", "Bob"}, {"username", "bob"}, {"meetingId", "1"},
                                      {"meetingPassword", kMeetingPassword}, {"sitename", site.siteUrl()}});
    auto view = XJ_JoinMeetingView::initWithJsonCmd(join);
    XJ_MeetingWindow::shareInstance()->initWithJsonCmd_view(join, view);
    const std::string refusal = oskit::L("请在“设置-隐私”中允许Velqo访问您的相机和麦克风");
    auto toast = UITipsView::currentInView(*view);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), refusal);
    EXPECT_FALSE(view->isJoinConf());

    std::shared_ptr<UIAlertController> alert;
    ASSERT_TRUE(pumpUntil([&] { return (alert = windowAlert()) != nullptr; }, 5));
    EXPECT_EQ(alert->message(), refusal);
    EXPECT_TRUE(alert->view()->isDescendantOfView(XJ_MeetingWindow::shareInstance().get())) << "hidden beneath";
    ASSERT_EQ(alert->actions().size(), 1u);
    alert->performAction(alert->actions().front());
    EXPECT_FALSE(XJ_MeetingWindow::isMeeting());
    EXPECT_FALSE(root->inCall);
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_FALSE(kit().isInitModule()) << "the refused join kept the kit from the next meeting";
}

}  // namespace xj_live_meeting_test
