#pragma once
// The signed-in user's own card with a QR code captioned "Scan to add friend": a colleague on the
// same company server who scans it is shown this user's profile.

#include <memory>

#include "oskit/board/Board.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

class XJUser;

class MyQRCodeBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(MyQRCodeBoard_iPhone, oskit::board::Board)

public:
    const std::shared_ptr<XJUser>& user() const { return user_; }
    void setUser(std::shared_ptr<XJUser> user) { user_ = std::move(user); }

    void onCreateViews() override;
    void createView();

    const std::shared_ptr<oskit::ui::UIView>& card() const { return card_; }
    const std::shared_ptr<oskit::ui::UIImageView>& avatarView() const { return avatarView_; }
    const std::shared_ptr<oskit::ui::UILabel>& departmentLabel() const { return departmentLabel_; }
    const std::shared_ptr<oskit::ui::UIImageView>& codeView() const { return codeView_; }

private:
    void createAvatar();
    void createLabels();
    void createCode();
    std::string departmentText() const;

    std::shared_ptr<XJUser> user_;
    std::shared_ptr<oskit::ui::UIView> card_;
    std::shared_ptr<oskit::ui::UIImageView> avatarView_;
    std::shared_ptr<oskit::ui::UILabel> departmentLabel_;
    std::shared_ptr<oskit::ui::UIImageView> codeView_;
};
