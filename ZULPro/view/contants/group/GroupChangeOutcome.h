#pragma once
// How a group screen reads the done notification of a change it asked for: a success names the
// group in its object (its id, or a map holding "groupID"); a failure (refused by the server, or
// no answer in time) carries no such object but names the group it was asked for, with the
// error code, in its user info. A notification about another group is not this screen's.
#include <optional>
#include <string>

#include "oskit/foundation/Notification.h"

class GroupChangeOutcome {
public:
    enum class Kind { otherGroup, succeeded, failed };

    static Kind of(const oskit::Notification& notification, const std::string& groupID);
    // The text of a map entry of the notification's object; empty when absent.
    static std::string textIn(const oskit::Notification& notification, const std::string& key);
};
