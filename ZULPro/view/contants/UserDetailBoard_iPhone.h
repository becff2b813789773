#pragma once
// A user's profile. What stands of it so far: the user it is opened on, whose name is its title.

#include <memory>

#include "oskit/board/Board.h"

class XJUser;

class UserDetailBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(UserDetailBoard_iPhone, oskit::board::Board)

public:
    // None for a user the store does not know.
    void setUser(std::shared_ptr<XJUser> user) { user_ = std::move(user); }
    const std::shared_ptr<XJUser>& user() const { return user_; }

    void onCreateViews() override;

private:
    std::shared_ptr<XJUser> user_;
};
