#include <gtest/gtest.h>

#include <map>

#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/GroupMsgHideFlagManager.h"
#include "oskit/board/BoardUserDefaults.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/UserDefaults.h"

namespace {

using Flags = std::map<std::string, std::int64_t>;

class GroupMsgHideFlagManagerTest : public ::testing::Test {
protected:
    void SetUp() override { oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory()); }
    void TearDown() override { oskit::UserDefaults::setStandard(nullptr); }

    static GroupMsgHideFlagManager& flags() { return GroupMsgHideFlagManager::sharedInstance(); }
    static void post(const std::string& name, std::any object, Json::Value info = Json::Value())
    {
        oskit::NotificationCenter::defaultCenter().post(name, std::move(object), std::move(info));
    }
    static void confirm(const std::string& groupID, std::int64_t hideFlag)
    {
        Json::Value info(Json::objectValue);
        info["hideFlag"] = Json::Int64(hideFlag);
        post(XJActions::ACTION_SET_GROUPMSGHIDEFLAG_DONE(), groupID, info);
    }
    static Json::Value saved()
    {
        return oskit::board::BoardUserDefaults::objectForKey(GroupMsgHideFlagManager::STORE_NAME).value_or(Json::Value());
    }
};

TEST_F(GroupMsgHideFlagManagerTest, TheFullListReplacesAPlatformNoticeAddsAndEveryChangeIsSaved)
{
    EXPECT_FALSE(flags().isGroupMsgMuteNotification("never")) << "a group never listed";
    post(XJActions::ACTION_GET_GROUPMSGHIDEFLAG_DONE(), Flags{{"g1", 1}, {"g2", 0}});
    EXPECT_TRUE(flags().isGroupMsgMuteNotification("g1"));
    EXPECT_FALSE(flags().isGroupMsgMuteNotification("g2"));

    post(XJActions::ACTION_NTE_PLATFORM_SETGGROUPMSGFLAG_DONE(), Flags{{"g3", 1}});
    EXPECT_TRUE(flags().isGroupMsgMuteNotification("g1"));
    EXPECT_TRUE(flags().isGroupMsgMuteNotification("g3"));

    post(XJActions::ACTION_GET_GROUPMSGHIDEFLAG_DONE(), std::any());
    EXPECT_TRUE(flags().isGroupMsgMuteNotification("g1")) << "a refused query brings no list";
    post(XJActions::ACTION_GET_GROUPMSGHIDEFLAG_DONE(), Flags{{"g2", 2}});
    EXPECT_FALSE(flags().isGroupMsgMuteNotification("g1")) << "missing from the new list";
    EXPECT_FALSE(flags().isGroupMsgMuteNotification("g3"));
    EXPECT_TRUE(flags().isGroupMsgMuteNotification("g2"));
    EXPECT_EQ(saved()["g2"].asInt64(), 2);
    EXPECT_FALSE(saved().isMember("g1"));
}

TEST_F(GroupMsgHideFlagManagerTest, AConfirmationSetsTheFlagThatWasAskedForAndARefusalChangesNothing)
{
    flags().loadData();  // the app makes it at start, so that it follows the events
    post(XJActions::ACTION_GET_GROUPMSGHIDEFLAG_DONE(), Flags{{"g1", 1}});
    // Muting a muted group again (two changes crossing) leaves it muted: no toggle.
    confirm("g1", 1);
    EXPECT_TRUE(flags().isGroupMsgMuteNotification("g1"));
    confirm("g1", 0);
    EXPECT_FALSE(flags().isGroupMsgMuteNotification("g1"));
    EXPECT_EQ(saved()["g1"].asInt64(), 0);

    Json::Value refused(Json::objectValue);
    refused["IMSDK_ERRORCODE"] = "403";
    post(XJActions::ACTION_SET_GROUPMSGHIDEFLAG_DONE(), std::string("g1"), refused);
    EXPECT_FALSE(flags().isGroupMsgMuteNotification("g1")) << "a refused change leaves the flag";
    post(XJActions::ACTION_SET_GROUPMSGHIDEFLAG_DONE(), std::string("g2"));
    EXPECT_FALSE(flags().isGroupMsgMuteNotification("g2")) << "a confirmation without its flag";
}

TEST_F(GroupMsgHideFlagManagerTest, FlagsSavedLastHoldAtStartAndNotForAnotherAccount)
{
    Json::Value stored(Json::objectValue);
    stored["g9"] = 1;
    stored["bad"] = "x";
    stored["huge"] = Json::UInt64(UINT64_MAX);  // beyond what the flags hold: still a flag that is set
    oskit::board::BoardUserDefaults::setObject_forKey(stored, GroupMsgHideFlagManager::STORE_NAME);
    oskit::board::BoardUserDefaults::setObject_forKey(Json::Value("u1"), GroupMsgHideFlagManager::OWNER_NAME);
    flags().loadData();  // first use: the saved flags, before any login
    EXPECT_TRUE(flags().isGroupMsgMuteNotification("g9"));
    EXPECT_FALSE(flags().isGroupMsgMuteNotification("bad"));
    EXPECT_TRUE(flags().isGroupMsgMuteNotification("huge"));

    flags().setOwnerUserID("u1");
    EXPECT_TRUE(flags().isGroupMsgMuteNotification("g9")) << "the same account signs in again";
    flags().setOwnerUserID("u2");
    EXPECT_FALSE(flags().isGroupMsgMuteNotification("g9")) << "another account does not inherit them";
    EXPECT_TRUE(saved().empty());
}

}  // namespace
