/*
 * Checks the strings that XJActions returns as notification names. A sample is compared with its
 * full literal text, and a set of similar events is checked for being pairwise different. No
 * notification is posted here; both tests just call the static functions.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "IMSDK/service/XJActions.h"

// The comparison is byte for byte, so the unusual spellings and letter case, as in
// onNotiftyAVBroadCastDone or onMsgSendFAILED, are part of the contract: changing one in XJActions
// fails here.
TEST(XJActionsTest, NamesAreTheHeadFollowedByTheirOwnSuffix)
{
    EXPECT_EQ(XJActions::ACTION_HEAD(), "com.im.imsdk.");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {XJActions::ACTION_LOGIN_OK(), "com.im.imsdk.loginOK"},
        {XJActions::ACITON_GET_ENTIRE_ORG_DONE(), "com.im.imsdk.getEntireOrgDone"},
        {XJActions::ACTION_NTE_PLATFORM_SETGGROUPMSGFLAG_DONE(), "com.im.imsdk.onNotifyPlatformSetGroupMsgFlagDone"},
        {XJActions::ACTION_NTE_AV_BRADCAST_DONE(), "com.im.imsdk.onNotiftyAVBroadCastDone"},
        {XJActions::ACTION_NOTIFY_GROUP_NICKNAMEEDIT(), "com.im.imsdk.onNotifyGroupNickNameEdit"},
        {XJActions::ACTION_NOTIFY_UPDATEUSERINFO(), "com.im.imsdk.onNotifyUpdateUserInfo"},
        {XJActions::ACTION_NOTIFY_GROUP_CREATE(), "com.im.imsdk.notifyGroupCreate"},
        {XJActions::ACTION_MSG_SENDFAILED(), "com.im.imsdk.onMsgSendFAILED"},
        {XJActions::ACTION_SENDCUSTOMCMD_DONE(), "com.im.imsdk.onSendCustomCMDDone"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(name, expected);
}

TEST(XJActionsTest, NamesSharingAnEventStayDistinctFromTheOthers)
{
    const std::vector<std::string> names = {
        XJActions::ACTION_OPENMSG_DONE(),
        XJActions::ACTION_NOTIFY_OPENMSG_DONE(),
        XJActions::ACTION_NOTIFY_PLATFORM_OPENMSG_DONE(),
        XJActions::ACTION_NOTIFY_PLATFORM_OPENGMSG_DONE(),
        XJActions::ACTION_REMOVE_USER_DONE(),
        XJActions::ACTION_NOTIFY_FRIEND_REMOVEUSER_DONE(),
        XJActions::ACTION_NOTIFY_PLATFORM_FRIEND_REMOVEUSER_DONE(),
        XJActions::ACTION_NTE_AV_MEETING_DONE(),
        XJActions::ACTION_NTE_AV_BRADCAST_DONE(),
        XJActions::ACTION_AV_MEETING_DONE(),
        XJActions::ACTION_MSG_RECEIVED(),
        XJActions::ACTION_GMSG_RECEIVED(),
    };
    // A set drops duplicates, so if two of the twelve names were the same text it would hold
    // eleven and the sizes would differ.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}
