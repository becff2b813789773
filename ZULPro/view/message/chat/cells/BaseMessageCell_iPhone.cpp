/*
 * Builds and fills the parts that message rows share: time, avatar, name, bubble, sending state,
 * sign badge and selection mark. The views are made once in the constructor and refilled by
 * setMessageFrame for each row the cell is reused for, so its branches have to undo what an
 * earlier row left behind. Derived cells call the base setMessageFrame first and then add or place
 * views of their own. Taps and menu choices leave the cell as signals through sendUISignal; of
 * these handlers only statusClick changes the message itself.
 */
#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/UIImageViewXJIM.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIAlertView.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/ui/UILongPressGestureRecognizer.h"
#include "oskit/ui/UIMenuController.h"

using oskit::L;

using namespace oskit::ui;

namespace {

constexpr double SELECT_SHIFT = 30;
constexpr double FAILED_MARK_INSET = 7;
constexpr double UNREAD_MARK_WIDTH = 43;

UIColor grey() { return UIColor::colorWithRGBHex(BaseMessageCell_iPhone::GREY_TEXT); }
UIColor stateBackground() { return UIColor::colorWithRGBHex(BaseMessageCell_iPhone::STATE_BACKGROUND); }
UIColor unreadBlue() { return UIColor::colorWithRGBHex(BaseMessageCell_iPhone::UNREAD_BLUE); }

// Opens an address once the user agreed to leave the app for it.
class LinkConfirmation : public UIAlertViewDelegate {
public:
    explicit LinkConfirmation(std::string url) : url_(std::move(url)) {}
    void alertView_clickedButtonAtIndex(UIAlertView& alert, long index) override
    {
        // The alert has just one other button, so anything but cancel means open.
        if (index != alert.cancelButtonIndex()) UIApplication::sharedApplication().openURL(url_);
    }

private:
    std::string url_;
};

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

BaseMessageCell_iPhone::BaseMessageCell_iPhone(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    buildViews();
}

void BaseMessageCell_iPhone::buildViews()
{
    setBackgroundColor(UIColor::clearColor());
    const auto& content = contentView();

    timeBtn_ = std::make_shared<UIButton>();
    // The tags 0 to 5 given in this method mark permanent views. removeNotNeedView drops content
    // views tagged from FIRST_ROW_VIEW_TAG up, so a view that is to stay needs a lower tag.
    timeBtn_->setTag(0);
    timeBtn_->setTitleColor_forState(grey(), UIControlStateNormal);
    timeBtn_->setTitleColor_forState(grey(), UIControlStateDisabled);
    timeBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    timeBtn_->setEnabled(false);
    timeBtn_->setOpaque(false);
    timeBtn_->setBackgroundColor(stateBackground());
    timeBtn_->titleLabel()->setBackgroundColor(stateBackground());
    content->addSubview(timeBtn_);

    iconView_ = std::make_shared<UIButton>();
    iconView_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    iconView_->setTag(1);
    iconView_->setOpaque(false);
    // The handlers capture this without owning it: the cell owns the views, so a shared pointer
    // here would form a cycle.
    iconView_->addTarget_action_forControlEvents([this](UIControl&) { iconClick(); }, UIControlEventTouchUpInside);
    iconView_->addGestureRecognizer(
        std::make_shared<UILongPressGestureRecognizer>([this](UIGestureRecognizer& press) { atUser(press); }));
    content->addSubview(iconView_);

    nameLabel_ = std::make_shared<UILabel>();
    nameLabel_->setFont(UIFont::systemFontOfSize(12));
    nameLabel_->setTextColor(grey());
    nameLabel_->setOpaque(false);
    nameLabel_->setExpectsTruncation(true);
    content->addSubview(nameLabel_);

    contentBtn_ = std::make_shared<UIImageView>();
    contentBtn_->setTag(2);
    contentBtn_->setOpaque(false);
    content->addSubview(contentBtn_);

    statusBtn_ = std::make_shared<UIButton>();
    statusBtn_->setTitleColor_forState(UIColor::blackColor(), UIControlStateNormal);
    statusBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    statusBtn_->titleLabel()->setNumberOfLines(1);
    statusBtn_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::right);
    statusBtn_->setTag(3);
    statusBtn_->setOpaque(false);
    statusBtn_->setBackgroundColor(stateBackground());
    statusBtn_->titleLabel()->setBackgroundColor(stateBackground());
    statusBtn_->addTarget_action_forControlEvents([this](UIControl&) { statusClick(); }, UIControlEventTouchUpInside);
    statusBtn_->setHidden(true);
    content->addSubview(statusBtn_);

    indicator_ = std::make_shared<UIActivityIndicatorView>();
    indicator_->setColor(AppLook::deviceColor(27 / 255.0, 106 / 255.0, 205 / 255.0));
    indicator_->setHidesWhenStopped(true);
    content->addSubview(indicator_);

    selectBtn_ = std::make_shared<UIButton>();
    selectBtn_->setTitleColor_forState(UIColor::blackColor(), UIControlStateNormal);
    selectBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    selectBtn_->titleLabel()->setNumberOfLines(0);
    selectBtn_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::right);
    selectBtn_->setTag(4);
    selectBtn_->setImage_forState(UIImage::imageNamed("btn_choose"), UIControlStateNormal);
    selectBtn_->setImage_forState(UIImage::imageNamed("btn_choose_hover"), UIControlStateSelected);
    selectBtn_->setHidden(true);
    // The table toggles the row's selection.
    selectBtn_->setUserInteractionEnabled(false);
    content->addSubview(selectBtn_);

    confirmLabel_ = std::make_shared<UILabel>();
    confirmLabel_->setTextColor(UIColor::whiteColor());
    confirmLabel_->setTextAlignment(NSTextAlignment::center);
    confirmLabel_->setAdjustsFontSizeToFitWidth(true);
    confirmLabel_->setFont(UIFont::systemFontOfSize(9));
    confirmLabel_->setTag(5);
    confirmLabel_->setHidden(true);
    confirmLabel_->setOpaque(false);
    confirmLabel_->layer().cornerRadius = 3;
    confirmLabel_->setClipsToBounds(true);
    confirmLabel_->setText(L("Sign"));
    confirmLabel_->setBackgroundColor(AppLook::deviceColor(219 / 255.0, 147 / 255.0, 22 / 255.0));
    content->addSubview(confirmLabel_);

    // Sits on the whole content view rather than the bubble, so _longPress has to test for itself
    // whether the press hit the bubble.
    content->addGestureRecognizer(
        std::make_shared<UILongPressGestureRecognizer>([this](UIGestureRecognizer& press) { _longPress(press); }));
}

void BaseMessageCell_iPhone::setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame)
{
    // Has to run before a derived cell adds its views; run later, it would remove the new row's
    // views too.
    removeNotNeedView();
    messageFrame_ = frame;
    // Without a message only the old row views are gone. The helpers below rely on this check and
    // dereference the frame and the message unchecked.
    if (!messageFrame_ || !messageFrame_->message()) return;
    const auto& model = *messageFrame_->message();
    timeBtn_->setTitle_forState(model.time(), UIControlStateNormal);
    timeBtn_->setFrame(messageFrame_->timeF());
    // A row without a time label has a zero frame for it, which shows nothing.
    timeBtn_->setHidden(messageFrame_->timeF().isEmpty());
    showAvatar();
    contentBtn_->setFrame(messageFrame_->contentF());
    showSignBadge();
    showBubble();
    indicator_->stopAnimating();
    if (model.type() == 1) {
        nameLabel_->setText("");
        showOutgoingState();
    } else {
        nameLabel_->setFrame(messageFrame_->nameF());
        nameLabel_->setText(model.userNick().value_or(""));
        statusBtn_->setHidden(true);
    }
}

void BaseMessageCell_iPhone::showAvatar()
{
    const auto& model = *messageFrame_->message();
    const auto frame = messageFrame_->iconF();
    iconView_->setFrame(frame);
    iconView_->layer().cornerRadius = frame.size.width / 2;
    auto initials = ZODUtility::initialsOfName(model.chatName());
    if (initials.empty() && model.showType() == Message::SHOW_APP) initials = "系";
    auto placeholder = ZODUtility::imageWithInitials_backgroundColor_textColor_font_imageWidth(
        initials, ZODUtility::getButtonBackgroundColor_withUserId(model.chatUserID()), UIColor::whiteColor(),
        iconView_->titleLabel()->font(), frame.size.width);
    const auto url = UIImageViewXJIM::pictureURL(model.icon());
    if (!url) {
        // With no picture address the drawn initials are the avatar itself; otherwise they only
        // stand in until the download ends.
        iconView_->setImage_forState(std::move(placeholder), UIControlStateNormal);
        return;
    }
    UIImageDownloadCache::shared().loadImage_intoButton_forState_placeholder(
        *url, std::static_pointer_cast<UIButton>(iconView_->shared_from_this()), UIControlStateNormal,
        std::move(placeholder));
    iconView_->setTitle_forState(std::nullopt, UIControlStateNormal);
    iconView_->setClipsToBounds(true);
}

void BaseMessageCell_iPhone::showSignBadge()
{
    const auto& model = *messageFrame_->message();
    const auto& record = model.msg();
    const bool sign = record && (record->flag() & Message::SIGN_MESSAGE_FLAG) != 0;
    confirmLabel_->setHidden(!sign);
    if (!sign) return;
    // The text is measured at size 10 but drawn at 9, and the label is made 5 narrower than width.
    // A measured 20.7 gives 20 + 10 = 30 and so a 25-point label.
    const double width =
        std::trunc(ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(confirmLabel_->text(), UIFont::systemFontOfSize(10),
                                                                            {30, 16})
                       .width) +
        10;
    const auto bubble = messageFrame_->contentF();
    // Both sides keep a 5-point gap: with width 30 and an outgoing bubble starting at 200, the
    // label runs from 170 to 195.
    const double x = model.type() == 1 ? bubble.minX() - width : bubble.maxX() + 5;
    confirmLabel_->setFrame(CGRectMake(x, bubble.minY() + 3, width - 5, 14));
}

void BaseMessageCell_iPhone::showBubble()
{
    const bool outgoing = messageFrame_->message()->type() == 1;
    const auto image = UIImage::imageNamed(outgoing ? "paopao_out" : "paopao_in");
    if (!image) {
        contentBtn_->setImage(nullptr);
        return;
    }
    const auto size = image->size();
    // The caps are the fixed parts; the image stretches just past them, so its corners keep their
    // shape as the bubble grows. An image 52 points wide gives 20 outgoing and 31 incoming, as the
    // casts drop the fraction.
    const int leftCap = static_cast<int>((outgoing ? 0.4 : 0.6) * size.width);
    const int topCap = static_cast<int>(0.6 * size.height);
    contentBtn_->setImage(image->stretchableImageWithLeftCapWidth_topCapHeight(leftCap, topCap));
}

// The state button and the spinner share one place left of the bubble. The button is first blanked
// and shown, then the record's class and status decide: only an XJNormalMsg gets the unread mark,
// while other messages show just failure or progress.
void BaseMessageCell_iPhone::showOutgoingState()
{
    const auto& model = *messageFrame_->message();
    const auto& record = model.msg();
    const auto bubble = messageFrame_->contentF();
    // For a bubble starting at 100 with its bottom at 80 this covers x 65 to 95 and y 55 to 85, so
    // it ends 5 points short of the bubble and 5 below it.
    const CGRect mark = CGRectMake(bubble.minX() - 35, bubble.maxY() - 25, 30, 30);
    statusBtn_->setFrame(mark);
    statusBtn_->setHidden(false);
    statusBtn_->setTitle_forState("", UIControlStateNormal);
    statusBtn_->setImage_forState(nullptr, UIControlStateNormal);
    statusBtn_->setImageEdgeInsets({});
    indicator_->setFrame(mark);
    if (!record) return;
    const auto state = record->status();
    if (!dynamic_cast<const XJNormalMsg*>(record.get())) {
        statusBtn_->setHidden(true);
        if (state == XJMessage::MSG_STATUS_SENDFAILED()) {
            showFailedMark();
            statusBtn_->setHidden(false);
        } else if (state == XJMessage::MSG_STATUS_DEFAULT()) {
            indicator_->startAnimating();
        }
        return;
    }
    if (state == XJMessage::MSG_STATUS_SENDFAILED()) {
        showFailedMark();
    } else if (state == XJMessage::MSG_STATUS_SENDOK()) {
        statusBtn_->setTitle_forState(model.isChatToSelf() ? "" : L("Unread"), UIControlStateNormal);
        statusBtn_->setTitleColor_forState(unreadBlue(), UIControlStateNormal);
        // The word ends where the mark does; a font that draws it wider than the button widens
        // the button to the left, so the word is never cut.
        const double width = std::max(UNREAD_MARK_WIDTH, std::ceil(statusBtn_->sizeThatFits({}).width));
        statusBtn_->setFrame(CGRectMake(mark.maxX() - width, mark.minY(), width, mark.height()));
    } else if (state != XJMessage::MSG_STATUS_SENDACKED() && state != XJMessage::MSG_STATUS_RECEIVEACKED()) {
        // Whatever is neither failed, sent nor acknowledged counts as still sending; the two
        // acknowledged states keep the blank button from above.
        statusBtn_->setTitleColor_forState(unreadBlue(), UIControlStateNormal);
        indicator_->startAnimating();
    }
}

void BaseMessageCell_iPhone::showFailedMark()
{
    statusBtn_->setImage_forState(UIImage::imageNamed("msg_failed"), UIControlStateNormal);
    // Leaves 16 points for the image on the 30-point button, whose whole area still takes the tap.
    statusBtn_->setImageEdgeInsets(
        UIEdgeInsetsMake(FAILED_MARK_INSET, FAILED_MARK_INSET, FAILED_MARK_INSET, FAILED_MARK_INSET));
}

// Call it after setMessageFrame: the shift is added to the frames the views have at that moment,
// and the mark is lined up with the avatar. Turning it off just hides the mark; setMessageFrame is
// what lays the row out again.
void BaseMessageCell_iPhone::setSelectModel(bool on)
{
    if (!on) {
        selectBtn_->setHidden(true);
        return;
    }
    selectBtn_->setHidden(false);
    const auto& model = messageFrame_ && messageFrame_->message() ? messageFrame_->message() : nullptr;
    // Only incoming rows make room on the left: an avatar at x 10 moves to 40, clear of the mark,
    // which spans 10 to 30.
    if (model && model->type() == 0) {
        for (const auto& view : contentView()->subviews()) {
            auto frame = view->frame();
            frame.origin.x += SELECT_SHIFT;
            view->setFrame(frame);
        }
    }
    // Placed after the loop, which has moved this button along with the other subviews.
    selectBtn_->setFrame(CGRectMake(10, iconView_->frame().minY(), 20, 20));
    selectBtn_->setSelected(model && model->isSelected());
}

void BaseMessageCell_iPhone::removeNotNeedView()
{
    // A copy of the list, since removing a view changes the original while it is being walked.
    const auto views = contentView()->subviews();
    for (const auto& view : views)
        if (view->tag() >= FIRST_ROW_VIEW_TAG) view->removeFromSuperview();
}

// Null when the cell has no frame, no message, or a message without a record; replyMenuClick and
// undoMenuClick pass that null on.
std::shared_ptr<XJMessage> BaseMessageCell_iPhone::getCellMsg() const
{
    if (!messageFrame_ || !messageFrame_->message()) return nullptr;
    return messageFrame_->message()->msg();
}

bool BaseMessageCell_iPhone::canRevokeMessage() const
{
    const auto& model = messageFrame_ ? messageFrame_->message() : nullptr;
    return model && model->type() == 1 && !model->isChatToSelf();
}

bool BaseMessageCell_iPhone::canReply() const
{
    // A null record casts to null, so a cell without a message can't reply either.
    return dynamic_cast<const XJGroupMsg*>(getCellMsg().get()) != nullptr;
}

// Maps a chosen action back to its handler; an action not listed is ignored. An item added in
// showMenu needs a branch here as well.
void BaseMessageCell_iPhone::performAction(const std::string& action)
{
    if (action == COPY_ACTION) copyMenuClick();
    else if (action == FORWARD_ACTION) tranMenuClick();
    else if (action == REPLY_ACTION) replyMenuClick();
    else if (action == DELETE_ACTION) deleteMenuClick();
    else if (action == RECALL_ACTION) undoMenuClick();
    else if (action == FAVORITE_ACTION) collectMenuClick();
    else if (action == MORE_ACTION) moreMenuClick();
}

void BaseMessageCell_iPhone::copyMenuClick() { sendUISignal(SIGNAL_COPYMENU); }
void BaseMessageCell_iPhone::tranMenuClick() { sendUISignal(SIGNAL_TRANSMENU); }
void BaseMessageCell_iPhone::collectMenuClick() { sendUISignal(SIGNAL_COLLECT); }
void BaseMessageCell_iPhone::moreMenuClick() { sendUISignal(SIGNAL_MOREMENU); }
void BaseMessageCell_iPhone::replyMenuClick() { sendUISignal(SIGNAL_REPLY, getCellMsg()); }
void BaseMessageCell_iPhone::undoMenuClick() { sendUISignal(SIGNAL_UNDOMENU, getCellMsg()); }
void BaseMessageCell_iPhone::iconClick() { sendUISignal(SIGNAL_ICONCLICK); }

void BaseMessageCell_iPhone::deleteMenuClick()
{
    sendUISignal(SIGNAL_DELETEMENU);
    UIMenuController::sharedMenuController().setMenuVisible_animated(false, true);
}

void BaseMessageCell_iPhone::atUser(UIGestureRecognizer& recognizer)
{
    // A long press reports several states from start to end; reacting to the first alone sends one
    // signal per press.
    if (recognizer.state() == UIGestureRecognizerState::began) sendUISignal(SIGNAL_ATUSER);
}

void BaseMessageCell_iPhone::statusClick()
{
    const auto record = getCellMsg();
    if (!record || record->status() != XJMessage::MSG_STATUS_SENDFAILED()) return;
    indicator_->startAnimating();
    statusBtn_->setTitle_forState("", UIControlStateNormal);
    statusBtn_->setImage_forState(nullptr, UIControlStateNormal);
    // The status is reset before the signal goes out, so the receiver finds the message in its
    // default state and a second tap stops at the check above.
    record->setStatus(XJMessage::MSG_STATUS_DEFAULT());
    sendUISignal(SIGNAL_STATUSCLICK);
}

// Opens the menu for a press on the bubble, first above it and, if nothing came up there, a second
// time with the arrow pointing up.
void BaseMessageCell_iPhone::_longPress(UIGestureRecognizer& recognizer)
{
    if (recognizer.state() != UIGestureRecognizerState::began || !messageFrame_) return;
    const CGPoint point = recognizer.locationInView(this);
    const CGRect bubble = messageFrame_->contentF();
    if (!bubble.contains(point)) return;
    // The menu asks the first responder which actions it can perform, so the cell has to take that
    // role before the menu appears.
    becomeFirstResponder();
    auto& menu = UIMenuController::sharedMenuController();
    if (menu.isMenuVisible()) menu.setMenuVisible_animated(false, false);
    showMenu(CGRectMake(point.x, bubble.minY(), 0, 0), UIMenuControllerArrowDirection::down);
    // Zero height is taken to mean that the menu did not come up. The second try points at the
    // bubble's bottom edge, or at the finger when the bubble is taller than
    // TALLEST_BUBBLE_FOR_MENU_BELOW and that edge may be far away.
    if (menu.menuFrame().size.height == 0) {
        const CGPoint below = bubble.size.height <= TALLEST_BUBBLE_FOR_MENU_BELOW ? CGPoint{point.x, bubble.maxY()} : point;
        showMenu(CGRectMake(below.x, below.y, 0, 0), UIMenuControllerArrowDirection::up);
    }
}

void BaseMessageCell_iPhone::showMenu(CGRect target, UIMenuControllerArrowDirection arrow)
{
    auto& menu = UIMenuController::sharedMenuController();
    // The menu controller is shared by the whole app, so the items are set each time. All seven
    // are given; canPerformAction then decides which of them this row offers.
    menu.setMenuItems({{L("Copy"), COPY_ACTION},
                       {L("Forward"), FORWARD_ACTION},
                       {L("Reply"), REPLY_ACTION},
                       {L("Delete"), DELETE_ACTION},
                       {L("Recall"), RECALL_ACTION},
                       {L("Favorite"), FAVORITE_ACTION},
                       {L("More"), MORE_ACTION}});
    menu.setTargetRect_inView(target, this);
    menu.setArrowDirection(arrow);
    menu.setMenuVisible_animated(true, true);
}

void BaseMessageCell_iPhone::richLabel_didSelectLink_withType(UIRichLabel&, const std::string& link, UIRichLinkType type)
{
    switch (type) {
    case UIRichLinkType::url:
        confirmOpening(startsWith(link, "http://") || startsWith(link, "https://") ? link : "http://" + link);
        break;
    case UIRichLinkType::email:
        confirmOpening("mailto:" + link);
        break;
    case UIRichLinkType::phoneNumber:
        // The system asks before it dials.
        UIApplication::sharedApplication().openURL("telprompt:" + link);
        break;
    default:
        break;
    }
}

void BaseMessageCell_iPhone::confirmOpening(const std::string& url)
{
    // The cell holds the delegate in linkConfirmation_, which keeps it alive while the alert is
    // up, provided the cell itself lives; a new call replaces it.
    linkConfirmation_ = std::make_shared<LinkConfirmation>(url);
    std::make_shared<UIAlertView>(L("Open this link?"), url, linkConfirmation_, L("Cancel"), std::vector<std::string>{L("Open")})
        ->show();
}

// Handed out weak, so a label that belongs to the cell does not keep the cell alive.
// shared_from_this needs a cell already owned by a shared_ptr, so this can't be called from a
// constructor.
std::weak_ptr<UIRichLabelDelegate> BaseMessageCell_iPhone::linkDelegate()
{
    return std::static_pointer_cast<BaseMessageCell_iPhone>(shared_from_this());
}
