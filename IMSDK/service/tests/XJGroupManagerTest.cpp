// The group manager over a real socket: replies and group notices as the loopback messaging
// server sends them, what they leave in the account database and what the screens are told.

#include <any>

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupCreator.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/service/XJIMClient.h"
#include "IMSDK/manager/XJGroupManager.h"
#include "IMSDK/service/tests/ManagerSessionTestSupport.h"
#include "oskit/foundation/MainQueue.h"

using Code = XJCmdCode;

namespace {

// In a g element s1 is the id, s2 the name, n3 the type and n18 the member count. The second group
// has no n18 and is stored with a count of 0.
const std::string kTwoGroups = "<l><g s1=\"G1\" s2=\"Sales\" n3=\"0\" n18=\"3\"/><g s1=\"g2\" s2=\"Talk\" n3=\"2\"/></l>";

// The member count is a field of its own and is not derived from stored members, so a test can set
// 10 and store a single one.
XJGroup group(const std::string& id, const std::string& name, int64_t type, int64_t members = 0)
{
    XJGroup record;
    record.setID(id);
    record.setName(name);
    record.setType(type);
    record.setMemberCount(members);
    return record;
}

// The role goes into ExtData: "1" is an administrator, "0" an ordinary member. The nickname
// column, ExtData1, is left unset, so a row made here reads "u2|0|".
XJRelation member(const std::string& groupID, const std::string& userID, const std::string& role = "0")
{
    XJRelation relation;
    relation.setParentID(groupID);
    relation.setUserID(userID);
    relation.setType(XJRelation::TYPE_GROUP());
    relation.setExtData(role);
    return relation;
}

} // namespace

// Fixture of the group tests. Unlike the friend tests it stores nothing beforehand, so a test
// inserts the groups and members it needs and may count whole tables.
class GroupManagerTest : public ManagerSessionTest {
protected:
    // There is no filter on the type, so friend groups, type 3, are listed with the others; the
    // first test relies on this to see that they survive.
    std::string storedGroups() const { return sqlite("select _ID, NAME, TYPE, MEMBERCOUNT from Group_ order by _ID;"); }
    // One line per member as user|role|nickname, sorted by user. "u1|1|Boss" is an administrator
    // with the nickname Boss, and "u2||" a member with neither value set.
    std::string membersOf(const std::string& groupID) const
    {
        return sqlite("select USERID, ExtData, ExtData1 from Relation where TYPE = '2' and PARENTID = '" + groupID +
                      "' order by USERID;");
    }
    // Direct access to the manager inside the client, for what im() isn't used for here: the
    // numbers of changes still waiting for an answer and a details request by id.
    XJGroupManager& manager() { return *XJIMClient::getInstance()->getGroupmanager(); }
};

TEST_F(GroupManagerTest, AGroupListReplacesTheGroupsButNotTheFriendGroupsAndAsksForTheHideFlags)
{
    // Neither of these two is in the list the server sends. The ordinary group must go, while the
    // friend group must stay, because friend groups share the table but don't belong to this list.
    XJDataHelper::insertGroup(group("old", "Gone", 0));
    XJDataHelper::insertGroup(group("f1", "Friends", XJGroup::TYPE_FRIEND()));
    server.replyTo(Code::CMD_GLT(), frame({}, {}, kTwoGroups));

    ASSERT_EQ(im().getAllGroups(), XJIM::NO_ERR());
    ASSERT_TRUE(waitFor(XJActions::ACTION_GET_ALL_GROUPS_DONE()));
    EXPECT_EQ(storedGroups(), "f1|Friends|3|0\ng1|Sales|0|3\ng2|Talk|2|0\n");
    ASSERT_TRUE(waitForSent(Code::CMD_GGMF()));
    // The hide flags are asked for in one request, with the new ids in their stored lower case and
    // joined by a bar. The friend group f1 is not among them.
    EXPECT_EQ(sent(Code::CMD_GGMF())[0].props.at("data"), "g1|g2");

    // No groups at all is a list too.
    server.replyTo(Code::CMD_GLT(), frame({}));
    // An empty answer that isn't refused means that the account has no groups. It must clear the
    // ordinary groups and not be taken for an unreadable list.
    ASSERT_EQ(im().getAllGroups(), XJIM::NO_ERR());
    ASSERT_TRUE(waitFor(XJActions::ACTION_GET_ALL_GROUPS_DONE(), 2));
    EXPECT_EQ(storedGroups(), "f1|Friends|3|0\n");
    ASSERT_TRUE(waitForSent(Code::CMD_GGMF(), 2));
    // Even with no group to ask about, the request carries the "data" property; count() on the map
    // checks its presence, not its content.
    EXPECT_EQ(sent(Code::CMD_GGMF())[1].props.count("data"), 1u);
}

TEST_F(GroupManagerTest, ARefusedOrUnreadableGroupListLeavesTheStoredGroupsAsTheyWere)
{
    XJDataHelper::insertGroup(group("g0", "Kept", 0));
    // The refused reply brings a readable list on purpose, so the refusal must be noticed first.
    // The one cut short has a complete g1 before the break, which must not be stored on its own.
    const struct {
        const char* what;
        Frame reply;
    } cases[] = {
        {"refused", frame({"17"}, {}, kTwoGroups, 1)},
        {"cut short", frame({}, {}, "<l><g s1=\"g1\" s2=\"Sales\"/><g s1=\"g2\"")},
        {"not unpackable", frame({}, {{"datazip", "1"}}, "not gzip at all")},
    };
    for (const auto& c : cases) {
        server.replyTo(Code::CMD_GLT(), c.reply);
        ASSERT_EQ(im().getAllGroups(), XJIM::NO_ERR());
        // No notification comes for a bad list, so there is none to wait for; fence() lets the
        // reply be handled before the table is read.
        fence();
        EXPECT_EQ(storedGroups(), "g0|Kept|0|0\n") << c.what;
    }
    // A bad list stays silent here, unlike the friend list, which reports its failures. The
    // request for hide flags must not follow either, as there is no new list to ask about.
    EXPECT_EQ(posted.count(XJActions::ACTION_GET_ALL_GROUPS_DONE()), 0u);
    EXPECT_TRUE(sent(Code::CMD_GGMF()).empty());
}

TEST_F(GroupManagerTest, ACreatedGroupIsStoredWithItsConversationAndCompletedByItsDetails)
{
    // The invited user is stored first, because the group is created below with nothing but the id
    // u2.
    storeUser("u2", "Bo");
    server.replyTo(Code::CMD_GCT(), frame({"0", "Plans", "G9", "d1"}));

    ASSERT_EQ(im().createGroup_withDesc_withPic_withUserList("Plans", "", "", {"u2"}), XJIM::NO_ERR());
    ASSERT_TRUE(waitFor(XJActions::ACTION_CREATE_GROUP_DONE()));
    // The reply has no limit on members, so the group starts with a USERCOUNT of 1000 until its
    // details arrive. Its conversation is written at once, with type 11.
    EXPECT_EQ(sqlite("select _ID, USERCOUNT from Group_; select ID, TYPE from Recent;"), "g9|1000\ng9|11\n");
    // The object is the whole group record here, whereas a rename or a new picture passes the id
    // as text. any_cast throws if the type differs, so the type is part of what the screens depend
    // on.
    auto created = std::any_cast<std::shared_ptr<XJGroup>>(posted.last(XJActions::ACTION_CREATE_GROUP_DONE())->object);
    EXPECT_EQ(created->ID(), "g9");

    // Creating a group leads the manager to ask for its details unprompted. No reply was prepared
    // for that request, so the state before the details could be checked above.
    ASSERT_TRUE(waitForSent(Code::CMD_GGI()));
    EXPECT_EQ(sent(Code::CMD_GGI())[0].params, std::vector<std::string>{"g9"});
    Frame details = frame({"G9", "Plans", "0", "200", "1", "d1", "2"}, {{"owid", "U1"}, {"owname", "Ann"}, {"desc", "about"}});
    // The reply is built by hand, so it must take over the order number of the request it answers;
    // that number is what ties the two together.
    details.cmdOrder = sent(Code::CMD_GGI())[0].cmdOrder;
    push(Code::CMD_GGI(), details);
    ASSERT_TRUE(waitFor(XJActions::ACTION_GET_GROUPINFO_DONE()));
    // The details replace the provisional 1000 by 200 and bring the member count 2 and the owner.
    // DESC is an SQL keyword, hence the quotes around the column name.
    EXPECT_EQ(sqlite("select USERCOUNT, MEMBERCOUNT, OWNERID, OWNERNAME, \"DESC\" from Group_;"), "200|2|u1|Ann|about\n");
}

TEST_F(GroupManagerTest, AGroupJoinedAgainTakesTheNewDataInPlaceOfTheOld)
{
    // The old record differs from the notice in name and count. If the insert were skipped because
    // g1 exists, the table would still show "Old name" and 40.
    XJDataHelper::insertGroup(group("g1", "Old name", 0, 40));
    XJDataHelper::insertRelation(member("g1", "u7"));
    push(Code::CMD_NTE_GROUP(), frame({"NUA", "G1", "New name", "d2", "U3", "S1", "Cy", "", "100", "5"}));
    ASSERT_TRUE(waitFor(XJActions::ACTION_NOTIFY_GROUP_USERADD()));
    // The owner U3 and the count 5 come from the notice itself; no details are needed for them.
    EXPECT_EQ(sqlite("select NAME, OWNERID, MEMBERCOUNT, CREATEDATE from Group_;"), "New name|u3|5|d2\n");

    // The creation notice is shorter, with just id, name and date, yet it too must overwrite the
    // name and date of the stored group.
    push(Code::CMD_NTE_GROUP(), frame({"EGC", "G1", "Newer", "d3"}));
    ASSERT_TRUE(waitFor(XJActions::ACTION_NOTIFY_GROUP_CREATE()));
    EXPECT_EQ(sqlite("select NAME, CREATEDATE from Group_;"), "Newer|d3\n");
}

// Five ways to lose a group have to end in the same state. The conversation stays so that its
// history can still be reached from the list.
TEST_F(GroupManagerTest, LeavingOrLosingAGroupRemovesItWithItsMembersAndKeepsItsConversation)
{
    const struct {
        const char* what;
        int16_t code;
        Frame frame;
        std::string action;
    } cases[] = {
        {"exit reply", Code::CMD_GET(), frame({"G1", "Sales"}), XJActions::ACTION_EXIT_GROUP_DONE()},
        {"delete reply", Code::CMD_GDT(), frame({"G1", "Sales"}), XJActions::ACTION_DELETE_GROUP_DONE()},
        {"removed notice", Code::CMD_NTE_GROUP(), frame({"NRA", "G1", "Sales", "d1"}),
         XJActions::ACTION_NOTIFY_GROUP_REMOVEUSER()},
        {"dismissed notice", Code::CMD_NTE_GROUP(), frame({"EGF", "G1", "Sales", "d1"}),
         XJActions::ACTION_NOTIFY_GROUP_DISMISS()},
        {"closed notice", Code::CMD_NTE_GROUP(), frame({"EGM", "G1", "Sales", "d1"}, {{"status", "0"}}),
         XJActions::ACTION_NOTIFY_GROUP_PROPERTYMODIFY()},
    };
    // The group and its member are stored anew in each round, since the round before removed them.
    // The conversation is still there, and creating it again must not give a second row, as the
    // expected text has g1 once.
    for (const auto& c : cases) {
        XJDataHelper::insertGroup(group("g1", "Sales", 0));
        XJDataHelper::insertRelation(member("g1", "u7"));
        XJDataHelper::createRecentByGroup(group("g1", "Sales", 0));
        // Taken before the frame goes out, so the wait asks for one more notification than there
        // were.
        const auto seen = posted.count(c.action);
        // A notice can simply be pushed, but a reply needs a request to answer, so the first two
        // cases go through exitGroup() or deleteGroup().
        if (c.code == Code::CMD_NTE_GROUP()) {
            push(c.code, c.frame);
        } else {
            server.replyTo(c.code, c.frame);
            ASSERT_EQ(c.code == Code::CMD_GET() ? im().exitGroup("g1") : im().deleteGroup("g1"), XJIM::NO_ERR());
        }
        ASSERT_TRUE(waitFor(c.action, seen + 1)) << c.what;
        // The three selects run together: no group, no member, and the conversation g1. The closed
        // notice belongs here because EGM with status "0" removes the group, while status "1" just
        // changes its properties.
        EXPECT_EQ(sqlite("select count(*) from Group_; select count(*) from Relation; select ID from Recent;"),
                  "0\n0\ng1\n")
            << c.what;
    }
}

TEST_F(GroupManagerTest, AMemberListReplacesTheMembersAndAddingOrRemovingFetchesItAgain)
{
    // The stored count of 9 is deliberately wrong, so the 2 checked below must come from the list.
    XJDataHelper::insertGroup(group("g1", "Sales", 0, 9));
    XJDataHelper::insertRelation(member("g1", "gone"));
    // In a u element s1 is the user, n4 the role and s3 the nickname. The second one has neither
    // role nor nickname; they are stored empty, so the row is "u2||" and not "u2|0|".
    server.replyTo(Code::CMD_GLU(), frame({"G1"}, {}, "<l><u s1=\"U1\" n4=\"1\" s3=\"Boss\"/><u s1=\"u2\"/></l>"));
    ASSERT_EQ(im().getGroupMembers("g1"), XJIM::NO_ERR());
    ASSERT_TRUE(waitFor(XJActions::ACTION_GET_GROUPMEMBERS_DONE()));
    EXPECT_EQ(membersOf("g1"), "u1|1|Boss\nu2||\n");
    EXPECT_EQ(sqlite("select MEMBERCOUNT from Group_;"), "2\n");

    // A list cut short leaves the members as they are.
    server.replyTo(Code::CMD_GLU(), frame({"G1"}, {}, "<l><u s1=\"u3\"/>"));
    ASSERT_EQ(im().getGroupMembers("g1"), XJIM::NO_ERR());
    // A list cut short is still told to the screens, so the wait is for a second notification; the
    // unchanged rows, not the silence, show that it was rejected.
    ASSERT_TRUE(waitFor(XJActions::ACTION_GET_GROUPMEMBERS_DONE(), 2));
    EXPECT_EQ(membersOf("g1"), "u1|1|Boss\nu2||\n");

    storeUser("u5", "Eve");
    server.replyTo(Code::CMD_GIU(), frame({"G1", "Sales"}));
    ASSERT_EQ(im().inviteGroupMembers_withUserList("g1", {"u5"}), XJIM::NO_ERR());
    ASSERT_TRUE(waitFor(XJActions::ACTION_ADD_GROUPMEMBERS_DONE()));
    // The members are fetched again 100 ms after the reply. The virtual clock stops at 99, where
    // the two requests made above must still be the only ones, and the last millisecond sends the
    // third.
    oskit::MainQueue::advanceBy(99);
    EXPECT_EQ(sent(Code::CMD_GLU()).size(), 2u);
    oskit::MainQueue::advanceBy(1);
    ASSERT_TRUE(waitForSent(Code::CMD_GLU(), 3));
    EXPECT_EQ(sent(Code::CMD_GLU())[2].params, std::vector<std::string>{"g1"});
}

TEST_F(GroupManagerTest, MemberNoticesChangeTheCountByTheRowsTheyStoredOrRemoved)
{
    // The count says 10 although one member row is stored. The notices must therefore add or
    // subtract what they changed; counting the rows would give 2 instead of 11.
    XJDataHelper::insertGroup(group("g1", "Sales", 0, 10));
    XJDataHelper::insertRelation(member("g1", "u2"));
    storeUser("u3", "Cy");

    // u2 is a member already: only u3 is added.
    push(Code::CMD_NTE_GROUP(),
         frame({"EUA", "G1", "Sales", "d1"}, {{"ssids", "S1"}, {"ssid1_userinfos", "U2;Bo|U3;Cy"}}));
    ASSERT_TRUE(waitFor(XJActions::ACTION_NOTIFY_GROUP_EXISTUSERADD()));
    EXPECT_EQ(sqlite("select MEMBERCOUNT from Group_;"), "11\n");
    // The new row of u3 takes the name from the notice as its nickname. The row of u2 is not
    // touched, so the name Bo sent for it does not appear.
    EXPECT_EQ(membersOf("g1"), "u2|0|\nu3|0|Cy\n");

    // u9 was never stored: only u3 is removed, and the screens get u3's record.
    push(Code::CMD_NTE_GROUP(), frame({"ERA", "G1", "Sales"}, {{"ssids", "S1"}, {"ssid1_userinfos", "U3|u9"}}));
    ASSERT_TRUE(waitFor(XJActions::ACTION_NOTIFY_GROUP_EXISTREMOVEUSER()));
    EXPECT_EQ(sqlite("select MEMBERCOUNT from Group_;"), "10\n");
    EXPECT_EQ(membersOf("g1"), "u2|0|\n");
    // The screens get a map whose "userArray" holds user records. Both casts must name the exact
    // stored types, or any_cast throws.
    auto removed = std::any_cast<std::map<std::string, std::any>>(
        posted.last(XJActions::ACTION_NOTIFY_GROUP_EXISTREMOVEUSER())->object);
    auto users = std::any_cast<std::vector<std::shared_ptr<XJUser>>>(removed.at("userArray"));
    ASSERT_EQ(users.size(), 1u);
    // The notice named u3 by id alone, so the name can only come from what was stored.
    EXPECT_EQ(users[0]->name(), "Cy");

    // Told twice, the notice removes nothing more.
    push(Code::CMD_NTE_GROUP(), frame({"ERA", "G1", "Sales"}, {{"ssids", "S1"}, {"ssid1_userinfos", "U3"}}));
    // The repeated notice is still told, hence the count of 2, but the number of members stays at
    // 10: subtracting the ids named, rather than the rows deleted, would give 9.
    ASSERT_TRUE(waitFor(XJActions::ACTION_NOTIFY_GROUP_EXISTREMOVEUSER(), 2));
    EXPECT_EQ(sqlite("select MEMBERCOUNT from Group_;"), "10\n");
}

TEST_F(GroupManagerTest, RolesAndNicknamesFindTheMemberWhateverTheCaseOfItsId)
{
    XJDataHelper::insertGroup(group("g1", "Sales", 0));
    XJDataHelper::insertRelation(member("g1", "u2"));
    XJDataHelper::insertRelation(member("g1", "u3"));

    // "nobody" has no row in the group. Setting its role must neither add one nor keep U2 from
    // being changed.
    server.replyTo(Code::CMD_GSM(), frame({"G1", "1"}, {{"users", "U2|nobody"}}));
    ASSERT_EQ(im().setGroupManger_isManager_withUsers("g1", true, {"U2", "nobody"}), XJIM::NO_ERR());
    ASSERT_TRUE(waitFor(XJActions::ACTION_SET_GROUPMANAGER_DONE()));
    server.replyTo(Code::CMD_GSMN(), frame({"G1", "U3", "Boss"}));
    ASSERT_EQ(im().setGroupMemberNick_withMemberID_andNickName("g1", "U3", "Boss"), XJIM::NO_ERR());
    ASSERT_TRUE(waitFor(XJActions::ACTION_SET_GROUPMEMBERNICK_DONE()));
    // u2 has the role and u3 the nickname: the two changes touch separate columns and separate
    // members.
    EXPECT_EQ(membersOf("g1"), "u2|1|\nu3|0|Boss\n");

    push(Code::CMD_NTE_GROUP(), frame({"NRO", "G1", "Sales", "0", "d1"}, {{"users", "U2"}}));
    // The user sits at a different place in each notice: NRO lists its users in a property, while
    // NNN has the member and the new nickname among its parameters, followed by the one who made
    // the change.
    push(Code::CMD_NTE_GROUP(), frame({"NNN", "G1", "Sales", "U2", "Deputy", "d1", "u1", "Ann"}));
    ASSERT_TRUE(waitFor(XJActions::ACTION_NOTIFY_GROUP_NICKNAMEEDIT()));
    // The role of u2 is back to 0 and the nickname set. Waiting for the nickname notice also
    // covers the role notice pushed before it.
    EXPECT_EQ(membersOf("g1"), "u2|0|Deputy\nu3|0|Boss\n");
}

TEST_F(GroupManagerTest, OwnerAndPropertyChangesUpdateTheStoredGroup)
{
    XJDataHelper::insertGroup(group("g1", "Sales", 0));
    storeUser("u4", "Di");
    // The reply holds just the ids of the group and the new owner, so the name Di checked below
    // has to come from the client's side.
    server.replyTo(Code::CMD_GUO(), frame({"G1", "U4"}));
    ASSERT_EQ(im().changeGroupOwner_withUser("g1", user("u4", "Di")), XJIM::NO_ERR());
    ASSERT_TRUE(waitFor(XJActions::ACTION_CHANGE_GROUPOWNER_DONE()));
    EXPECT_EQ(sqlite("select OWNERID, OWNERNAME from Group_;"), "u4|Di\n");

    // A new picture or new details are followed by the group's details.
    server.replyTo(Code::CMD_GUT(), frame({"G1"}));
    server.replyTo(Code::CMD_GST(), frame({"G1"}));
    ASSERT_EQ(im().updateGroupPic_withPic("g1", "/p.png"), XJIM::NO_ERR());
    ASSERT_EQ(im().updateGroupInfo(XJDataHelper::getGroupByID("g1")), XJIM::NO_ERR());
    // Two changes, so two detail requests; the second wait count makes sure that neither the
    // picture nor the details were passed over.
    ASSERT_TRUE(waitForSent(Code::CMD_GGI(), 2));
    EXPECT_EQ(sent(Code::CMD_GGI())[1].params, std::vector<std::string>{"g1"});

    // Status "1" keeps the group and updates its name and description. With "0" the same notice
    // would remove it.
    push(Code::CMD_NTE_GROUP(), frame({"EGM", "G1", "Sales EU", "d1"}, {{"status", "1"}, {"desc", "new"}}));
    push(Code::CMD_NTE_GROUP(), frame({"EGT", "G1", "Sales EU", "U5", "S2", "Fay"}));
    ASSERT_TRUE(waitFor(XJActions::ACTION_NOTIFY_GROUP_TRANSFER()));
    // After both notices the row carries the description from the first and the owner, owner name
    // and server id from the transfer.
    EXPECT_EQ(sqlite("select NAME, \"DESC\", OWNERID, OWNERNAME, SSID from Group_;"), "Sales EU|new|u5|Fay|S2\n");

    // Unknown sub-types, also in other letter case, change nothing and tell no one.
    push(Code::CMD_NTE_GROUP(), frame({"egm", "G1", "x"}, {{"status", "0"}}));
    push(Code::CMD_NTE_GROUP(), frame({"XYZ", "G1", "x"}));
    fence();
    // The lower-case "egm" came with status "0", so matching it regardless of case would have
    // removed the group and left a count of 0.
    EXPECT_EQ(sqlite("select count(*) from Group_;"), "1\n");
    // The one notification is from the valid EGM above; the two unknown notices added none.
    EXPECT_EQ(posted.count(XJActions::ACTION_NOTIFY_GROUP_PROPERTYMODIFY()), 1u);
}

TEST_F(GroupManagerTest, RefusedGroupDetailsCarryNoGroupAndLeaveTheStoredOneAsItWas)
{
    XJDataHelper::insertGroup(group("g1", "Sales", 0, 3));
    server.replyTo(Code::CMD_GGI(), frame({"17"}, {}, {}, 1));
    // The request goes straight to the manager, with the id as an explicit std::string.
    manager().getGroupInfo(std::string("g1"));
    ASSERT_TRUE(waitFor(XJActions::ACTION_GET_GROUPINFO_DONE()));
    // The notification still comes, so that a waiting screen can go on, but its object is empty. A
    // receiver has to test has_value() before casting.
    EXPECT_FALSE(posted.last(XJActions::ACTION_GET_GROUPINFO_DONE())->object.has_value());
    EXPECT_EQ(storedGroups(), "g1|Sales|0|3\n");
}

TEST_F(GroupManagerTest, HideFlagsChangedOnAnotherDeviceReachTheScreensGroupByGroup)
{
    // No request precedes this notice. Groups are separated by a bar and each id from its flag by
    // a semicolon, so "G1;1|g2;0" means flag 1 for g1 and 0 for g2.
    push(Code::CMD_NTE_PLATFORM_GSMF(), frame({"d1"}, {{"data", "G1;1|g2;0"}}));
    ASSERT_TRUE(waitFor(XJActions::ACTION_NTE_PLATFORM_SETGGROUPMSGFLAG_DONE()));
    const auto flags = std::any_cast<std::map<std::string, int64_t>>(
        posted.last(XJActions::ACTION_NTE_PLATFORM_SETGGROUPMSGFLAG_DONE())->object);
    // Both groups arrive in one map within a single notification, under lower-case ids. The values
    // are int64_t, and casting the map to any other value type would throw.
    EXPECT_EQ(flags, (std::map<std::string, int64_t>{{"g1", 1}, {"g2", 0}}));
}

TEST_F(GroupManagerTest, TheAdministratorsOfAGroupReachTheScreens)
{
    server.replyTo(Code::CMD_GGM(), frame({"G1"}, {{"users", "U2|u3"}}));
    ASSERT_EQ(im().getGroupManager("g1"), XJIM::NO_ERR());
    ASSERT_TRUE(waitFor(XJActions::ACTION_GET_GROUPMANAGER_DONE()));
    // The object is a map of differently typed values: "groupID" is a text and "userIDList" a
    // vector of texts, so each entry needs its own cast.
    const auto told = std::any_cast<std::map<std::string, std::any>>(
        posted.last(XJActions::ACTION_GET_GROUPMANAGER_DONE())->object);
    EXPECT_EQ(std::any_cast<std::string>(told.at("groupID")), "g1");
    EXPECT_EQ(std::any_cast<std::vector<std::string>>(told.at("userIDList")), (std::vector<std::string>{"u2", "u3"}));
}

TEST_F(GroupManagerTest, ARenameIsStoredAndEachChangeOfTheGroupIsToldWithItsId)
{
    XJDataHelper::insertGroup(group("g1", "Sales", 0));
    server.replyTo(Code::CMD_GMF(), frame({"G1", "Sales EU"}));
    server.replyTo(Code::CMD_GUT(), frame({"G1"}));
    server.replyTo(Code::CMD_GST(), frame({"G1"}));
    // All three requests are made before any result is awaited, so each notification must carry
    // the id of the group its own reply is about.
    ASSERT_EQ(im().renameGroup_withNewName("g1", "Sales EU"), XJIM::NO_ERR());
    ASSERT_EQ(im().updateGroupPic_withPic("g1", "/p.png"), XJIM::NO_ERR());
    ASSERT_EQ(im().updateGroupInfo(XJDataHelper::getGroupByID("g1")), XJIM::NO_ERR());
    for (const auto& action : {XJActions::ACTION_RENAME_GROUP_DONE(), XJActions::ACTION_UPDATE_GROUPPIC_DONE(),
                               XJActions::ACTION_UPDATE_GROUPINFO_DONE()}) {
        ASSERT_TRUE(waitFor(action)) << action;
        EXPECT_EQ(std::any_cast<std::string>(posted.last(action)->object), "g1") << action;
    }
    EXPECT_EQ(sqlite("select NAME from Group_;"), "Sales EU\n");
}

TEST_F(GroupManagerTest, AHideFlagReplyReportsTheGroupAndFlagOfTheChangeItAnswers)
{
    // Two changes in flight, answered in the other order, one of them refused.
    std::vector<Frame> requests;
    // The server hook collects the requests and answers none until the second is there; the empty
    // string stands for no answer. On the second it returns both replies joined into one piece of
    // data.
    server.answerWith(Code::CMD_GSMF(), [&](const Frame& request) {
        requests.push_back(request);
        if (requests.size() < 2)
            return std::string();
        std::string both;
        // Answering request 1 before request 0 rules out matching by order of arrival. The first
        // request, for G1, is the one refused, with code 31.
        for (int k : {1, 0}) {
            Frame reply = frame(k == 0 ? std::vector<std::string>{"31"} : std::vector<std::string>{}, {}, {},
                                k == 0 ? 1 : 0);
            reply.cmdCode = Code::CMD_GSMF();
            // Neither reply names a group or a flag, so the order number is the only link back to
            // the change that was asked for.
            reply.cmdOrder = requests[k].cmdOrder;
            both += reply.encode(std::nullopt, "");
        }
        return both;
    });
    ASSERT_EQ(im().setGroupMsgHideFlag_hideFlag("G1", 1), XJIM::NO_ERR());
    ASSERT_EQ(im().setGroupMsgHideFlag_hideFlag("g2", 1), XJIM::NO_ERR());
    // Both changes are remembered from the moment they are made, before any reply has been
    // handled.
    EXPECT_EQ(manager().pendingHideFlagChanges(), 2u);
    ASSERT_TRUE(waitFor(XJActions::ACTION_SET_GROUPMSGHIDEFLAG_DONE(), 2));

    const auto answers = posted.notifications();
    std::vector<std::string> told;
    for (const auto& n : answers) {
        if (n.name != XJActions::ACTION_SET_GROUPMSGHIDEFLAG_DONE())
            continue;
        // Each answer is put into one short text: the group, a colon, then the flag or a dash,
        // then the error if there is one. An accepted change for g2 reads "g2:1".
        std::string text = std::any_cast<std::string>(n.object) + ":";
        text += n.userInfo.isMember("hideFlag") ? std::to_string(n.userInfo["hideFlag"].asInt64()) : "-";
        text += n.userInfo.isMember("IMSDK_ERRORCODE") ? " refused " + n.userInfo["IMSDK_ERRORCODE"].asString() : "";
        told.push_back(text);
    }
    // The answers come in the order of the replies. The refused one has no flag at all, so a
    // screen can't take the flag that was asked for as set, and G1 is told as g1.
    EXPECT_EQ(told, (std::vector<std::string>{"g2:1", "g1:- refused 31"}));
    // A refusal clears the remembered change just as a success does; otherwise entries would pile
    // up.
    EXPECT_EQ(manager().pendingHideFlagChanges(), 0u);
}

TEST_F(GroupManagerTest, AHideFlagChangeWithoutAnswerIsForgottenAtItsTimeOut)
{
    // No reply is prepared for this command, so the change stays open until the clock runs out.
    ASSERT_EQ(im().setGroupMsgHideFlag_hideFlag("g1", 1), XJIM::NO_ERR());
    ASSERT_TRUE(waitForSent(Code::CMD_GSMF()));
    EXPECT_EQ(manager().pendingHideFlagChanges(), 1u);
    // The clock is virtual, so this takes no real time. The entry may be dropped a little later
    // than the jump itself, which is why the next step pumps until the count is 0.
    oskit::MainQueue::advanceBy(18000);
    ASSERT_TRUE(sessiontest::pumpUntil([&] { return manager().pendingHideFlagChanges() == 0; }));
    // A hide flag change that gets no answer ends without a notification, unlike the administrator
    // change in the next test, which is reported with -1.
    EXPECT_EQ(posted.count(XJActions::ACTION_SET_GROUPMSGHIDEFLAG_DONE()), 0u);
}

TEST_F(GroupManagerTest, ARefusedOrUnansweredChangeIsReportedAsFailedForTheGroupItWasAskedFor)
{
    XJDataHelper::insertGroup(group("g1", "Sales", 0));
    storeUser("u2", "Bo");
    // ASSERT macros need a function that returns void, so this lambda reports a missing
    // notification as the text "not posted". The comparison then fails with that text, and the
    // empty optional is not dereferenced.
    const auto failureOf = [&](const std::string& action, std::size_t count) -> std::string {
        if (!waitFor(action, count))
            return "not posted";
        const auto note = *posted.last(action);
        return note.userInfo["groupID"].asString() + " " + note.userInfo["IMSDK_ERRORCODE"].asString();
    };

    // Refused: the same done notification, without a success's object, naming the group.
    server.replyTo(Code::CMD_GRU(), frame({"403"}, {}, "", 1));
    ASSERT_EQ(im().deleteGroupMembers_withUserList("g1", {"u2"}), XJIM::NO_ERR());
    // The refusal holds only the code, so the group id g1 in the result must have been kept from
    // the request.
    EXPECT_EQ(failureOf(XJActions::ACTION_DEL_GROUPMEMBERS_DONE(), 1), "g1 403");
    EXPECT_FALSE(posted.last(XJActions::ACTION_DEL_GROUPMEMBERS_DONE())->object.has_value());
    server.replyTo(Code::CMD_GUO(), frame({"403"}, {}, "", 1));
    ASSERT_EQ(im().changeGroupOwner_withUser("g1", XJDataHelper::getUserByID(std::string("u2"))), XJIM::NO_ERR());
    EXPECT_EQ(failureOf(XJActions::ACTION_CHANGE_GROUPOWNER_DONE(), 1), "g1 403");
    // The single line break is one row with an empty owner: the refused transfer left the group
    // there and without u2 as its owner.
    EXPECT_EQ(sqlite("select OWNERID from Group_;"), "\n");

    // Accepted: the group id is the object.
    server.replyTo(Code::CMD_GRU(), frame({"G1", "Sales"}));
    ASSERT_EQ(im().deleteGroupMembers_withUserList("g1", {"u2"}), XJIM::NO_ERR());
    ASSERT_TRUE(waitFor(XJActions::ACTION_DEL_GROUPMEMBERS_DONE(), 2));
    const auto done = *posted.last(XJActions::ACTION_DEL_GROUPMEMBERS_DONE());
    EXPECT_EQ(std::any_cast<std::string>(done.object), "g1");
    // Success is told by the absence of the error code, so the key must not be there at all, not
    // even with an empty value.
    EXPECT_FALSE(done.userInfo.isMember("IMSDK_ERRORCODE"));

    // No answer: failed at the time-out, once.
    server.silentOn(Code::CMD_GSM());
    ASSERT_EQ(im().setGroupManger_isManager_withUsers("g1", true, {"u2"}), XJIM::NO_ERR());
    ASSERT_TRUE(waitForSent(Code::CMD_GSM()));
    // The change is counted as pending while the server stays silent; the count going back to 0
    // below shows that the time-out released it.
    EXPECT_EQ(manager().pendingChanges(), 1u);
    oskit::MainQueue::advanceBy(18000);
    // The -1 is the client's own code, as no server code exists here. Group and code sit in the
    // same fields as for a refusal, so a screen can handle both alike.
    EXPECT_EQ(failureOf(XJActions::ACTION_SET_GROUPMANAGER_DONE(), 1), "g1 -1");
    EXPECT_EQ(manager().pendingChanges(), 0u);
}
