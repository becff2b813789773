/*
 * Checks how the facade builds messages and what it leaves in the store when they cannot be sent.
 * The builder tests make a message and parse its body back with IMXTFManager, so they check what a
 * reader of the body gets and not its exact markup. The sender tests work without a connection and
 * compare the returned message with the stored message and attachment rows. Most depend on
 * signInAs coming first, because the sender's id and name are taken from the signed-in user.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "IMSDK/model/IMXTFLocation.h"
#include "IMSDK/model/IMXTFManager.h"
#include "IMSDK/model/IMXTFReply.h"
#include "IMSDK/model/IMXTFText.h"
#include "IMSDK/model/XJAtSharpHelper.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJColloect.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJServerInfo.h"
#include "IMSDK/model/tests/XmlLint.h"
#include "IMSDK/service/tests/FacadeTestSupport.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/Utf16Text.h"

namespace {

// The group exists in memory only and is not written to the store.
std::shared_ptr<XJGroup> group(const std::string& id)
{
    auto record = std::make_shared<XJGroup>();
    record->setID(id);
    record->setName("Team");
    return record;
}

// Gives the text only if the body parses to exactly one item and that item is text. Extra items or
// another kind yield nullopt, so a comparison with the expected text also proves that nothing else
// is in the body.
std::optional<std::string> onlyText(const std::optional<std::string>& body)
{
    auto manager = IMXTFManager::initWithString(body);
    if (manager->getItemList().size() != 1)
        return std::nullopt;
    auto text = std::dynamic_pointer_cast<IMXTFText>(manager->getItemList()[0]);
    return text ? text->content() : std::nullopt;
}

} // namespace

using MessageBuilderTest = FacadeTest;

TEST_F(MessageBuilderTest, ATextMessageCarriesTheSignedInSenderAndAWholeSecondDate)
{
    signInAs("me", "Me Myself");
    auto msg = im().createNormalMsg_withUser("hello <b> & you", user("u2", "Bo"));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->id()->size(), 36u);
    // Microseconds: 1767225600 seconds followed by six zeros. The exact match relies on the test
    // running under a controlled clock.
    EXPECT_EQ(msg->date(), "1767225600000000");
    EXPECT_EQ(msg->fromID(), "me");
    EXPECT_EQ(msg->fromName(), "Me Myself");
    EXPECT_EQ(msg->ssid(), "S1");
    EXPECT_EQ(msg->receivers(), "u2");
    EXPECT_EQ(msg->recNames(), "Bo");
    EXPECT_EQ(msg->type(), "0");
    EXPECT_EQ(msg->comingType(), 1);
    EXPECT_EQ(msg->status(), 0);
    EXPECT_EQ(msg->contentType(), "Text/Xtf");
    // The angle brackets and the ampersand must come back as plain text and must not be taken for
    // markup.
    EXPECT_EQ(onlyText(msg->body()), "hello <b> & you");
    // Without a recipient there is no message at all, so callers have to check for null.
    EXPECT_EQ(im().createNormalMsg_withUser("x", nullptr), nullptr);
}

TEST_F(MessageBuilderTest, SubjectsAreCutAtEightyUtf16UnitsWithoutSplittingAnEmoji)
{
    const std::string eighty(80, 'a');
    EXPECT_EQ(im().createGroupMsg_withGroup(eighty, group("g1"))->subject(), eighty);
    // 81 units are cut to 80, which drops the "b".
    EXPECT_EQ(im().createGroupMsg_withGroup(eighty + "b", group("g1"))->subject(), eighty);
    // An emoji is two units: at units 79 and 80 it would be split, so it is left out whole.
    const std::string emojiAtTheCut = std::string(79, 'a') + "\xF0\x9F\x98\x80";
    auto subject = im().createGroupMsg_withGroup(emojiAtTheCut, group("g1"))->subject();
    // The whole text is 79 + 2 = 81 units. Cutting at 80 would keep half of the emoji, so the cut
    // falls back to 79.
    EXPECT_EQ(subject, std::string(79, 'a'));
}

TEST_F(MessageBuilderTest, ATextFavouriteReadsBackAsItsTextWhateverItHolds)
{
    auto favourite = std::make_shared<XJColloect>();
    favourite->setID("c1");
    // The content imitates the end of a text item followed by an image. Unless it is escaped, the
    // body would be malformed or hold more than one item.
    favourite->setContent("1 < 2 & </Text><Image/>");
    favourite->setContentType("Text/Xtf");
    auto text = im().createNormalMsgByCollect_andMessageType_withUser(favourite, 0, user("u2", "Bo"));
    EXPECT_TRUE(XmlLint::isWellFormed(*text->body())) << *text->body();
    EXPECT_EQ(onlyText(text->body()), "1 < 2 & </Text><Image/>");
    EXPECT_EQ(text->subject(), "1 < 2 & </Text><Image/>");

    auto voice = im().createNormalMsgByCollect_andMessageType_withUser(favourite, 1, user("u2", "Bo"));
    // For type 1 the content becomes the body unchanged, whereas type 0 wraps it in a text item.
    EXPECT_EQ(voice->body(), favourite->content());
    EXPECT_EQ(voice->subject(), "[Voice]");
    // A type without a subject of its own leaves the subject unset and still gives a message.
    EXPECT_EQ(im().createNormalMsgByCollect_andMessageType_withUser(favourite, 7, user("u2", "Bo"))->subject(),
              std::nullopt);
}

TEST_F(MessageBuilderTest, AForwardedSignMessageBecomesAnOrdinaryOne)
{
    auto source = std::make_shared<XJNormalMsg>();
    source->setFlag(0x20000);
    source->setSubject("[Sign messages]");
    source->setContent("sign here");
    source->setBody("<XTF><Text>sign here</Text></XTF>");
    source->setExtData("1");
    auto forwarded = im().createGroupMsgByMessage_withGroup(source, group("g1"));
    EXPECT_EQ(forwarded->flag(), 0);
    // The subject is taken from the content, replacing the sign message's fixed label, while the
    // body is passed on as it is.
    EXPECT_EQ(forwarded->subject(), "sign here");
    EXPECT_EQ(forwarded->body(), source->body());
    EXPECT_EQ(forwarded->extData(), std::nullopt);
    EXPECT_EQ(forwarded->type(), "11");
}

TEST_F(MessageBuilderTest, AFileAttachmentNamesTheFileServerOfTheLoginReply)
{
    signInAs("me", "Me");
    const auto path = (oskit::AppFolders::documents() / "report.pdf").string();
    // The temporary stream closes at the end of the statement, so all five bytes are on disk
    // before the size is read.
    std::ofstream(path) << "12345";
    auto msg = im().createNormalMsg_withUser("", user("u2", "Bo"));

    auto attach = im().createAttach_withPath_andType(msg, path, XJAttach::TYPE_FILE());
    ASSERT_NE(attach, nullptr);
    EXPECT_EQ(attach->fsHost(), "10.0.0.5:6667"); // no file server named: the login server
    EXPECT_EQ(attach->name(), "report.pdf");
    EXPECT_EQ(attach->size(), 5u);
    EXPECT_EQ(attach->status(), 5);
    // The attachment shares the message's id, which ties the two together.
    EXPECT_EQ(attach->id(), msg->id());
    EXPECT_EQ(msg->attachCount(), 1);
    // rfind with position 0 is a prefix test: the entry starts with the file name and its size,
    // and the rest is left open.
    EXPECT_EQ(msg->attachments()->rfind("report.pdf/5/", 0), 0u);
    EXPECT_NE(msg->body()->find("<File"), std::string::npos);

    im().loginInfo()->setFileServerArray({XJServerInfo::initWithIP_andPort("10.0.0.9", 7000)});
    // The host is chosen when the attachment is created, so a file server added to the login info
    // takes effect from the next call.
    EXPECT_EQ(im().createAttach_withPath_andType(msg, path, 0)->fsHost(), "10.0.0.9:7000");
    // A path with no file behind it gives null and no attachment.
    EXPECT_EQ(im().createAttach_withPath_andType(msg, (home.path / "missing").string(), 0), nullptr);
}

TEST_F(MessageBuilderTest, AFileIsAttachedOnlyWhereItsUploadWillFindIt)
{
    signInAs("me", "Me");
    auto msg = im().createNormalMsg_withUser("", user("u2", "Bo"));
    // Stored paths are read relative to the documents folder, so a file outside it would be
    // announced with its size and then read from a path that holds nothing.
    const auto outside = (home.path / "outside.pdf").string();
    std::ofstream(outside) << "12345";
    EXPECT_EQ(im().createAttach_withPath_andType(msg, outside, XJAttach::TYPE_FILE()), nullptr);

    const auto inside = oskit::AppFolders::documents() / "Uploads" / "inside.pdf";
    // An output stream does not create folders, so without this step the file would never be
    // written.
    std::filesystem::create_directories(inside.parent_path());
    std::ofstream(inside) << "1234567";
    const auto attach = im().createAttach_withPath_andType(msg, inside.string(), XJAttach::TYPE_FILE());
    ASSERT_NE(attach, nullptr);
    // The stored path has to resolve to the very file that was attached, even from a subfolder of
    // the documents folder.
    EXPECT_EQ(attach->getRealPath(), inside.string());
    EXPECT_EQ(attach->size(), 7u);
}

TEST_F(MessageBuilderTest, ARepliedMessageQuotesFirst)
{
    auto msg = im().createGroupMsg_withGroup("answer", group("g1"));
    // The call rewrites the body of msg in place, so its result is read from the message passed
    // in.
    im().createGroupReplyMsg_replyMsgID_replyUserName_withGroup(msg, "m0", "Bo", nullptr);
    auto manager = IMXTFManager::initWithString(msg->body());
    ASSERT_EQ(manager->getItemList().size(), 2u);
    // The quote must be at index 0, ahead of the answer. A failed cast gives null, and the
    // assertion below stops the test before it is used.
    auto reply = std::dynamic_pointer_cast<IMXTFReply>(manager->getItemList()[0]);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->msgID(), "m0");
    EXPECT_EQ(reply->userName(), "Bo");
}

// A place sent to a person or a group goes out as one location item the receiver reads back
// whole: coordinates to the metre, address and name.
TEST_F(MessageBuilderTest, ALocationCarriesThePlaceToAPersonAndToAGroup)
{
    signInAs("me", "Me");
    // Both builders receive the same place, and their results are held as the common base type so
    // that one loop can check them.
    const std::pair<const char*, std::shared_ptr<XJMessage>> built[] = {
        {"person", im().createLocationMsgWithLatitude_andLongitude_andLocationInfo_LocationName_withUser(
                       31.2304167, 121.4737011, "1 People's Square <Gate 2>", "City Hall & Park", user("u2", "Bo"))},
        {"group", im().createGroupLocationMsgWithLatitude_andLongitude_andLocationInfo_andLocationName_withGroup(
                      31.2304167, 121.4737011, "1 People's Square <Gate 2>", "City Hall & Park", group("g1"))},
    };
    for (const auto& [to, msg] : built) {
        ASSERT_NE(msg, nullptr) << to;
        EXPECT_EQ(msg->subject(), "[Location message]") << to;
        EXPECT_EQ(msg->contentType(), "Text/Xtf") << to;
        auto manager = IMXTFManager::initWithString(msg->body());
        ASSERT_EQ(manager->getItemList().size(), 1u) << to << ": " << msg->body().value_or("");
        auto place = std::dynamic_pointer_cast<IMXTFLocation>(manager->getItemList()[0]);
        ASSERT_NE(place, nullptr) << to;
        // A millionth of a degree of latitude is about 0.1 metres, well within the promised metre.
        EXPECT_NEAR(place->latitude(), 31.2304167, 1e-6) << to;
        EXPECT_NEAR(place->longitude(), 121.4737011, 1e-6) << to;
        // The address holds angle brackets and the name an ampersand, so both show that the values
        // are escaped on the way out and restored on reading.
        EXPECT_EQ(place->formateAddress(), "1 People's Square <Gate 2>") << to;
        EXPECT_EQ(place->locName(), "City Hall & Park") << to;
        EXPECT_EQ(msg->content(), place->content()) << to;
    }
}

TEST(XJIMTest, DisplayWidthCountsAsciiAsHalf)
{
    EXPECT_EQ(XJIM::convertToInt("abcd"), 2);
    // Halves are rounded up: three ASCII characters make 1.5, which counts as 2.
    EXPECT_EQ(XJIM::convertToInt("abc"), 2);
    // Each character counts as a full unit here, so two give 2, as many as four ASCII letters.
    EXPECT_EQ(XJIM::convertToInt("\xE5\xA5\xBD\xE5\xA5\xBD"), 2); // two characters of two non-zero bytes
    EXPECT_EQ(XJIM::convertToInt(std::nullopt), 0);
}

using MessageSenderTest = FacadeTest;

// Nothing is connected, yet the caller still gets a message. The failed status must be on the
// returned object and on the stored row alike, or the two would disagree after a reload.
TEST_F(MessageSenderTest, AnOfflineTextIsStoredAsFailed)
{
    signInAs("me", "Me");
    auto msg = im().sendNomalMessage_to("hi", user("u2", "Bo"));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->status(), XJMessage::MSG_STATUS_SENDFAILED());
    auto stored = XJDataHelper::getNormalMsgByID(msg->id());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->status(), XJMessage::MSG_STATUS_SENDFAILED());
    // An empty text is refused with null, not returned as a failed message.
    EXPECT_EQ(im().sendNomalMessage_to("", user("u2", "Bo")), nullptr);
}

TEST_F(MessageSenderTest, AMessageMadeBeforeTheUserIsLoadedIsReportedAsFailed)
{
    // There is no signInAs in this test, so the message has no sender id. It comes back marked as
    // failed and is not stored, unlike a failed send by a signed-in user.
    auto msg = im().sendGroupMessage_toGroup("too early", group("g1"));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->fromID(), std::nullopt);
    EXPECT_EQ(msg->status(), XJMessage::MSG_STATUS_SENDFAILED());
    EXPECT_EQ(XJDataHelper::getGMsgByID(msg->id()), nullptr);
}

TEST_F(MessageSenderTest, AnOfflineMentionIsFailedInTheStoreToo)
{
    signInAs("me", "Me");
    // The helper collects the parts of the text in order, and each part becomes an attachment row:
    // first the mention, then the text.
    auto helper = XJAtSharpHelper::init();
    helper->addIMXTFAT("@Bo");
    helper->addIMXTFText(" see this");
    auto msg = im().sendGroupMessageForFun_withContent_toGroup(helper, "@Bo see this", group("g1"));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->status(), XJMessage::MSG_STATUS_SENDFAILED());
    auto stored = XJDataHelper::getGMsgByID(msg->id());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->status(), XJMessage::MSG_STATUS_SENDFAILED());
    auto rows = XJDataHelper::getAttachs(msg->id());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->type(), XJAttach::TYPE_AT());
    // The mention row has no id, although getAttachs finds it through the message's id.
    EXPECT_EQ(rows[0]->id(), std::nullopt);
    EXPECT_EQ(rows[1]->type(), XJAttach::TYPE_TEXT());
}

TEST_F(MessageSenderTest, AGroupReplyStoresTheQuoteRowFirst)
{
    signInAs("me", "Me");
    auto msg =
        im().sendGroupReplyMessage_forFun_replyMsgID_replyUserName_toGroup("sure", nullptr, "m0", "Bo", group("g1"));
    ASSERT_NE(msg, nullptr);
    auto rows = XJDataHelper::getAttachs(msg->id());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->type(), XJAttach::TYPE_REPLY());
    // The quoted message's id and the user name share one field, joined by a semicolon.
    EXPECT_EQ(rows[0]->name(), "m0;Bo");
    EXPECT_EQ(rows[1]->name(), "sure");
}

TEST_F(MessageSenderTest, ForwardingOfflineStoresNothing)
{
    signInAs("me", "Me");
    auto source = im().sendNomalMessage_to("original", user("u2", "Bo"));
    // Sending offline returns a message marked as failed, but forwarding returns null, so callers
    // have to handle both outcomes.
    EXPECT_EQ(im().tranMessage_toGroup(source, group("g1")), nullptr);
    auto favourite = std::make_shared<XJColloect>();
    EXPECT_EQ(im().tranCollectMessage_andMessageType_toUser(favourite, 0, user("u2", "Bo")), nullptr);
}

TEST_F(MessageSenderTest, ACallIsRecordedOnceWithOneNotification)
{
    signInAs("me", "Me");
    // The recorder has to exist before the calls are made, since it counts only what is posted
    // while it is listening.
    oskit::NotificationRecorder received(XJActions::ACTION_MSG_RECEIVED());
    auto peer = user("u2", "Bo");
    im().insertAVMessage_withUser_andCmdGuid_andMode_isCreate("00:42", peer, "CALL-1", 5, true);
    // The command id serves as the message id. A second call under "CALL-1" changes nothing: the
    // text stays "00:42", there is one attachment row and one notification.
    im().insertAVMessage_withUser_andCmdGuid_andMode_isCreate("00:43", peer, "CALL-1", 5, true);

    EXPECT_EQ(received.count(XJActions::ACTION_MSG_RECEIVED()), 1u);
    auto stored = XJDataHelper::getNormalMsgByID("CALL-1");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->content(), "00:42");
    // Mode 5 is recorded as a video chat, both in the subject and in the type of the attachment
    // row.
    EXPECT_EQ(stored->subject(), "[Video chat]");
    EXPECT_EQ(stored->status(), XJMessage::MSG_STATUS_SENDACKED());
    auto rows = XJDataHelper::getAttachs("CALL-1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->type(), XJAttach::TYPE_AV_VIDEO());
}

// The caller names the call: a call under a stored message's id adds no call item to that message.
TEST_F(MessageSenderTest, ACallUnderAStoredMessagesIdAddsNothingToThatMessage)
{
    signInAs("me", "Me");
    // One id is taken by a group message and the other by a one-to-one message, because the check
    // has to cover both kinds.
    XJGroupMsg groupText;
    groupText.setId(std::string("TAKEN-GROUP"));
    groupText.setGroupID(std::string("g1"));
    groupText.setFromID(std::string("u2"));
    groupText.setType(XJMessage::MSGTYPE_GROUP());
    groupText.setDate(std::string("1700000000000000"));
    ASSERT_TRUE(XJDataHelper::insertGMsg(groupText));
    XJNormalMsg text;
    text.setId(std::string("TAKEN-CHAT"));
    text.setFromID(std::string("u2"));
    text.setReceivers(std::string("me"));
    text.setType(XJMessage::MSGTYPE_MSG());
    text.setDate(std::string("1700000000000000"));
    ASSERT_TRUE(XJDataHelper::insertNormalMsg(text));
    // Created after the two inserts, so that only notifications from the calls below are counted.
    oskit::NotificationRecorder received(XJActions::ACTION_MSG_RECEIVED());

    for (const char* taken : {"TAKEN-GROUP", "TAKEN-CHAT"}) {
        SCOPED_TRACE(taken);
        im().insertAVMessage_withUser_andCmdGuid_andMode_isCreate("Be canceled", user("u2", "Bo"),
                                                                  std::string(taken), 0, false);
        EXPECT_TRUE(XJDataHelper::getAttachs(std::string(taken)).empty());
    }
    // The id of the group message must not turn up among the one-to-one messages either.
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(std::string("TAKEN-GROUP")), nullptr);
    EXPECT_EQ(received.count(XJActions::ACTION_MSG_RECEIVED()), 0u);
}
