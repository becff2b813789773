// The friend manager over a real socket: replies and friend notices as the loopback messaging
// server sends them, what they leave in the account database and what the screens are told.

#include <functional>
#include <utility>

#include "IMSDK/model/XJFriendInvitation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/network/XJCmdManager.h"
#include "IMSDK/service/XJFriendResult.h"
#include "IMSDK/service/tests/ManagerSessionTestSupport.h"

using Code = XJCmdCode;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The friend type matters: friendBook() selects groups by it, and a group of another type would
// not show up there.
XJGroup friendGroup(const std::string& id, const std::string& name)
{
    XJGroup group;
    group.setID(id);
    group.setName(name);
    group.setType(XJGroup::TYPE_FRIEND());
    return group;
}

// No server id is set, so a row made here ends in an empty SAASID, as in "f1|u2|". That tells it
// apart from rows the manager files itself, which can end in "S1".
XJRelation friendIn(const std::string& groupID, const std::string& userID)
{
    XJRelation relation;
    relation.setParentID(groupID);
    relation.setUserID(userID);
    relation.setType(XJRelation::TYPE_FRIENDGROUP());
    return relation;
}

} // namespace

// Fixture for a session whose account already holds two empty friend groups, "default" and "f1". A
// test either makes a request through im() with a prepared reply or pushes a notice, waits for the
// notification it leads to, and then compares the tables read back with SQL.
class FriendManagerTest : public ManagerSessionTest {
protected:
    void SetUp() override
    {
        ManagerSessionTest::SetUp();
        XJDataHelper::insertGroup(friendGroup("default", "default"));
        XJDataHelper::insertGroup(friendGroup("f1", "best"));
    }

    // Both selects land in one string: first the group ids, one per line, then the rows as
    // group|user|server id. With u2 in f1 it reads "default\nf1\nf1|u2|\n". The sorting makes the
    // result independent of the order of insertion.
    std::string friendBook() const
    {
        return sqlite("select _ID from Group_ where TYPE = 3 order by _ID;"
                      "select PARENTID, USERID, SAASID from Relation where TYPE = '3' order by PARENTID, USERID;");
    }

    // One line per invitation. "I-2|u2|1|ok|1|d3" is invitation I-2 from u2 with status 1, the
    // reason "ok", marked as read, dated d3.
    std::string invitations() const
    {
        return sqlite("select ID, USERID, STATUS, REASON, ISREADED, DATE from FriendInvitation order by ID;");
    }

    // Replies to the request with `reply` and waits for what the screens are told.
    void answer(int16_t code, const Frame& reply, const std::function<int64_t()>& call, const std::string& action)
    {
        // Counted before the request goes out, so that a notification of the same action left from
        // an earlier step can't satisfy the wait below.
        const auto seen = posted.count(action);
        // The reply has to be in place before the call, or the request could reach the server with
        // nothing to answer it.
        server.replyTo(code, reply);
        // A failed ASSERT leaves just this helper, not the test that called it, so the checks
        // after answer() still run and may fail as well.
        ASSERT_EQ(call(), XJIM::NO_ERR());
        ASSERT_TRUE(waitFor(action, seen + 1));
    }
};

// The new list must be known to be whole before the stored book is touched; clearing first and
// reading afterwards would lose the friends on a bad reply.
TEST_F(FriendManagerTest, AFriendListReplacesTheWholeBookOrNothingOfIt)
{
    // This row is the witness: it has to survive the four unusable replies and be gone after the
    // good one.
    XJDataHelper::insertRelation(friendIn("f1", "old"));
    const std::string before = friendBook();
    // The refused reply has a well-formed body, so the refusal alone must stop it. The one cut
    // short holds two complete elements and lacks just the closing tag, so taking elements as they
    // are read would already change the book.
    const struct {
        const char* what;
        Frame reply;
    } unusable[] = {
        {"refused", frame({"5"}, {}, "<l><g s1=\"f2\"/></l>", 1)},
        {"cut short", frame({"1", "0"}, {}, "<l><g s1=\"f2\" s2=\"new\"/><u s1=\"u2\" s3=\"f2\"/>")},
        {"without a list", frame({"1", "0"})},
        {"not unpackable", frame({"1", "0"}, {{"datazip", "1"}}, "not gzip")},
    };
    for (const auto& c : unusable) {
        // An unusable list is told to the screens with the same action as a good one, which is why
        // answer() can wait for it here.
        answer(Code::CMD_GUL(), c.reply, [&] { return im().getUserList(); }, XJActions::ACTION_GET_USERLIST_DONE());
        EXPECT_EQ(friendBook(), before) << c.what;
    }

    answer(Code::CMD_GUL(),
           frame({"1", "0"}, {}, "<l><g s1=\"F2\" s2=\"Team\"/><u s1=\"U2\" s3=\"F2\"/><u s1=\"u3\" s3=\"\"/></l>"),
           [&] { return im().getUserList(); }, XJActions::ACTION_GET_USERLIST_DONE());
    // Ids are stored in lower case, F2 as f2. A friend with an empty group, u3, goes to the
    // default group. The f1 group and its friend "old" are gone because the list doesn't name
    // them, while "default" stays although the list doesn't name it either.
    EXPECT_EQ(friendBook(), "default\nf2\ndefault|u3|\nf2|u2|\n");
}

TEST_F(FriendManagerTest, FriendsAreFiledAndRemovedByGroupOrEverywhere)
{
    // The server writes the ids in upper case and ends the list with a separator. "U2;U3;" must
    // give two friends, with no third one of empty id.
    answer(Code::CMD_AUR(), frame({"U2;U3;"}, {{"groupid", "F1"}}), [&] { return im().addUser_withUserIDList("f1", {"u2", "u3"}); },
           XJActions::ACTION_ADD_USER_DONE());
    answer(Code::CMD_AUR(), frame({"u2"}, {{"groupid", ""}}), [&] { return im().addUser_withUserIDList("default", {"u2"}); },
           XJActions::ACTION_ADD_USER_DONE());
    // A friend may stand in several groups, with one row for each: u2 is now in both default and
    // f1.
    EXPECT_EQ(friendBook(), "default\nf1\ndefault|u2|\nf1|u2|\nf1|u3|\n");
    EXPECT_EQ(sent(Code::CMD_AUR())[1].props.at("groupid"), "") << "the default group is named by no id";

    answer(Code::CMD_RMU(), frame({"U2"}, {{"groupid", "F1"}}), [&] { return im().removeUser_withUserIDList("f1", {"u2"}); },
           XJActions::ACTION_REMOVE_USER_DONE());
    // Removal from f1 takes that one row; u2 keeps its row in the default group.
    EXPECT_EQ(friendBook(), "default\nf1\ndefault|u2|\nf1|u3|\n");

    // The reply keeps the id as the server wrote it; the friend goes from every group all the same.
    XJDataHelper::insertRelation(friendIn("f1", "u2"));
    // The call names f1, but u2 has rows in both default and f1 at this point and both must go,
    // since the friendship itself ends. A lookup with "U2" as written would match neither row.
    answer(Code::CMD_FRMU(), frame({"U2", "Bo", "d1"}), [&] { return im().friendRemoveInvitedUser_andUser("f1", user("u2", "Bo")); },
           XJActions::ACTION_REMOVE_USER_DONE());
    EXPECT_EQ(friendBook(), "default\nf1\nf1|u3|\n");
}

TEST_F(FriendManagerTest, FriendsOfADeletedGroupStayVisibleInTheDefaultGroup)
{
    // u2 stands in the default group already: moving its other row there would break the
    // one-row-per-group key.
    for (const auto& [group, userID] : Rows{{"f1", "u2"}, {"f1", "u3"}, {"default", "u2"}})
        XJDataHelper::insertRelation(friendIn(group, userID));
    // Of the two friends in f1, u3 is moved to the default group, while the f1 row of u2 is
    // dropped because default|u2 exists.
    answer(Code::CMD_DLG(), frame({"F1"}), [&] { return im().deleteFriendGroup("f1"); },
           XJActions::ACTION_DELETE_FRIENDGROUP_DONE());
    EXPECT_EQ(friendBook(), "default\ndefault|u2|\ndefault|u3|\n");

    // The same by a notice from another client, which files them with the own server id.
    XJDataHelper::insertGroup(friendGroup("f2", "work"));
    // One friend who is in the default group already and one who is not, so the notice meets both
    // cases.
    for (const auto& userID : {"u3", "u4"})
        XJDataHelper::insertRelation(friendIn("f2", userID));
    push(Code::CMD_NTE_FRIEND(), frame({"RIG", "F2"}));
    // No notification is awaited for this notice, so fence() stands between the push and the
    // reading of the tables.
    fence();
    // The existing row of u3 keeps its empty server id; the newly filed u4 gets S1.
    EXPECT_EQ(friendBook(), "default\ndefault|u2|\ndefault|u3|\ndefault|u4|S1\n");
}

TEST_F(FriendManagerTest, MovedFriendsLeaveTheirOldGroupEvenWhenTheNewOneHasThemAlready)
{
    XJDataHelper::insertGroup(friendGroup("f2", "work"));
    // u3 stands in both groups, which is the case of the collision; u4 is not part of the move and
    // shows that the rest of f1 is left alone.
    for (const auto& [group, userID] : Rows{{"f1", "u2"}, {"f1", "u3"}, {"f1", "u4"}, {"f2", "u3"}})
        XJDataHelper::insertRelation(friendIn(group, userID));

    answer(Code::CMD_MVU(), frame({"U2;u3"}, {{"oldgroupid", "F1"}, {"newgroupid", "f2"}}),
           [&] { return im().moveFriendGroup_ToNewGroup_withUserIDList("f1", "f2", {"u2", "u3"}); },
           XJActions::ACTION_MOVE_FRIENDGROUP_DONE());
    // u2 changes groups. For u3 the target row exists, so its f1 row is simply removed. Skipping
    // u3 as a duplicate would have left it in f1 too.
    EXPECT_EQ(friendBook(), "default\nf1\nf2\nf1|u4|\nf2|u2|\nf2|u3|\n");

    // A notice naming a user not in the old group, or the same group twice, changes nothing.
    push(Code::CMD_NTE_FRIEND(), frame({"MOV", "u9;U4"}, {{"oldgroupid", "f2"}, {"newgroupid", ""}}));
    // f1 and F1 are one group once the case is ignored. Treated as two, the move would find u4 in
    // its own target already and then delete its old row, losing the friend.
    push(Code::CMD_NTE_FRIEND(), frame({"MOV", "u4"}, {{"oldgroupid", "f1"}, {"newgroupid", "F1"}}));
    fence();
    EXPECT_EQ(friendBook(), "default\nf1\nf2\nf1|u4|\nf2|u2|\nf2|u3|\n");
}

TEST_F(FriendManagerTest, AnInvitationIsStoredAcknowledgedAndAnsweredOnEveryClient)
{
    // After the sub-type come the invitation id, the user, the name and the date. The group and
    // the text travel as properties, and so does the ack value that the client has to send back.
    push(Code::CMD_NTE_FRIEND(), frame({"NIVU", "I-1", "U2", "Bo", "d1"}, {{"groupid", "F9"}, {"desc", "hi"}, {"ack", "A1"}}));
    ASSERT_TRUE(waitFor(XJActions::ACTION_NOTIFY_FRIEND_INVITEUSER_DONE()));
    ASSERT_TRUE(waitForSent(Code::CMD_ACK()));
    // The acknowledgement returns the ack value as the server wrote it, followed by an empty
    // second parameter.
    EXPECT_EQ(sent(Code::CMD_ACK())[0].params, (std::vector<std::string>{"A1", ""}));
    EXPECT_EQ(invitations(), "I-1|u2|0||0|d1\n");
    // Friend invitations have one conversation entry under a fixed id; it shows the name of the
    // inviter and the text of the invitation.
    EXPECT_EQ(sqlite("select ID, TYPE, NAME, CONTENT from Recent;"), "friendinvited_id|101|Bo|hi\n");

    // A newer invitation of the same user takes the row's place; without an ack value nothing is sent.
    push(Code::CMD_NTE_FRIEND(), frame({"NIVU", "I-2", "u2", "Bo", "d2"}, {{"desc", "again"}}));
    // The count is the total since the test began, so 2 waits for this second invitation and not
    // for the one already seen.
    ASSERT_TRUE(waitFor(XJActions::ACTION_NOTIFY_FRIEND_INVITEUSER_DONE(), 2));
    EXPECT_EQ(invitations(), "I-2|u2|0||0|d2\n");

    // Taken from the database, so it is I-2, the one row left. The refused answer further down
    // uses the same object again.
    auto invitation = XJDataHelper::getFriendInvitations().at(0);
    answer(Code::CMD_FAIU(), frame({"I-2", "U2", "Bo", "d3"}, {{"invitedgroupid", "F1"}, {"replystatus", "0"}, {"reason", "ok"}}),
           [&] { return im().friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(invitation, "f1", "ok", true); },
           XJActions::ACTION_FRIEND_AGREEORREJECTINVITEUSER_DONE());
    EXPECT_EQ(sent(Code::CMD_FAIU())[0].props.at("replystatus"), "0") << "0 agrees";
    // Replystatus 0 on the wire becomes status 1 in the table. The answer also marks the
    // invitation as read and puts the date of the reply, d3, in place of d2.
    EXPECT_EQ(invitations(), "I-2|u2|1|ok|1|d3\n");
    EXPECT_EQ(friendBook(), "default\nf1\nf1|u2|S1\n") << "filed under the group as the store names it";

    // Another client of the same account refused an invitation, and one that failed changes nothing.
    push(Code::CMD_NTE_FRIEND(), frame({"NIVU", "I-3", "u5", "Eve", "d4"}));
    // The other client's answer has the same replystatus coding: 1 refuses, which is stored as
    // status 2, and no friend is filed.
    push(Code::CMD_NTE_FRIEND(), frame({"PIVR", "I-3", "u5", "Eve", "d5"}, {{"replystatus", "1"}}));
    ASSERT_TRUE(waitFor(XJActions::ACTION_NOTIFY_PLATFORM_FRIEND_AGREEORREJECTINVITEUSER_DONE()));
    // This attempt to reject I-2 is itself refused by the server, so the acceptance stored before
    // must stand.
    answer(Code::CMD_FAIU(), frame({"9"}, {}, {}, 1),
           [&] { return im().friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(invitation, "f1", "", false); },
           XJActions::ACTION_FRIEND_AGREEORREJECTINVITEUSER_DONE());
    EXPECT_EQ(sent(Code::CMD_FAIU())[1].props.at("replystatus"), "1");
    // Both outcomes side by side: I-2 is accepted with status 1 and I-3 refused with status 2.
    // Each counts as read, and I-3 keeps an empty reason because the notice brought none.
    EXPECT_EQ(invitations(), "I-2|u2|1|ok|1|d3\nI-3|u5|2||1|d5\n");
    EXPECT_EQ(friendBook(), "default\nf1\nf1|u2|S1\n");
}

TEST_F(FriendManagerTest, AnAnswerToTheOwnInvitationFilesTheNewFriendAndOpensAConversation)
{
    // U6 refuses and U7 agrees. The refusal names an existing group, so a missing check of
    // replystatus would show up as a row for u6 in f1.
    push(Code::CMD_NTE_FRIEND(), frame({"NIVR", "I-7", "U6", "Gus", "d1"}, {{"groupid", "F1"}, {"replystatus", "1"}, {"ack", "A7"}}));
    push(Code::CMD_NTE_FRIEND(), frame({"NIVR", "I-8", "U7", "Hal", "d1"}, {{"groupid", ""}, {"replystatus", "0"}, {"ack", "A8"}}));
    ASSERT_TRUE(waitFor(XJActions::ACTION_NOTIFY_FRIEND_AGREEORREJECTINVITEUSER_DONE(), 2));
    // The agreement came with an empty group id, which again means the default group.
    EXPECT_EQ(friendBook(), "default\nf1\ndefault|u7|S1\n") << "a refusal files no one";
    EXPECT_EQ(sqlite("select ID, NAME from Recent;"), "u7|Hal\n");
    // The refusal is acknowledged like the agreement; whether the friend was filed makes no
    // difference to that.
    ASSERT_TRUE(waitForSent(Code::CMD_ACK(), 2));

    // The friendship ends from the other side; notices of no known sub-type are dropped unanswered.
    push(Code::CMD_NTE_FRIEND(), frame({"NPBU", "x"}, {{"ack", "A9"}}));
    // Sub-types are matched with their letter case, so "nrem" is not NREM. Both dropped notices
    // carry the ack value A9, which would turn up in the list below if either were answered.
    push(Code::CMD_NTE_FRIEND(), frame({"nrem", "u7"}, {{"ack", "A9"}}));
    push(Code::CMD_NTE_FRIEND(), frame({"NREM", "U7", "Hal"}, {{"ack", "A10"}}));
    ASSERT_TRUE(waitFor(XJActions::ACTION_NOTIFY_FRIEND_REMOVEUSER_DONE()));
    EXPECT_EQ(friendBook(), "default\nf1\n");
    // Three acknowledgements in total: two from above and the one for A10. Reading them all, not
    // just the last, is what proves that A9 was not sent.
    ASSERT_TRUE(waitForSent(Code::CMD_ACK(), 3));
    std::vector<std::string> acks;
    for (const auto& ack : sent(Code::CMD_ACK()))
        acks.push_back(ack.params.at(0));
    EXPECT_EQ(acks, (std::vector<std::string>{"A7", "A8", "A10"}));
}

TEST_F(FriendManagerTest, FriendGroupsAreCreatedRenamedAndAddedToFromOtherClients)
{
    // The reply to a creation gives the name first and then the id, the reply to a rename the id
    // first. The notices NEG and REG below differ in the same way, so the two can't share one
    // reading of the parameters.
    answer(Code::CMD_CGR(), frame({"Family", "F3", "d1"}), [&] { return im().createFriendGroup("Family"); },
           XJActions::ACTION_CREATE_FRIENDGROUP_DONE());
    answer(Code::CMD_RNG(), frame({"F3", "Kin"}), [&] { return im().renameFriendGroup_withGroupName("f3", "Kin"); },
           XJActions::ACTION_RENAME_FRIENDGROUP_DONE());
    push(Code::CMD_NTE_FRIEND(), frame({"NEG", "Club", "F4", "d2"}));
    push(Code::CMD_NTE_FRIEND(), frame({"REG", "F4", "Chess club"}));
    push(Code::CMD_NTE_FRIEND(), frame({"AUI", "U2;U3", "Bo;Cy"}, {{"groupid", "F4"}}));
    // Three ids against two names: there is no telling which name belongs to whom, so not even u5
    // and u6 are added.
    push(Code::CMD_NTE_FRIEND(), frame({"AUI", "u5;u6;u7", "Eve;Fay"}, {{"groupid", "F4"}}));
    push(Code::CMD_NTE_FRIEND(), frame({"REM", "U3"}, {{"groupid", "F4"}}));
    // Waiting for REM, the last notice pushed, covers the ones before it, as the expected tables
    // need all of them applied.
    ASSERT_TRUE(waitFor(XJActions::ACTION_NOTIFY_PLATFORM_FRIEND_REMOVEUSER_DONE()));
    EXPECT_EQ(sqlite("select _ID, NAME from Group_ where TYPE = 3 order by _ID;"),
              "default|default\nf1|best\nf3|Kin\nf4|Chess club\n");
    // U2 and U3 were added to f4 and REM took u3 out again, which leaves u2 alone.
    EXPECT_EQ(friendBook(), "default\nf1\nf3\nf4\nf4|u2|S1\n") << "names that do not pair with the ids add no one";
}

TEST_F(FriendManagerTest, ARefusedOrUnansweredRequestIsReportedAsFailedWithWhatItAskedAndChangesNothing)
{
    XJDataHelper::insertRelation(friendIn("f1", "u2"));
    const std::string before = friendBook();
    // With no such notification, value_or supplies an empty one, and the checks on the result fail
    // normally; dereferencing the empty optional would be undefined behaviour.
    const auto resultOf = [&](const std::string& action) {
        return XJFriendResult(posted.last(action).value_or(oskit::Notification{}).userInfo);
    };

    // The refusal carries nothing but the code 404. The users and groups checked below must
    // therefore have been kept from the request.
    answer(Code::CMD_MVU(), frame({"404"}, {}, {}, 1),
           [&] { return im().moveFriendGroup_ToNewGroup_withUserIDList("f1", "default", {"U2"}); },
           XJActions::ACTION_MOVE_FRIENDGROUP_DONE());
    auto moved = resultOf(XJActions::ACTION_MOVE_FRIENDGROUP_DONE());
    EXPECT_FALSE(moved.succeeded());
    EXPECT_EQ(moved.text(XJFriendResult::ERRORCODE), "404");
    // Users are compared without regard to case: the request named "U2", and further down "U7" is
    // found for a request with "u7".
    EXPECT_TRUE(moved.namesUser("u2"));
    EXPECT_EQ(moved.text(XJFriendResult::GROUPID), "f1");
    EXPECT_EQ(moved.text(XJFriendResult::NEWGROUPID), "default");

    // This invitation is built in memory and not stored, so the id in the result can come only
    // from the request.
    auto invitation = std::make_shared<XJFriendInvitation>();
    invitation->setID("I-1");
    invitation->setUserID("u5");
    answer(Code::CMD_FAIU(), frame({"403"}, {}, {}, 1),
           [&] { return im().friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(invitation, "f1", "", true); },
           XJActions::ACTION_FRIEND_AGREEORREJECTINVITEUSER_DONE());
    const auto answered = resultOf(XJActions::ACTION_FRIEND_AGREEORREJECTINVITEUSER_DONE());
    EXPECT_FALSE(answered.succeeded());
    EXPECT_EQ(answered.text(XJFriendResult::INVITEID), "I-1");
    EXPECT_EQ(friendBook(), before) << "a refusal files no one";

    // No answer at all: the request times out on the virtual clock and is reported the same way.
    ASSERT_EQ(im().addUser_withUserIDList("default", {"u7"}), XJIM::NO_ERR());
    // The request must have reached the server before the clock is moved, so that what runs out is
    // the wait for an answer.
    ASSERT_TRUE(waitForSent(Code::CMD_AUR()));
    // Expired requests are found by a periodic check, so reaching the time-out alone may not be
    // enough; two more intervals leave room for that check to run.
    oskit::MainQueue::advanceBy(XJCmdManager::TIMEOUT_MILLIS + 2 * XJCmdManager::CHECK_INTERVAL_MILLIS);
    ASSERT_TRUE(waitFor(XJActions::ACTION_ADD_USER_DONE()));
    const auto added = resultOf(XJActions::ACTION_ADD_USER_DONE());
    // The server sent no code, so the client reports its own, -1, in the same field that held 404
    // above.
    EXPECT_EQ(added.text(XJFriendResult::ERRORCODE), "-1");
    EXPECT_TRUE(added.namesUser("U7"));
    EXPECT_EQ(added.text(XJFriendResult::GROUPID), "default");
    EXPECT_EQ(friendBook(), before);

    // A reply that was done says so.
    answer(Code::CMD_FIU(), frame({"I-9", "U8", "Hal", "d1"}), [&] { return im().friendInviteUser_toGroup_andDesc(user("u8", "Hal"), "default", "hi"); },
           XJActions::ACTION_FRIEND_INVITEUSER_DONE());
    const auto invited = resultOf(XJActions::ACTION_FRIEND_INVITEUSER_DONE());
    EXPECT_TRUE(invited.succeeded());
    EXPECT_TRUE(invited.namesUser("u8"));
}
