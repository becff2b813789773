// The conference screen when the conference module kit will not start what it asks: a join or
// create the kit refuses at once is reported to the app as a failed result and ends in the leave
// alert that closes the screen, as a failure the kit reports later does; the screen never waits
// for a result that cannot come. And the facade makes the module again when someone else sharing
// the kit (a call, the app's own meeting window) let it go after the facade made it.
#include <gtest/gtest.h>

#include "DEVoviVIRER/src/conf/ui/tests/ConferenceScreenMeeting.h"
#include "DEVoviVIRER/src/conf/ui/vc/alert/ConfAlertMoudle.h"

namespace conference_screen_refusal_test {

using namespace conference_screen_meeting;
using ConferenceScreenRefusalTest = ConferenceScreenMeeting;

// The join did not go ahead (the kit's refusal).
constexpr int64_t kJoinNotStarted = (int64_t{1} << 32) | 2;

TEST_F(ConferenceScreenRefusalTest, AJoinOrCreateTheKitRefusesIsReportedAndTheLeaveAlertClosesTheScreen) {
  // No module was made: the kit refuses whatever the screen asks of it.
  const struct {
    const char* name;
    bool create;
  } cases[] = {{"join", false}, {"create", true}};
  for (const auto& c : cases) {
    app = AppDelegate();
    kit.setConfUISDKDelegate(&app);
    oskit::NotificationRecorder failed("joinconffaild");
    const std::string join = R"({"meetingId":"1","username":"ann","displayname":"Ann","meetingPassword":"246810"})";
    ASSERT_EQ(c.create ? kit.createConfWithVC_WithCmd(presenter.get(), createCommand())
                       : kit.joinConfWithVC_WithCmd(presenter.get(), join),
              DEVoviVIRER::kAccepted)
        << c.name;
    pumpFor(300);
    ConferenceViewController* conference = screen();
    ASSERT_NE(conference, nullptr) << c.name;
    if (c.create) {
      ASSERT_EQ(app.created.size(), 1u) << c.name;
      EXPECT_EQ(app.created[0].first, kJoinNotStarted);
      EXPECT_TRUE(app.joined.empty());
    } else {
      EXPECT_EQ(app.joined, (std::vector<Outcome>{Outcome{kJoinNotStarted, false}}));
    }
    EXPECT_EQ(conference->confAlertMoudle()->waitingJoinConf(), nullptr) << c.name;
    std::shared_ptr<oskit::ui::UIAlertController> alert;
    ASSERT_TRUE(pumpUntil([&] { return (alert = topAlert()) != nullptr; }, 5)) << c.name;
    ASSERT_EQ(alert->actions().size(), 1u);
    conference = nullptr;
    alert->performAction(alert->actions()[0]);
    alert.reset();
    ASSERT_TRUE(pumpUntil([&] { return !kit.bHasShowUI(); }, 5)) << c.name;
    EXPECT_EQ(presenter->presentedViewController(), nullptr) << c.name;
    EXPECT_EQ(failed.count("joinconffaild"), 1u) << c.name;
  }
}

TEST_F(ConferenceScreenRefusalTest, ARejoinTheKitRefusesEndsInTheLeaveAlertInsteadOfWaiting) {
  app = AppDelegate();
  kit.setConfUISDKDelegate(&app);
  ASSERT_EQ(kit.joinConfWithVC_WithCmd(
                presenter.get(), R"({"meetingId":"1","username":"ann","displayname":"Ann","meetingPassword":"246810"})"),
            DEVoviVIRER::kAccepted);
  pumpFor(300);
  ConferenceViewController* conference = screen();
  ASSERT_NE(conference, nullptr);
  ASSERT_EQ(app.joined.size(), 1u);
  // The user asks to join again (the reconnect alert's answer): the kit, in no meeting, refuses.
  conference->ConfAlertMoudleSink_RejoinConf();
  EXPECT_EQ(conference->confAlertMoudle()->waitingJoinConf(), nullptr);
  EXPECT_EQ(app.joined, (std::vector<Outcome>{Outcome{kJoinNotStarted, false}, Outcome{kJoinNotStarted, false}}));
}

TEST_F(ConferenceScreenRefusalTest, AModuleTheKitLetGoIsMadeAgainAndTheNextMeetingJoins) {
  ASSERT_NO_FATAL_FAILURE(createModuleFor(site.siteUrl()));
  TBUIConfModuleKitImpl& confKit = ZAVudeRiv::shareInstance().confUIbuiness();
  ASSERT_TRUE(confKit.isInitModule());
  // Another user of the kit, done with it, lets it go.
  ASSERT_EQ(confKit.unInitModule(), TBUIConfModuleKit::kDone);
  ASSERT_NO_FATAL_FAILURE(createModuleFor(site.siteUrl()));
  EXPECT_TRUE(confKit.isInitModule());
  EXPECT_EQ(kit.createModule(R"({"sitename":")" + site.siteUrl() + R"("})"), DEVoviVIRER::kRefused);

  kit.setConfUISDKDelegate(&app);
  ASSERT_EQ(kit.createConfWithVC_WithCmd(presenter.get(), createCommand()), DEVoviVIRER::kAccepted);
  ASSERT_TRUE(pumpUntil([&] { return !app.joined.empty(); })) << "no join result";
  EXPECT_EQ(app.joined, (std::vector<Outcome>{Outcome{0, false}}));
}

}  // namespace conference_screen_refusal_test
