#pragma once
// The settings of a one-to-one chat. What stands of it so far: the user it is opened on, whose name is its title.

#include <memory>

#include "oskit/board/Board.h"

class XJUser;

class ChatSettingBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(ChatSettingBoard_iPhone, oskit::board::Board)

public:
    void setUser(std::shared_ptr<XJUser> value) { user_ = std::move(value); }
    const std::shared_ptr<XJUser>& user() const { return user_; }

    void onCreateViews() override;

private:
    std::shared_ptr<XJUser> user_;
};
