/*
 * Builds an alert with a title and a single button, and presents it on the given screen.
 */
#include "ZULPro/view/contants/SelfChatAlert.h"

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIViewController.h"

void SelfChatAlert::presentOn(oskit::ui::UIViewController& screen)
{
    using namespace oskit::ui;
    // The title carries the whole notice, so no message is passed.
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
        oskit::Localization::localizedString("You can't chat with yourself"), std::nullopt, UIAlertControllerStyle::alert);
    // The button has no handler, because there is nothing to do after the alert closes.
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(oskit::Localization::localizedString("OK"),
                                                                  UIAlertActionStyle::cancel));
    screen.presentViewController_animated_completion(alert, true);
}
