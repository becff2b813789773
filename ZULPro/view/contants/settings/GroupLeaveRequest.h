#pragma once
// One screen's request to quit or dismiss a group. The done notifications of every such request
// reach every screen, the refused ones without a group id; so while it waits, the request takes
// a result with its group's id as done and one without an id as its refusal, and ignores those of
// other groups. After the request time-out it waits no more.

#include <any>
#include <optional>
#include <string>

class GroupLeaveRequest {
public:
    enum class Answer { notOurs, done, refused };

    void begin(std::string groupID) { groupID_ = std::move(groupID); }
    // `object` is the notification's: the group id, or nothing for a refusal. An answer ends the wait.
    Answer answer(const std::any& object);
    void giveUp() { groupID_.reset(); }
    bool isWaiting() const { return groupID_.has_value(); }

private:
    std::optional<std::string> groupID_;
};
