/*
 * Drives the app through background, foreground, interruptions and opened addresses, and checks
 * what its delegate and the notification observers hear. The life cycle calls queue their steps,
 * so a test must run the main queue before it looks at the results. A delegate that holds a
 * background task while away links these steps to the background time limit, which the tests reach
 * by advancing the clock.
 */
#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIApplicationDelegate.h"

using namespace oskit::device;
using namespace oskit::ui;

namespace {
// Keeps a background task while in the background, as an app that holds its connection open.
class KeepAliveApp : public UIApplicationDelegate {
 public:
  std::vector<std::string> heard;
  // Invalid whenever the app holds no task; both places that end the task set it back.
  UIBackgroundTaskIdentifier task = UIBackgroundTaskInvalid;
  std::vector<std::string> urls;

  void applicationWillResignActive(UIApplication&) override { heard.push_back("willResignActive"); }
  void applicationDidEnterBackground(UIApplication&) override {
    heard.push_back("didEnterBackground");
    auto& tasks = BackgroundTasks::shared();
    // The handler ends the task itself, since expiry alone leaves a task running, as the stubborn
    // task below shows.
    task = tasks.beginBackgroundTaskWithExpirationHandler([this] {
      heard.push_back("expired");
      BackgroundTasks::shared().endBackgroundTask(task);
      task = UIBackgroundTaskInvalid;
    });
  }
  void applicationWillEnterForeground(UIApplication&) override {
    heard.push_back("willEnterForeground");
    // After an expiry the identifier is already invalid, so the return to the foreground does not
    // end the task a second time.
    if (task != UIBackgroundTaskInvalid) BackgroundTasks::shared().endBackgroundTask(task);
    task = UIBackgroundTaskInvalid;
  }
  void applicationDidBecomeActive(UIApplication&) override { heard.push_back("didBecomeActive"); }
  bool application_openURL_sourceApplication_annotation(UIApplication&, const std::string& url,
                                                        const std::string& source, const std::any&) override {
    urls.push_back(source + " " + url);
    // Accepting just addresses with a question mark lets a test get both answers from one
    // delegate.
    return url.find('?') != std::string::npos;
  }
};

class AppLifeCycleTest : public DeviceFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first, then the delegate is put in place before a test queues any
    // step.
    DeviceFixture::SetUp();
    UIApplication::sharedApplication().setDelegate(app);
  }
  std::shared_ptr<KeepAliveApp> app = std::make_shared<KeepAliveApp>();
};
}  // namespace

TEST_F(AppLifeCycleTest, StepsArriveOnTheMainQueueInOrderWithObserversAfterTheDelegate) {
  std::vector<std::string> observed;
  // No name and no sender means every notification arrives, hence the prefix filter. Adding the
  // delegate's latest entry to each name shows the order: the delegate's method must have run
  // before the matching notification.
  oskit::NotificationCenter::defaultCenter().addObserver(
      this, std::nullopt, nullptr, [&](const oskit::Notification& n) {
        if (n.name.rfind("UIApplication", 0) == 0) observed.push_back(n.name + " after " + app->heard.back());
      });
  AppLifeCycle::sendToBackground();
  AppLifeCycle::bringToForeground();
  EXPECT_TRUE(app->heard.empty());  // nothing before the main queue runs
  runMainQueue();
  oskit::NotificationCenter::defaultCenter().removeObserver(this);

  EXPECT_EQ(app->heard, (std::vector<std::string>{"willResignActive", "didEnterBackground", "willEnterForeground",
                                                  "didBecomeActive"}));
  EXPECT_EQ(observed, (std::vector<std::string>{
                          "UIApplicationWillResignActiveNotification after willResignActive",
                          "UIApplicationDidEnterBackgroundNotification after didEnterBackground",
                          "UIApplicationWillEnterForegroundNotification after willEnterForeground",
                          "UIApplicationDidBecomeActiveNotification after didBecomeActive"}));
  // The task begun in the background was ended on return, so it never expires.
  EXPECT_EQ(BackgroundTasks::shared().begunTasks(), BackgroundTasks::shared().endedTasks());
  // 200 seconds is longer than the 180 granted, so a task left running would add an expired entry
  // as the fifth.
  advance(200'000);
  EXPECT_EQ(app->heard.size(), 4u);
}

TEST_F(AppLifeCycleTest, BackgroundTimeRunsOnTheClockAndExpiryCallsTheHandlers) {
  auto& tasks = BackgroundTasks::shared();
  // In the foreground there is no limit; the countdown starts with the move to the background.
  EXPECT_EQ(tasks.backgroundTimeRemaining(), BackgroundTasks::kNoLimit);
  AppLifeCycle::sendToBackground();
  runMainQueue();
  // This is the task the delegate began on entering the background.
  ASSERT_EQ(tasks.runningTasks().size(), 1u);
  EXPECT_DOUBLE_EQ(tasks.backgroundTimeRemaining(), 180.0);
  advance(175'000);
  EXPECT_DOUBLE_EQ(tasks.backgroundTimeRemaining(), 5.0);
  EXPECT_EQ(app->heard.back(), "didEnterBackground");
  // 175 + 5 seconds reach the limit exactly, and the handler runs at that moment, not at a later
  // tick.
  advance(5'000);
  EXPECT_EQ(app->heard.back(), "expired");
  EXPECT_DOUBLE_EQ(tasks.backgroundTimeRemaining(), 0.0);
  EXPECT_TRUE(tasks.runningTasks().empty());
  EXPECT_EQ(tasks.endedTasks(), (std::vector<UIBackgroundTaskIdentifier>{1}));

  // A shorter grant, and a task whose handler does not end it: it stays running.
  tasks.setBackgroundTimeAllowed(10);
  // The first task has expired, so this return ends nothing. Going to the background again makes
  // the delegate begin task 2 under the ten second grant.
  AppLifeCycle::bringToForeground();
  AppLifeCycle::sendToBackground();
  runMainQueue();
  // An empty handler is allowed. At expiry task 2 is ended by the delegate's handler, while this
  // one stays in the running list until it is ended by hand.
  auto stubborn = tasks.beginBackgroundTaskWithExpirationHandler({});
  advance(10'000);
  EXPECT_EQ(tasks.runningTasks(), (std::vector<UIBackgroundTaskIdentifier>{stubborn}));
  tasks.endBackgroundTask(stubborn);
  tasks.endBackgroundTask(stubborn);  // ending twice records once
  EXPECT_EQ(tasks.endedTasks(), (std::vector<UIBackgroundTaskIdentifier>{1, 2, stubborn}));
}

TEST_F(AppLifeCycleTest, InterruptionsAndOpenedAddressesReachTheApp) {
  // An interruption makes the app inactive and active again without passing through the
  // background.
  AppLifeCycle::interrupt();
  AppLifeCycle::endInterruption();
  AppLifeCycle::bringToForeground();  // not in the background: nothing
  AppLifeCycle::openURL("zulpro://login?accout=alice&port=6661", "com.example.mail");
  AppLifeCycle::openURL("zulpro://nothing", "com.example.mail");
  runMainQueue();
  EXPECT_EQ(app->heard, (std::vector<std::string>{"willResignActive", "didBecomeActive"}));
  EXPECT_EQ(app->urls, (std::vector<std::string>{"com.example.mail zulpro://login?accout=alice&port=6661",
                                                 "com.example.mail zulpro://nothing"}));
  // Answers are kept in the order of opening: the first address has a question mark, the second
  // has none.
  EXPECT_EQ(AppLifeCycle::openURLAnswers(), (std::vector<bool>{true, false}));
  // With no delegate the answer is false, even though the next address has the question mark that
  // the app would have accepted.
  UIApplication::sharedApplication().setDelegate({});
  AppLifeCycle::openURL("zulpro://x?y", "z");
  runMainQueue();
  EXPECT_EQ(AppLifeCycle::openURLAnswers().back(), false);
}
