/*
 * Checks the creator that collects a new group's type, name and members. For a discussion, setting
 * the members also derives the name, so the type must be chosen first; a permanent group keeps the
 * name it was given. Both kinds report a user count of 1000, however many members are set.
 */
#include "IMSDK/model/XJGroupCreator.h"

#include <gtest/gtest.h>

#include "IMSDK/model/XJGroup.h"

namespace {

// A missing name stays missing on the user, which lets the tests see that it leaves an empty place
// between separators.
XJGroupCreator::UserList usersNamed(const std::vector<std::optional<std::string>>& names)
{
    XJGroupCreator::UserList users;
    for (const auto& name : names) {
        users.push_back(std::make_shared<XJUser>());
        users.back()->setName(name);
    }
    return users;
}

} // namespace

TEST(XJGroupCreatorTest, DiscussionNameComesFromTheMembers)
{
    struct Case {
        std::vector<std::optional<std::string>> names;
        std::string expected;
    };
    // Lengths are in UTF-16 units, separator included: 9 + 1 + 10 is 20 and fits, while 10 + 1 +
    // 10 is 21 and is cut. An emoji takes two units, so after 16 letters it would straddle the
    // cut.
    const Case cases[] = {
        {{"张三", "李四", "王五"}, "张三、李四、王五"},
        {{}, ""},
        {{"Ann", std::nullopt, "Bo"}, "Ann、、Bo"},
        // 20 units exactly stay whole.
        {{"abcdefghi", "0123456789"}, "abcdefghi、0123456789"},
        // 21 units: the first 17 and "...".
        {{"abcdefghij", "0123456789"}, "abcdefghij、012345..."},
        // Unit 17 would cut an emoji in half: the emoji is left out whole.
        {{"abcdefghijklmnop😀xyz"}, "abcdefghijklmnop..."},
    };
    for (const auto& c : cases) {
        XJGroupCreator creator;
        creator.createDiscussion();
        creator.setUsers(usersNamed(c.names));
        EXPECT_EQ(creator.getName(), c.expected);
        EXPECT_EQ(creator.getType(), XJGroup::TYPE_TALK());
        EXPECT_EQ(creator.getUserCount(), 1000);
    }
}

TEST(XJGroupCreatorTest, TypeMustBeChosenBeforeMembers)
{
    // Members set before the type derive no name, and choosing the type afterwards does not make
    // up for it.
    XJGroupCreator late;
    late.setUsers(usersNamed({"Ann", "Bo"}));
    late.createDiscussion();
    EXPECT_FALSE(late.getName().has_value());

    XJGroupCreator group;
    group.createPersonGroup_andDesc_andPic_andTag_andVistace("Team", "desc", "p.png", "", "");
    group.setUsers(usersNamed({"Ann"}));
    EXPECT_EQ(group.getName(), "Team");
    EXPECT_EQ(group.getType(), XJGroup::TYPE_PROGROUP());
    EXPECT_EQ(group.getUserCount(), 1000);
    EXPECT_EQ(group.tag(), "");
    EXPECT_EQ(group.getUsers().size(), 1u);
}

TEST(XJGroupCreatorTest, OnlyDiscussionOrPermanentGroupCanBeSet)
{
    // Any value other than TYPE_TALK falls back to the permanent group, negative ones included.
    for (int64_t given : {0, 1, 3, -7}) {
        XJGroupCreator creator;
        creator.setType(given);
        EXPECT_EQ(creator.getType(), XJGroup::TYPE_PROGROUP()) << given;
    }
    XJGroupCreator creator;
    creator.setType(XJGroup::TYPE_TALK());
    EXPECT_EQ(creator.getType(), XJGroup::TYPE_TALK());
}
