/*
 * Builds a conversation from a recent-list row and checks that its fields are copied while the
 * others start unset.
 */
#include "IMSDK/model/XJConversation.h"

#include <gtest/gtest.h>

TEST(XJConversationTest, InitWithRecentCopiesTheRowAndLeavesTheRestEmpty)
{
    XJRecent row;
    row.setID("g-42");
    row.setType("11");
    // An empty content must stay an empty string, not turn into a missing value.
    row.setContent("");

    auto entry = XJConversation::initWithRecent(row);
    EXPECT_EQ(entry->ID(), "g-42");
    EXPECT_EQ(entry->type(), "11");
    EXPECT_EQ(entry->content(), "");
    EXPECT_FALSE(entry->name().has_value());
    EXPECT_FALSE(entry->date().has_value());
    EXPECT_FALSE(entry->pic().has_value());
    EXPECT_FALSE(entry->messageID().has_value());
    EXPECT_EQ(entry->unreadCount(), 0);
}
