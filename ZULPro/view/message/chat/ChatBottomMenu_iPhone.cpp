/*
 * Shows a white bar filled by one button and turns a tap on it into a UI signal, so the bar itself
 * knows nothing of messages or deletion. The constructor wires the button, and layoutSubviews
 * keeps it as large as the bar.
 */
#include "ZULPro/view/message/chat/ChatBottomMenu_iPhone.h"

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIColor.h"

namespace {
constexpr std::uint32_t kDeleteTitleColour = 0xA3A3A3;
}

ChatBottomMenu_iPhone::ChatBottomMenu_iPhone(oskit::ui::CGRect frame) : UIView(frame)
{
    setBackgroundColor(oskit::ui::UIColor::whiteColor());
    deleteBtn_ = std::make_shared<oskit::ui::UIButton>();
    deleteBtn_->setTitle_forState(oskit::Localization::localizedString("Delete"), oskit::ui::UIControlStateNormal);
    deleteBtn_->setTitleColor_forState(oskit::ui::UIColor::colorWithRGBHex(kDeleteTitleColour),
                                       oskit::ui::UIControlStateNormal);
    // The bare this relies on the bar living as long as its button can be tapped.
    deleteBtn_->addTarget_action_forControlEvents([this](oskit::ui::UIControl&) { deleteTouched(); },
                                                  oskit::ui::UIControlEventTouchUpInside);
    addSubview(deleteBtn_);
}

void ChatBottomMenu_iPhone::layoutSubviews()
{
    UIView::layoutSubviews();
    deleteBtn_->setFrame(bounds());
}

void ChatBottomMenu_iPhone::deleteTouched() { sendUISignal(SIGNAL_DELETE); }
