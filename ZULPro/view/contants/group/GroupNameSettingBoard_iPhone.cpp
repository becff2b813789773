/*
 * Edits the name of a group or discussion in a single field. Typing decides through textChanged
 * whether "Save" is enabled, save sends the name, and the base class calls confirmed once the
 * server agrees.
 */
#include "ZULPro/view/contants/group/GroupNameSettingBoard_iPhone.h"

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/view/me/EditorTemplates.h"

void GroupNameSettingBoard_iPhone::onCreateViews()
{
    const bool discussion = group_ && group_->type() == XJGroup::TYPE_TALK();
    groupNameField_ = EditorTemplates::buildFieldEditor(*view());
    groupNameField_->setMaxLength(nameLimit);
    groupNameField_->setText(group_ ? group_->name().value_or("") : "");
    groupNameField_->setEnabled(canEdit());
    setUpEditor(discussion ? "Discussion name" : "Group name", XJActions::ACTION_RENAME_GROUP_DONE());
    groupNameField_->addTarget_action_forControlEvents([this](oskit::ui::UIControl&) { textChanged(); },
                                                       oskit::ui::UIControlEventEditingChanged);
}

void GroupNameSettingBoard_iPhone::textChanged()
{
    const std::string& text = groupNameField_->text();
    // A group without a stored name counts as different from any text, so its first name can be
    // saved; retyping the old name disables "Save" again.
    setSaveEnabled(!text.empty() && (!group_ || group_->name() != text));
}

void GroupNameSettingBoard_iPhone::save()
{
    if (!group_ || !nameLengthAccepted(groupNameField_->text())) return;
    changeSent(XJIM::getInstance().renameGroup_withNewName(group_->ID(), groupNameField_->text()));
}

// The base class checks group_ before it calls this.
void GroupNameSettingBoard_iPhone::confirmed() { group_->setName(groupNameField_->text()); }
