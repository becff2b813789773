/*
 * Checks what a Message derives from a stored record: the display text, the kind tags, the list of
 * shown items, the display kind and the quoted message. Each test stores records through the
 * fixture, builds a model with setMsg and reads the derived fields. The model loads items from the
 * store by message id but reads content, flag and mark from the record object, so a test can
 * change those on the record before building the model. Group and one-to-one records differ in one
 * point tested here: only group replies get a quoted model.
 */
#include <gtest/gtest.h>

#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/chat/model/tests/ChatModelFixture.h"
#include "ZULPro/view/message/chat/model/tests/ItemKinds.h"
#include "ZULPro/common/ZODUtility.h"

namespace {

using Items = std::vector<ChatModelFixture::Item>;

// One row of the table below: shown is the number of items left after unusable ones are dropped,
// and what names the row in a failure.
struct Case {
    const char* what;
    Items items;
    const char* content;
    const char* typeText;
    std::size_t shown;
    std::uint64_t showType;
};

}  // namespace

class MessageModel : public ChatModelFixture {
protected:
    std::shared_ptr<Message> modelOf(const std::shared_ptr<XJMessage>& record)
    {
        auto model = std::make_shared<Message>();
        model->setMsg(record);
        return model;
    }
};

TEST_F(MessageModel, ItemsGiveTheDisplayTextTagsAndKind)
{
    // The table fixes these rules. Text and named mentions form the content, and without them the
    // record's own content is used. One shown item decides the kind, two or more give SHOW_MIXED
    // and none gives SHOW_TEXT. A mention has no tag: "hello" with "u1;Ann" gives "hello@Ann " but
    // only "[text]". "u9" has no name field and is dropped, while "u9;" has an empty one and is
    // shown as "@ ".
    const std::vector<Case> cases = {
        {"no items", {}, "content of m", "", 0, Message::SHOW_TEXT},
        {"one text", {{TEXT, "hello"}}, "hello", "[text]", 1, Message::SHOW_TEXT},
        {"text and mention", {{TEXT, "hello"}, {AT, "u1;Ann"}}, "hello@Ann ", "[text]", 2, Message::SHOW_MIXED},
        {"mention without its name", {{TEXT, "hello"}, {AT, "u9"}}, "hello", "[text]", 1, Message::SHOW_TEXT},
        {"mention with an empty name", {{AT, "u9;"}}, "@ ", "", 1, Message::SHOW_TEXT},
        {"picture file", {{XJAttach::TYPE_FILE(), "photo.JPG"}}, "content of m", "[pic]", 1, Message::SHOW_PICTURE},
        {"pdf", {{XJAttach::TYPE_FILE(), "a.pdf"}}, "content of m", "[attach]", 1, Message::SHOW_FILE},
        {"two pdfs", {{XJAttach::TYPE_FILE(), "a.pdf"}, {XJAttach::TYPE_FOLDER(), "b"}}, "content of m",
         "[attach][attach]", 2, Message::SHOW_MIXED},
        {"picture", {{XJAttach::TYPE_SCREENSHOT(), "p.png"}}, "content of m", "[pic]", 1, Message::SHOW_PICTURE},
        {"voice", {{XJAttach::TYPE_VOICE(), "v.m4a"}}, "content of m", "[voice]", 1, Message::SHOW_VOICE},
        {"video", {{XJAttach::TYPE_VIDEO(), "v.mp4"}}, "content of m", "[video]", 1, Message::SHOW_VIDEO},
        {"audio call", {{XJAttach::TYPE_AV_AUDIO(), "2:01"}}, "content of m", "[av_audio]", 1, Message::SHOW_AUDIO_CALL},
        {"video call", {{XJAttach::TYPE_AV_VIDEO(), "0:10"}}, "content of m", "[av_video]", 1, Message::SHOW_VIDEO_CALL},
        {"location", {{XJAttach::TYPE_LOCATION(), "1;2;a;b"}}, "content of m", "[Location]", 1, Message::SHOW_LOCATION},
        {"application card", {{XJAttach::TYPE_APP(), "<x/>"}}, "content of m", "[APP]", 1, Message::SHOW_APP},
        {"custom card", {{XJAttach::TYPE_CUSTOM(), "<x/>"}}, "content of m", "[CUSTOM]", 1, Message::SHOW_CUSTOM},
        {"topic only", {{XJAttach::TYPE_SHARP(), "#t"}}, "content of m", "", 0, Message::SHOW_TEXT},
        {"unknown and nameless items only", {{XJAttach::TYPE_APP5(), "x"}, {TEXT, std::nullopt}, {77, "x"}},
         "content of m", "", 0, Message::SHOW_TEXT},
        {"text and picture", {{TEXT, "see"}, {XJAttach::TYPE_SCREENSHOT(), "p.png"}}, "see", "[text][pic]", 2,
         Message::SHOW_MIXED},
        {"text, nameless picture, text", {{TEXT, "a"}, {XJAttach::TYPE_SCREENSHOT(), std::nullopt}, {TEXT, "b"}}, "ab",
         "[text][text]", 2, Message::SHOW_MIXED},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one store, so each needs its own id; otherwise a model would also load
        // the items of earlier cases.
        const std::string id = "m" + std::to_string(n++);
        auto record = stored<XJNormalMsg>(id, c.items);
        // The fixture's content contains the id, which changes with each case, so it is replaced
        // by the one text the table expects.
        record->setContent("content of m");
        auto model = modelOf(record);
        EXPECT_EQ(model->content(), c.content);
        EXPECT_EQ(model->typeText(), c.typeText);
        EXPECT_EQ(model->fileArray().size(), c.shown);
        EXPECT_EQ(model->showType(), c.showType);
        EXPECT_EQ(model->type(), 0);
    }
}

TEST_F(MessageModel, PictureFileKeepsItsStoredTypeAndStaysAFileUnderFileProtection)
{
    auto record = stored<XJNormalMsg>("m1", {{XJAttach::TYPE_FILE(), "photo.jpg"}});
    // The picture's file name makes the model treat the file as a screenshot, but only in its own
    // item: the one read back from the store is still a file.
    EXPECT_EQ(modelOf(record)->fileArray().front()->type(), XJAttach::TYPE_SCREENSHOT());
    EXPECT_EQ(XJDataHelper::getAttachs("m1").front()->type(), XJAttach::TYPE_FILE());

    // With file protection on, the file stays a file whichever value the accept setting has. Each
    // pass builds a new model, because the kind is derived when the record is set.
    for (int acceptFile : {0, 1}) {
        info->setFileProtect(1);
        info->setUserAcceptFile(acceptFile);
        auto model = modelOf(record);
        EXPECT_EQ(model->showType(), Message::SHOW_FILE);
        EXPECT_EQ(model->fileArray().front()->type(), XJAttach::TYPE_FILE());
    }
}

TEST_F(MessageModel, OutgoingRowTakesTheSignedInPictureUntilTheSenderFieldsAreSet)
{
    auto model = modelOf(stored<XJNormalMsg>("m1", {{TEXT, "hi"}}, false));
    EXPECT_EQ(model->type(), 1);
    EXPECT_EQ(model->icon(), "pic/u1.png");
    // The fixture dates a message 60 seconds before the clock's time, so the same offset is taken
    // off here after converting microseconds to seconds.
    EXPECT_EQ(model->time(), ZODUtility::stringFromDate_formart(
                                 static_cast<double>(oskit::Clock::current()->wallMicros()) / 1e6 - 60, "HH:mm"));
    model->setIcon("pic/other.png");
    EXPECT_EQ(model->icon(), "pic/other.png");
}

TEST_F(MessageModel, GroupReplyQuotesTheStoredMessageAndAMissingOneIsShownPlainly)
{
    stored<XJGroupMsg>("q1", {{TEXT, "original"}});
    auto model = modelOf(stored<XJGroupMsg>("r1", {{TEXT, "answer"}, {XJAttach::TYPE_REPLY(), "q1;Gus;original"}}));
    ASSERT_TRUE(model->replyMsg());
    EXPECT_EQ(model->replyMsg()->msg()->id(), "q1");
    EXPECT_EQ(model->replyMsg()->content(), "original");
    // The reply was stored as the second item but is moved to the front of the shown list. It adds
    // nothing to the content, yet it counts as an item, so reply and text together are a mixed
    // row.
    EXPECT_EQ(model->fileArray().front()->type(), XJAttach::TYPE_REPLY());
    EXPECT_EQ(model->content(), "answer");
    EXPECT_EQ(model->showType(), Message::SHOW_MIXED);

    // An unknown id, an empty id and an entirely empty name all leave the reply without a quoted
    // model, but the item itself is still shown.
    for (const char* name : {"gone;Gus;x", ";Gus", ""}) {
        SCOPED_TRACE(name);
        auto missing = modelOf(stored<XJGroupMsg>(std::string("r-") + name, {{XJAttach::TYPE_REPLY(), name}}));
        EXPECT_FALSE(missing->replyMsg());
        ASSERT_EQ(missing->fileArray().size(), 1u);
        EXPECT_EQ(missing->fileArray().front()->type(), XJAttach::TYPE_REPLY());
    }

    stored<XJNormalMsg>("q2", {{TEXT, "one to one"}});
    // The quoted message is in the store, but it is a one-to-one message, and such replies get no
    // quoted model.
    EXPECT_FALSE(modelOf(stored<XJNormalMsg>("r2", {{XJAttach::TYPE_REPLY(), "q2;Gus"}}))->replyMsg());
}

TEST_F(MessageModel, RepliesQuotingEachOtherInACircleEnd)
{
    stored<XJGroupMsg>("a", {{XJAttach::TYPE_REPLY(), "b;x"}});
    stored<XJGroupMsg>("b", {{XJAttach::TYPE_REPLY(), "a;x"}});
    // The model is built only after both messages are stored, so that each quote can be found.
    auto model = modelOf(XJDataHelper::getGMsgByID("a"));
    int depth = 0;
    for (auto quoted = model->replyMsg(); quoted; quoted = quoted->replyMsg()) ++depth;
    // The chain from "a" runs b, a, b, a and ends after these four models, which is QUOTE_DEPTH.
    EXPECT_EQ(depth, Message::QUOTE_DEPTH);
}

TEST_F(MessageModel, SignMessageShowsSealedUntilConfirmedAndTheMarkIsStored)
{
    auto record = stored<XJNormalMsg>("s1", {{XJAttach::TYPE_SCREENSHOT(), "p.png"}});
    // A second bit is set beside the sign flag, giving 0x20001, so the flag has to be tested as a
    // bit and not compared as a whole value.
    record->setFlag(Message::SIGN_MESSAGE_FLAG | 1);
    // A missing mark, "0" and "11" all leave the message sealed; "11" shows that merely beginning
    // with "1" is not enough.
    for (const std::optional<std::string>& extData : {std::optional<std::string>(), std::optional<std::string>("0"),
                                                      std::optional<std::string>("11")}) {
        record->setExtData(extData);
        EXPECT_EQ(modelOf(record)->showType(), Message::SHOW_UNCONFIRMED_SIGN);
    }
    auto model = modelOf(record);
    model->setConfirmMessageRead();
    // The record still held "11" from the loop; confirming replaces it with "1" on the record and
    // in the store, and the row changes from sealed to its picture.
    EXPECT_EQ(record->extData(), "1");
    EXPECT_EQ(model->showType(), Message::SHOW_PICTURE);
    EXPECT_EQ(sqlite("select EXTDATA from Message where _ID = 's1';"), "1\n");
}
