/*
 * Puts up a one-button alert and looks up localized texts. show uses its strings as given, so
 * callers translate them with L first, and without a delegate they do not hear of the press.
 */
#include "ZULPro/view/message/voice/VoiceAlert.h"

#include <memory>
#include <vector>

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIAlertView.h"

void VoiceAlert::show(const std::string& title, const std::optional<std::string>& message, const std::string& button)
{
    std::make_shared<oskit::ui::UIAlertView>(title, message, std::weak_ptr<oskit::ui::UIAlertViewDelegate>(), button,
                                             std::vector<std::string>())
        ->show();
}

std::string VoiceAlert::L(const std::string& key) { return oskit::Localization::localizedString(key); }
