#pragma once
// The bar that replaces the input panel while messages are being ticked: one Delete button, which
// raises "signal.ChatBottomMenu_iPhone.deleteBtn" to the board.

#include <memory>

#include "oskit/ui/UIView.h"

namespace oskit::ui {
class UIButton;
}

class ChatBottomMenu_iPhone : public oskit::ui::UIView {
    OSKIT_CLASS(ChatBottomMenu_iPhone, oskit::ui::UIView)

public:
    static constexpr const char* SIGNAL_DELETE = "deleteBtn";
    static constexpr double HEIGHT = 48;

    explicit ChatBottomMenu_iPhone(oskit::ui::CGRect frame);

    const std::shared_ptr<oskit::ui::UIButton>& deleteBtn() const { return deleteBtn_; }
    void layoutSubviews() override;

private:
    void deleteTouched();

    std::shared_ptr<oskit::ui::UIButton> deleteBtn_;
};
