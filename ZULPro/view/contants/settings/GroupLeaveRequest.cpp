/*
 * Sorts results for the waiting group id; an object that holds no string counts as the refusal.
 */
#include "ZULPro/view/contants/settings/GroupLeaveRequest.h"

GroupLeaveRequest::Answer GroupLeaveRequest::answer(const std::any& object)
{
    if (!groupID_) return Answer::notOurs;
    const auto* groupID = std::any_cast<std::string>(&object);
    if (groupID && *groupID != *groupID_) return Answer::notOurs;
    groupID_.reset();
    return groupID ? Answer::done : Answer::refused;
}
