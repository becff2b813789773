#pragma once
// The name of a group or discussion: 1 to 20 characters; the owner renames a group, every
// member a discussion.
#include <memory>

#include "ZULPro/view/contants/group/GroupTextEditorBoard.h"
#include "oskit/ui/UITextField.h"

class GroupNameSettingBoard_iPhone : public GroupTextEditorBoard {
    OSKIT_CLASS(GroupNameSettingBoard_iPhone, GroupTextEditorBoard)

public:
    void onCreateViews() override;

    const std::shared_ptr<oskit::ui::UITextField>& groupNameField() const { return groupNameField_; }

protected:
    void save() override;
    void confirmed() override;

private:
    void textChanged();

    std::shared_ptr<oskit::ui::UITextField> groupNameField_;
};
