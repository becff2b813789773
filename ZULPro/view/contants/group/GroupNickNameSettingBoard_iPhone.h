#pragma once
// The signed-in user's own nickname in a group or discussion: 1 to 20 characters.
#include <memory>

#include "ZULPro/view/contants/group/GroupTextEditorBoard.h"
#include "oskit/ui/UITextField.h"

class XJUser;

class GroupNickNameSettingBoard_iPhone : public GroupTextEditorBoard {
    OSKIT_CLASS(GroupNickNameSettingBoard_iPhone, GroupTextEditorBoard)

public:
    // The user's own member record as the group's member list gives it (nickname in extData1).
    void setMember(std::shared_ptr<XJUser> member) { member_ = std::move(member); }

    void onCreateViews() override;

    const std::shared_ptr<oskit::ui::UITextField>& nickNameField() const { return nickNameField_; }

protected:
    void save() override;
    void confirmed() override;

private:
    void textChanged();

    std::shared_ptr<XJUser> member_;
    std::shared_ptr<oskit::ui::UITextField> nickNameField_;
};
