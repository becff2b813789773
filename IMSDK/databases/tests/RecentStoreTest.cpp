/*
 * Checks how the Recent table, which holds one row per conversation, follows messages,
 * invitations, meeting commands and deletions. A message is turned into a row by
 * updateRecentByNomalMsg_needCheckTime or as a side effect of inserting it, and the updateRecenct
 * functions rebuild a row from the newest message still stored. Most tests compare the table as
 * text through sqlite(), so column order, letter case and emptied fields are all part of what is
 * expected. The last test turns to the read marks kept on the messages themselves.
 */
#include "DatabaseTestSupport.h"
#include "oskit/foundation/VirtualClockScope.h"

namespace {

XJNormalMsg chat(const std::string& id, const std::string& from, const std::string& to, const std::string& date,
                 int64_t comingType = 0, const std::string& type = "0")
{
    XJNormalMsg msg;
    msg.setId(id);
    msg.setFromID(from);
    msg.setFromName("From " + from);
    msg.setReceivers(to);
    msg.setRecNames("To " + to);
    msg.setDate(date);
    msg.setType(type);
    // The read-mark test starts from this status: incoming messages with it count as unread, and
    // marking them read moves it to 5.
    msg.setStatus(4);
    msg.setComingType(comingType);
    msg.setSubject("subject " + id);
    return msg;
}

class RecentStoreTest : public DatabaseTest {
protected:
    // The ordering ignores letter case, as an expected text below with G1 after frank shows; plain
    // byte order would put the capital first. An empty or NULL column prints as nothing between
    // two bars.
    std::string rows() const { return sqlite("SELECT ID, TYPE, NAME, DATE, CONTENT FROM Recent ORDER BY ID;"); }
};

} // namespace

TEST_F(RecentStoreTest, TimeCheckKeepsTheNewerRow)
{
    struct Case {
        const char* name;
        const char* date;
        bool check;
        const char* expectedDate;
    };
    const Case cases[] = {
        {"equal date replaces", "200", true, "200"},
        {"older with the check is dropped", "150", true, "200"},
        {"older without the check replaces", "150", false, "150"},
        {"newer replaces", "300", true, "300"},
    };
    for (const auto& c : cases) {
        // Each case starts again from a row dated 200. The insert names no columns, so it has to
        // give a value for each one in table order and breaks when Recent gains a column.
        sqlite("DELETE FROM Recent; INSERT INTO Recent VALUES('bob', 0, 'Bob', '200', 'old');");
        auto msg = chat("m", "BOB", "alice", c.date);
        XJDataHelper::updateRecentByNomalMsg_needCheckTime(msg, c.check);
        EXPECT_EQ(XJDataHelper::getRecentByID("bob")->date(), c.expectedDate) << c.name;
    }
    // A cleared row takes any message.
    XJDataHelper::clearRecentByID("BOB");
    // Clearing keeps the conversation in the list: date and content go, while ID, type and name
    // stay. The ID is bob as inserted above, though the name was taken from the message sent by
    // BOB.
    EXPECT_EQ(rows(), "bob|0|From BOB||\n");
    auto old = chat("m", "bob", "alice", "1");
    XJDataHelper::updateRecentByNomalMsg_needCheckTime(old, true);
    EXPECT_EQ(XJDataHelper::getRecentByID("bob")->date(), "1");
}

TEST_F(RecentStoreTest, EachKindOfMessageGoesToItsConversation)
{
    // These two must share one row. The partner is the sender when comingType is 0 and the
    // receiver when it is 1, and the ID is lower-cased, so Bob and BOB both become bob. The later
    // message wins, which gives the name To BOB and the date 200.
    auto incoming = chat("in", "Bob", "alice", "100");
    auto outgoing = chat("out", "alice", "BOB", "200", 1);
    // A mass message has several receivers, so it goes to the fixed row groupsend_id rather than
    // to a row of x or y.
    auto mass = chat("mass", "alice", "x;y", "300", 1, "1");
    // The body ::SHAKE turns this command into an ordinary message: type 2 becomes 0 and the
    // subject becomes ::Shake. The command after it has no such body and keeps its own subject.
    auto shake = chat("cmd", "Carol", "alice", "400", 0, "2");
    shake.setBody("::SHAKE");
    auto command = chat("cmd2", "dave", "alice", "500", 0, "2");
    auto notice = chat("app", "oa", "alice", "600", 0, "3");
    notice.setBody("<msg><app_data><app_code>oa</app_code><title>Leave</title></app_data></msg>");
    // The code is found without an app_data element around it, and the sender CRM counts as the
    // application crm because letter case is ignored. The row's NAME is the body as a whole.
    auto flatNotice = chat("app2", "CRM", "alice", "700", 0, "3");
    flatNotice.setBody("<msg><app_code>crm</app_code></msg>");
    // With no code in the body there is no application to file it under, so it becomes an ordinary
    // row of its sender, with type 0.
    auto nameless = chat("app3", "sys", "alice", "800", 0, "3");
    nameless.setBody("<msg><title>none</title></msg>");
    for (auto* msg : {&incoming, &outgoing, &mass, &shake, &command, &notice, &flatNotice, &nameless})
        XJDataHelper::updateRecentByNomalMsg_needCheckTime(*msg, true);

    EXPECT_EQ(rows(), "bob|0|To BOB|200|subject out\n"
                      "carol|0|From Carol|400|::Shake\n"
                      "crm|3|<msg><app_code>crm</app_code></msg>|700|subject app2\n"
                      "dave|0|From dave|500|subject cmd2\n"
                      "groupsend_id|1|From alice|300|subject mass\n"
                      "oa|3|" + *notice.body() + "|600|subject app\n"
                      "sys|0|From sys|800|subject app3\n");
    // Command messages are changed in place.
    EXPECT_EQ(shake.type(), "0");
    EXPECT_EQ(shake.subject(), "::Shake");
    EXPECT_EQ(command.subject(), "subject cmd2");
}

// An announcement's body names its application, but only the sender the server recorded says
// whose it is: one the application did not send is its sender's own, and its code never takes
// the row of a user, a group or another kind of conversation.
TEST_F(RecentStoreTest, AnAnnouncementTakesAnApplicationsRowOnlyFromThatApplication)
{
    struct Case {
        const char* name;
        const char* sender;
        const char* appCode;
        const char* rows;  // the rows after it, besides the untouched ones of alice and the group
    };
    const Case cases[] = {
        {"the application itself", "gzh:finance", "gzh:finance", "gzh:finance|3|"},
        {"the application, its code in other letter case", "gzh:finance", "GZH:Finance", "GZH:Finance|3|"},
        {"a colleague naming the application", "10003", "gzh:finance", "10003|0|From 10003"},
        {"a colleague naming a user", "10003", "10001", "10003|0|From 10003"},
        {"a colleague naming a group", "10003", "g200", "10003|0|From 10003"},
        {"a colleague naming the mass messages", "10003", "groupsend_id", "10003|0|From 10003"},
        {"a colleague naming nothing", "10003", "", "10003|0|From 10003"},
        {"a user naming itself", "10004", "10004", "10004|0|From 10004"},
    };
    // The last case needs a stored user whose ID equals both the sender and the code. A match of
    // those two must not be enough to give 10004 an application's row of type 3.
    XJUser dave;
    dave.setID("10004");
    dave.setName("Dave");
    XJDataHelper::addUser(dave);
    XJGroup team;
    team.setID("g200");
    team.setName("Team");
    ASSERT_TRUE(XJDataHelper::insertGroup(team));
    // Columns here run ID, NAME, TYPE, DATE, CONTENT, unlike in rows(), and must agree with the
    // last SELECT of the loop.
    const std::string kept = "10001|Alice|0|100|hello\ng200|Team|11|100|hi\ngroupsend_id|Me|1|100|all\n";
    for (const auto& c : cases) {
        sqlite("DELETE FROM Recent; INSERT INTO Recent(ID, NAME, TYPE, DATE, CONTENT) VALUES"
               "('10001', 'Alice', 0, '100', 'hello'), ('g200', 'Team', 11, '100', 'hi'), "
               "('groupsend_id', 'Me', 1, '100', 'all');");
        auto msg = chat("a", c.sender, "10002", "200", 0, "3");
        msg.setBody(std::string("<msg><app_name>Finance Desk</app_name><app_code>") + c.appCode +
                    "</app_code><title>Payroll: confirm your bank details</title></msg>");
        XJDataHelper::updateRecentByNomalMsg_needCheckTime(msg, true);
        const std::string added = sqlite("SELECT ID, TYPE, NAME FROM Recent WHERE ID NOT IN ('10001', 'g200', "
                                         "'groupsend_id') ORDER BY ID;");
        // Compares just as many characters as the case gives. The application cases stop after the
        // type and so leave the row's name open.
        EXPECT_EQ(added.substr(0, std::string(c.rows).size()), c.rows) << c.name << ": " << added;
        // The first newline is also the last character when exactly one row was printed. Empty
        // output would slip through, since npos equals 0 - 1, but the prefix check before it
        // catches that.
        EXPECT_EQ(added.find('\n'), added.size() - 1) << c.name << ": one row added";
        EXPECT_EQ(sqlite("SELECT ID, NAME, TYPE, DATE, CONTENT FROM Recent WHERE ID IN ('10001', 'g200', "
                         "'groupsend_id') ORDER BY ID;"),
                  kept)
            << c.name;
    }
}

TEST_F(RecentStoreTest, InvitationsMeetingsAndCreatedRows)
{
    // The start lies 123,456 microseconds past a full second, so a date written without cutting
    // the fraction would show in the rows.
    oskit::VirtualClockScope clock(1700000000123456);
    XJAVCmd meeting;
    meeting.setCmdName("MeetReq");
    meeting.setSubject("Weekly");
    meeting.setOperDate("1600000000000000");
    XJAVCmd live = meeting;
    live.setCmdName("LiveMeetReq");
    XJAVCmd call = meeting;
    call.setCmdName("VideoReq");
    // MeetReq fills avmeeting_id with type 102 and LiveMeetReq fills boradcast_id with type 103,
    // while VideoReq adds no row of its own. The subject serves as both name and content, and the
    // date is the command's operDate, not the clock.
    for (const auto& cmd : {meeting, live, call})
        XJDataHelper::updateRecentByMeetCmd(cmd);

    XJFriendInvitation invitation;
    invitation.setID("i1");
    invitation.setUserName("Erin");
    invitation.setOperDate("1650000000000000");
    invitation.setDesc("hello");
    // Storing an invitation also writes the row friendinvited_id, with the user name as name and
    // the description as content.
    XJDataHelper::insertFriendInvitation(invitation);

    XJUser user;
    user.setID("Frank");
    user.setName("Frank F");
    XJGroup group;
    group.setID("G1");
    group.setName("Team");
    XJDataHelper::createRecentByUser(user);
    // Moves the clock to 1700000002623456, which the group's row records as 1700000002000000.
    clock.clock().advanceMillis(2500);
    XJDataHelper::createRecentByGroup(group);
    user.setName("changed");
    user.setID("FRANK");
    // FRANK finds the row made for Frank, and creating leaves an existing row alone: name and date
    // stay as they were, although both the user's name and the clock have changed.
    XJDataHelper::createRecentByUser(user);

    // "Now" is the current second.
    EXPECT_EQ(rows(), "avmeeting_id|102|Weekly|1600000000000000|Weekly\n"
                      "boradcast_id|103|Weekly|1600000000000000|Weekly\n"
                      "frank|0|Frank F|1700000000000000|\n"
                      "friendinvited_id|101|Erin|1650000000000000|hello\n"
                      "G1|11|Team|1700000002000000|\n");
    // Newest first; emptied dates last.
    XJDataHelper::clearRecentByID("avmeeting_id");
    std::vector<std::string> order;
    for (const auto& recent : XJDataHelper::getRecents())
        order.push_back(*recent->ID());
    EXPECT_EQ(order, (std::vector<std::string>{"G1", "frank", "friendinvited_id", "boradcast_id", "avmeeting_id"}));
    // Deleting ignores letter case as well: g1 removes the row stored as G1.
    XJDataHelper::deleteRecentByID("g1");
    EXPECT_EQ(XJDataHelper::getRecentByID("G1"), nullptr);
}

TEST_F(RecentStoreTest, UserAndGroupInfosOfTheList)
{
    // Rows of Recent to keep or drop: BOB matches the user bob despite its letter case, carol is a
    // known user but her row has type 5, ghost has type 0 but no user behind it, and groupsend_id
    // is no user at all. That leaves one user, keyed as the User table spells it.
    sqlite("INSERT INTO User(ID, NAME, ITEMINDEX, DEPTID) VALUES('bob', 'Bob', '7', 'd1'), ('carol', 'Carol', NULL, NULL);"
           "INSERT INTO Group_(_ID, NAME, TYPE, MEMBERCOUNT) VALUES('g1', 'Team', 0, 9);"
           "INSERT INTO Recent(ID, TYPE) VALUES('BOB', 0), ('carol', 5), ('groupsend_id', 1), ('ghost', 0), ('g1', 11);");
    const auto users = XJDataHelper::getRecentsUserInfos();
    ASSERT_EQ(users.size(), 1u);
    const auto& bob = users.at("bob");
    EXPECT_EQ(bob->name(), "Bob");
    EXPECT_EQ(bob->index(), 7);
    // The table holds d1, but the lookup does not bring it along, nor the group's MEMBERCOUNT of
    // 9, which reads as 0 below. These objects carry a part of their rows.
    EXPECT_EQ(bob->deptID(), std::nullopt);

    const auto groups = XJDataHelper::getRecentsGroupInfos();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.at("g1")->name(), "Team");
    EXPECT_EQ(groups.at("g1")->memberCount(), 0);
}

TEST_F(RecentStoreTest, RecomputingFromTheNewestRemainingMessage)
{
    for (auto msg : {chat("a", "bob", "alice", "100"), chat("b", "alice", "bob", "200", 1), chat("m", "alice", "x", "300", 1, "1")})
        XJDataHelper::insertNormalMsg(msg);
    XJGroupMsg group;
    group.setId("g");
    group.setFromID("bob");
    group.setGroupID("team");
    group.setGroupName("Team");
    group.setDate("400");
    group.setSubject("hi team");
    XJDataHelper::insertGMsg(group);

    // The newest message of either direction counts, so this is b, which alice sent, not a, which
    // bob sent.
    EXPECT_EQ(XJDataHelper::getRecenctMsgByUserID("bob")->id(), "b");
    // Looking up messages respects letter case, unlike looking up a row with getRecentByID.
    EXPECT_EQ(XJDataHelper::getRecenctMsgByUserID("BOB"), nullptr);
    EXPECT_EQ(XJDataHelper::getRecenctGroupMsgByGroupID("team")->subject(), "hi team");

    // The newest remaining message rewrites the row, even though it is older.
    XJDataHelper::deleteNormalMsgsByIdList({"b"});
    XJDataHelper::updateRecenctMsgByUserID("bob");
    EXPECT_EQ(sqlite("SELECT DATE, CONTENT FROM Recent WHERE ID = 'bob';"), "100|subject a\n");
    // A group row rewritten from a stored message has no name.
    XJDataHelper::updateRecenctGroupMsgByGroupID("team");
    EXPECT_EQ(sqlite("SELECT NAME IS NULL, CONTENT FROM Recent WHERE ID = 'team';"), "1|hi team\n");

    XJDataHelper::deleteNormalMsgsByIdList({"a", "m"});
    XJDataHelper::deleteGroupMsgsByIdList({"g"});
    // With no message left, recomputing empties date and content but keeps the row, as clearing
    // does. The name is From bob, not To bob, because the row was last rewritten from the incoming
    // message a.
    XJDataHelper::updateRecenctMsgByUserID("bob");
    XJDataHelper::updateRecenctMassMsg();
    XJDataHelper::updateRecenctGroupMsgByGroupID("team");
    EXPECT_EQ(rows(), "bob|0|From bob||\ngroupsend_id|1|From alice||\nteam|11|||\n");
}

TEST_F(RecentStoreTest, FailedLookupLeavesTheRowAsItWas)
{
    auto msg = chat("a", "bob", "alice", "100");
    XJDataHelper::insertNormalMsg(msg);
    // The row already exists, since inserting the message wrote it. Without the table the lookup
    // fails, and that must not be taken for "no message left", which would empty the row.
    sqlite("DROP TABLE Message;");
    XJDataHelper::updateRecenctMsgByUserID("bob");
    EXPECT_EQ(sqlite("SELECT DATE, CONTENT FROM Recent;"), "100|subject a\n");
}

TEST_F(RecentStoreTest, AnnouncementAndApplicationReadMarks)
{
    // Without a code the message's appcode stays unset while its body says none, which gives an
    // announcement that belongs to no application.
    auto appMsg = [](const std::string& id, const std::optional<std::string>& code, int64_t coming) {
        auto msg = chat(id, "sys", "alice", "1" + id, coming, "3");
        msg.setAppcode(code);
        msg.setBody("<msg><app_code>" + code.value_or("none") + "</app_code></msg>");
        return msg;
    };
    for (auto msg : {appMsg("1", "oa", 0), appMsg("2", "oa", 0), appMsg("3", "crm", 0), appMsg("4", std::nullopt, 0),
                     appMsg("5", "oa", 1)})
        XJDataHelper::insertNormalMsg(msg);
    // Messages 1 to 4 are counted, the one without a code included; 5 is outgoing and is not. For
    // oa that leaves 1 and 2.
    EXPECT_EQ(XJDataHelper::getUnReadAfficeMessageCount(), 4);
    EXPECT_EQ(XJDataHelper::getUnReadAppMessageCountByAppCode("oa"), 2);

    XJDataHelper::setAllAppMessageReadByAppCode("oa");
    EXPECT_EQ(XJDataHelper::getUnReadAppMessageCountByAppCode("oa"), 0);
    // What remains unread is 3, of another application, and 4, which has no code.
    EXPECT_EQ(XJDataHelper::getUnReadAfficeMessageCount(), 2);
    XJDataHelper::setAllAfficeMessageRead();
    EXPECT_EQ(XJDataHelper::getUnReadAfficeMessageCount(), 0);
    // The outgoing message 5 was in neither count, yet it stands at status 5 with the others.
    EXPECT_EQ(sqlite("SELECT DISTINCT STATUS FROM Message;"), "5\n");

    XJDataHelper::setSignMessageReadByMessage("3");
    // An id that matches no message changes nothing and is not logged as a failure, as the last
    // check confirms.
    XJDataHelper::setSignMessageReadByMessage("nothing");
    EXPECT_EQ(sqlite("SELECT _ID FROM Message WHERE EXTDATA = '1';"), "3\n");
    EXPECT_EQ(failuresLogged(), 0);
}
