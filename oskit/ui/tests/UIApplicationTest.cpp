/*
 * Walks the shared application through its life cycle and checks who hears each step, in which
 * order and in which state. The delegate and the notification observers write to one list, so the
 * delegate's line must come directly before the matching notification's. Steps are requested from
 * active through inactive to background and back, and a request that does not fit the current
 * state must leave the list untouched.
 */
#include <gtest/gtest.h>

#include "UIKitFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIApplicationDelegate.h"

using namespace oskit::ui;

namespace {
// Hears every step twice, from the delegate and from the notification, in one list.
class LifeCycleLog : public UIApplicationDelegate {
 public:
  std::vector<std::string> heard;
  void applicationWillResignActive(UIApplication& a) override { note("willResignActive", a); }
  void applicationDidEnterBackground(UIApplication& a) override { note("didEnterBackground", a); }
  void applicationWillEnterForeground(UIApplication& a) override { note("willEnterForeground", a); }
  void applicationDidBecomeActive(UIApplication& a) override { note("didBecomeActive", a); }

 private:
  // Adds the state as a number read during the callback: 0 active, 1 inactive, 2 background.
  // "willEnterForeground@1" therefore shows that the state has already left background when the
  // delegate is told.
  void note(const std::string& step, UIApplication& a) {
    heard.push_back(step + "@" + std::to_string(static_cast<int>(a.applicationState())));
  }
};

class UIApplicationTest : public UIKitFixture {
 protected:
  void SetUp() override {
    UIKitFixture::SetUp();
    app.setDelegate(log);
    // All four observers are registered under `this`, so one removeObserver call in TearDown drops
    // them together.
    for (const char* name : {UIApplication::UIApplicationWillResignActiveNotification,
                             UIApplication::UIApplicationDidEnterBackgroundNotification,
                             UIApplication::UIApplicationWillEnterForegroundNotification,
                             UIApplication::UIApplicationDidBecomeActiveNotification})
      oskit::NotificationCenter::defaultCenter().addObserver(this, std::string(name), nullptr,
                                                              [this](const oskit::Notification& n) {
                                                                // The cast needs exactly a `UIApplication*` in the
                                                                // notification and throws std::bad_any_cast for
                                                                // another type; the comparison then checks that it
                                                                // is the shared instance.
                                                                EXPECT_EQ(std::any_cast<UIApplication*>(n.object), &app);
                                                                log->heard.push_back(n.name);
                                                              });
  }
  void TearDown() override {
    // The handlers capture `this` and the center is shared, so they must be gone before the
    // fixture is destroyed.
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    UIKitFixture::TearDown();
  }
  UIApplication& app = UIApplication::sharedApplication();
  std::shared_ptr<LifeCycleLog> log = std::make_shared<LifeCycleLog>();
};
}  // namespace

TEST_F(UIApplicationTest, StepsReachTheDelegateThenTheObserversInThePlatformsOrder) {
  EXPECT_EQ(app.applicationState(), UIApplicationState::active);
  app.resignActive();
  app.enterBackground();
  app.enterForeground();
  app.becomeActive();
  EXPECT_EQ(log->heard, (std::vector<std::string>{
                            "willResignActive@1", "UIApplicationWillResignActiveNotification",
                            "didEnterBackground@2", "UIApplicationDidEnterBackgroundNotification",
                            "willEnterForeground@1", "UIApplicationWillEnterForegroundNotification",
                            "didBecomeActive@0", "UIApplicationDidBecomeActiveNotification"}));
}

TEST_F(UIApplicationTest, StepsThatDoNotFitTheStateChangeNothing) {
  app.enterBackground();  // still active: it must resign first
  app.enterForeground();
  app.becomeActive();
  EXPECT_TRUE(log->heard.empty());
  app.resignActive();
  // The application is already inactive, so this repeat adds nothing: the list below holds one
  // resign pair and one active pair.
  app.resignActive();
  app.becomeActive();  // an interruption that ends without going to the background
  EXPECT_EQ(log->heard, (std::vector<std::string>{"willResignActive@1", "UIApplicationWillResignActiveNotification",
                                                  "didBecomeActive@0", "UIApplicationDidBecomeActiveNotification"}));
  // Brings the application to the background first, so that reset has a state to undo as well as a
  // delegate to drop.
  app.resignActive();
  app.enterBackground();
  app.reset();
  EXPECT_EQ(app.applicationState(), UIApplicationState::active);
  EXPECT_EQ(app.delegate(), nullptr);
}
