/*
 * Pins what model records hold before anyone fills them in, and the values of constants other code
 * compares against, so that a changed default or tag fails here. The first test builds each record
 * and reads its getters; only its last record also goes through a setter. The second test calls
 * static functions and builds one server entry through its factory.
 */
#include <gtest/gtest.h>

#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJFriendInvitation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJRelation.h"

// A new record has every text absent (not empty), every number 0 and every flag false, and a
// setter stores the empty text distinct from absence.
TEST(XJRecordDefaultsTest, FreshRecordsAreAbsentZeroAndFalse)
{
    XJGroupMsg message;
    // Compared with the named constants instead of bare numbers, which ties the constants to the
    // defaults: moving either one alone fails the test.
    EXPECT_EQ(message.status(), XJMessage::MSG_STATUS_DEFAULT());
    EXPECT_EQ(message.comingType(), XJMessage::MSGCOMING_IN());
    EXPECT_EQ(message.flag(), XJMessage::MSGFLAG_NOMAL());
    EXPECT_FALSE(message.id().has_value());
    EXPECT_FALSE(message.body().has_value());
    EXPECT_FALSE(message.groupID().has_value());
    EXPECT_FALSE(message.isAtMe());

    XJFriendInvitation invitation;
    EXPECT_EQ(invitation.status(), 0);
    EXPECT_EQ(invitation.direction(), 0);
    EXPECT_FALSE(invitation.isRead());

    XJAVCmd command;
    EXPECT_EQ(command.returnCode(), 0);
    EXPECT_FALSE(command.cmdGuid().has_value());

    XJLoginInfo login;
    EXPECT_FALSE(login.Msgtoken().has_value());
    EXPECT_EQ(login.loginPort(), 0);
    EXPECT_EQ(login.attach_size_limit(), 0.0);
    EXPECT_TRUE(login.fileServerArray().empty());
    EXPECT_TRUE(login.propDict().empty());

    XJNormalMsg normal;
    normal.setSubject("");
    // ASSERT stops the test here if the value is absent, because the next line dereferences the
    // optional and that is undefined without a value.
    ASSERT_TRUE(normal.subject().has_value());
    EXPECT_EQ(*normal.subject(), "");
    normal.setSubject(std::nullopt);
    EXPECT_FALSE(normal.subject().has_value());
}

TEST(XJRecordDefaultsTest, ClassConstantsAndTags)
{
    EXPECT_EQ(XJMessage::MSGTYPE_GROUP(), "11");
    EXPECT_EQ(XJMessage::MSGTYPE_BROADCAST(), "103");
    EXPECT_EQ(XJMessage::CONTENT_TYPE_XTF(), "Text/Xtf");
    EXPECT_EQ(XJMessage::MSG_STATUS_UNDO(), 7);
    // This type is the number 3, while the relation type below is the text "3", so the two do not
    // compare without a conversion.
    EXPECT_EQ(XJGroup::TYPE_FRIEND(), 3);
    EXPECT_EQ(XJGroup::PROP_NOTE(), "note");
    EXPECT_EQ(XJRelation::TYPE_FRIENDGROUP(), "3");
    EXPECT_EQ(XJServerInfo::DEFAULTPORT_LOGIN(), 6061);
    EXPECT_EQ(XJServerInfo::DEFAULTPORT_FILE(), 6667);
    EXPECT_EQ(XJNormalMsg::TAG(), "XJNormalMsg");
    EXPECT_EQ(XJLoginInfo::TAG(), "XJLoginInfo");
    EXPECT_EQ(XJCheckData::TAG(), "XJCheckData");

    auto server = XJServerInfo::initWithIP_andPort("files.example", 6667);
    EXPECT_EQ(server->ip(), "files.example");
    EXPECT_EQ(server->port(), 6667u);
}
