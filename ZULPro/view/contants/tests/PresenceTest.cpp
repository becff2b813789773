// The presence cache and the one-to-one chat's title that follows it.
#include <gtest/gtest.h>

#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/view/contants/UserStatusManager.h"
#include "ZULPro/view/contants/UserStatusView_iPhone.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"

namespace {

// Platform numbers as they travel in a notice's "platform" field. In the cases below kIos and
// kAndroid behave as phones, kWindows and kWeb as computers.
constexpr int kIos = 4;
constexpr int kAndroid = 5;
constexpr int kWindows = 1;
constexpr int kWeb = 6;

// Posts a complete notice, with the platform turned into text. The default centre is shared, so
// the UserStatusManager singleton and a live title view both react to the same post.
void postPresence(const std::string& userID, const std::string& status, int platform)
{
    Json::Value info(Json::objectValue);
    info["userID"] = userID;
    info["status"] = status;
    info["platform"] = std::to_string(platform);
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_NOTIFY_USERSTATUS_DONE(), {}, info);
}

class PresenceTest : public ContactsBoardFixture {};

TEST_F(PresenceTest, APhoneOnlineWinsElseTheComputerSpeaksForTheUser)
{
    struct Case {
        std::vector<std::pair<std::string, int>> notices;
        std::string shown;
    };
    // Each row gives its notices in order of arrival, then the status expected. For {"2", kIos}
    // and {"3", kWindows} the phone is known but not online, so the computer's "3" is shown; {"1",
    // kAndroid} beats a later "0" from Windows. With only a phone known, its own status is the
    // answer, as in "2" from Android.
    const std::vector<Case> cases{
        {{}, "0"},
        {{{"1", kWindows}, {"0", kIos}}, "1"},
        {{{"2", kIos}, {"3", kWindows}}, "3"},
        {{{"1", kAndroid}, {"0", kWindows}}, "1"},
        {{{"5", kWeb}}, "5"},
        {{{"2", kAndroid}}, "2"},
        {{{"1", kWindows}, {"4", 99}}, "4"},  // an unknown platform is a computer's, the later notice wins
        {{{"7", kIos}}, "7"},                 // stored as told, shown as "Unkonw"
    };
    auto& presence = UserStatusManager::sharedInstance();
    int n = 0;
    for (const auto& [notices, shown] : cases) {
        // The cache is a singleton, so a fresh ID for each row (p0, p1 and so on) keeps one row's
        // notices out of the next.
        const std::string user = "p" + std::to_string(n++);
        for (const auto& [status, platform] : notices) postPresence(user, status, platform);
        EXPECT_EQ(presence.getUserStatus(user), shown) << user;
    }
    // A notice without a user or a status leaves the cache as it was.
    postPresence("q1", "1", kWindows);
    // The status "0" comes from the same platform as the stored "1", so a notice wrongly accepted
    // would overwrite it and show up.
    for (const char* missing : {"userID", "status"}) {
        Json::Value info(Json::objectValue);
        info["userID"] = "q1";
        info["status"] = "0";
        info["platform"] = std::to_string(kWindows);
        info.removeMember(missing);
        oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_NOTIFY_USERSTATUS_DONE(), {}, info);
        EXPECT_EQ(presence.getUserStatus("q1"), "1") << "without " << missing;
    }
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_NOTIFY_USERSTATUS_DONE(), {},
                                                    Json::Value(Json::objectValue));
    EXPECT_EQ(presence.getUserStatus(""), "0");

    presence.updateOrgSubscribeStatus("root");
    EXPECT_TRUE(presence.isOrgSubscribeStatus("root"));
    EXPECT_FALSE(presence.isOrgSubscribeStatus("d1"));
    presence.reset();
    // The second row above left p1 at "1", so "0" here proves that reset() dropped the entry.
    EXPECT_EQ(presence.getUserStatus("p1"), "0");
    EXPECT_FALSE(presence.isOrgSubscribeStatus("root"));
}

TEST_F(PresenceTest, TheTitleFollowsItsOwnUserOnlyAfterTheCacheTookTheNotice)
{
    auto view = std::make_shared<UserStatusView_iPhone>(oskit::ui::CGRect{{0, 0}, {150, 44}});
    auto bob = storeUser("b1", "Bob");
    // The record's own status supplies the first text: "0" reads as "Offline".
    bob->setStatus("0");
    view->setData(bob);
    // Both lines are on the view: the name above the presence.
    const auto* name = oskit::ui::UITestDriver::findViewWithTextIn(*view, "Bob");
    const auto* status = oskit::ui::UITestDriver::findViewWithTextIn(*view, "Offline");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(status, nullptr);
    EXPECT_LT(name->frame().maxY(), status->frame().maxY());

    postPresence("c1", "1", kIos);  // another user
    // Waits longer than the view's 100 ms delay, so a wrongly accepted notice would already be
    // visible.
    advance(200);
    EXPECT_EQ(view->statusLabel()->text(), "Offline");

    postPresence("b1", "2", kWindows);
    advance(50);
    EXPECT_EQ(view->statusLabel()->text(), "Offline");  // read 100 ms later
    // Now 110 ms after the notice, just past the delay.
    advance(60);
    EXPECT_EQ(view->statusLabel()->text(), "Away");
    // The view writes the new status into the record it was given, which the caller shares.
    EXPECT_EQ(bob->status(), "2");

    // The same record again redraws nothing; a new one is shown.
    view->statusLabel()->setText("kept");
    // A redraw would replace the marker "kept" with the status text.
    view->setData(bob);
    EXPECT_EQ(view->statusLabel()->text(), "kept");
    auto other = storeUser("d1", "Dora");
    other->setStatus("5");
    view->setData(other);
    EXPECT_EQ(view->nameLabel()->text(), "Dora");
    EXPECT_EQ(view->statusLabel()->text(), "Don't disturb");
}

}  // namespace
