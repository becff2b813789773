/*
 * Checks that pinned chats are kept apart per user id, over an in-memory defaults store.
 * LoginModel and TopChatModel are shared instances that outlive a test, so signing in means
 * setting the id first and then reloading the model.
 */
#include <gtest/gtest.h>

#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/TopChatModel.h"
#include "oskit/foundation/UserDefaults.h"

namespace {

class TopChatModelTest : public ::testing::Test {
protected:
    void SetUp() override { oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory()); }
    void TearDown() override { oskit::UserDefaults::setStandard(nullptr); }

    static void signIn(const std::string& userID)
    {
        LoginModel::sharedInstance()->setUserid(userID);
        TopChatModel::sharedInstance().reloadData();
    }
};

TEST_F(TopChatModelTest, EachUserKeepsThePinnedSetStoredUnderTheirOwnKey)
{
    TopChatModel& pins = TopChatModel::sharedInstance();
    // This has to run before a sign-in: the user id lives in a shared instance, so one set earlier
    // in the same process would change the result.
    pins.setUserTopChat_withStatus("c1", true);
    EXPECT_FALSE(pins.isTopChat("c1")) << "nothing is kept before a user id is known";

    signIn("u1");
    pins.setUserTopChat_withStatus("c1", true);
    pins.setUserTopChat_withStatus("c2", true);
    pins.setUserTopChat_withStatus("c2", false);
    EXPECT_TRUE(pins.isTopChat("c1"));
    EXPECT_FALSE(pins.isTopChat("c2"));
    EXPECT_FALSE(pins.isTopChat("never"));
    const auto stored = oskit::UserDefaults::standard()->dictionaryForKey("topchatSetting_u1");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["c2"], Json::Value(false)) << "an unpinned chat keeps its entry";

    signIn("u2");
    EXPECT_FALSE(pins.isTopChat("c1"));
    pins.setUserTopChat_withStatus("c3", true);
    // Going back to u1 reloads that user's set, so c1 returns and c3, pinned under u2, does not.
    signIn("u1");
    EXPECT_TRUE(pins.isTopChat("c1"));
    EXPECT_FALSE(pins.isTopChat("c3"));

    signIn("");  // signed out: the last user's set stays in memory
    EXPECT_TRUE(pins.isTopChat("c1"));
}

}  // namespace
