/*
 * Edits the note of the record given through setUser, which has to be called before the views are
 * created because the text is filled in then. Typing passes through textViewDidChange, which trims
 * the text, updates the counter and enables saving. The server's answer comes back as a
 * notification and reaches saveResult after a delay.
 */
#include "ZULPro/view/me/NoteSettingBoard_iPhone.h"

#include <cstdio>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/me/EditorTemplates.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/foundation/Utf16Text.h"

void NoteSettingBoard_iPhone::onCreateViews()
{
    SettingsBoardLook::applyTo(*this, "What's up");
    showNavigationBarAnimated(false);
    auto views = EditorTemplates::buildNoteEditor(*view());
    desc_ = std::move(views.desc);
    tip_ = std::move(views.tip);
    desc_->setText(user_ ? user_->note().value_or("") : "");
    desc_->setDelegate(std::dynamic_pointer_cast<oskit::ui::UITextViewDelegate>(shared_from_this()));
    showCount();
    // Without the right the text stays readable, and the early return leaves out the result
    // observer and the save button.
    if (!maySign()) {
        desc_->setEditable(false);
        return;
    }
    unobserveAllNotifications();
    observeNotification(XJActions::ACTION_SET_USERINFO_DONE(), [this](const oskit::Notification& notification) {
        afterResultDelay([object = notification.object](EditorBoard& board) {
            static_cast<NoteSettingBoard_iPhone&>(board).saveResult(object);
        });
    });
    handleUISignal("UINavigationBar", RIGHT_TOUCHED, [this](oskit::ui::UISignal&) { save(); });
    showSaveButton();
}

void NoteSettingBoard_iPhone::onDeleteViews() { unobserveAllNotifications(); }

bool NoteSettingBoard_iPhone::maySign() const
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    // Tests a single bit: a mask of 6 contains 4 and allows editing, a mask of 3 does not. No
    // login info means no right.
    return info && (info->profile_edit() & signatureRight) != 0;
}

void NoteSettingBoard_iPhone::textViewDidChange(oskit::ui::UITextView& textView)
{
    // Length is counted in UTF-16 units, so a character outside the basic plane, such as most
    // emoji, uses two of the 50.
    if (oskit::Utf16Text::length(textView.text()) > noteLimit)
        textView.setText(oskit::Utf16Text::prefix(textView.text(), noteLimit));
    showCount();
    const std::string& text = desc_->text();
    // Saving needs text that is not empty and differs from the record's note; a record with no
    // note differs from any text.
    setSaveEnabled(!text.empty() && (!user_ || user_->note() != text));
}

void NoteSettingBoard_iPhone::showCount()
{
    char count[32];
    std::snprintf(count, sizeof count, "%zu/%zu", oskit::Utf16Text::length(desc_->text()), noteLimit);
    tip_->setText(count);
}

void NoteSettingBoard_iPhone::save()
{
    if (!user_) return;
    user_->setNote(desc_->text());
    saveUser(user_);
}

void NoteSettingBoard_iPhone::saveResult(const std::any& object)
{
    // The type of the object tells the outcome: a user record means saved, a number is an error
    // code, and anything else is ignored.
    if (const auto* saved = std::any_cast<std::shared_ptr<XJUser>>(&object)) {
        // A reply that does not carry the note leaves the saved text in place.
        if (*saved && user_ && (*saved)->note()) user_->setNote((*saved)->note());
        finishSuccessfully();
    } else if (const auto* code = std::any_cast<int64_t>(&object)) {
        presentSuccessTips(ZODUtility::getErrorMsgByCode(*code));
    }
}
