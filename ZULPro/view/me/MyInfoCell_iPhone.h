#pragma once
// The user card: round avatar, name and signature of whatever user record it is given. Used by
// the Me tab and by the user detail and chat settings screens.
#include <memory>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"

class XJUser;

class MyInfoCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(MyInfoCell_iPhone, oskit::board::BoardCell)

public:
    explicit MyInfoCell_iPhone(oskit::ui::CGRect frame);

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    // The data is a std::shared_ptr<XJUser>; another record is shown, the same one is not.
    bool dataWillChange(const std::any& newData) override;
    void dataDidChanged() override;

    const std::shared_ptr<oskit::ui::UIButton>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& name() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& sign() const { return sign_; }

private:
    void bind(const XJUser& user);

    std::shared_ptr<oskit::ui::UIButton> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> sign_;
};
