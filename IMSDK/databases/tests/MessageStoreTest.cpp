/*
 * Checks how XJDataHelper stores one-to-one and group messages, and what each write or delete does
 * to the attachments and to the conversation rows in Recent. normalMsg(), groupMsg() and
 * attachOf() build the records; the tests insert them and compare objects read back, lists of ids
 * or raw rows from sqlite(). The user's own id is alice, so a conversation is named after the
 * other party, mostly bob. Refused writes are also followed through the log.
 */
#include "DatabaseTestSupport.h"
#include "oskit/foundation/LogCapture.h"

namespace {

// The defaults describe an unread incoming chat message: type "0", status 4, coming type 0. Tests
// pass 1 as coming type for a sent message. The subject is made from the id, so a preview in
// Recent tells which message it came from.
XJNormalMsg normalMsg(const std::string& id, const std::string& from, const std::string& to, const std::string& date,
                      const std::string& type = "0", int64_t status = 4, int64_t comingType = 0)
{
    XJNormalMsg msg;
    msg.setId(id);
    msg.setFromID(from);
    msg.setReceivers(to);
    msg.setDate(date);
    msg.setType(type);
    msg.setStatus(status);
    msg.setComingType(comingType);
    msg.setSubject("subject " + id);
    return msg;
}

// Sender and type are fixed. Attachments meant for these messages must be given the same type,
// "11".
XJGroupMsg groupMsg(const std::string& id, const std::string& group, const std::string& date, int64_t status = 4,
                    int64_t comingType = 0)
{
    XJGroupMsg msg;
    msg.setId(id);
    msg.setFromID("bob");
    msg.setGroupID(group);
    msg.setGroupName("Team");
    msg.setDate(date);
    msg.setType("11");
    msg.setStatus(status);
    msg.setComingType(comingType);
    msg.setSubject("subject " + id);
    return msg;
}

// The message id links the attachment to its message and also makes the attachment's own id
// distinct.
XJAttach attachOf(const std::string& msgID, const std::string& msgType = "0")
{
    XJAttach attach;
    attach.setId("file-" + msgID);
    attach.setMsgID(msgID);
    attach.setMsgType(msgType);
    attach.setType(XJAttach::TYPE_FILE());
    return attach;
}

// Dates of the same width, so that text order is time order.
std::string date(int n)
{
    // The LL factor makes the product 64 bits wide; as an int it would overflow from n = 2148. The
    // largest n used, 2001, gives 1700002001000000, still sixteen digits.
    return std::to_string(1700000000000000LL + n * 1000000LL);
}

class MessageStoreTest : public DatabaseTest {};

} // namespace

TEST_F(MessageStoreTest, OneToOneRowsRoundTripWithLowerCasedParties)
{
    // Mixed case in the id and both parties, and a coming type of 7, show what is changed on the
    // way in: the parties are lower-cased, the id is kept, and 7 is stored as 1.
    auto msg = normalMsg("M-1", "Bob", "ALICE", date(1), "0", 4, 7);
    msg.setIsOpen(true);
    msg.setSourceMsgID("src");
    msg.setAppcode("app");
    msg.setFlag(3);
    msg.setBody("<XTF/>");
    XJDataHelper::insertNormalMsg(msg);

    EXPECT_EQ(sqlite("SELECT _ID, _FROM, _TO, TYPE, ISOPEN, COMINGTYPE, SOURCEMSGID, APPCODE FROM Message;"),
              "M-1|bob|alice|0|1|1|src|app\n");
    const auto read = XJDataHelper::getNormalMsgByID("M-1");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id(), "M-1");
    EXPECT_EQ(read->fromID(), "bob");
    EXPECT_EQ(read->receivers(), "alice");
    EXPECT_EQ(read->date(), date(1));
    EXPECT_EQ(read->type(), "0");
    EXPECT_EQ(read->status(), 4);
    EXPECT_EQ(read->flag(), 3);
    EXPECT_TRUE(read->isOpen());
    EXPECT_EQ(read->comingType(), 1);
    EXPECT_EQ(read->body(), "<XTF/>");
    // Both values are in the row, as the raw query above shows, but this getter does not load
    // them.
    EXPECT_EQ(read->sourceMsgID(), std::nullopt);
    EXPECT_EQ(read->appcode(), std::nullopt);
    EXPECT_EQ(read->recNames(), std::nullopt);
    // Message ids are compared with their case.
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("m-1"), nullptr);

    // Conversations are found by the lower-case id only.
    EXPECT_TRUE(XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf("Bob", 10, 0, false).empty());
    EXPECT_EQ(idsOf(XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf("bob", 10, 0, false)), Ids{"M-1"});

    XJDataHelper::updateNormalMsgState_withState_andDate("M-1", 1, date(9));
    // An id without a row changes nothing and is not logged as a failure.
    XJDataHelper::updateNormalMsgState_withState("unknown", 2);
    EXPECT_EQ(sqlite("SELECT STATUS, DATE FROM Message;"), "1|" + date(9) + "\n");
    EXPECT_EQ(failuresLogged(), 0);
}

TEST_F(MessageStoreTest, RefusedAndDuplicateInserts)
{
    // Has to exist before the first insert. Finding exactly one error further down also shows that
    // the two inserts refused for a missing id or sender log no error.
    oskit::LogCapture log;
    auto noId = normalMsg("x", "bob", "alice", date(1));
    noId.setId(std::nullopt);
    auto noSender = normalMsg("y", "bob", "alice", date(1));
    noSender.setFromID(std::nullopt);
    XJDataHelper::insertNormalMsg(noId);
    XJDataHelper::insertNormalMsg(noSender);
    // A message refused for a missing field leaves no conversation row either, unlike the
    // duplicate below.
    EXPECT_EQ(sqlite("SELECT count(*) FROM Message; SELECT count(*) FROM Recent;"), "0\n0\n");

    auto first = normalMsg("m1", "bob", "alice", date(1));
    XJDataHelper::insertNormalMsg(first);
    auto again = normalMsg("m1", "bob", "alice", date(2));
    again.setSubject("changed");
    XJDataHelper::insertNormalMsg(again);
    EXPECT_EQ(sqlite("SELECT SUBJECT FROM Message;"), "subject m1\n");
    EXPECT_EQ(failuresLogged("+[XJDataHelper insertNormalMsg:]"), 1);
    const auto errors = log.messages(oskit::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The logged SQL carries placeholders and not the message's values.
    EXPECT_EQ(errors[0].rfind("MSGDB_ERROR:msgID:m1 sql:insert into Message(_ID, _TO, _FROM,", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("values(?, ?"), std::string::npos);
    // The conversation row still follows the refused message.
    EXPECT_EQ(sqlite("SELECT ID, DATE, CONTENT FROM Recent;"), "bob|" + date(2) + "|changed\n");
}

TEST_F(MessageStoreTest, ConversationPagesAndDateBounds)
{
    // Odd numbers go from bob to alice and even ones back, which makes one conversation with both
    // directions in it. The coming type stays 0 for all, so the unread list of c1, c3 and c5 shows
    // that the sender is what counts.
    for (int n = 1; n <= 5; ++n) {
        auto msg = normalMsg("c" + std::to_string(n), n % 2 ? "bob" : "alice", n % 2 ? "alice" : "bob", date(n));
        XJDataHelper::insertNormalMsg(msg);
    }
    // One row for each special case: a custom message (type 5), a mass send (type 1), a message to
    // oneself and a chat with someone else.
    for (auto msg : {normalMsg("custom", "bob", "alice", date(6), "5"), normalMsg("mass", "bob", "alice", date(7), "1"),
                     normalMsg("self1", "alice", "alice", date(8)), normalMsg("other", "alice", "carol", date(9))})
        XJDataHelper::insertNormalMsg(msg);

    // The queries run while the array is filled. They only read, so their order does not matter,
    // and the name tells which one failed.
    struct Case {
        const char* name;
        XJDataHelper::List<XJNormalMsg> result;
        Ids expected;
    };
    // Pages run newest first. With bob there are six rows, custom and c5 down to c1, so offset 6
    // finds nothing. The own id matches every conversation: other, self1, then custom, as the mass
    // send between them is skipped. The query after a date runs oldest first. The whole chat
    // leaves custom out, though the pages include it.
    const Case cases[] = {
        {"first page", XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf("bob", 3, 0, false), {"custom", "c5", "c4"}},
        {"older page", XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf("bob", 3, 3, false), {"c3", "c2", "c1"}},
        {"beyond the end", XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf("bob", 3, 6, false), {}},
        {"own id, every conversation", XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf("alice", 3, 0, false), {"other", "self1", "custom"}},
        {"chat with oneself", XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf("alice", 10, 0, true), {"self1"}},
        {"before excludes the date", XJDataHelper::getNormalMsgsByUserID_beforeDate_limit_isChatToSelf("bob", date(3), 10, false), {"c2", "c1"}},
        {"after includes the date", XJDataHelper::getNormalMsgsByUserID_afterDate_limit_isChatToSelf("bob", date(3), 2, false), {"c3", "c4"}},
        {"whole chat, chats only", XJDataHelper::getNormalMsgsByUserID("bob"), {"c1", "c2", "c3", "c4", "c5"}},
        {"unread from bob", XJDataHelper::getUnReadNormalMsgsByUserID("bob"), {"c1", "c3", "c5"}},
        {"mass sends", XJDataHelper::getMassMessage(), {"mass"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idsOf(c.result), c.expected) << c.name;
    // Counts c3, c4, c5 and custom: the bound itself is included, the mass send is not.
    EXPECT_EQ(XJDataHelper::getNormalMsgsCountByUserID_afterDate_isChatToSelf("bob", date(3), false), 4);
    EXPECT_EQ(XJDataHelper::getNormalMsgsCountByUserID_afterDate_isChatToSelf("alice", date(1), true), 1);
}

TEST_F(MessageStoreTest, UnreadCountsTakeIncomingUnreadRowsOnly)
{
    EXPECT_TRUE(XJDataHelper::getUnReadMessageCount().empty());
    EXPECT_EQ(XJDataHelper::getUnReadMassMessageCount(), 0);
    // Only a and b are unread chats from bob. Each other row misses by one property: read has
    // status 5, out was sent by alice, custom has type 5, and m1 and m2 are mass sends, of which
    // m2 has coming type 1.
    for (auto msg : {normalMsg("a", "bob", "alice", date(1)), normalMsg("b", "bob", "alice", date(2)),
                     normalMsg("read", "bob", "alice", date(3), "0", 5), normalMsg("out", "alice", "bob", date(4), "0", 4, 1),
                     normalMsg("custom", "bob", "alice", date(5), "5"), normalMsg("m1", "carol", "alice", date(6), "1"),
                     normalMsg("m2", "carol", "alice", date(7), "1", 4, 1)})
        XJDataHelper::insertNormalMsg(msg);
    for (auto msg : {groupMsg("g1", "team", date(1)), groupMsg("g2", "team", date(2), 4, 1), groupMsg("g3", "team", date(3), 5)})
        XJDataHelper::insertGMsg(msg);

    const auto perSender = XJDataHelper::getUnReadMessageCount();
    ASSERT_EQ(perSender.size(), 1u);
    EXPECT_EQ(perSender[0]["fromID"].asString(), "bob");
    EXPECT_EQ(perSender[0]["count"].asString(), "2");
    EXPECT_EQ(XJDataHelper::getUnReadMassMessageCount(), 1);
    // Every state-4 row of both tables, any type and direction.
    EXPECT_EQ(XJDataHelper::getAllUnReadMessageCount(), 6 + 2);

    const auto perGroup = XJDataHelper::getUnReadGroupMessageCount();
    ASSERT_EQ(perGroup.size(), 1u);
    EXPECT_EQ(perGroup[0]["fromGroupID"].asString(), "team");
    EXPECT_EQ(perGroup[0]["count"].asString(), "1");
    // The list returns g1 and g2 although the count above is 1, because it does not look at the
    // direction.
    EXPECT_EQ(idsOf(XJDataHelper::getUnReadGroupMsgsByGroupID("team")).size(), 2u);
}

TEST_F(MessageStoreTest, DeletingAConversationKeepsCustomMessagesAndTheRow)
{
    for (auto msg : {normalMsg("c1", "bob", "alice", date(1)), normalMsg("c2", "alice", "bob", date(2), "0", 1, 1),
                     normalMsg("custom", "bob", "alice", date(3), "5"), normalMsg("carol", "carol", "alice", date(4))})
        XJDataHelper::insertNormalMsg(msg);
    for (auto attach : {attachOf("c1"), attachOf("c2"), attachOf("carol")})
        XJDataHelper::insertAttach(attach);

    // A user without a conversation is no failure and must not touch the other rows.
    XJDataHelper::deleteNormalMsgsByUserID_isChatToSelf("Nobody", false);
    // Takes both directions of the chat, c1 and c2, together with their attachments. The type 5
    // message stays.
    XJDataHelper::deleteNormalMsgsByUserID_isChatToSelf("bob", false);

    EXPECT_EQ(sqlite("SELECT _ID FROM Message ORDER BY _ID;"), "carol\ncustom\n");
    EXPECT_EQ(sqlite("SELECT MSGID FROM Attach;"), "carol\n");
    // The preview is emptied although a custom message is still stored, and the conversation
    // itself stays listed.
    EXPECT_EQ(sqlite("SELECT ID, CONTENT FROM Recent ORDER BY ID;"), "bob|\ncarol|subject carol\n");
    EXPECT_EQ(failuresLogged(), 0);
}

TEST_F(MessageStoreTest, DeletingTheChatWithOneselfLeavesOtherConversations)
{
    for (auto msg : {normalMsg("self", "alice", "alice", date(1), "0", 1, 1), normalMsg("toBob", "alice", "bob", date(2), "0", 1, 1),
                     normalMsg("fromBob", "bob", "alice", date(3))})
        XJDataHelper::insertNormalMsg(msg);
    for (auto attach : {attachOf("self"), attachOf("toBob")})
        XJDataHelper::insertAttach(attach);

    // alice is a party to all three messages, so matching on her id alone would delete everything.
    // With the flag set, only rows that have her on both sides go.
    XJDataHelper::deleteNormalMsgsByUserID_isChatToSelf("alice", true);

    EXPECT_EQ(sqlite("SELECT _ID FROM Message ORDER BY _ID;"), "fromBob\ntoBob\n");
    EXPECT_EQ(sqlite("SELECT MSGID FROM Attach;"), "toBob\n");
}

TEST_F(MessageStoreTest, IdListDeletesMatchExactlyTheGivenIds)
{
    std::vector<std::string> many;
    // One transaction for all 1200 rows; otherwise SQLite would commit each insert separately,
    // which is much slower.
    ASSERT_TRUE(XJDataHelper::beginTransaction());
    for (int n = 0; n < 1200; ++n) {
        auto msg = normalMsg("n" + std::to_string(n), "bob", "alice", date(n));
        XJDataHelper::insertNormalMsg(msg);
        many.push_back(*msg.id());
    }
    ASSERT_TRUE(XJDataHelper::commit());
    // The quote in the second id would break a statement that pasted ids into its text.
    for (auto msg : {normalMsg("keep", "bob", "alice", date(2000)), normalMsg("it's", "bob", "alice", date(2001))})
        XJDataHelper::insertNormalMsg(msg);
    for (auto attach : {attachOf("n7"), attachOf("keep"), attachOf("it's")})
        XJDataHelper::insertAttach(attach);

    // A crafted id is an id like any other; an id listed twice is one message; nothing is left
    // out of a list longer than one statement takes.
    XJDataHelper::deleteNormalMsgsByIdList({"x') or ('1'='1", "it's", "it's"});
    // n0 is now the first and the last of 1201 entries, so the repeat can fall into a later
    // statement than the original.
    many.push_back("n0");
    XJDataHelper::deleteNormalMsgsByIdList(many);
    // An empty list deletes nothing, so keep survives, and no failure is logged.
    XJDataHelper::deleteNormalMsgsByIdList({});

    EXPECT_EQ(sqlite("SELECT _ID FROM Message;"), "keep\n");
    EXPECT_EQ(sqlite("SELECT MSGID FROM Attach;"), "keep\n");
    EXPECT_EQ(failuresLogged(), 0);
}

TEST_F(MessageStoreTest, GroupMessagesStoreStateAndPages)
{
    oskit::LogCapture log;
    // Each of the three messages lacks one field, so each must produce its own log line. An empty
    // date is treated like a missing one. Unlike the one-to-one inserts, these refusals are logged
    // as errors.
    auto noId = groupMsg("x", "team", date(1));
    noId.setId(std::nullopt);
    auto noSender = groupMsg("y", "team", date(1));
    noSender.setFromID(std::nullopt);
    auto noDate = groupMsg("z", "team", "");
    for (const auto& msg : {noId, noSender, noDate})
        XJDataHelper::insertGMsg(msg);
    EXPECT_EQ(log.messages(oskit::LogLevel::Error),
              (std::vector<std::string>{"GMSGDB_ERROR:msgID is nil", "GMSGDB_ERROR:msgID:y fromID is nil",
                                        "GMSGDB_ERROR:msgID:z date is nil"}));
    EXPECT_EQ(sqlite("SELECT count(*) FROM GroupMSG; SELECT count(*) FROM Recent;"), "0\n0\n");

    for (int n = 1; n <= 4; ++n)
        XJDataHelper::insertGMsg(groupMsg("g" + std::to_string(n), "team", date(n)));
    XJDataHelper::insertGMsg(groupMsg("elsewhere", "other", date(5)));
    // A later date and the at-me mark make it visible if the stored g1 were overwritten; the reads
    // below still find date(1) and no mark.
    auto duplicate = groupMsg("g1", "team", date(6));
    duplicate.setIsAtMe(true);
    XJDataHelper::insertGMsg(duplicate);
    EXPECT_EQ(failuresLogged("+[XJDataHelper insertGMsg:]"), 1);

    const auto read = XJDataHelper::getGMsgByID("g1");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->date(), date(1));
    EXPECT_EQ(read->groupID(), "team");
    // The name was set on the message, but this getter does not return it; the conversation row in
    // Recent carries it.
    EXPECT_EQ(read->groupName(), std::nullopt);
    EXPECT_FALSE(read->isAtMe());
    EXPECT_EQ(XJDataHelper::getGMsgByID("none"), nullptr);

    // The same rules as for one-to-one pages: newest first, offset 4 is past the four rows, the
    // date before is excluded, and the date after is included with the oldest row first. The
    // message in the other group never appears.
    EXPECT_EQ(idsOf(XJDataHelper::getGroupMsgsByGroupID_limit_offset("team", 2, 0)), (Ids{"g4", "g3"}));
    EXPECT_EQ(idsOf(XJDataHelper::getGroupMsgsByGroupID_limit_offset("team", 2, 4)), Ids{});
    EXPECT_EQ(idsOf(XJDataHelper::getGroupMsgsByGroupID_beforeDate_limit("team", date(3), 5)), (Ids{"g2", "g1"}));
    EXPECT_EQ(idsOf(XJDataHelper::getGroupMsgsByGroupID_afterDate_limit("team", date(3), 5)), (Ids{"g3", "g4"}));
    EXPECT_EQ(XJDataHelper::getGroupMsgsCountByGroupID_afterDate("team", date(3)), 2);
    EXPECT_EQ(XJDataHelper::getGroupMsgsByGroupID("team").size(), 4u);

    // Only the call that takes a date moves it. The query compares the date within SQL, so the
    // last column is 1 for g1 and 0 for the rows that kept theirs.
    XJDataHelper::updateGroupMsgState_withState_andDate("g1", 1, date(7));
    XJDataHelper::updateGroupMsgState_withState("g2", 2);
    XJDataHelper::updateGroupMsgMsgState_withState("g3", 5);
    EXPECT_EQ(sqlite("SELECT ID, STATUS, DATE = '" + date(7) + "' FROM GroupMSG WHERE GROUPID = 'team' ORDER BY ID;"),
              "g1|1|1\ng2|2|0\ng3|5|0\ng4|4|0\n");
}

TEST_F(MessageStoreTest, GroupDeletesTakeAttachmentsAndEmptyThePreview)
{
    for (int n = 1; n <= 3; ++n)
        XJDataHelper::insertGMsg(groupMsg("g" + std::to_string(n), "team", date(n)));
    XJDataHelper::insertGMsg(groupMsg("o1", "other", date(4)));
    for (auto attach : {attachOf("g1", "11"), attachOf("g2", "11"), attachOf("o1", "11")})
        XJDataHelper::insertAttach(attach);

    // The repeated id counts once and the third is matched as plain text; read as SQL it would
    // have emptied the table. The preview still shows g3, which was not deleted.
    XJDataHelper::deleteGroupMsgsByIdList({"g1", "g1", "g1') or ('1'='1"});
    EXPECT_EQ(sqlite("SELECT ID FROM GroupMSG ORDER BY ID;"), "g2\ng3\no1\n");
    EXPECT_EQ(sqlite("SELECT CONTENT FROM Recent WHERE ID = 'team';"), "subject g3\n");

    XJDataHelper::deleteGroupMsgsByGroupID("team");
    // A group without messages is accepted and gets no conversation row.
    XJDataHelper::deleteGroupMsgsByGroupID("empty");
    EXPECT_EQ(sqlite("SELECT ID FROM GroupMSG;"), "o1\n");
    EXPECT_EQ(sqlite("SELECT MSGID FROM Attach;"), "o1\n");
    // The team row keeps its name and the date of g3; only the content is emptied.
    EXPECT_EQ(sqlite("SELECT ID, NAME, DATE, CONTENT FROM Recent ORDER BY ID;"),
              "other|Team|" + date(4) + "|subject o1\nteam|Team|" + date(3) + "|\n");

    // Empties both message tables and the attachments, but the two conversation rows stay.
    EXPECT_TRUE(XJDataHelper::clearAllMsgTable());
    EXPECT_EQ(sqlite("SELECT count(*) FROM Message; SELECT count(*) FROM GroupMSG; SELECT count(*) FROM Attach;"
                     "SELECT count(*) FROM Recent;"),
              "0\n0\n0\n2\n");
}

TEST_F(MessageStoreTest, InsertsSayWhetherTheMessageRowWasWritten)
{
    auto msg = normalMsg("m1", "bob", "alice", date(1));
    EXPECT_TRUE(XJDataHelper::insertNormalMsg(msg));
    EXPECT_FALSE(XJDataHelper::insertNormalMsg(msg)) << "the id is stored already";
    msg.setId("m2");
    // The id m2 is new, so the missing sender is the only reason for the refusal.
    msg.setFromID(std::nullopt);
    EXPECT_FALSE(XJDataHelper::insertNormalMsg(msg));

    auto group = groupMsg("g1", "team", date(2));
    // Group inserts report in the same way: true for the first, false for the repeat, with one row
    // stored.
    EXPECT_TRUE(XJDataHelper::insertGMsg(group));
    EXPECT_FALSE(XJDataHelper::insertGMsg(group));
    EXPECT_EQ(sqlite("select count(*) from Message; select count(*) from GroupMSG;"), "1\n1\n");
}
