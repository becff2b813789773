/*
 * Edits one profile field, with a table of fields supplying the title, keyboard, length limit and
 * accessors for the chosen key. The key and the record must be set before the views are created,
 * because onCreateViews fills the text field from them. Typing decides whether saving is enabled,
 * and saving writes the text into the shared record and passes that on to saveUser. The outcome
 * arrives as a notification and is handled after a delay in saveResult.
 */
#include "ZULPro/view/me/UserInfoSettingBoard_iPhone.h"

#include <functional>

#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/me/EditorTemplates.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/foundation/Utf8Decoder.h"

using oskit::ui::UIKeyboardType;
using Text = std::optional<std::string>;

struct UserInfoSettingBoard_iPhone::Field {
    std::string key;
    std::string titleKey;
    // Has to return a reference to the record's own value; a getter returning by value would leave
    // the reference dangling.
    std::function<const Text&(const XJUser&)> value;
    std::function<void(XJUser&, Text)> setValue;
    UIKeyboardType keyboard;
    std::size_t maxLength;  // 0: none
};

const UserInfoSettingBoard_iPhone::Field* UserInfoSettingBoard_iPhone::fieldOfKey(const std::string& key)
{
    // Static, so the pointers handed out stay valid for the rest of the run. A new field needs
    // just another row here.
    static const Field fields[] = {
        {"JOB", "Position", &XJUser::job, &XJUser::setJob, UIKeyboardType::defaultType, 20},
        {"MOBILE", "Mobile", &XJUser::mobile, &XJUser::setMobile, UIKeyboardType::phonePad, 0},
        {"OPHONE", "Phone", &XJUser::OPhone, &XJUser::setOPhone, UIKeyboardType::phonePad, 0},
        {"EMAIL", "Email", &XJUser::email, &XJUser::setEmail, UIKeyboardType::emailAddress, 0},
        {"ROOMNUM", "Room Number", &XJUser::roomNum, &XJUser::setRoomNum, UIKeyboardType::emailAddress, 0},
    };
    for (const auto& field : fields)
        if (field.key == key) return &field;
    return nullptr;
}

namespace {
// A mobile number holds no Latin letter and no CJK ideograph (U+4E00 to U+9FA5).
bool isMobileNumber(const std::string& text)
{
    // Decodes whole characters, since the ideograph range cannot be tested on single UTF-8 bytes.
    // "+86 138" passes, "138a" does not, and an empty text passes because the loop never runs.
    oskit::Utf8Decoder decoder(text);
    char32_t c = 0;
    while (decoder.next(c)) {
        if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0x4E00 && c <= 0x9FA5)) return false;
    }
    return true;
}
}  // namespace

void UserInfoSettingBoard_iPhone::setEditInfo(std::shared_ptr<XJUser> user, std::string editInfo)
{
    user_ = std::move(user);
    editInfo_ = std::move(editInfo);
}

void UserInfoSettingBoard_iPhone::onCreateViews()
{
    // An unknown key gives null: the page then has no title and an empty field, and textChanged
    // and save return without doing anything.
    const Field* field = fieldOfKey(editInfo_);
    SettingsBoardLook::applyTo(*this, field ? field->titleKey : "");
    if (!field) setTitleString("");
    showNavigationBarAnimated(false);
    textField_ = EditorTemplates::buildFieldEditor(*view());
    if (field && user_) {
        textField_->setText(field->value(*user_).value_or(""));
        textField_->setKeyboardType(field->keyboard);
        textField_->setMaxLength(field->maxLength);
    }
    // Clears earlier observations first, so that creating the views again does not handle one
    // result twice.
    unobserveAllNotifications();
    observeNotification(XJActions::ACTION_SET_USERINFO_DONE(), [this](const oskit::Notification& notification) {
        // The object is copied into the block, which runs after the notification itself may be
        // gone.
        afterResultDelay([object = notification.object](EditorBoard& board) {
            static_cast<UserInfoSettingBoard_iPhone&>(board).saveResult(object);
        });
    });
    handleUISignal("UITextField", oskit::ui::UITextField::TEXT_CHANGED, [this](oskit::ui::UISignal&) { textChanged(); });
    handleUISignal("UINavigationBar", RIGHT_TOUCHED, [this](oskit::ui::UISignal&) { save(); });
    showSaveButton();
}

void UserInfoSettingBoard_iPhone::onDeleteViews() { unobserveAllNotifications(); }

void UserInfoSettingBoard_iPhone::textChanged()
{
    const Field* field = fieldOfKey(editInfo_);
    if (!field || !user_) return;
    // The mobile is compared with no value at all: any change enables saving.
    const Text stored = editInfo_ == "MOBILE" ? Text() : field->value(*user_);
    // With "Engineer" stored, typing "Engineer" again disables saving and "Engineers" enables it.
    // A field with no stored value can be saved with whatever text it holds, even none.
    setSaveEnabled(!stored || *stored != textField_->text());
}

void UserInfoSettingBoard_iPhone::save()
{
    const Field* field = fieldOfKey(editInfo_);
    if (!field || !user_) return;
    field->setValue(*user_, textField_->text());
    if (editInfo_ == "MOBILE" && !isMobileNumber(textField_->text())) {
        presentFailureTips(SettingsBoardLook::localized("Does not meet the format requirements"));
        return;
    }
    saveUser(user_);
}

void UserInfoSettingBoard_iPhone::saveResult(const std::any& object)
{
    // The cast needs the exact type: a shared pointer to a user means success, an int64_t is an
    // error code, and other contents are ignored. Comparing the IDs keeps the saved record of
    // another user from closing this editor.
    if (const auto* saved = std::any_cast<std::shared_ptr<XJUser>>(&object)) {
        if (*saved && user_ && (*saved)->ID() == user_->ID()) finishSuccessfully();
    } else if (const auto* code = std::any_cast<int64_t>(&object)) {
        presentSuccessTips(ZODUtility::getErrorMsgByCode(*code));
    }
}
