#pragma once
// The settings of a group or discussion chat. What stands of it so far: the group it is opened on, whose name is its title.

#include <memory>

#include "oskit/board/Board.h"

class XJGroup;

class ChatGroupSettingBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(ChatGroupSettingBoard_iPhone, oskit::board::Board)

public:
    void setGroup(std::shared_ptr<XJGroup> value) { group_ = std::move(value); }
    const std::shared_ptr<XJGroup>& group() const { return group_; }

    void onCreateViews() override;

private:
    std::shared_ptr<XJGroup> group_;
};
