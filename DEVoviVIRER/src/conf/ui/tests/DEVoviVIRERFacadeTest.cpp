// The UI kit's facade: the command checks and result codes of create and join, the module's life,
// the permission refusal (its alert and no screen), the side-panel container a screen comes in,
// and the option and teardown notifications.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRER.h"
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRERCommandCheck.h"
#include "DEVoviVIRER/src/conf/ui/DEVoviVIRERDelegate.h"
#include "DEVoviVIRER/src/conf/ui/set/ConfSetMainViewController.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConferenceViewController.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBLandscapeNavigationController.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBRevealViewController.h"
#include "DEVoviVIRER/src/conf/ui/video/VideoSubscribeViewController.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/device/CameraAccess.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIWindow.h"

namespace devovivirer_facade_test {

using oskit::device::AVAudioSession;
using oskit::device::AVAuthorizationStatus;

// It has no meetingId, so it passes the create check but fails the join check; the invalid-command
// test hands it to join for that reason.
constexpr const char* kCreate = R"({"username":"ann","displayname":"Ann","meetingPassword":"246810"})";
constexpr const char* kJoin = R"({"meetingId":"1","username":"ann","displayname":"Ann","meetingPassword":"246810"})";

// Each text goes through both checks, so a row also shows where the two part: a guest of type 0
// without a username may join but not create, and type 2 without userPwd may create but not join.
TEST(DEVoviVIRERCommandCheckTest, CreateAndJoinCommandsFollowTheirKeyRules) {
  struct Case {
    const char* name;
    std::string json;
    bool create;
    bool join;
  };
  // The 1.5 row pins how a fractional type is read: create accepts type 2 without userPwd but
  // refuses 1.5, so 1.5 falls under the rule for type 1.
  const std::vector<Case> cases = {
      {"complete with a meeting", kJoin, true, true},
      {"no meetingId", kCreate, true, false},
      {"not JSON", "meeting 1 please", false, false},
      {"a JSON array", R"([{"username":"ann"}])", false, false},
      {"empty display name", R"({"meetingId":"1","username":"ann","displayname":"","meetingPassword":"p"})", false,
       false},
      {"username not text", R"({"meetingId":"1","username":7,"displayname":"A","meetingPassword":"p"})", false, false},
      {"no password of the meeting", R"({"meetingId":"1","username":"ann","displayname":"A"})", false, false},
      {"user type 1 without its password",
       R"({"userType":1,"meetingId":"1","username":"ann","displayname":"A","meetingPassword":"p"})", false, false},
      {"user type 1 with its password",
       R"({"userType":1,"userPwd":"x","meetingId":"1","username":"ann","displayname":"A","meetingPassword":"p"})", true,
       true},
      // Create asks for the user's password only for type 1; join for every type but 0.
      {"user type 2 without its password",
       R"({"userType":2,"meetingId":"1","username":"ann","displayname":"A","meetingPassword":"p"})", true, false},
      {"user type 1.5 without its password",
       R"({"userType":1.5,"meetingId":"1","username":"ann","displayname":"A","meetingPassword":"p"})", false, false},
      {"a guest without a username", R"({"userType":0,"meetingId":"1","displayname":"A","meetingPassword":"p"})", false,
       true},
      {"no type and no username", R"({"meetingId":"1","displayname":"A","meetingPassword":"p"})", false, false},
      {"empty meetingId", R"({"meetingId":"","username":"ann","displayname":"A","meetingPassword":"p"})", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DEVoviVIRERCommandCheck::isValidCreateCommand(c.json), c.create) << c.name;
    EXPECT_EQ(DEVoviVIRERCommandCheck::isValidJoinCommand(c.json), c.join) << c.name;
  }
}

// Overrides nothing: the test needs only its address, to set it on the kit and later find it
// forgotten.
struct RecordingKitDelegate : DEVoviVIRERDelegate {};

// The facade, application, screen, defaults and permissions are shared by the whole process, so
// what SetUp or a test changes in them has to be put back in TearDown or it leaks into the next
// test. No module is created here; a test that wants one calls createModule itself.
class DEVoviVIRERFacadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new store for each test, so that a site host or panel width saved by one test is not read
    // by the next.
    oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
    oskit::ui::UIApplication::sharedApplication().reset();
    // The kit is held in landscape.
    oskit::ui::UIScreen::mainScreen().setBounds({{0, 0}, {667, 375}});
    oskit::ui::UIApplication::sharedApplication().setStatusBarOrientation(
        oskit::ui::UIInterfaceOrientation::landscapeRight);
    window->setRootViewController(presenter);
    window->makeKeyAndVisible();
    // The kit's texts come from a table of our own.
    oskit::FileManager::createFolder(resources / "en.lproj");
    // Only the two button texts have an entry. The alert's title and message have none, so the
    // permission test expects them back as their Chinese keys.
    oskit::FileManager::writeAtomically(resources / "en.lproj/DEVoviVIRERBundle.json",
                                        R"({"取消":"Cancel","设置":"Settings"})");
    // The folder has to be set before the reload, which otherwise would not find the table just
    // written. TearDown keeps the same order when it goes back.
    oskit::AppFolders::setResourcesFolder(resources);
    oskit::Localization::reload();
  }

  void TearDown() override {
    // A test may end with its screen still up, as the delegate test does. It is dismissed first
    // and the queue then drained, so that the screen's teardown runs before the module and the
    // shared settings under it are taken away.
    if (presenter->presentedViewController()) presenter->dismissViewControllerAnimated_completion(false);
    oskit::MainQueue::runUntilIdle();
    // destroyModule answers kRefused when there is no module, hence the question first. The module
    // test ends with one created and relies on this.
    if (kit.bInitModule()) kit.destroyModule();
    oskit::device::CameraAccess::shared().reset();
    AVAudioSession::sharedInstance().setRecordPermission(AVAudioSession::RecordPermission::undetermined);
    oskit::AppFolders::setResourcesFolder({});
    oskit::Localization::reload();
    oskit::ui::UIApplication::sharedApplication().reset();
    oskit::ui::UIScreen::mainScreen().setBounds({{0, 0}, {375, 667}});
    oskit::UserDefaults::setStandard(nullptr);
    std::filesystem::remove_all(resources);
  }

  // Declared first, so the virtual clock is in place before the window and presenter are built and
  // is removed only after they are destroyed.
  oskit::VirtualClockScope clock;
  // A reference to the one shared facade, not a fresh object: a module, delegate or shown screen
  // left in it would still be there in the next test.
  DEVoviVIRER& kit = DEVoviVIRER::shareInstance();
  std::filesystem::path resources = std::filesystem::path(testing::TempDir()) / "devovivirer_facade_resources";
  std::shared_ptr<oskit::ui::UIWindow> window =
      std::make_shared<oskit::ui::UIWindow>(oskit::ui::CGRect{{0, 0}, {667, 375}});
  std::shared_ptr<oskit::ui::UIViewController> presenter = std::make_shared<oskit::ui::UIViewController>();
};

TEST_F(DEVoviVIRERFacadeTest, TheModuleIsCreatedOnceAndGetsTheDefaultSiteWhenTheCommandNamesNone) {
  // Stored before createModule, which takes the site from this setting when the command's sitename
  // is empty.
  oskit::UserDefaults::standard()->setString(TBUIConfModuleKitImpl::kDefaultSiteHostSetting, "conf.site.test");
  // Has to exist before the first createModule, since the command the module was really started
  // with is read from the log at the end.
  oskit::LogCapture log;
  EXPECT_EQ(kit.destroyModule(), DEVoviVIRER::kRefused);
  EXPECT_EQ(kit.createModule(R"({"sitename":"","module":3})"), DEVoviVIRER::kAccepted);
  // One module at a time: a second create is refused even for another site, and the first module
  // stays.
  EXPECT_EQ(kit.createModule(R"({"sitename":"other.site.test"})"), DEVoviVIRER::kRefused);
  EXPECT_TRUE(ZAVudeRiv::shareInstance().confUIbuiness().isInitModule());
  EXPECT_EQ(kit.destroyModule(), DEVoviVIRER::kAccepted);
  EXPECT_FALSE(ZAVudeRiv::shareInstance().confUIbuiness().isInitModule()) << "the conference kit goes with the module";
  EXPECT_EQ(kit.destroyModule(), DEVoviVIRER::kRefused);
  // An empty command is told apart from a refused one, and it leaves no module behind, so the
  // valid create that follows is accepted.
  EXPECT_EQ(kit.createModule(""), DEVoviVIRER::kInvalidCommand);
  EXPECT_FALSE(kit.bInitModule());
  EXPECT_EQ(kit.createModule(R"({"sitename":"other.site.test"})"), DEVoviVIRER::kAccepted);

  std::vector<std::string> commands;
  // The prefix "initModule, json=" is 17 characters long, so substr(17) leaves just the JSON.
  // rfind with position 0 matches only at the start of the line.
  for (const std::string& line : log.messages())
    if (line.rfind("initModule, json=", 0) == 0) commands.push_back(line.substr(17));
  ASSERT_FALSE(commands.empty());
  // The first command logged is the one sent with an empty sitename: the default host has been
  // filled in, while "module":3 is passed on unchanged.
  EXPECT_NE(commands[0].find(R"("sitename":"conf.site.test")"), std::string::npos) << commands[0];
  EXPECT_NE(commands[0].find(R"("module":3)"), std::string::npos) << commands[0];
}

TEST_F(DEVoviVIRERFacadeTest, ARefusedCameraOrMicrophoneGivesTheAlertAndNoScreen) {
  struct Case {
    const char* name;
    AVAuthorizationStatus camera;
    AVAudioSession::RecordPermission microphone;
  };
  // One refused device is enough. In the restricted row the microphone is still undetermined, and
  // the camera alone decides.
  const std::vector<Case> cases = {
      {"camera denied", AVAuthorizationStatus::denied, AVAudioSession::RecordPermission::granted},
      {"camera restricted", AVAuthorizationStatus::restricted, AVAudioSession::RecordPermission::undetermined},
      {"microphone denied", AVAuthorizationStatus::authorized, AVAudioSession::RecordPermission::denied},
  };
  std::vector<std::string> opened;
  // Stands in for the system's opening of the page: it notes the address and reports success.
  oskit::ui::UIApplication::sharedApplication().setURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  for (const Case& c : cases) {
    oskit::device::CameraAccess::shared().setAuthorizationStatus(c.camera);
    AVAudioSession::sharedInstance().setRecordPermission(c.microphone);
    // Three refused calls follow each other here without the alert being answered in between, yet
    // a single press of "Settings" below must leave the presenter with nothing on it.
    EXPECT_EQ(kit.createConfWithVC_WithCmd(presenter.get(), kCreate), DEVoviVIRER::kNoMediaAuthority) << c.name;
    EXPECT_EQ(kit.joinConfWithVC_WithCmd(presenter.get(), kJoin), DEVoviVIRER::kNoMediaAuthority) << c.name;
    // Refused before anything else: an invalid command still gets the permission answer.
    EXPECT_EQ(kit.joinConfWithVC_WithCmd(presenter.get(), "{}"), DEVoviVIRER::kNoMediaAuthority) << c.name;
    EXPECT_FALSE(kit.bHasShowUI()) << c.name;
    // The cast gives null both when nothing is presented and when something other than an alert
    // is, so the one assertion covers a conference screen shown by mistake.
    auto alert = std::dynamic_pointer_cast<oskit::ui::UIAlertController>(presenter->presentedViewController());
    ASSERT_NE(alert, nullptr) << c.name;
    EXPECT_EQ(alert->alertTitle().value_or(""), "您无法进行视频沟通");
    EXPECT_EQ(alert->message().value_or(""), "请在“设置-隐私”中允许Velqo访问您的相机和麦克风");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "Cancel");
    EXPECT_EQ(alert->actions()[1]->title(), "Settings");
    ASSERT_TRUE(alert->view()->tintColor());
    EXPECT_DOUBLE_EQ(alert->view()->tintColor()->green(), 0.667);
    alert->performAction(alert->actions()[1]);
    // What the press set going is let finish before the presenter is looked at; the next case
    // needs it free again.
    oskit::MainQueue::runUntilIdle();
    EXPECT_EQ(presenter->presentedViewController(), nullptr) << c.name;
  }
  // Each "Settings" opened the app's settings page once.
  EXPECT_EQ(opened, std::vector<std::string>(cases.size(), "app-settings:"));
}

TEST_F(DEVoviVIRERFacadeTest, InvalidCommandsShowNothing) {
  // Display name and meeting password are missing. The permission check comes before the command
  // check, so kInvalidCommand can be seen only because this test refuses neither device.
  EXPECT_EQ(kit.createConfWithVC_WithCmd(presenter.get(), R"({"username":"ann"})"), DEVoviVIRER::kInvalidCommand);
  EXPECT_EQ(kit.joinConfWithVC_WithCmd(presenter.get(), kCreate), DEVoviVIRER::kInvalidCommand);
  EXPECT_FALSE(kit.bHasShowUI());
  EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST_F(DEVoviVIRERFacadeTest, AScreenComesInItsSidePanelContainerOnceUntilItIsTornDown) {
  // The kit is given a plain pointer to this local object, so it must have let go of it by the end
  // of the test; the last expectation checks that.
  RecordingKitDelegate delegate;
  kit.setConfUISDKDelegate(&delegate);
  EXPECT_EQ(kit.createConfWithVC_WithCmd(presenter.get(), kCreate), DEVoviVIRER::kAccepted);
  // Moves the virtual clock past the presentation's animation without any real waiting.
  oskit::MainQueue::advanceBy(1000);
  auto container = std::dynamic_pointer_cast<TBRevealViewController>(presenter->presentedViewController());
  ASSERT_NE(container, nullptr);
  EXPECT_TRUE(kit.bHasShowUI());

  // The screen in front, the video subscription panel on the left and the settings panel on the
  // right, each in a landscape navigation stack.
  EXPECT_NE(dynamic_cast<ConferenceViewController*>(container->frontViewController().get()), nullptr);
  auto* left = dynamic_cast<TBLandscapeNavigationController*>(container->rearViewController().get());
  auto* right = dynamic_cast<TBLandscapeNavigationController*>(container->rightViewController().get());
  ASSERT_TRUE(left && right);
  EXPECT_NE(dynamic_cast<VideoSubscribeViewController*>(left->rootViewController()), nullptr);
  EXPECT_NE(dynamic_cast<ConfSetMainViewController*>(right->rootViewController()), nullptr);
  // A 667-point long side: half of it on the left, 0.65 (single precision) of that on the right.
  EXPECT_DOUBLE_EQ(container->rearViewRevealWidth(), 333.5);
  // 667 / 2 = 333.5, and 0.65 held as a float is about 0.649999976, which gives 216.774992. The
  // same product with a double 0.65 is 216.775 and would fail here.
  EXPECT_DOUBLE_EQ(container->rightViewRevealWidth(), 216.7749920487404);
  EXPECT_DOUBLE_EQ(oskit::UserDefaults::standard()->doubleForKey("rear_view_width"), 333.5);
  EXPECT_DOUBLE_EQ(oskit::UserDefaults::standard()->doubleForKey("right_view_width"), 216.7749920487404);

  // A second create is refused, a second join ignored: still the one screen.
  EXPECT_EQ(kit.createConfWithVC_WithCmd(presenter.get(), kCreate), DEVoviVIRER::kScreenShown);
  // The answer is the same as for a join that opens a screen, so a caller can't tell from it that
  // nothing new was shown; the next check compares the container itself.
  EXPECT_EQ(kit.joinConfWithVC_WithCmd(presenter.get(), kJoin), DEVoviVIRER::kAccepted);
  EXPECT_EQ(presenter->presentedViewController(), container);

  // Once the screen is gone the facade may show another, and has forgotten the delegate.
  oskit::NotificationRecorder destroyed("notification_destroy_conf_ui");
  std::weak_ptr<oskit::ui::UIViewController> screen = container->frontViewController();
  std::weak_ptr<oskit::ui::UIViewController> weakContainer = container;
  // The test's own strong reference has to go first, or the container could not expire whatever
  // the kit does. On a failure the printed use_count tells how many owners are left.
  container.reset();
  presenter->dismissViewControllerAnimated_completion(false);
  oskit::MainQueue::advanceBy(1000);
  EXPECT_TRUE(weakContainer.expired()) << weakContainer.use_count();
  EXPECT_TRUE(screen.expired()) << screen.use_count();
  EXPECT_EQ(destroyed.count("notification_destroy_conf_ui"), 1u);
  EXPECT_FALSE(kit.bHasShowUI());
  EXPECT_EQ(kit.confUISDKDelegate(), nullptr);
}

// A delegate the app lets go while the screen is shown (a board closed during the meeting) is
// never called again by that screen.
TEST_F(DEVoviVIRERFacadeTest, TheShownScreenDropsADelegateTheAppLetsGo) {
  // Counts the call and returns true in one expression, as joined is at least 1 after the
  // increment.
  struct CountingDelegate : DEVoviVIRERDelegate {
    int joined = 0;
    bool TBConfKit_OnUserJoined(const std::shared_ptr<TBUserInfo>&) override { return ++joined > 0; }
  };
  // Held on the heap so that it can be freed while the screen that reports to it is still shown.
  auto delegate = std::make_unique<CountingDelegate>();
  kit.setConfUISDKDelegate(delegate.get());
  ASSERT_EQ(kit.createConfWithVC_WithCmd(presenter.get(), kCreate), DEVoviVIRER::kAccepted);
  oskit::MainQueue::advanceBy(1000);
  auto container = std::dynamic_pointer_cast<TBRevealViewController>(presenter->presentedViewController());
  ASSERT_NE(container, nullptr);
  auto* screen = dynamic_cast<ConferenceViewController*>(container->frontViewController().get());
  ASSERT_NE(screen, nullptr);
  auto user = std::make_shared<TBUserInfo>();
  user->uid = 7;
  screen->TbConfNotification_OnUserJoined(user);
  EXPECT_EQ(delegate->joined, 1);

  // Clearing the delegate on the facade has to reach the screen already shown, not just screens
  // opened later. If the screen kept its own copy of the pointer, the last call would go into
  // freed memory.
  kit.setConfUISDKDelegate(nullptr);
  delegate.reset();  // under the address sanitizer a call into it would be reported
  screen->TbConfNotification_OnUserJoined(user);
}

// Both calls answer kAccepted and both post. For text that doesn't parse, the notification goes
// out with null user info, so an observer has to be ready for null.
TEST_F(DEVoviVIRERFacadeTest, OptionsArePostedParsedAndTextThatIsNotJsonPostsNone) {
  oskit::NotificationRecorder options("notification_option");
  EXPECT_EQ(kit.setOption(R"({"showInvitedView":true})"), DEVoviVIRER::kAccepted);
  EXPECT_EQ(kit.setOption("show it"), DEVoviVIRER::kAccepted);
  const std::vector<oskit::Notification> posted = options.notifications();
  // Stops the test here if a post is missing, before the two entries are indexed.
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_TRUE(posted[0].userInfo["showInvitedView"].asBool());
  EXPECT_TRUE(posted[1].userInfo.isNull());
}

}  // namespace devovivirer_facade_test
