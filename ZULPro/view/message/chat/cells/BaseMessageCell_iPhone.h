#pragma once
// The table cell every message row is drawn with: time label, round avatar, the sender's name in
// groups, the bubble, the sending state of the user's own messages, the sign badge and the tick
// of multi-select. The cell kinds derive from it and add the bubble's content, each view they add
// for a row tagged 100 or more. Its long-press menu and taps become signals for the chat screen.
// Everything it shows comes from the row's layout record. Main thread only.

#include <memory>
#include <string>

#include "oskit/ui/UIActivityIndicatorView.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIMenuController.h"
#include "oskit/ui/UIRichLabel.h"
#include "oskit/ui/UITableViewCell.h"

class ChatCellFrame;
class XJMessage;

namespace oskit::ui {
class UIGestureRecognizer;
class UIAlertViewDelegate;
}  // namespace oskit::ui

class BaseMessageCell_iPhone : public oskit::ui::UITableViewCell, public oskit::ui::UIRichLabelDelegate {
    OSKIT_CLASS(BaseMessageCell_iPhone, oskit::ui::UITableViewCell)

public:
    // Signals raised to the chat screen ("signal.<cell class>.<name>").
    static constexpr const char* SIGNAL_STATUSCLICK = "SIGNAL_STATUSCLICK";
    static constexpr const char* SIGNAL_ICONCLICK = "SIGNAL_ICONCLICK";
    static constexpr const char* SIGNAL_ATUSER = "SIGNAL_ATUSER";
    static constexpr const char* SIGNAL_COPYMENU = "SIGNAL_COPYMENU";
    static constexpr const char* SIGNAL_TRANSMENU = "SIGNAL_TRANSMENU";
    static constexpr const char* SIGNAL_REPLY = "SIGNAL_REPLY";        // object: the message record
    static constexpr const char* SIGNAL_DELETEMENU = "SIGNAL_DELETEMENU";
    static constexpr const char* SIGNAL_UNDOMENU = "SIGNAL_UNDOMENU";  // object: the message record
    static constexpr const char* SIGNAL_COLLECT = "SIGNAL_COLLECT";
    static constexpr const char* SIGNAL_MOREMENU = "SIGNAL_MOREMENU";

    // Menu actions, in the order the menu lists them.
    static constexpr const char* COPY_ACTION = "copyMenuClick";
    static constexpr const char* FORWARD_ACTION = "tranMenuClick";
    static constexpr const char* REPLY_ACTION = "replyMenuClick";
    static constexpr const char* DELETE_ACTION = "deleteMenuClick";
    static constexpr const char* RECALL_ACTION = "undoMenuClick";
    static constexpr const char* FAVORITE_ACTION = "collectMenuClick";
    static constexpr const char* MORE_ACTION = "moreMenuClick";

    // Views a cell adds for one row carry tags from here up.
    static constexpr long FIRST_ROW_VIEW_TAG = 100;
    // Bubbles taller than this get a menu at the press point when there is no room above.
    static constexpr double TALLEST_BUBBLE_FOR_MENU_BELOW = 384;
    static constexpr std::uint32_t GREY_TEXT = 0xA3A3A3;
    static constexpr std::uint32_t STATE_BACKGROUND = 0xF4F5F8;
    static constexpr std::uint32_t UNREAD_BLUE = 0x38ADDF;

    BaseMessageCell_iPhone(oskit::ui::UITableViewCellStyle style, std::string reuseIdentifier);

    virtual void setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame);
    const std::shared_ptr<ChatCellFrame>& messageFrame() const { return messageFrame_; }
    void setSelectModel(bool on);
    void removeNotNeedView();
    std::shared_ptr<XJMessage> getCellMsg() const;
    bool canRevokeMessage() const;
    bool canReply() const;
    bool canBecomeFirstResponder() const override { return true; }
    // The chat screen tells a cell that scrolled away; cells that follow transfers stop.
    virtual void leaveFromTableView() {}

    void performAction(const std::string& action) override;
    void copyMenuClick();
    void tranMenuClick();
    void replyMenuClick();
    void deleteMenuClick();
    void undoMenuClick();
    void collectMenuClick();
    void moreMenuClick();
    void iconClick();
    void atUser(oskit::ui::UIGestureRecognizer& recognizer);
    void statusClick();
    void _longPress(oskit::ui::UIGestureRecognizer& recognizer);

    // Links tapped in the labels of the cell kinds. Web and mail addresses chosen by a sender
    // leave the app only once the user agrees.
    void richLabel_didSelectLink_withType(oskit::ui::UIRichLabel& label, const std::string& link,
                                          oskit::ui::UIRichLinkType type) override;
    // The cell as the link delegate of the labels it adds.
    std::weak_ptr<oskit::ui::UIRichLabelDelegate> linkDelegate();

    const std::shared_ptr<oskit::ui::UIButton>& timeBtn() const { return timeBtn_; }
    const std::shared_ptr<oskit::ui::UIButton>& iconView() const { return iconView_; }
    const std::shared_ptr<oskit::ui::UILabel>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<oskit::ui::UIImageView>& contentBtn() const { return contentBtn_; }
    const std::shared_ptr<oskit::ui::UIButton>& statusBtn() const { return statusBtn_; }
    const std::shared_ptr<oskit::ui::UIButton>& selectBtn() const { return selectBtn_; }
    const std::shared_ptr<oskit::ui::UILabel>& confirmLabel() const { return confirmLabel_; }
    const std::shared_ptr<oskit::ui::UIActivityIndicatorView>& indicator() const { return indicator_; }

protected:
    // Asks the user before an address a sender chose is opened outside the app.
    void confirmOpening(const std::string& url);

private:
    void buildViews();
    void showAvatar();
    void showSignBadge();
    void showBubble();
    void showOutgoingState();
    void showFailedMark();
    void showMenu(oskit::ui::CGRect target, oskit::ui::UIMenuControllerArrowDirection arrow);

    std::shared_ptr<ChatCellFrame> messageFrame_;
    std::shared_ptr<oskit::ui::UIButton> timeBtn_;
    std::shared_ptr<oskit::ui::UIButton> iconView_;
    std::shared_ptr<oskit::ui::UILabel> nameLabel_;
    std::shared_ptr<oskit::ui::UIImageView> contentBtn_;
    std::shared_ptr<oskit::ui::UIButton> statusBtn_;
    std::shared_ptr<oskit::ui::UIButton> selectBtn_;
    std::shared_ptr<oskit::ui::UILabel> confirmLabel_;
    std::shared_ptr<oskit::ui::UIActivityIndicatorView> indicator_;
    std::shared_ptr<oskit::ui::UIAlertViewDelegate> linkConfirmation_;
};
