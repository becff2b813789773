/*
 * Checks what the service does with a request on the client's side: the code it returns and how it
 * fills in call and meeting commands. The setup makes a login attempt that stays offline and then
 * sets the user id by hand, so the tests act as user "me" without a connection. Messages and
 * groups are written straight to the store, and requests that name them by id are accepted or
 * refused according to what is found there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/XJMainService.h"
#include "IMSDK/service/tests/FacadeTestSupport.h"

class ServiceRequestTest : public FacadeTest {
protected:
    void SetUp() override
    {
        FacadeTest::SetUp();
        // A login attempt wires the managers; nothing listens on port 1, so it stays offline.
        service().loginWithAccount_andPwd_andIP_andPort_andDomain_andVerifyCode("me", "pw", "127.0.0.1", 1, "d", "");
        // The offline login does not complete, so the id is set here; the test of stored messages
        // relies on it to tell the user's own messages from others.
        service().getLoginInfo()->setUserID("me");
    }

    XJMainService& service() { return *im().service(); }

    // Only the id and the sender vary. The result of the insert is not checked, so a row the store
    // refused would show up later as ERR_PARAM_ILLEGAL.
    static void storeMessage(const std::string& id, const std::string& from)
    {
        XJNormalMsg msg;
        msg.setId(id);
        msg.setFromID(from);
        msg.setReceivers("u2");
        msg.setType("0");
        msg.setDate("1000000");
        XJDataHelper::insertNormalMsg(msg);
    }

    static void storeGroup(const std::string& id)
    {
        XJGroup group;
        group.setID(id);
        group.setName("G");
        XJDataHelper::insertGroup(group);
    }
};

TEST_F(ServiceRequestTest, OnlyStoredMessagesOfTheSignedInUserAreSent)
{
    storeMessage("m1", "ME");
    storeMessage("m2", "someone");
    EXPECT_EQ(service().sendMessage("m1"), XJIM::NO_ERR()); // letter case aside, the same user
    EXPECT_EQ(service().sendMessage("m2"), XJIM::ERR_PARAM_ILLEGAL());
    EXPECT_EQ(service().sendMessage("unknown"), XJIM::ERR_PARAM_ILLEGAL());
    EXPECT_EQ(service().sendGroupMessage("m1"), XJIM::ERR_PARAM_ILLEGAL()); // not a group message
}

TEST_F(ServiceRequestTest, AMessageHandedOnOfflineIsFailedAtOnce)
{
    storeMessage("m1", "me");
    // NO_ERR says only that the request was taken. The failure is found in the status of the
    // stored row, so a caller must not read the return code as delivery.
    EXPECT_EQ(im().sendNomalMessage("m1"), XJIM::NO_ERR());
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("m1")->status(), XJMessage::MSG_STATUS_SENDFAILED());
}

TEST_F(ServiceRequestTest, GroupRequestsCheckTheStoredGroup)
{
    storeGroup("g1");
    EXPECT_EQ(service().deleteGroupMembers_withUserList("g1", {"u2"}), XJIM::NO_ERR()); // no online check
    EXPECT_EQ(service().inviteGroupMembers_withUserList("g1", {"u2"}), XJIM::ERR_USER_OFFLINE());
    // "g9" is not stored, and the three requests naming it report the illegal parameter even
    // though the user is offline as well.
    EXPECT_EQ(service().deleteGroupMembers_withUserList("g9", {"u2"}), XJIM::ERR_PARAM_ILLEGAL());
    EXPECT_EQ(service().updateGroupPic_withPic("g9", "p.png"), XJIM::ERR_PARAM_ILLEGAL());
    EXPECT_EQ(service().exitGroup("g9"), XJIM::ERR_PARAM_ILLEGAL());
    // A list of 1001 users still gets the offline error, not one about its length.
    EXPECT_EQ(service().createGroup_withDesc_withPic_withUserList("G", "", "", std::vector<std::string>(1001, "u")),
              XJIM::ERR_USER_OFFLINE());
}

TEST_F(ServiceRequestTest, CallCommandsAreNamedByTheirType)
{
    auto peer = user("u2", "Bo");
    // Type 1 gives "VideoReq", type 0 gives "AudioReq" as the rejection below shows, and type 2
    // leaves the name unset while still returning a command.
    auto video = service().startAVChat_andSubject_andType_andBody(peer, "call", 1, "b");
    EXPECT_EQ(video->cmdName(), "VideoReq");
    // The usual text form of a GUID has 32 hex digits and 4 hyphens, 36 characters in all.
    EXPECT_EQ(video->cmdGuid()->size(), 36u);
    EXPECT_EQ(video->receivedID(), "u2");
    EXPECT_EQ(video->ssid(), "S1");
    EXPECT_EQ(service().startAVChat_andSubject_andType_andBody(peer, "call", 2, "b")->cmdName(), std::nullopt);

    auto received = std::make_shared<XJAVCmd>();
    received->setCmdName("AudioReq");
    received->setReason("theirs");
    // Accepting changes the command that was passed in: type 1 renames "AudioReq" to "VideoReq"
    // and the return code becomes 1, but the reason "theirs" stays and "mine" is not taken over.
    // Rejecting sets code 2 and does replace the reason.
    service().acceptAVChat_andSubject_andReason_andType(received, "ok", "mine", 1);
    EXPECT_EQ(received->cmdName(), "VideoReq");
    EXPECT_EQ(received->returnCode(), 1);
    EXPECT_EQ(received->reason(), "theirs");
    service().rejectAVChat_andSubject_andReason_andType_isBusy(received, "no", "busy now", 0, true);
    EXPECT_EQ(received->cmdName(), "AudioReq");
    EXPECT_EQ(received->returnCode(), 2);
    EXPECT_EQ(received->reason(), "busy now");
}

TEST_F(ServiceRequestTest, AMeetingInvitationListsEveryReceiver)
{
    auto cmd = service().startAVMeeting_andSubject_andMeetingDate_andDeviceType_andBody_andCmdName(
        {user("u2", "Bo"), user("u3", "Cy;|x"), user("u4", "Di")}, "plan", "2026-01-02 10:00", 3, "<body/>", "MeetReq");
    // The lists run in parallel, joined by semicolons, so the second entry of each belongs to u3.
    // The single device type 3 is repeated once per receiver to keep them the same length.
    EXPECT_EQ(cmd->deviceType(), "3;3;3");
    EXPECT_EQ(cmd->receivedID(), "u2;u3;u4");
    EXPECT_EQ(cmd->receivedSSIDs(), "S1;S1;S1");
    EXPECT_EQ(cmd->receivedNames(), "Bo;Cyx;Di"); // a name cannot add a receiver
    EXPECT_EQ(cmd->extData(), "2026-01-02 10:00");
    EXPECT_EQ(cmd->operDate(), "1767225600123456");

    // With no receivers the lists are empty strings without a stray separator, and a command is
    // still returned.
    auto nobody = service().startAVMeeting_andSubject_andMeetingDate_andDeviceType_andBody_andCmdName(
        {}, "plan", "d", 3, "<body/>", "LiveMeetReq");
    EXPECT_EQ(nobody->deviceType(), "");
    EXPECT_EQ(nobody->receivedID(), "");
}
