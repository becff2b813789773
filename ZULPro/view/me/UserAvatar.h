#pragma once
// A user's avatar on a button: the initials disc at once, the picture from the company's web
// server when the record names one (the disc stays when that load fails).
#include <memory>

namespace oskit::ui {
class UIButton;
}
class XJUser;

class UserAvatar {
public:
    static void showOnButton(const std::shared_ptr<oskit::ui::UIButton>& button, const XJUser& user, double width);
};
