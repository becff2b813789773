/*
 * Checks how XJDataHelper stores groups, the relations of users to parents, and friend
 * invitations. group() and member() build filled-in records, which the tests write through
 * XJDataHelper and then check as objects read back or as raw rows fetched with sqlite(). The raw
 * rows matter because some getters leave stored columns unset. failuresLogged() tells a statement
 * that failed from one that merely matched no row. The tests count on starting with empty tables.
 */
#include "DatabaseTestSupport.h"

namespace {

// The index, ace and tag are fixed non-default values, so a getter that skips a column shows up as
// 0 or null. The description is built from the name, which lets a keyword such as "about lunch"
// match the description alone. A null created leaves the creation date NULL.
XJGroup group(const std::string& id, const std::string& name, int64_t type, const std::optional<std::string>& created)
{
    XJGroup group;
    group.setID(id);
    group.setName(name);
    group.setType(type);
    group.setCreateDate(created);
    group.setIndex(4);
    group.setVisiterAce(2);
    group.setTag("tag");
    group.setDesc("about " + name);
    return group;
}

// Index 12 and ext data "1" play the same part here: a read that gives 0 or null did not load the
// column.
XJRelation member(const std::string& userID, const std::string& parentID, const std::string& type)
{
    XJRelation relation;
    relation.setUserID(userID);
    relation.setParentID(parentID);
    relation.setType(type);
    relation.setIndex(12);
    relation.setExtData("1");
    return relation;
}

class GroupStoreTest : public DatabaseTest {
protected:
    // Gives two groups of type 0, one of type 2 and one of type 3, the type that counts as a
    // friend group. Type 1 is left out on purpose of the type query, and the tests rely on the
    // total of four.
    void addGroups()
    {
        for (const auto& g : {group("g1", "Sales", 0, "2"), group("g2", "Support", 0, std::nullopt),
                              group("t1", "Lunch talk", 2, "1"), group("f1", "Friends", 3, "1")})
            XJDataHelper::insertGroup(g);
    }
};

} // namespace

TEST_F(GroupStoreTest, GroupsByIdTypeAndKeyword)
{
    addGroups();
    // The id is taken, so this insert must fail and leave the first row alone: the name stays
    // "Sales", type 1 stays empty and the total stays four.
    XJDataHelper::insertGroup(group("g1", "Again", 1, "9"));
    EXPECT_EQ(failuresLogged("+[XJDataHelper insertGroup:]"), 1);

    const auto g1 = XJDataHelper::getGroupByID("g1");
    ASSERT_TRUE(g1);
    EXPECT_EQ(g1->name(), "Sales");
    EXPECT_EQ(g1->index(), 4);
    EXPECT_EQ(g1->visiterAce(), 2);
    EXPECT_EQ(g1->tag(), "tag");
    EXPECT_EQ(XJDataHelper::getGroupByID("none"), nullptr);

    // g1 was inserted before g2, so getting g2 first shows a sort by date and not insertion order.
    EXPECT_EQ(idsOf(XJDataHelper::getGroupsByType(0)), (Ids{"g2", "g1"}));  // NULL creation date first
    EXPECT_TRUE(XJDataHelper::getGroupsByType(1).empty());
    EXPECT_EQ(XJDataHelper::getGroups().size(), 4u);

    const auto friends = XJDataHelper::getFriendGroups();
    ASSERT_EQ(idsOf(friends), Ids{"f1"});
    EXPECT_EQ(friends[0]->type(), 3);
    EXPECT_EQ(friends[0]->createDate(), "1");
    // The row was stored with index 4 and a description, yet this getter returns neither. Code
    // that needs them has to read the group another way.
    EXPECT_EQ(friends[0]->index(), 0);
    EXPECT_EQ(friends[0]->desc(), std::nullopt);

    // The search ignores case and looks in the description as well as the name.
    EXPECT_EQ(idsOf(XJDataHelper::getGroupByKeyword_limit("SALES", 10)), Ids{"g1"});
    EXPECT_EQ(idsOf(XJDataHelper::getGroupByKeyword_limit("about lunch", 10)), Ids{"t1"});
    // An empty keyword matches all the groups. The limit follows SQLite: a negative value means no
    // limit, and 0 gives no rows.
    EXPECT_EQ(XJDataHelper::getGroupByKeyword_limit("", 10).size(), 4u);
    EXPECT_EQ(XJDataHelper::getGroupByKeyword_limit("", -1).size(), 4u);
    EXPECT_TRUE(XJDataHelper::getGroupByKeyword_limit("", 0).empty());
    // The quotes are part of the text searched for. Read as SQL, the condition would be true for
    // all four rows.
    EXPECT_TRUE(XJDataHelper::getGroupByKeyword_limit("' or '1'='1", 10).empty());
}

TEST_F(GroupStoreTest, UpdatesKeepTheFixedColumns)
{
    addGroups();
    auto changed = group("g1", "Sales EU", 2, "7");
    changed.setMemberCount(5);
    changed.setIndex(99);
    // The record asks for type 2, index 99 and date "7", but the row keeps 0, 4 and "2". Only the
    // name and the member count change.
    EXPECT_TRUE(XJDataHelper::updateGroup(changed));
    // No row has this id and the result is still true, so the return value says that the statement
    // ran, not that a row changed.
    EXPECT_TRUE(XJDataHelper::updateGroup(group("none", "x", 0, "1")));
    EXPECT_EQ(sqlite("SELECT NAME, TYPE, ITEMINDEX, CREATEDATE, MEMBERCOUNT, PIC IS NULL FROM Group_ WHERE _ID = 'g1';"),
              "Sales EU|0|4|2|5|1\n");

    // A null name is written as NULL; it does not mean "keep the old name".
    XJDataHelper::updateGroupName_withNewName("g2", std::nullopt);
    XJDataHelper::updateGroup_count("g2", 11);
    EXPECT_EQ(XJDataHelper::getGroupByID("g2")->name(), std::nullopt);
    EXPECT_EQ(XJDataHelper::getGroupByID("g2")->memberCount(), 11);

    // Clearing spares the friend group, which is why f1 needs a delete of its own.
    XJDataHelper::clearGroups();
    EXPECT_EQ(idsOf(XJDataHelper::getGroups()), Ids{"f1"});
    XJDataHelper::deleteGroup("f1");
    XJDataHelper().delegeGroup("none");
    EXPECT_TRUE(XJDataHelper::getGroups().empty());
    EXPECT_EQ(failuresLogged(), 0);
}

TEST_F(GroupStoreTest, MemberRowsUnderAGroup)
{
    sqlite("INSERT INTO User(ID, NAME) VALUES('Ann', 'Ann');");
    // The rows differ in one respect at a time: carl has another type, dora another parent, and
    // eve's parent g1x begins with g1, which would catch a match by prefix.
    for (const auto& r : {member("ann", "g1", "2"), member("bob", "g1", "2"), member("carl", "g1", "1"),
                          member("dora", "d1", "1"), member("eve", "g1x", "2")})
        XJDataHelper::addRel(r);

    const auto row = XJDataHelper::getGroupMemberRelationByGroupID_withUserID("g1", "bob");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->index(), 12);
    EXPECT_EQ(row->extData(), "1");
    EXPECT_EQ(row->type(), "2");
    // carl does have a row under g1, but of type 1; this lookup finds the type 2 rows.
    EXPECT_EQ(XJDataHelper::getGroupMemberRelationByGroupID_withUserID("g1", "carl"), nullptr);

    // A user stored in other letters is not missing.
    auto missing = XJDataHelper::getMissedUsersByGroupId("g1");
    // Sorted because the order of the result is not part of what is checked. Both relation types
    // count here, as carl is listed next to bob.
    std::sort(missing.begin(), missing.end());
    EXPECT_EQ(missing, (Ids{"bob", "carl"}));
    EXPECT_TRUE(XJDataHelper::getMissedUsersByGroupId("none").empty());

    XJDataHelper::deleteGroup("g1");
    // Deleting the group leaves its member rows behind; they have to be removed by the calls that
    // follow.
    EXPECT_TRUE(XJDataHelper::getGroupMemberRelationByGroupID_withUserID("g1", "bob"));
    XJDataHelper::deleteRelByGroupId("g1");
    XJDataHelper::deleteRelByOrgID("g1");
    XJDataHelper::deleteRelByOrgID("d1");
    EXPECT_EQ(sqlite("SELECT USERID FROM Relation ORDER BY USERID;"), "eve\n");
}

TEST_F(GroupStoreTest, FriendGroupsAndMoves)
{
    // ITEMINDEX is given as text and has to come back as the number 3. There is no User row for
    // ghost, who is put into f2 below.
    sqlite("INSERT INTO User(ID, NAME, ITEMINDEX, DEPTID) VALUES('ann', 'Ann', '3', 'd'), ('bob', 'Bob', NULL, NULL);");
    XJDataHelper::insertGroup(group("f1", "Family", 3, "1"));
    XJDataHelper::insertGroup(group("f2", "Work", 3, "2"));
    XJDataHelper::insertGroup(group("g1", "Sales", 0, "1"));
    for (const auto& r : {member("ann", "f1", "3"), member("bob", "f1", "3"), member("ann", "f2", "3"),
                          member("ghost", "f2", "3"), member("ann", "g1", "2")})
        XJDataHelper::addRel(r);

    // Five relations were added; ann's type 2 row under g1 is not a friend relation and is left
    // out.
    EXPECT_EQ(XJDataHelper::getFriendGroupRelations().size(), 4u);
    const auto inF1 = XJDataHelper::getFriendGroupRelationsByGroupId("f1");
    ASSERT_EQ(inF1.size(), 2u);
    // Stored as "1" and 12, as the raw rows further down show, but not filled in by this getter.
    EXPECT_EQ(inF1[0]->extData(), std::nullopt);
    EXPECT_EQ(inF1[0]->index(), 0);

    const auto friends = XJDataHelper::getFriendListByGroupID("f2");
    // ghost is related to f2 but has no User row, so the list drops that entry.
    ASSERT_EQ(idsOf(friends), Ids{"ann"});
    EXPECT_EQ(friends[0]->index(), 3);
    EXPECT_EQ(friends[0]->deptID(), "d");
    EXPECT_EQ(XJDataHelper::getFriendGroupByUserID("bob")->name(), "Family");
    EXPECT_EQ(XJDataHelper::getFriendGroupByUserID("carl"), nullptr);

    // Moving into a friend group that holds the user already fails; the row stays.
    auto move = member("bob", "default", "3");
    move.setExtData("");
    move.setSsid("");
    move.setIndex(0);
    // The record carries the new parent and the second argument names the old one. bob's row goes
    // from f1 to default and also takes over the record's ext data and index, so 12 becomes 0.
    XJDataHelper::updateRelation_withRelationParentID(move, "f1");
    move = member("ann", "f2", "3");
    XJDataHelper::updateRelation_withRelationParentID(move, "f1");
    EXPECT_EQ(failuresLogged("+[XJDataHelper updateRelation:withRelationParentID:]"), 1);
    EXPECT_EQ(sqlite("SELECT USERID, PARENTID, ExtData, ITEMINDEX FROM Relation WHERE TYPE = '3' ORDER BY USERID, PARENTID;"),
              "ann|f1|1|12\nann|f2|1|12\nbob|default||0\nghost|f2|1|12\n");

    // The user id alone selects the rows: both of ann's friend relations go, under f1 and f2,
    // while the type 2 row under g1 stays.
    XJDataHelper::deleteFriendRelation(member("ann", "", ""));
    EXPECT_EQ(sqlite("SELECT USERID, TYPE FROM Relation ORDER BY USERID;"), "ann|2\nbob|3\nghost|3\n");
    // Friend groups and friend relations are cleared by separate calls. bob's relation under
    // default outlives this one and goes with deleteFriendGroupRelation().
    XJDataHelper::deleteFriendGroup();
    EXPECT_EQ(XJDataHelper::getFriendGroupByUserID("bob"), nullptr);
    EXPECT_EQ(XJDataHelper::getFriendGroupRelationsByGroupId("default").size(), 1u);
    XJDataHelper::deleteFriendGroupRelation();
    EXPECT_EQ(sqlite("SELECT _ID FROM Group_; SELECT USERID FROM Relation;"), "g1\nann\n");
}

TEST_F(GroupStoreTest, InvitationsOnePerUserAndServer)
{
    EXPECT_EQ(XJDataHelper::getUnReadFriendInvitationCount(), 0);
    EXPECT_TRUE(XJDataHelper::getFriendInvitations().empty());
    // All invitations share one ssid, so the user id decides which of them belong together.
    auto invitation = [](const std::string& id, const std::string& user, const std::string& date, int64_t direction = 0) {
        XJFriendInvitation invitation;
        invitation.setID(id);
        invitation.setUserID(user);
        invitation.setUserName("Name " + user);
        invitation.setSsid("ss1");
        invitation.setOperDate(date);
        invitation.setDirection(direction);
        invitation.setDesc("hi from " + user);
        return invitation;
    };
    // For ann, i3 takes the place of i1. For bob, the second i2 moves the date from 200 to 250.
    // The last one has direction 1 and appears neither in the list nor in the unread count.
    for (const auto& i : {invitation("i1", "ann", "100"), invitation("i2", "bob", "200"), invitation("i3", "ann", "300"),
                          invitation("i2", "bob", "250"), invitation("out", "carl", "400", 1)})
        XJDataHelper::insertFriendInvitation(i);

    const auto listed = XJDataHelper::getFriendInvitations();
    ASSERT_EQ(idsOf(listed), (Ids{"i3", "i2"}));
    EXPECT_EQ(listed[1]->operDate(), "250");
    EXPECT_FALSE(listed[0]->isRead());
    EXPECT_EQ(XJDataHelper::getUnReadFriendInvitationCount(), 2);
    // All invitations share one conversation row, which follows the latest insert, even one with
    // direction 1.
    EXPECT_EQ(sqlite("SELECT NAME, DATE FROM Recent WHERE ID = 'friendinvited_id';"), "Name carl|400\n");

    auto answer = invitation("i2", "bob", "500");
    answer.setStatus(1);
    answer.setReason("welcome");
    answer.setIsRead(true);
    XJDataHelper::updateFriendInvitationStatus(answer);
    XJDataHelper::updateFriendInvitationStatus(invitation("none", "x", "1"));
    EXPECT_EQ(sqlite("SELECT STATUS, REASON, DATE, ISREADED FROM FriendInvitation WHERE ID = 'i2';"), "1|welcome|500|1\n");
    EXPECT_EQ(XJDataHelper::getUnReadFriendInvitationCount(), 1);

    // Marks the listed invitations only: the one with direction 1 keeps its 0.
    XJDataHelper::setAllFriendInvitationRead();
    EXPECT_EQ(XJDataHelper::getUnReadFriendInvitationCount(), 0);
    EXPECT_EQ(sqlite("SELECT ISREADED FROM FriendInvitation WHERE ID = 'out';"), "0\n");
    XJDataHelper::deleteFriendInvitation("i3");
    XJDataHelper::deleteFriendInvitation("none");
    EXPECT_EQ(idsOf(XJDataHelper::getFriendInvitations()), Ids{"i2"});
    EXPECT_EQ(failuresLogged(), 0);
}

TEST_F(GroupStoreTest, AReplacementIsKeptWholeOrNotAtAll)
{
    addGroups();
    // The value returned by the inner function decides between commit and rollback. The failed
    // second insert does not end the transaction by itself: with keep true, the clear and the
    // first insert are still stored.
    const auto replaceBy = [](const std::string& id, bool keep) {
        return XJDataHelper::runInTransaction([&] {
            EXPECT_TRUE(XJDataHelper::clearGroups());
            EXPECT_TRUE(XJDataHelper::insertGroup(group(id, "New", 0, "3")));
            EXPECT_FALSE(XJDataHelper::insertGroup(group(id, "Twice", 0, "3")));
            return keep;
        });
    };
    EXPECT_FALSE(replaceBy("g9", false));
    EXPECT_EQ(sqlite("select _ID from Group_ order by _ID;"), "f1\ng1\ng2\nt1\n");
    // A rollback with nothing open returns false, which proves that the call above closed its
    // transaction.
    EXPECT_FALSE(XJDataHelper::rollback()) << "no transaction is left open";

    EXPECT_TRUE(replaceBy("g8", true));
    EXPECT_EQ(sqlite("select _ID from Group_ order by _ID;"), "f1\ng8\n");

    // Steps that cannot have a transaction of their own do not run.
    ASSERT_TRUE(XJDataHelper::beginTransaction());
    bool ran = false;
    // The function returns the value it assigns, so had it run, both this check and the next would
    // fail. The outer transaction stays usable and is committed afterwards.
    EXPECT_FALSE(XJDataHelper::runInTransaction([&] { return ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(XJDataHelper::commit());
}
