#include "ZULPro/view/contants/group/GroupDescSettingBoard_iPhone.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/view/me/EditorTemplates.h"
#include "oskit/foundation/Utf16Text.h"

void GroupDescSettingBoard_iPhone::onCreateViews()
{
    auto views = EditorTemplates::buildNoteEditor(*view());
    desc_ = std::move(views.desc);
    tip_ = std::move(views.tip);
    desc_->setText(group_ ? group_->desc().value_or("") : "");
    desc_->setEditable(canEdit());
    desc_->setDelegate(std::dynamic_pointer_cast<oskit::ui::UITextViewDelegate>(shared_from_this()));
    // A longer text stored by another client shows its length until the first edit.
    showCount();
    setUpEditor("Group description", XJActions::ACTION_UPDATE_GROUPINFO_DONE());
    setSaveEnabled(true);
}

void GroupDescSettingBoard_iPhone::textViewDidChange(oskit::ui::UITextView& textView)
{
    if (oskit::Utf16Text::length(textView.text()) > descLimit)
        textView.setText(oskit::Utf16Text::prefix(textView.text(), descLimit));
    showCount();
}

void GroupDescSettingBoard_iPhone::showCount()
{
    tip_->setText(std::to_string(oskit::Utf16Text::length(desc_->text())) + "/" + std::to_string(descLimit));
}

void GroupDescSettingBoard_iPhone::save()
{
    // The whole stored record goes with the new text; a group that is not stored sends nothing.
    const auto stored = group_ ? XJDataHelper::getGroupByID(group_->ID()) : nullptr;
    if (!stored) return;
    stored->setDesc(desc_->text());
    changeSent(XJIM::getInstance().updateGroupInfo(stored));
}

void GroupDescSettingBoard_iPhone::confirmed() { group_->setDesc(desc_->text()); }
