/*
 * Builds an alert with one text field and two buttons and returns it without presenting it.
 */
#include "ZULPro/view/contants/friend/FriendGroupNameDialog.h"

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UITextField.h"

using oskit::L;
using namespace oskit::ui;

std::shared_ptr<UIAlertController> FriendGroupNameDialog::make(const std::string& title, const std::string& name,
                                                               std::function<void(const std::string& typed)> onOK)
{
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
        title, L("Please enter a new group name"), UIAlertControllerStyle::alert);
    // Captures the name by value, so the handler doesn't depend on the caller's string.
    alert->addTextFieldWithConfigurationHandler([name](UITextField& field) {
        field.setPlaceholder(L("Please enter a new group name"));
        field.setText(name);
    });
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    // The alert owns its action and the action its handler, so a strong pointer captured there
    // would form a cycle and the alert would never be freed.
    std::weak_ptr<UIAlertController> weakAlert = alert;
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(
        L("OK"), UIAlertActionStyle::defaultStyle, [weakAlert, onOK = std::move(onOK)](UIAlertAction&) {
            auto shown = weakAlert.lock();
            if (!shown || shown->textFields().empty()) return;
            auto& field = *shown->textFields().front();
            // Copied out before the field gives up the keyboard; onOK comes last and gets this
            // copy.
            const std::string typed = field.text();
            field.resignFirstResponder();
            onOK(typed);
        }));
    return alert;
}
