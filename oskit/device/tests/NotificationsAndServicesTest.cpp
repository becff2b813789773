/*
 * Plays the system's side for push registration, local notifications, sounds, the badge, opened
 * URLs and crash reports. Each service records what the app asks of it, and the tests compare
 * those records. Push outcomes take a longer way: they wait on the main queue and then reach the
 * completion handler or the application's delegate, so that test first checks that nothing has
 * been heard and only then runs the queue.
 */
#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "oskit/ui/UIApplicationDelegate.h"

using namespace oskit::device;
using namespace oskit::ui;

namespace {
class PushApp : public UIApplicationDelegate {
 public:
  std::vector<std::string> heard;
  // The token arrives as raw bytes in a string and is turned into readable hex before it is
  // recorded.
  void application_didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const std::string& token) override {
    heard.push_back("token " + RemoteNotifications::descriptionOfData(token));
  }
  void application_didFailToRegisterForRemoteNotificationsWithError(UIApplication&, const NSError& error) override {
    heard.push_back("failed " + std::to_string(error.code));
  }
};

class NotificationsAndServicesTest : public DeviceFixture {};
}  // namespace

TEST_F(NotificationsAndServicesTest, PushRegistrationIsRecordedAndItsOutcomeReachesTheAppOnTheMainQueue) {
  auto app = std::make_shared<PushApp>();
  UIApplication::sharedApplication().setDelegate(app);
  auto& push = RemoteNotifications::shared();
  const unsigned all = UIUserNotificationTypeBadge | UIUserNotificationTypeSound | UIUserNotificationTypeAlert;
  std::vector<bool> answers;
  push.requestAuthorizationWithOptions_completionHandler(all, [&](bool granted, const NSError*) {
    answers.push_back(granted);
  });
  push.registerForRemoteNotifications();
  push.registerUserNotificationSettings(all);
  EXPECT_EQ(push.registrationCount(), 1);
  // Badge, sound and alert are the bits 1, 2 and 4, so together they are recorded as 7.
  // Authorization and settings requests have lists of their own and do not raise the registration
  // count, which stays at 1.
  EXPECT_EQ(push.authorizationRequests(), (std::vector<unsigned>{7}));
  EXPECT_EQ(push.settingsRequests(), (std::vector<unsigned>{7}));
  EXPECT_TRUE(push.remoteNotificationTypesRequests().empty());

  push.answerAuthorization(true);
  // The length is given because the token is bytes, not text. The nine bytes print in groups of
  // four: "0a1b2c3d 4e5f6071 82".
  push.deliverDeviceToken(std::string("\x0a\x1b\x2c\x3d\x4e\x5f\x60\x71\x82", 9));
  push.failRegistration({"push", 3010, "no service"});
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(app->heard.empty());
  runMainQueue();
  EXPECT_EQ(answers, (std::vector<bool>{true}));
  EXPECT_EQ(app->heard, (std::vector<std::string>{"token <0a1b2c3d 4e5f6071 82>", "failed 3010"}));
  // The failure came after the token, so the app ends up unregistered although a token was
  // delivered.
  EXPECT_FALSE(push.isRegisteredForRemoteNotifications());
  EXPECT_EQ(RemoteNotifications::descriptionOfData(""), "<>");
}

TEST_F(NotificationsAndServicesTest, LocalNotificationsKeepTheAppStateTheyWereScheduledIn) {
  auto& local = LocalNotifications::shared();
  UILocalNotification note;
  note.alertBody = "bob:hello";
  note.soundName = UILocalNotification::UILocalNotificationDefaultSoundName;
  note.fireDateMillis = 5;
  // The record is a copy without the fire date. The note itself keeps its 5 and its later change
  // to "carol:hi" does not touch the first record, which is why it can be reused below.
  local.presentLocalNotificationNow(note);
  // Has to come between the two notes: the first is recorded as active and the second as
  // background.
  AppLifeCycle::sendToBackground();
  runMainQueue();
  advance(1200);
  note.alertBody = "carol:hi";
  local.scheduleLocalNotification(note);

  const auto& scheduled = local.scheduledLocalNotifications();
  ASSERT_EQ(scheduled.size(), 2u);
  EXPECT_EQ(scheduled[0].notification.alertBody, "bob:hello");
  EXPECT_FALSE(scheduled[0].notification.fireDateMillis.has_value());  // presented now
  EXPECT_EQ(scheduled[0].applicationState, UIApplicationState::active);
  EXPECT_EQ(scheduled[1].notification.fireDateMillis, 5);
  EXPECT_EQ(scheduled[1].applicationState, UIApplicationState::background);
  // Compares the difference, not the times themselves, so the clock's starting value does not
  // matter.
  EXPECT_EQ(scheduled[1].scheduledAtMillis - scheduled[0].scheduledAtMillis, 1200);
  EXPECT_EQ(scheduled[1].notification.soundName, "UILocalNotificationDefaultSoundName");
  local.cancelAllLocalNotifications();
  EXPECT_TRUE(local.scheduledLocalNotifications().empty());
  // Cancelling empties the list but counts what it dropped, here 2.
  EXPECT_EQ(local.cancelledCount(), 2u);
}

TEST_F(NotificationsAndServicesTest, SoundsBadgeAndOutgoingAddressesAreRecordedExactly) {
  AudioServices::AudioServicesPlaySystemSound(1007);
  AudioServices::AudioServicesPlaySystemSound(kSystemSoundID_Vibrate);
  // Sounds are kept in the order played; kSystemSoundID_Vibrate is 4095.
  EXPECT_EQ(AudioServices::playedSystemSounds(), (std::vector<SystemSoundID>{1007, 4095}));

  auto& app = UIApplication::sharedApplication();
  app.setApplicationIconBadgeNumber(3);
  EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
  EXPECT_TRUE(app.openURL("itms-services://?action=download-manifest&url=https://updates.example/x.txt"));
  // An address without a scheme is refused and leaves no record, so openedURLs holds just the
  // first one.
  EXPECT_FALSE(app.openURL("no scheme"));
  EXPECT_EQ(app.openedURLs(),
            (std::vector<std::string>{"itms-services://?action=download-manifest&url=https://updates.example/x.txt"}));
}

TEST_F(NotificationsAndServicesTest, CrashReportsCarryTheDelegatesAttachmentAndTheUserValues) {
  // Supplies the text that ends up as the report's attachment.
  class Attaching : public CrashReporterDelegate {
   public:
    std::string attachmentForException() override { return "This is an attachment"; }
  };
  auto delegate = std::make_shared<Attaching>();
  auto& reporter = CrashReporter::shared();
  // Refused before the reporter is started and not kept: the first sent report below is the
  // SIGSEGV one.
  EXPECT_FALSE(reporter.sendReportOfCrash("before start"));

  reporter.startWithAppId_config("900000001", {true, "channel", delegate});
  reporter.setUserIdentifier("User: test phone");
  // The value comes first and the key second, so the report maps "Process" to "zulpro".
  reporter.setUserValue_forKey("zulpro", "Process");
  ASSERT_TRUE(reporter.sendReportOfCrash("SIGSEGV"));
  EXPECT_TRUE(reporter.config().unexpectedTerminationDetection);
  EXPECT_EQ(reporter.appId(), "900000001");
  const auto& report = reporter.sentReports().at(0);
  EXPECT_EQ(report.reason, "SIGSEGV");
  EXPECT_EQ(report.attachment, "This is an attachment");
  EXPECT_EQ(report.userIdentifier, "User: test phone");
  EXPECT_EQ(report.userValues, (std::map<std::string, std::string>{{"Process", "zulpro"}}));
}
