// The friends screens against a messaging server that signs in and then answers nothing: a
// screen waiting for its request takes no result of another's, and the request left unanswered
// ends as failed on the virtual clock, its loading tip goes and the screen can send again.
#include <gtest/gtest.h>

#include "IMSDK/network/XJCmdManager.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJFriendResult.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendAddBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendGroupSelectBoard_iPhone.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UITipsView.h"
#include "servers/messaging/MessagingServer.h"

namespace {

class FriendRequestTimeOutTest : public ContactsBoardFixture {
protected:
    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        testkit::MessagingFrame signedIn;
        signedIn.params = {"u1", "S1", "ann", "Ann", "sess", "srv", "0", "0"};
        server.replyTo(XJCmdCode::CMD_LGN(), signedIn);
        server.start();
        ASSERT_EQ(XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
                      "corp", server.host(), server.port(), "ann", "secret", ""),
                  XJIM::NO_ERR());
        ASSERT_TRUE(sessiontest::pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 0; }));
        storeGroup("default", "default", XJGroup::TYPE_FRIEND(), "");
        storeGroup("f1", "Work", XJGroup::TYPE_FRIEND(), "");
        storeUser("u2", "Bob Baker");
    }

    void TearDown() override
    {
        XJIM::getInstance().exit();
        ContactsBoardFixture::TearDown();
    }

    // Lets the request reach the server, then the virtual clock run, in small steps, until the
    // board's tip is another than it was or the time-out is well past; the tip then.
    std::string tipAfterTimeOut(int16_t code, oskit::board::Board& board)
    {
        EXPECT_TRUE(sessiontest::pumpUntil([&] { return !server.receivedWithCode(code).empty(); }));
        const std::string before = tipOn(board);
        const std::int64_t bound = XJCmdManager::TIMEOUT_MILLIS + 2 * XJCmdManager::CHECK_INTERVAL_MILLIS + 1000;
        for (std::int64_t waited = 0; waited < bound && tipOn(board) == before; waited += 50) advance(50);
        return tipOn(board);
    }

    testkit::MessagingServer server;
    oskit::NotificationRecorder posted;
};

TEST_F(FriendRequestTimeOutTest, OnlyItsOwnResultOrTheTimeOutEndsAPlacement)
{
    auto chooser = oskit::board::Board::board<FriendGroupSelectBoard_iPhone>();
    chooser->setUser(XJDataHelper::getUserByID("u2"));
    show(chooser);
    tapRow(*chooser->tableView(), 1, 1);
    EXPECT_EQ(tipOn(*chooser), "Setting...");
    // Results of requests about other users, or of another kind, are not this chooser's.
    Json::Value aboutCarol(Json::objectValue);
    aboutCarol[XJFriendResult::ERRORCODE] = "0";
    aboutCarol[XJFriendResult::USERIDS].append("u3");
    Json::Value aboutBob = aboutCarol;
    aboutBob[XJFriendResult::USERIDS][0] = "u2";
    auto& center = oskit::NotificationCenter::defaultCenter();
    center.post(XJActions::ACTION_ADD_USER_DONE(), {}, aboutCarol);
    center.post(XJActions::ACTION_MOVE_FRIENDGROUP_DONE(), {}, aboutBob);
    advance(300);
    EXPECT_EQ(tipOn(*chooser), "Setting...");
    EXPECT_EQ(tipAfterTimeOut(XJCmdCode::CMD_AUR(), *chooser), "Setting failed");
    EXPECT_EQ(chooser->groupID(), std::nullopt);
}

TEST_F(FriendRequestTimeOutTest, AnUnansweredInvitationLeavesTheScreenReadyToSendAgain)
{
    auto invite = oskit::board::Board::board<FriendAddBoard_iPhone>();
    invite->setUser(XJDataHelper::getUserByID("u2"));
    show(invite);
    const auto send = invite->navigationItem()->rightBarButtonItem();
    send->performAction();
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(tipAfterTimeOut(XJCmdCode::CMD_FIU(), *invite), "Operation failed");
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(top(), invite.get());
}

TEST_F(FriendRequestTimeOutTest, AProfileTakesOnlyTheResultOfItsOwnRemovalAndEndsItAtTheTimeOut)
{
    XJRelation friendship;
    friendship.setType(XJRelation::TYPE_FRIENDGROUP());
    friendship.setParentID("f1");
    friendship.setUserID("u2");
    XJDataHelper::insertRelation(friendship);
    auto profile = oskit::board::Board::board<UserDetailBoard_iPhone>();
    profile->setUser(XJDataHelper::getUserByID("u2"));
    show(profile);
    profile->delFriend();
    answer("OK");
    EXPECT_EQ(tipOn(*profile), "Deleting friends...");
    Json::Value aboutCarol(Json::objectValue);
    aboutCarol[XJFriendResult::ERRORCODE] = "0";
    aboutCarol[XJFriendResult::USERIDS].append("u3");
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_REMOVE_USER_DONE(), {}, aboutCarol);
    advance(300);
    EXPECT_EQ(tipOn(*profile), "Deleting friends...");
    EXPECT_EQ(tipAfterTimeOut(XJCmdCode::CMD_FRMU(), *profile), "Operation failed");
}

}  // namespace
