// Announcements through the loopback company: bob's client signs in; the company's application
// and carol, whose changed client writes a body of her choice, send him announcements that
// differ only in who sent them and the application code their body names.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/tests/EndToEndTestSupport.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "testing/messaging/CompanyPeer.h"

using sessiontest::pumpUntil;
using testkit::CompanyPeer;

namespace {

std::string announcement(const std::string& appCode)
{
    return "<msg><app_name>Finance Desk</app_name><app_code>" + appCode +
           "</app_code><title>Payroll: confirm your bank details</title><target_type>1</target_type></msg>";
}

class AnnouncementEndToEndTest : public EndToEndCompanyTest {
protected:
    // Bob signed in, with a chat with alice and one in the group already in his list.
    void signInBobWithConversations()
    {
        ASSERT_TRUE(signIn(company.host(), company.port(), "bob"));
        ASSERT_TRUE(pumpUntil([&] { return XJDataHelper::getGroupByID("g200") != nullptr; }));
        alice = std::make_unique<CompanyPeer>(company.host(), company.port());
        ASSERT_EQ(alice->signIn("alice", "demo").cmdStatus, 0);
        const auto text = alice->ask(CompanyPeer::frame(XJCmdCode::CMD_MSG(), {"10002@LOOPBACK", "Bob Baker"},
                                                       {{"MsgID", "hi-1"}, {"Subject", "hi bob"}, {"MsgType", "0"},
                                                        {"Content-Type", "Text/Text"}},
                                                       "hi bob"));
        ASSERT_TRUE(text && text->cmdStatus == 0);
        const auto groupText = alice->ask(CompanyPeer::frame(XJCmdCode::CMD_GMSG(), {"g200"},
                                                            {{"MsgID", "hi-2"}, {"Subject", "hi team"},
                                                             {"Content-Type", "Text/Text"}},
                                                            "hi team"));
        ASSERT_TRUE(groupText && groupText->cmdStatus == 0);
        ASSERT_TRUE(pumpUntil([&] {
            return XJDataHelper::getNormalMsgByID("hi-1") && XJDataHelper::getGMsgByID("hi-2") &&
                   XJDataHelper::getRecentByID("g200");
        }));
    }

    // The server carries a document of type 3 from the sender, as a company server that does
    // not check who sends announcements would; true once bob's client stored it.
    bool delivered(const std::string& sender, const std::string& appCode)
    {
        const auto before = posted.count(XJActions::ACTION_MSG_RECEIVED());
        return company.messaging().postDocument(sender, "10002", "3", "Payroll: confirm your bank details",
                                                announcement(appCode)) &&
               pumpUntil([&] { return posted.count(XJActions::ACTION_MSG_RECEIVED()) > before; });
    }

    static std::string rowOf(const std::string& id)
    {
        const auto row = XJDataHelper::getRecentByID(id);
        return row ? row->type().value_or("") + "|" + row->content().value_or("") : "none";
    }

    std::unique_ptr<CompanyPeer> alice;
};

}  // namespace

TEST_F(AnnouncementEndToEndTest, OnlyTheApplicationItselfSpeaksForItsCode)
{
    signInBobWithConversations();
    struct Case {
        const char* name;
        const char* sender;
        const char* appCode;
        const char* rowID;      // the row the announcement lands in
        const char* rowType;
    };
    const Case cases[] = {
        {"the application", "gzh:finance", "gzh:finance", "gzh:finance", "3"},
        {"carol naming the application", "10003", "gzh:finance", "10003", "0"},
        {"carol naming alice", "10003", "10001", "10003", "0"},
        {"carol naming the group", "10003", "g200", "10003", "0"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(delivered(c.sender, c.appCode)) << c.name;
        const auto row = XJDataHelper::getRecentByID(c.rowID);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->type(), c.rowType) << c.name;
        EXPECT_EQ(row->content(), "Payroll: confirm your bank details") << c.name;
        // The finance desk's own contents hold its own announcement alone.
        const auto contents = XJDataHelper::getPublicContentsWithAppcode("gzh:finance");
        ASSERT_EQ(contents.size(), 1u) << c.name;
        EXPECT_EQ(contents.front()->fromID(), "gzh:finance") << c.name;
        // The rows of alice's chat and of the group keep their own last message.
        EXPECT_EQ(rowOf("10001"), "0|hi bob") << c.name;
        EXPECT_EQ(rowOf("g200"), "11|hi team") << c.name;
    }
    // Carol's announcements are messages of her chat, in the order they came.
    const auto carols = XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf("10003", 10, 0, false);
    ASSERT_EQ(carols.size(), 3u);
    for (const auto& msg : carols) {
        EXPECT_EQ(msg->type(), XJMessage::MSGTYPE_MSG());
        EXPECT_EQ(msg->fromID(), "10003");
    }
    std::map<std::string, std::string> listed;
    for (const auto& entry : im().getConversations()) listed[entry->ID().value_or("")] = entry->type().value_or("");
    EXPECT_EQ(listed, (std::map<std::string, std::string>{{"10001", "0"}, {"10003", "0"}, {"g200", "11"},
                                                          {"gzh:finance", "3"}}));
}

// Carol's changed client sends the announcement itself: the company refuses it and bob's client
// never sees it.
TEST_F(AnnouncementEndToEndTest, TheCompanyRefusesAnAnnouncementFromAUsersAccount)
{
    signInBobWithConversations();
    CompanyPeer carol(company.host(), company.port());
    ASSERT_EQ(carol.signIn("carol", "demo").cmdStatus, 0);
    const auto sent = carol.ask(CompanyPeer::frame(XJCmdCode::CMD_MSG(), {"10002@LOOPBACK", "Bob Baker"},
                                                   {{"MsgID", "forged-1"}, {"Subject", "Payroll"}, {"MsgType", "3"},
                                                    {"Content-Type", "Text/Text"}},
                                                   announcement("gzh:finance")));
    ASSERT_TRUE(sent.has_value());
    EXPECT_NE(sent->cmdStatus, 0);
    EXPECT_EQ(company.messaging().pendingFor("10002"), 0u);
    // Whatever the server sends next reaches bob after it: a plain message from carol.
    const auto plain = carol.ask(CompanyPeer::frame(XJCmdCode::CMD_MSG(), {"10002@LOOPBACK", "Bob Baker"},
                                                    {{"MsgID", "plain-1"}, {"Subject", "lunch?"}, {"MsgType", "0"},
                                                     {"Content-Type", "Text/Text"}},
                                                    "lunch?"));
    ASSERT_TRUE(plain && plain->cmdStatus == 0);
    ASSERT_TRUE(pumpUntil([&] { return XJDataHelper::getNormalMsgByID("plain-1") != nullptr; }));
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("forged-1"), nullptr);
    EXPECT_EQ(XJDataHelper::getRecentByID("gzh:finance"), nullptr);
    EXPECT_TRUE(XJDataHelper::getPublicContentsWithAppcode("gzh:finance").empty());
}
