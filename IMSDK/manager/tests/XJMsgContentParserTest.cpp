/*
 * Runs the content parser against a real database in a temporary home and checks the attachment
 * rows it leaves there. A test builds a message or favourite, parses it, then reads the rows back
 * by its id and looks at what the parser changed in the object itself, such as content, type or
 * the mention mark. The signed-in user "u1" has to be set beforehand, because mentions are matched
 * against that id. Rows stay in the database for the length of a test, so each message in it needs
 * its own id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/manager/XJMsgContentParser.h"
#include "IMSDK/model/IMXTFManager.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJColloect.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/tests/TemporaryFolder.h"

namespace {

// The text is split at the semicolon into the row's name and id, and the type attribute becomes
// the row's type, which gives "2|r.pdf|F9|0|0" for a received message.
const std::string FILE_ITEM =
    "<File name=\"r.pdf\" size=\"42\" fshost=\"fs:6667\" type=\"2\">r.pdf;F9</File>";
// Its row's name joins the code and the five texts with semicolons: "c1;T;D;I;U;E".
const std::string CARD = "<app code=\"c1\"><title>T</title><desc>D</desc><icon>I</icon><url>U</url><ext>E</ext></app>";

// A stored row as "type|name|id|msgType|status".
std::vector<std::string> rowsOf(const std::string& msgID)
{
    std::vector<std::string> rows;
    // A missing value is shown as "-", which keeps it apart from one that is present but empty.
    for (const auto& row : XJDataHelper::getAttachs(msgID))
        rows.push_back(std::to_string(row->type()) + "|" + row->name().value_or("-") + "|" + row->id().value_or("-") +
                       "|" + row->msgType().value_or("-") + "|" + std::to_string(row->status()));
    return rows;
}

class XJMsgContentParserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root is set first, since the folders and the database path are taken from it.
        oskit::AppFolders::setRoot(home.path);
        oskit::AppFolders::createStandardFolders();
        ASSERT_TRUE(XJDataHelper::setDbName((oskit::AppFolders::documents() / "ann@S1.db").string()));
        auto info = std::make_shared<XJLoginInfo>();
        info->setUserID("u1");
        XJSignedInUser::setLoginInfo(info);
    }

    void TearDown() override
    {
        XJSignedInUser::setLoginInfo(nullptr);
        oskit::AppFolders::setRoot({});
    }

    // A message to the signed-in user alone, unless the test changes the receivers afterwards.
    static XJNormalMsg received(const std::string& id, const std::string& body, const std::string& type = "0")
    {
        XJNormalMsg msg;
        msg.setId(id);
        msg.setType(type);
        msg.setBody(body);
        msg.setReceivers("u1");
        return msg;
    }

    TemporaryFolder home;
};

} // namespace

TEST_F(XJMsgContentParserTest, EachItemOfAMessageGivesItsRowInDocumentOrder)
{
    struct Case {
        std::string body;
        std::vector<std::string> rows;
        std::optional<std::string> content;
    };
    // A single Text becomes the message's content and gets no row, while two of them get a row
    // each and leave the content unset. The Image here adds no row, and a File text without a
    // semicolon gives a name but no id. A Location fills both row and content, with its
    // coordinates written to six decimals, so 1.5 becomes 1.500000. A body that is not a document
    // still parses as true, with no rows.
    const std::vector<Case> cases = {
        {"<XTF><Text>only</Text></XTF>", {}, "only"},
        {"<XTF><Text>a</Text><Text>b</Text></XTF>", {"10003|a|-|0|0", "10003|b|-|0|0"}, std::nullopt},
        {"<XTF><Text>see</Text>" + FILE_ITEM + "<at>u7;Li</at><Image type=\"1\" fguid=\"g\" /></XTF>",
         {"10003|see|-|0|0", "2|r.pdf|F9|0|0", "10001|u7;Li|-|0|0"},
         std::nullopt},
        {"<XTF><File name=\"x\" size=\"1\" type=\"0\">no-id.txt</File></XTF>", {"0|no-id.txt|-|0|0"}, std::nullopt},
        {"<XTF><Location>1.5;2;Road;Gate</Location></XTF>", {"10006|1.500000;2.000000;Road;Gate|-|0|0"},
         "1.500000;2.000000;Road;Gate"},
        {"<XTF><original>m0;Bo</original><sharp>topic</sharp>" + CARD + "</XTF>",
         {"10010|m0;Bo|-|0|0", "10002|topic|-|0|0", "10007|c1;T;D;I;U;E|-|0|0"},
         std::nullopt},
        {"not a document", {}, std::nullopt},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto id = "m" + std::to_string(i);
        auto msg = received(id, cases[i].body);
        EXPECT_TRUE(XJMsgContentParser::parseMsgContent(msg));
        EXPECT_EQ(rowsOf(id), cases[i].rows) << cases[i].body;
        EXPECT_EQ(msg.content(), cases[i].content) << cases[i].body;
    }
}

TEST_F(XJMsgContentParserTest, AMessageOfAnyNumberOfItemsKeepsABoundedNumberOfRows)
{
    std::string body = "<XTF>";
    for (int i = 0; i < 100000; ++i)
        body += "<at>u" + std::to_string(i) + ";N</at>";
    auto msg = received("many", body + "</XTF>");
    EXPECT_TRUE(XJMsgContentParser::parseMsgContent(msg));
    const auto rows = XJDataHelper::getAttachs("many");
    // Fatal on a mismatch, because front and back below need a list that isn't empty.
    ASSERT_EQ(rows.size(), IMXTFManager::MAX_READ_ITEMS);
    EXPECT_EQ(rows.front()->type(), XJAttach::TYPE_AT());
    EXPECT_EQ(rows.back()->type(), XJAttach::TYPE_TEXT());
    // The text row takes one of the MAX_READ_ITEMS places, so it stands for the 100000 -
    // MAX_READ_ITEMS + 1 mentions that have no row of their own. Each adds "@N ", three bytes.
    EXPECT_EQ(rows.back()->name()->size(), (100000 - IMXTFManager::MAX_READ_ITEMS + 1) * std::string("@N ").size());
}

TEST_F(XJMsgContentParserTest, TheFileOfAnOutgoingMessageIsUploadedAlready)
{
    // The same file twice gives two rows, as equal items are not merged. Their status is 3, where
    // a received file has 0.
    auto msg = received("out", "<XTF>" + FILE_ITEM + FILE_ITEM + "</XTF>");
    msg.setComingType(XJMessage::MSGCOMING_OUT());
    XJMsgContentParser::parseMsgContent(msg);
    EXPECT_EQ(rowsOf("out"), (std::vector<std::string>{"2|r.pdf|F9|0|3", "2|r.pdf|F9|0|3"}));
}

TEST_F(XJMsgContentParserTest, CustomMessagesAndAnnouncementsKeepTheirWholeBody)
{
    auto custom = received("c1", "<any/>", XJMessage::MSGTYPE_CUSTOM());
    EXPECT_TRUE(XJMsgContentParser::parseMsgContent(custom));
    // The custom type is only the way in: the parser turns the message into an ordinary one and
    // marks the row with type 10008.
    EXPECT_EQ(custom.type(), XJMessage::MSGTYPE_MSG());
    EXPECT_EQ(rowsOf("c1"), std::vector<std::string>{"10008|<any/>|-|0|0"});

    // An outgoing custom message to two receivers is refused: the parser answers false and writes
    // no row.
    auto toMany = received("c2", "<any/>", XJMessage::MSGTYPE_CUSTOM());
    toMany.setReceivers("u2;u3");
    toMany.setComingType(XJMessage::MSGCOMING_OUT());
    EXPECT_FALSE(XJMsgContentParser::parseMsgContent(toMany));
    EXPECT_TRUE(rowsOf("c2").empty());

    // The same body type in a group message is accepted without receivers, and its row has 11 as
    // message type instead of 0.
    XJGroupMsg groupCustom;
    groupCustom.setId("c3");
    groupCustom.setType(XJMessage::MSGTYPE_CUSTOM());
    groupCustom.setBody("x");
    EXPECT_TRUE(XJMsgContentParser::parseMsgContent(groupCustom));
    EXPECT_EQ(rowsOf("c3"), std::vector<std::string>{"10008|x|-|11|0"});

    auto notice = received("a1", "<app_data><app_code>7</app_code></app_data>", XJMessage::MSGTYPE_AFFICHE());
    // The sender equals the app_code in the body, so the message keeps its announcement type and
    // the row gets message type 3.
    notice.setFromID("7");
    EXPECT_TRUE(XJMsgContentParser::parseMsgContent(notice));
    EXPECT_EQ(rowsOf("a1"), std::vector<std::string>{"10009|<app_data><app_code>7</app_code></app_data>|-|3|0"});
    EXPECT_EQ(notice.type(), XJMessage::MSGTYPE_AFFICHE());

    // One its application did not send is a card of its sender's own, in the sender's chat.
    auto card = received("a2", "<app_data><app_code>7</app_code></app_data>", XJMessage::MSGTYPE_AFFICHE());
    card.setFromID("u3");
    EXPECT_TRUE(XJMsgContentParser::parseMsgContent(card));
    EXPECT_EQ(rowsOf("a2"), std::vector<std::string>{"10009|<app_data><app_code>7</app_code></app_data>|-|0|0"});
    EXPECT_EQ(card.type(), XJMessage::MSGTYPE_MSG());
}

// The signed-in user's id is stored lower-cased; a mention may spell it in any case.
TEST_F(XJMsgContentParserTest, AGroupMentionOfTheUserInAnyLetterCaseMarksTheMessage)
{
    // The part before the semicolon is compared as a whole: "u10" doesn't match "u1", and in ";u1"
    // the id is empty and "u1" is only the name. An id without a semicolon still counts.
    const std::vector<std::pair<std::string, bool>> mentions = {
        {"u1;Ann", true}, {"U1;Ann", true}, {"u1", true}, {"u10;Al", false}, {";u1", false}, {"", false}};
    for (size_t i = 0; i < mentions.size(); ++i) {
        XJGroupMsg msg;
        msg.setId("g" + std::to_string(i));
        msg.setType(XJMessage::MSGTYPE_GROUP());
        msg.setBody("<XTF><at>" + mentions[i].first + "</at><Text>hi</Text></XTF>");
        XJMsgContentParser::parseMsgContent(msg);
        EXPECT_EQ(msg.isAtMe(), mentions[i].second) << mentions[i].first;
    }
    auto direct = received("d1", "<XTF><at>u1;Ann</at><Text>hi</Text></XTF>");
    EXPECT_TRUE(XJMsgContentParser::parseMsgContent(direct));
}

TEST_F(XJMsgContentParserTest, AFavouritesRowsAreWrittenOnceAndDifferFromAMessages)
{
    XJColloect favourite;
    favourite.setID("fav1");
    favourite.setContent("<XTF><original>m0;Bo</original>" + FILE_ITEM + CARD + "</XTF>");
    XJMsgContentParser::parseCollectContent(favourite);
    // Compared with a message, the original item gives no row, the card has type 10009 instead of
    // 10007, and each row carries message type 100.
    const std::vector<std::string> rows = {"2|r.pdf|F9|100|0", "10009|c1;T;D;I;U;E|-|100|0"};
    EXPECT_EQ(rowsOf("fav1"), rows);
    XJMsgContentParser::parseCollectContent(favourite);
    EXPECT_EQ(rowsOf("fav1"), rows) << "a favourite fetched again gets no second rows";

    XJColloect text;
    text.setID("fav2");
    text.setContent("<XTF><Text>plain</Text></XTF>");
    XJMsgContentParser::parseCollectContent(text);
    // As with a message, a lone Text replaces the content by its plain text and needs no row.
    EXPECT_EQ(text.content(), "plain");
    EXPECT_TRUE(rowsOf("fav2").empty());
}
