#pragma once
// The dialog that asks for a friend group's name, for a new group or a renamed one. What the
// user typed goes to the OK handler as it stands; checking it is the caller's.

#include <functional>
#include <memory>
#include <string>

#include "oskit/ui/UIAlertController.h"

class FriendGroupNameDialog {
public:
    // The field starts with `name`; Cancel closes the dialog and nothing follows.
    static std::shared_ptr<oskit::ui::UIAlertController> make(const std::string& title, const std::string& name,
                                                              std::function<void(const std::string& typed)> onOK);
};
