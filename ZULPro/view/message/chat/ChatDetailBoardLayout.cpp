// The chat screen's frame: the message table with its pull-down header, the input panel with the
// buttons of the conversation's kind (or the mass message's reply bar), the navigation bar's
// buttons, and the draft restored when the screen appears.
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/contants/ChatGroupSettingBoard_iPhone.h"
#include "ZULPro/view/contants/ChatSettingBoard_iPhone.h"
#include "ZULPro/view/contants/MassMessageUserListBoard_iPhone.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/ChatDraftStore.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIMenuController.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIPullRefreshControl.h"

using oskit::L;

namespace {

constexpr std::uint32_t kReplyBarBorderColor = 0xA3A3A3;
// The flexible top margin takes up any change in the view's height, so a panel with this mask
// keeps its own height and its distance from the bottom edge.
constexpr unsigned kPinnedToBottom =
    oskit::ui::UIViewAutoresizingFlexibleWidth | oskit::ui::UIViewAutoresizingFlexibleTopMargin;

// False as well while there is no login info, so the call button stays away until the account's
// settings are known.
bool videoCallsOffered()
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    return info && info->video_use() == 1;
}

}  // namespace

// Reads the conversation's kind once, through isGroupKind, isChatToSelf_, isMassMessage and
// conversation_, so these must be settled before it runs. It also needs the board to be owned by a
// shared_ptr already, because shared_from_this fails otherwise; it can't be called from a
// constructor.
void ChatDetailBoard_iPhone::initView()
{
    // The board's view lies below the navigation bar here, so only the panel is taken off; the
    // table and the panel follow the view when its stack sizes it.
    const auto bounds = view()->bounds();
    // The table ends where setupToolBar places the panel. With a view 700 high, and if
    // INPUT_PANEL_HEIGHT were 50, the table would be 650 high and the panel's top would lie at
    // 650.
    tableView_ = oskit::ui::UITableView::create(
        {{0, 0}, {bounds.size.width, bounds.size.height - INPUT_PANEL_HEIGHT}},
        oskit::ui::UITableViewStyle::plain);
    tableView_->setAutoresizingMask(oskit::ui::UIViewAutoresizingFlexibleWidth |
                                    oskit::ui::UIViewAutoresizingFlexibleHeight);
    tableView_->setSeparatorStyle(oskit::ui::UITableViewCellSeparatorStyle::none);
    // Zero turns estimated heights off, so the content size comes from the real row heights. With
    // estimates, the scroll offset could jump when older messages are put in above the visible
    // ones.
    tableView_->setEstimatedRowHeight(0);
    tableView_->setEstimatedSectionHeaderHeight(0);
    tableView_->setEstimatedSectionFooterHeight(0);
    tableView_->setTableFooterView(std::make_shared<oskit::ui::UIView>());
    tableView_->setTag(TABLE_TAG);
    auto self = std::static_pointer_cast<ChatDetailBoard_iPhone>(shared_from_this());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    createBackgroud();
    // The board owns the table and the table owns its header, so a strong capture in the header's
    // block would form a cycle and keep the board alive after it is closed.
    std::weak_ptr<ChatDetailBoard_iPhone> weak = self;
    auto header = std::make_shared<oskit::ui::UIPullRefreshHeader>([weak] {
        if (auto board = weak.lock()) board->loadMoreData();
    });
    header->setAutomaticallyChangeAlpha(true);
    header->setLastUpdatedTimeLabelHidden(true);
    tableView_->setRefreshHeader(header);
    view()->addSubview(tableView_);

    // A chat with oneself gets no right button, as there is no other user whose settings could be
    // opened.
    if (isGroupKind()) {
        showBarButton_image(true, oskit::ui::UIImage::imageNamed("group_info"));
    } else if (!isChatToSelf_) {
        showBarButton_image(true, oskit::ui::UIImage::imageNamed("user_info"));
    }
    handleUISignal("UINavigationBar", RIGHT_TOUCHED, [weak](oskit::ui::UISignal&) {
        if (auto board = weak.lock()) board->rightTouched();
    });
    handleUISignal("UINavigationBar", LEFT_TOUCHED, [weak](oskit::ui::UISignal&) {
        if (auto board = weak.lock()) board->leftTouched();
    });
    // Comes after the choice of the right button because, for a mass message, it puts the
    // receivers' icon in place of the one set above.
    setupToolBar();
}

// Uses tableView_ without a check, so it must follow the table's creation in initView.
void ChatDetailBoard_iPhone::createBackgroud() { tableView_->setBackgroundColor(oskit::ui::UIColor::clearColor()); }

// Builds one of two bottom bars. A mass message gets the reply button and returns early, which
// leaves mChatToolView_ unset; code that uses the tool view has to allow for that, as restoreDraft
// does.
void ChatDetailBoard_iPhone::setupToolBar()
{
    const auto bounds = view()->bounds();
    const double top = bounds.size.height - INPUT_PANEL_HEIGHT;
    auto self = std::static_pointer_cast<ChatDetailBoard_iPhone>(shared_from_this());
    if (isMassMessage()) {
        replyButton_ = oskit::ui::UIButton::buttonWithType(oskit::ui::UIButtonType::custom);
        replyButton_->setFrame({{0, top}, {bounds.size.width, INPUT_PANEL_HEIGHT}});
        replyButton_->setAutoresizingMask(kPinnedToBottom);
        replyButton_->layer().borderWidth = 1;
        replyButton_->layer().borderColor = oskit::ui::UIColor::colorWithRGBHex(kReplyBarBorderColor);
        replyButton_->setBackgroundColor(oskit::ui::UIColor::whiteColor());
        replyButton_->setTitle_forState(L("Click to reply"), oskit::ui::UIControlStateNormal);
        replyButton_->setTitleColor_forState(oskit::ui::UIColor::grayColor(), oskit::ui::UIControlStateNormal);
        replyButton_->addTarget_action_forControlEvents(self, &ChatDetailBoard_iPhone::reply,
                                                        oskit::ui::UIControlEventTouchUpInside);
        view()->addSubview(replyButton_);
        showBarButton_image(true, oskit::ui::UIImage::imageNamed("user_list"));
        return;
    }
    mChatToolView_ = DetailChatToolView::initWithFrame({{0, top}, {bounds.size.width, INPUT_PANEL_HEIGHT}});
    mChatToolView_->setAutoresizingMask(kPinnedToBottom);
    mChatToolView_->myDelegate = self;
    mChatToolView_->delegate = self;
    // A missing conversation or type is read as empty text, so the code carries on with the
    // buttons that don't depend on the type.
    const auto type = conversation_ ? conversation_->type().value_or("") : "";
    if (type == XJMessage::MSGTYPE_MSG()) {
        mChatToolView_->shouldShowRTCButton = videoCallsOffered();
        mChatToolView_->shouldShowSignButton = true;
    }
    if (isGroupKind()) mChatToolView_->shouldShowVoteButton = true;
    mChatToolView_->shouldShowSoundButton = true;
    mChatToolView_->shouldShowEmojiBoardButton = true;
    // Must stay below the flags set above, since it takes back some of them: in a chat with
    // oneself the emoji, sign, sound, call, small video and location buttons are all switched off.
    // The attachment button is set after this block and so remains there too.
    if (isChatToSelf_) {
        mChatToolView_->shouldShowEmojiBoardButton = false;
        mChatToolView_->shouldShowSignButton = false;
        mChatToolView_->shouldShowSoundButton = false;
        mChatToolView_->shouldShowRTCButton = false;
        mChatToolView_->shouldShowSmallVideoButton = false;
        mChatToolView_->shouldShowLocationButton = false;
    }
    mChatToolView_->shouldShowAttachmentButton = true;
    view()->addSubview(mChatToolView_);
    // Called once the last flag is set, so that the reload sees the final choice of buttons; a
    // flag changed later would need another reload.
    mChatToolView_->reloadToolView();
    mChatToolView_->toolBar()->setBackgroundColor(oskit::ui::UIColor::colorWithRGBHex(0xFFFF00));
}

// Answers a mass message by way of its sender's profile, not in this screen. When chatUser_ is the
// logged-in user an alert is shown instead, and nothing is pushed.
void ChatDetailBoard_iPhone::reply()
{
    const std::string id = chatUser_ ? chatUser_->ID().value_or("") : "";
    if (id == LoginModel::sharedInstance()->userid().value_or("")) {
        auto alert = oskit::ui::UIAlertController::alertControllerWithTitle_message_preferredStyle(
            std::nullopt, L("You can't chat with yourself"), oskit::ui::UIAlertControllerStyle::alert);
        alert->addAction(
            oskit::ui::UIAlertAction::actionWithTitle_style_handler(L("OK"), oskit::ui::UIAlertActionStyle::cancel));
        presentViewController_animated_completion(alert, true);
        return;
    }
    auto profile = oskit::board::Board::board<UserDetailBoard_iPhone>();
    auto user = XJDataHelper::getUserByID(id);
    // A lookup that finds no user, or one without an ID, hands the profile null, so the profile
    // never gets a half-filled user from here.
    profile->setUser(user && user->ID() ? user : nullptr);
    if (auto* boards = stack()) boards->pushBoard_animated(profile, true);
}

// Chooses the next screen by the conversation's kind and pushes it. With no kind matching, next
// stays null and the tap does nothing.
void ChatDetailBoard_iPhone::rightTouched()
{
    std::shared_ptr<oskit::board::Board> next;
    // Tested first because a mass message can have a chatUser_ too, which reply reads; the other
    // order would open that user's chat settings instead of the receivers' list.
    if (isMassMessage()) {
        auto receivers = oskit::board::Board::board<MassMessageUserListBoard_iPhone>();
        receivers->setNormalMessage(messageArray_.empty() ? nullptr : messageArray_.front());
        next = receivers;
    } else if (chatUser_) {
        auto settings = oskit::board::Board::board<ChatSettingBoard_iPhone>();
        settings->setUser(chatUser_);
        next = settings;
    } else if (chatGroup_) {
        auto settings = oskit::board::Board::board<ChatGroupSettingBoard_iPhone>();
        settings->setGroup(chatGroup_);
        next = settings;
    }
    if (!next) return;
    if (!isMassMessage()) {
        // A pushed screen takes its back button from the item of the screen below it, so the title
        // is set here, on this board, and before the push.
        navigationItem()->setBackBarButtonItem(
            std::make_shared<oskit::ui::UIBarButtonItem>(L("Back"), oskit::ui::UIBarButtonItemStyle::plain));
    }
    if (auto* boards = stack()) boards->pushBoard_animated(next, true);
}

// Runs each time the screen is about to appear and again on leaving select mode, so the left
// button follows the present mode. In select mode, or when the screen was presented and not
// pushed, it is a Cancel button handled by leftTouched.
void ChatDetailBoard_iPhone::setupNavigationBar()
{
    showNavigationBarAnimated(false);
    if (isSelectMode_ || presentModel_) {
        showBarButton_title(false, L("Cancel"));
        return;
    }
    hideBarButton(false);
    auto* boards = stack();
    if (!boards) return;
    const auto all = boards->boards();
    if (all.size() < 2) return;
    // The back button seen on this screen belongs to the board beneath it. With two boards on the
    // stack the index is 0, the first board; the size check above keeps the subtraction from
    // wrapping when there is no board beneath.
    all[all.size() - 2]->navigationItem()->setBackBarButtonItem(
        std::make_shared<oskit::ui::UIBarButtonItem>(L("Back"), oskit::ui::UIBarButtonItemStyle::plain));
}

// Makes a single pop, whatever the depth of the stack; it does not unwind to the root.
void ChatDetailBoard_iPhone::goBackToFirstBoard()
{
    if (auto* boards = stack()) boards->popBoardAnimated(true);
}

void ChatDetailBoard_iPhone::leaveSelectModel()
{
    // Cleared before setupNavigationBar, which reads it: in the other order the bar would keep its
    // Cancel button.
    isSelectMode_ = false;
    setupNavigationBar();
    dropBottomMenu();
    if (tableView_) tableView_->reloadData();
}

// In select mode the first tap ends the selection and leaves the chat open; outside it, the tap
// dismisses the screen.
void ChatDetailBoard_iPhone::leftTouched()
{
    if (isSelectMode_) {
        leaveSelectModel();
        return;
    }
    dismissViewControllerAnimated_completion(true);
}

void ChatDetailBoard_iPhone::onWillAppear()
{
    // Set on each appearance, so a group name changed in chatGroup_ while another screen was on
    // top shows on return.
    if (chatGroup_) setTitleString(chatGroup_->name().value_or(""));
    setupNavigationBar();
}

void ChatDetailBoard_iPhone::onDidAppear()
{
    restoreDraft();
}

void ChatDetailBoard_iPhone::onWillDisappear()
{
    // The menu controller is shared by the whole app, so a menu left open here would stay over the
    // next screen.
    oskit::ui::UIMenuController::sharedMenuController().setMenuVisible_animated(false, false);
}

// The draft is found by the conversation's ID, so whatever stores it has to build the key in the
// same way.
std::string ChatDetailBoard_iPhone::draftKey() const
{
    return ChatDraftStore::keyFor(conversation_ ? conversation_->ID().value_or("") : "");
}

// Runs after each appearance. A stored draft replaces the text in the input; with no draft, or an
// empty one, the input is left as it is.
void ChatDetailBoard_iPhone::restoreDraft()
{
    if (!mChatToolView_) return;
    const auto draft = ChatDraftStore::draftOf(draftKey());
    if (!draft || draft->empty()) return;
    const auto& input = mChatToolView_->toolBar()->inputTextView();
    input->setText(*draft);
    // Emptied together with setting the text, so the hint isn't drawn along with the draft.
    input->setPlaceholder(std::string());
}
