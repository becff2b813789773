/*
 * Fills in the description of a new group or discussion. The type steers the rest: setUsers
 * replaces the name only when the type is already a discussion, so choosing that type afterwards
 * leaves the name as it was.
 */
#include "IMSDK/model/XJGroupCreator.h"

#include "IMSDK/model/XJGroup.h"
#include "oskit/foundation/Utf16Text.h"

namespace {

constexpr int64_t kCreatedGroupScale = 1000;
constexpr size_t kLongestDiscussionName = 20;
// 17 kept units plus three dots make exactly the 20 allowed.
constexpr size_t kKeptOfLongName = 17;

} // namespace

void XJGroupCreator::createPersonGroup_andDesc_andPic_andTag_andVistace(
    std::optional<std::string> name, std::optional<std::string> desc,
    std::optional<std::string> pic, std::optional<std::string> tag,
    std::optional<std::string> vistace)
{
    name_ = std::move(name);
    setDesc(std::move(desc));
    setPic(std::move(pic));
    setTag(std::move(tag));
    setVistace(std::move(vistace));
    type_ = XJGroup::TYPE_PROGROUP();
}

void XJGroupCreator::createDiscussion()
{
    setType(XJGroup::TYPE_TALK());
}

void XJGroupCreator::setType(int64_t type)
{
    // Any type other than a discussion becomes TYPE_PROGROUP, so 3 is stored as 0.
    type_ = type == XJGroup::TYPE_TALK() ? XJGroup::TYPE_TALK() : XJGroup::TYPE_PROGROUP();
}

void XJGroupCreator::setUsers(UserList users)
{
    users_ = std::move(users);
    // The user count becomes this constant whatever the length of the list.
    setUserCount(kCreatedGroupScale);
    if (type_ == XJGroup::TYPE_TALK())
        name_ = discussionName();
}

// The members' names joined by the ideographic comma, shortened to 20 UTF-16 units with "...".
std::string XJGroupCreator::discussionName() const
{
    std::string joined;
    for (size_t i = 0; i < users_.size(); ++i) {
        if (i > 0)
            joined += "、";
        // A null member or an absent name adds no text, but its separator stays.
        if (users_[i])
            joined += users_[i]->name().value_or("");
    }
    if (oskit::Utf16Text::length(joined) > kLongestDiscussionName)
        joined = oskit::Utf16Text::prefix(joined, kKeptOfLongName) + "...";
    return joined;
}
