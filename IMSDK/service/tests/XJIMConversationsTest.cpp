/*
 * Fills the local store with incoming messages, groups, users and applications, then checks the
 * conversation lists and unread totals built from it. The helpers write straight to the store
 * through XJDataHelper, and the tests read back through the facade. A counter shared by the
 * helpers gives every message a later date than the one before, and it keeps running from test to
 * test. The unread lookups are tested apart from the store, on JSON lists built in place.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "IMSDK/model/XJApp.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/tests/FacadeTestSupport.h"

namespace {

int64_t seconds = 1000;

// The counter moves on before it is used and is scaled by a million: the first call turns 1000
// into 1001 and returns "1001000000".
std::string nextDate()
{
    return std::to_string(++seconds * 1000000);
}

void receive(const std::string& from, const std::string& type, int64_t status, const std::string& appcode = "")
{
    XJNormalMsg msg;
    // The id takes the counter before nextDate moves it on, so two messages from one sender
    // differ: "m1000u2", then "m1001u2". Calling nextDate earlier in this function would still
    // keep them distinct, but leaving it out would not.
    msg.setId("m" + std::to_string(seconds) + from);
    msg.setFromID(from);
    msg.setFromName("name of " + from);
    msg.setReceivers("me");
    msg.setType(type);
    msg.setStatus(status);
    msg.setComingType(XJMessage::MSGCOMING_IN());
    msg.setDate(nextDate());
    msg.setSubject("about " + from);
    if (!appcode.empty()) {  // an application notice names its application in its body
        msg.setAppcode(appcode);
        msg.setBody("<app_data><app_code>" + appcode + "</app_code></app_data>");
    }
    XJDataHelper::insertNormalMsg(msg);
}

void receiveInGroup(const std::string& groupID)
{
    XJGroupMsg msg;
    msg.setId("g" + std::to_string(seconds));
    msg.setFromID("u2");
    msg.setGroupID(groupID);
    msg.setType(XJMessage::MSGTYPE_GROUP());
    msg.setStatus(XJMessage::MSG_STATUS_RECEIVED());
    msg.setComingType(XJMessage::MSGCOMING_IN());
    msg.setDate(nextDate());
    XJDataHelper::insertGMsg(msg);
}

void storeGroup(const std::string& id, int64_t type)
{
    XJGroup group;
    group.setID(id);
    group.setName("stored " + id);
    group.setType(type);
    XJDataHelper::insertGroup(group);
}

// Indexes a list by conversation id. An entry without an id lands under the empty string, and of
// several entries with one id the last stays, so lists that repeat an id have to be checked
// directly.
std::map<std::string, std::shared_ptr<XJConversation>> byID(const XJIM::ConversationList& list)
{
    std::map<std::string, std::shared_ptr<XJConversation>> entries;
    for (const auto& entry : list)
        entries[entry->ID().value_or("")] = entry;
    return entries;
}

// Builds the array the lookups read, with the id under the given key and the count as a string,
// not a number.
Json::Value counts(const char* key, std::initializer_list<std::pair<const char*, const char*>> entries)
{
    Json::Value list(Json::arrayValue);
    for (const auto& [id, count] : entries) {
        Json::Value entry;
        entry[key] = id;
        entry["count"] = count;
        list.append(entry);
    }
    return list;
}

} // namespace

TEST(UnreadCountLookupTest, TheFirstEntryOfAnIdCountsAndIdsCompareExactly)
{
    const auto list = counts("fromID", {{"u1", "3"}, {"u2", "5"}, {"u1", "9"}});
    // The first "u1" entry decides: the result is 3, neither the later 9 nor the sum 12.
    EXPECT_EQ(XJIM::getUnreadMsgCount_withArray("u1", list), 3);
    EXPECT_EQ(XJIM::getUnreadMsgCount_withArray("U1", list), 0);
    EXPECT_EQ(XJIM::getUnreadMsgCount_withArray(std::nullopt, list), 0);
    EXPECT_EQ(XJIM::getUnreadGroupMsgCount_withArray("u2", list), 0); // another key
    EXPECT_EQ(XJIM::getUnreadGroupMsgCount_withArray("g1", counts("fromGroupID", {{"g1", "4"}})), 4);
}

using ConversationListTest = FacadeTest;

TEST_F(ConversationListTest, AnEmptyStoreGivesNothing)
{
    EXPECT_TRUE(im().getConversations().empty());
    EXPECT_EQ(im().getConversationsUnReadCount(), 0);
}

TEST_F(ConversationListTest, RowsAreCompletedFromTheStoreAndFilteredByKind)
{
    // The stored name differs from the "name of u2" in the messages, which shows that the stored
    // one wins.
    storeUser("u2", "Stored Bo");
    receive("u2", "0", XJMessage::MSG_STATUS_RECEIVED());
    receive("u2", "0", XJMessage::MSG_STATUS_RECEIVED());
    receive("u3", "0", XJMessage::MSG_STATUS_RECEIVED()); // a sender that is not stored
    storeGroup("g1", XJGroup::TYPE_TALK());
    receiveInGroup("g1");
    storeGroup("g2", XJGroup::TYPE_FIXGROUP());
    receiveInGroup("g2");
    receiveInGroup("g3"); // a group that is not stored
    XJApp shown;
    shown.setCode("app1");
    shown.setShowInChatList(true);
    XJDataHelper::insertApp(shown);
    receive("app1", "3", XJMessage::MSG_STATUS_RECEIVED(), "app1");
    // No application is stored under this code, so its notice must not show up as a conversation.
    receive("hidden", "3", XJMessage::MSG_STATUS_RECEIVED(), "hidden");

    auto entries = byID(im().getConversations());
    ASSERT_TRUE(entries.count("u2"));
    EXPECT_EQ(entries["u2"]->name(), "Stored Bo");
    EXPECT_EQ(entries["u2"]->unreadCount(), 2);
    ASSERT_TRUE(entries.count("u3"));
    EXPECT_EQ(entries["u3"]->unreadCount(), 1);
    EXPECT_EQ(entries["u3"]->pic(), std::nullopt);
    ASSERT_TRUE(entries.count("g1"));
    EXPECT_EQ(entries["g1"]->type(), "8"); // a discussion
    EXPECT_EQ(entries["g1"]->name(), "stored g1");
    ASSERT_TRUE(entries.count("g2"));
    EXPECT_EQ(entries["g2"]->type(), "11");
    EXPECT_FALSE(entries.count("g3"));
    ASSERT_TRUE(entries.count("app1"));
    EXPECT_EQ(entries["app1"]->unreadCount(), 1);
    EXPECT_FALSE(entries.count("hidden"));

    // Two one-to-one chats and the two stored groups; applications never count.
    EXPECT_EQ(im().getConversationsUnReadCount(), 2 + 1 + 1 + 1);
}

TEST_F(ConversationListTest, EveryMassMessageIsAnEntryOfItsOwn)
{
    storeUser("boss", "The Boss");
    receive("boss", "1", XJMessage::MSG_STATUS_RECEIVED());
    // This one is already acknowledged, so three entries carry only two unread messages between
    // them.
    receive("boss", "1", XJMessage::MSG_STATUS_RECEIVEACKED());
    receive("boss", "1", XJMessage::MSG_STATUS_RECEIVED());

    auto list = im().getMassMessageConversations();
    ASSERT_EQ(list.size(), 3u);
    int64_t unread = 0;
    for (const auto& entry : list) {
        EXPECT_EQ(entry->ID(), "boss");
        EXPECT_EQ(entry->type(), "0");
        EXPECT_EQ(entry->content(), "about boss");
        EXPECT_TRUE(entry->messageID().has_value());
        unread += entry->unreadCount();
    }
    EXPECT_EQ(unread, 2);
    EXPECT_GT(list[0]->date(), list[2]->date()); // newest first
    // In the general list the mass messages fold into a single entry under a fixed id, with their
    // unread counts added up.
    EXPECT_EQ(byID(im().getConversations())["groupsend_id"]->unreadCount(), 2);
}
