/*
 * Changes the account password through three secure fields, one per table row. The fields are
 * built once with the board and lent to the cells. The OK button runs confirm, which checks the
 * input, remembers the new password and sends the request; the server's code returns as a
 * notification and reaches answered after a delay. On success answered hands the remembered
 * password to the login model and finishes the board.
 */
#include "ZULPro/view/me/PasswordEditBoard_iPhone.h"

#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {
// Left edge of the fields, leaving room for the row titles: 120 for Simplified Chinese, 160 for
// other languages and when the language is unknown.
double fieldX()
{
    const auto language = ZODUtility::currentLanguage();
    return language && language->find("zh-Hans") != std::string::npos ? 120 : 160;
}
}  // namespace

void PasswordEditBoard_iPhone::onCreateViews()
{
    titleArray_ = {"Current password", "New password", "Confirm password"};
    SettingsBoardLook::applyTo(*this, "Change Password");
    showNavigationBarAnimated(false);
    tableView_ = SettingsBoardLook::addTable(*this, UITableViewStyle::plain);
    tableView_->setScrollEnabled(false);
    // The cells index fields_ by row, so the fields must exist before the table asks for its rows.
    buildFields();
    observeNotification(XJActions::ACTION_SET_USERPASSWORD_DONE(), [this](const oskit::Notification& notification) {
        // The code arrives as text and is turned into a number here, so the delayed step carries
        // only that number.
        const auto* code = std::any_cast<std::string>(&notification.object);
        const std::int64_t value = code ? oskit::NumberText::intValue(*code) : 0;
        afterResultDelay([value](EditorBoard& board) { static_cast<PasswordEditBoard_iPhone&>(board).answered(value); });
    });
    handleUISignal("UINavigationBar", RIGHT_TOUCHED, [this](UISignal&) { confirm(); });
    showBarButton_title(true, SettingsBoardLook::localized("OK"));
}

void PasswordEditBoard_iPhone::onDeleteViews() { unobserveAllNotifications(); }

void PasswordEditBoard_iPhone::buildFields()
{
    const double x = fieldX();
    // The field runs from x to the right screen edge: on a 375-point screen with x at 160 it is
    // 215 wide.
    const double width = UIScreen::mainScreen().bounds().size.width - x;
    // The placeholders keep the order of titleArray_, because one row number picks both the title
    // and the field.
    for (const char* placeholder :
         {"Please enter current password", "Please enter the new password", "Please enter confirm password"}) {
        auto field = std::make_shared<UITextField>(CGRectMake(x, 7, width, 30));
        field->setSecureTextEntry(true);
        field->setClearButtonMode(UITextFieldViewMode::whileEditing);
        field->setFont(UIFont::systemFontOfSize(14));
        field->setPlaceholder(SettingsBoardLook::localized(placeholder));
        field->setReturnKeyType(UIReturnKeyType::next);
        field->setMaxLength(passwordLimit);
        fields_.push_back(std::move(field));
    }
}

void PasswordEditBoard_iPhone::confirm()
{
    // Checked before the comparison below, which two empty new passwords would pass. The first
    // empty field ends the attempt, and nothing is sent.
    for (const auto& field : fields_) {
        if (field->text().empty()) {
            presentSuccessTips(SettingsBoardLook::localized("All passwords required"));
            return;
        }
    }
    if (passWordField()->text() != conPassWordField()->text()) {
        presentSuccessTips(SettingsBoardLook::localized("Confirm password and new password should be the same"));
        return;
    }
    // Kept because the answer brings only a code, and by then the field may hold different text.
    sentPassword_ = passWordField()->text();
    XJIM::getInstance().editUserPassword_withNewPwd(oldPswField()->text(), sentPassword_);
}

void PasswordEditBoard_iPhone::answered(std::int64_t code)
{
    if (code == 0) {
        // The saved password follows the new one, or the next automatic login would fail.
        if (!sentPassword_.empty()) LoginModel::sharedInstance()->changePassword(sentPassword_);
        finishSuccessfully();
    } else if (code == wrongPasswordCode) {
        // A wrong current password gets its own message; other failures are looked up by their
        // code.
        presentFailureTips(SettingsBoardLook::localized("Incorrect current password"));
    } else {
        presentFailureTips(ZODUtility::getErrorMsgByCode(code));
    }
}

long PasswordEditBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(titleArray_.size());
}

std::shared_ptr<UITableViewCell> PasswordEditBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                         NSIndexPath indexPath)
{
    auto cell = SettingsBoardLook::dequeueCell(tableView, "passwordcell", UITableViewCellStyle::defaultStyle);
    const auto row = static_cast<std::size_t>(indexPath.row);
    cell->textLabel()->setText(SettingsBoardLook::localized(titleArray_[row]));
    // The field belongs to the board, not the cell, so typed text outlasts a rebuilt cell and
    // confirm can read it without the table.
    cell->contentView()->addSubview(fields_[row]);
    return cell;
}

CGFloat PasswordEditBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long) { return 15; }
