#pragma once
// A user's name over their presence, the title of a one-to-one chat. It follows the presence
// notices of that user while it lives, reading the presence cache once the cache took the notice.

#include <memory>
#include <string>

#include "oskit/ui/UILabel.h"

class XJUser;

class UserStatusView_iPhone : public oskit::ui::UIView {
    OSKIT_CLASS(UserStatusView_iPhone, UIView)

public:
    explicit UserStatusView_iPhone(oskit::ui::CGRect frame);
    ~UserStatusView_iPhone() override;

    // The same record again changes nothing.
    void setData(std::shared_ptr<XJUser> user);
    const std::shared_ptr<XJUser>& user() const { return user_; }
    const std::shared_ptr<oskit::ui::UILabel>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<oskit::ui::UILabel>& statusLabel() const { return statusLabel_; }

private:
    void refreshStatus();

    std::shared_ptr<XJUser> user_;
    std::shared_ptr<oskit::ui::UILabel> nameLabel_;
    std::shared_ptr<oskit::ui::UILabel> statusLabel_;
};
