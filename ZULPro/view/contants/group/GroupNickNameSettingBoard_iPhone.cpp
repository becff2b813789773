/*
 * Edits the user's nickname in one group, which is kept in extData1 of the member record. Typing
 * switches "Save", save sends the text with both IDs, and confirmed writes it to the record after
 * a success.
 */
#include "ZULPro/view/contants/group/GroupNickNameSettingBoard_iPhone.h"

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/view/me/EditorTemplates.h"

void GroupNickNameSettingBoard_iPhone::onCreateViews()
{
    nickNameField_ = EditorTemplates::buildFieldEditor(*view());
    nickNameField_->setMaxLength(nameLimit);
    nickNameField_->setText(member_ ? member_->extData1().value_or("") : "");
    nickNameField_->setEnabled(canEdit());
    setUpEditor("Group nickname", XJActions::ACTION_SET_GROUPMEMBERNICK_DONE());
    nickNameField_->addTarget_action_forControlEvents([this](oskit::ui::UIControl&) { textChanged(); },
                                                      oskit::ui::UIControlEventEditingChanged);
}

void GroupNickNameSettingBoard_iPhone::textChanged()
{
    const std::string& text = nickNameField_->text();
    // A missing nickname is compared as empty text, the same way the field was filled at the
    // start.
    setSaveEnabled(!text.empty() && (!member_ || member_->extData1().value_or("") != text));
}

void GroupNickNameSettingBoard_iPhone::save()
{
    // Without a member nothing is sent, so no answer is awaited and confirmed is not reached with
    // a null member_.
    if (!group_ || !member_ || !nameLengthAccepted(nickNameField_->text())) return;
    changeSent(XJIM::getInstance().setGroupMemberNick_withMemberID_andNickName(group_->ID(), member_->ID(),
                                                                               nickNameField_->text()));
}

void GroupNickNameSettingBoard_iPhone::confirmed() { member_->setExtData1(nickNameField_->text()); }
