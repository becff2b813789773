#pragma once
// The alert a contact screen shows when the signed-in user picks their own row to chat with.

namespace oskit::ui {
class UIViewController;
}

class SelfChatAlert {
public:
    static void presentOn(oskit::ui::UIViewController& screen);
};
