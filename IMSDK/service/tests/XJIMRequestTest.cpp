/*
 * Checks what the XJIM facade returns from its request methods when nobody is signed in. Two tests
 * hand tables of named calls to one loop: one table expects the illegal-parameter code, the other
 * the offline code. Because neither test signs in, an illegal result from a call that needs a
 * session shows that its arguments are checked before the online state. The remaining tests cover
 * the start of a login, the push settings kept in the user defaults and the reopening of a
 * database by its stored name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJFriendInvitation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/tests/FacadeTestSupport.h"
#include "oskit/foundation/NotificationRecorder.h"

namespace {

// One table row. The facade is a parameter of the call, so a row captures only extra values such
// as a peer, and std::function lets capturing and plain lambdas share one type.
struct EntryCase {
    // Only the pointer is kept, so the text must outlive the table; the string literals used here
    // do.
    const char* name;
    std::function<int64_t(XJIM&)> call;
    int64_t expected;
};

// Rows run in order on one facade, so a state change made by one row would be visible to the rows
// after it. EXPECT_EQ lets the loop go on after a mismatch, and the label tells which row failed.
void expectResults(XJIM& im, const std::vector<EntryCase>& cases)
{
    for (const auto& entry : cases)
        EXPECT_EQ(entry.call(im), entry.expected) << entry.name;
}

} // namespace

using RequestEntryTest = FacadeTest;

TEST_F(RequestEntryTest, BadArgumentsAreRefusedBeforeTheOnlineState)
{
    const auto illegal = XJIM::ERR_PARAM_ILLEGAL();
    // A valid peer, captured by the call rows so that the type or the body is the argument at
    // fault, not a missing user.
    auto someone = user("u2", "Bo");
    expectResults(
        im(),
        {
            {"login without password",
             [](XJIM& im) {
                 return im.loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode("d", "10.0.0.5", 6061, "me", "",
                                                                                       "");
             },
             illegal},
            {"login on port 0",
             [](XJIM& im) {
                 return im.loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode("d", "10.0.0.5", 0, "me", "pw",
                                                                                       "");
             },
             illegal},
            {"login without server",
             [](XJIM& im) {
                 // The server is absent (nullopt) here, not empty, while the port and password are
                 // usable.
                 return im.loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode("d", std::nullopt, 6061, "me",
                                                                                       "pw", "");
             },
             illegal},
            {"SMS code without mobile", [](XJIM& im) { return im.getSMSCode_andSaasName("", "corp"); }, illegal},
            {"password without new one", [](XJIM& im) { return im.editUserPassword_withNewPwd("old", std::nullopt); },
             illegal},
            {"group without members",
             [](XJIM& im) { return im.createGroup_withDesc_withPic_withUserList("G", std::nullopt, std::nullopt, {}); },
             illegal},
            {"discussion without members", [](XJIM& im) { return im.createDiscussionWithUserList({}); }, illegal},
            {"owner change without user", [](XJIM& im) { return im.changeGroupOwner_withUser("g1", nullptr); },
             illegal},
            {"nick without member",
             [](XJIM& im) { return im.setGroupMemberNick_withMemberID_andNickName("g1", "", "n"); }, illegal},
            {"move between the same group",
             [](XJIM& im) { return im.moveFriendGroup_ToNewGroup_withUserIDList("default", "default", {"u2"}); },
             illegal},
            {"move between two empty ids",
             [](XJIM& im) { return im.moveFriendGroup_ToNewGroup_withUserIDList("", std::nullopt, {"u2"}); }, illegal},
            {"invitation to a user without id",
             [](XJIM& im) { return im.friendInviteUser_toGroup_andDesc(std::make_shared<XJUser>(), "g", "hi"); },
             illegal},
            {"invite answer without invitation",
             [](XJIM& im) {
                 return im.friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(nullptr, "g", "", true);
             },
             illegal},
            {"favourite removal without id", [](XJIM& im) { return im.removeCollectMsg(""); }, illegal},
            {"call end of type 2",
             [someone](XJIM& im) {
                 // Peer, GUID, subject and body are all filled in, which leaves type 2 as the
                 // reason for the refusal.
                 return im.stopAVChat_withCmdGuid_andSubject_andType_andBody(someone, "G", "s", 2, "b");
             },
             illegal},
            {"call signal without body",
             [someone](XJIM& im) { return im.sendAVCMD_withPlatfrom_andBody(someone, "4", ""); }, illegal},
            {"custom command 0",
             [](XJIM& im) { return im.sendCustomCMD_andParams_andProp_andBody(0, {}, {}, std::nullopt); }, illegal},
            {"resend without id", [](XJIM& im) { return im.sendGroupMessage(""); }, illegal},
        });
}

// The arguments here must pass the parameter check, or the illegal code would hide the offline
// one. Several rows mirror refused ones: a move from "default" to "g2" instead of "default" to
// "default", custom command 1 instead of 0, message id "m1" instead of an empty one. An empty nick
// name also gets through, since it clears the nick.
TEST_F(RequestEntryTest, RequestsThatNeedASessionAreRefusedOffline)
{
    const auto offline = XJIM::ERR_USER_OFFLINE();
    auto someone = user("u2", "Bo");
    expectResults(
        im(),
        {
            {"background", [](XJIM& im) { return im.clientEnterBackground(); }, offline},
            {"organisation", [](XJIM& im) { return im.getEntireOrg(); }, offline},
            {"user details", [](XJIM& im) { return im.getUserInfo("u2"); }, offline},
            {"group list", [](XJIM& im) { return im.getAllGroups(); }, offline},
            {"hide flag (never illegal)", [](XJIM& im) { return im.setGroupMsgHideFlag_hideFlag(std::nullopt, 1); },
             offline},
            {"friend list (never illegal)", [](XJIM& im) { return im.getUserList(); }, offline},
            {"move from default to a group",
             [](XJIM& im) { return im.moveFriendGroup_ToNewGroup_withUserIDList("default", "g2", {"u2"}); }, offline},
            {"nick cleared", [](XJIM& im) { return im.setGroupMemberNick_withMemberID_andNickName("g1", "u2", ""); },
             offline},
            {"favourites", [](XJIM& im) { return im.getCollectMsg(); }, offline},
            {"group resend", [](XJIM& im) { return im.sendGroupMessage("m1"); }, offline},
            {"offline messages", [](XJIM& im) { return im.getOfflineMsg(); }, offline},
            {"custom command 1",
             [](XJIM& im) { return im.sendCustomCMD_andParams_andProp_andBody(1, {}, {}, std::nullopt); }, offline},
            {"QR login", [](XJIM& im) { return im.sendScanQRCodeToLoginWithGuid("guid"); }, offline},
        });
    // The two start calls return a pointer, not an int64_t code, so they don't fit the table and
    // their refusal shows as nullptr.
    EXPECT_EQ(im().startAVChat_andSubject_andType_andBody(someone, "s", 0, "b"), nullptr);
    EXPECT_EQ(im().startAVMeeting_andSubject_andMeetingDate_andDeviceType_andBody_andCmdName(
                  XJIM::UserList{}, "s", "2026-01-02", 3, "body", "MeetReq"),
              nullptr);
}

// NO_ERR means only that the attempt has begun; its outcome would come later. An empty domain is
// accepted, unlike an empty password or a missing server.
TEST_F(RequestEntryTest, ALoginStartsConnectingWithoutADomain)
{
    // The recorder has to exist before the login call. The count is read straight afterwards
    // without running the main queue, so the notification must be posted by then.
    oskit::NotificationRecorder connecting(XJActions::ACTION_CONNECTING());
    EXPECT_EQ(im().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode("", "127.0.0.1", 1, "me", "pw", ""),
              XJIM::NO_ERR());
    EXPECT_EQ(connecting.count(XJActions::ACTION_CONNECTING()), 1u);
    EXPECT_FALSE(im().isOnline());
    EXPECT_FALSE(im().isLogined());
}

// Both calls are static and write to the standard user defaults, so the values can be stored
// before anyone signs in.
TEST_F(RequestEntryTest, PushRegistrationIsKeptForTheNextLogin)
{
    XJIM::registerPushMode_appID_andDeviceUUID_andVersion(0, "com.example.app", "DEVICE-1", "3.1");
    XJIM::registerDeviceToken("a1b2");
    auto defaults = oskit::UserDefaults::standard();
    // Mode 0 must be stored as a real integer; a missing entry would not compare equal to it.
    EXPECT_EQ(defaults->objectForKey("IMSDK_pushMode"), Json::Value(Json::Int64(0)));
    EXPECT_EQ(defaults->stringForKey("IMSDK_appID"), "com.example.app");
    EXPECT_EQ(defaults->stringForKey("IMSDK_deviceUUID"), "DEVICE-1");
    EXPECT_EQ(defaults->stringForKey("IMSDK_clientVer"), "3.1");
    EXPECT_EQ(defaults->stringForKey("IMSDK_deviceToken"), "a1b2");
}

TEST_F(RequestEntryTest, TheLastAccountsDatabaseIsOpenAtStart)
{
    // Store a conversation row, then let a fresh facade find the database by its stored name.
    XJDataHelper::createRecentByUser(*user("u7", "Cy"));
    // The setting holds a bare file name, while setDbName below takes a full path.
    oskit::UserDefaults::standard()->setString("IMSDK_DBNAME", "me@S1.db");
    // Moving to another, empty database first proves that the row found later was not simply read
    // from the one already open.
    ASSERT_TRUE(XJDataHelper::setDbName((oskit::AppFolders::documents() / "other.db").string()));
    ASSERT_TRUE(XJDataHelper::getRecents().empty());

    // The facade is first used here, after the name is stored and the other database is open.
    // Finding "u7" means it switched back to the stored one.
    auto conversations = im().getConversations();
    ASSERT_EQ(conversations.size(), 1u);
    EXPECT_EQ(conversations[0]->ID(), "u7");
}
