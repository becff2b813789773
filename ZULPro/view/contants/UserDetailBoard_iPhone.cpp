/*
 * Shows one user's details in a table, with footer buttons for messaging and friendship. The
 * constructor fixes the sections from the login's flags; each appearance then reads department and
 * friend group from the local store, asks the server for details and rebuilds the footer. Answers
 * come back as notifications: onGetUserInfo copies them into user_, and onRemoveUserDone refreshes
 * the board after a removal request. Rows are recognised by their localized titles, both when
 * drawn and when tapped. setUser has to come before the board appears, since initData does nothing
 * without a user.
 */
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/FetchedUserDetails.h"
#include "ZULPro/view/contants/FriendVerification.h"
#include "ZULPro/view/contants/UserMoreDetailBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendAddBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendGroupSelectBoard_iPhone.h"
#include "ZULPro/view/me/MyInfoCell_iPhone.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

using namespace oskit::ui;

namespace {

constexpr std::int64_t kInvitedFriendsFlag = 0x400;
// Separate bits of one rights mask: a mask of 9 shows both mobile and room number, 1 only the
// mobile, 0 neither.
constexpr std::int64_t kViewMobile = 1;
constexpr std::int64_t kViewRoom = 8;
constexpr std::int64_t kDetailReloadDelayMs = 20;
constexpr std::int64_t kRemovalDelayMs = 200;
constexpr double kCardHeight = 70;
constexpr double kDetailRowHeight = 44;
constexpr double kDetailHeaderHeight = 15;
const char* const kProfileCellIdentifier = "mydetailcell";
const char* const kCardCellIdentifier = "mycardcell";
const char* const kDefaultFriendGroup = "default";

std::int64_t profileViewRights() { return LoginModel::sharedInstance()->profile_view(); }

}  // namespace

UserDetailBoard_iPhone::UserDetailBoard_iPhone()
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    // Without login info the flag counts as unset, which gives the layout with the friend group
    // section.
    friendAddCheck_ = info && (info->CFlag() & kInvitedFriendsFlag) != 0;
    const std::vector<std::string> profile{L("Department"), L("Position"), L("Mobile"), L("Room Number")};
    // Section 0 is a single untitled row for the card, and the table methods rely on that
    // position. The other titles double as keys, so the text passed to L here must be the same as
    // in the cell and tap code.
    titleArray_ = {{""}, profile};
    // Gives three sections when friends are invited and four otherwise, so section 2 is either
    // "More" or "Friend group".
    if (friendAddCheck_) {
        titleArray_.push_back({L("More")});
    } else {
        titleArray_.push_back({L("Friend group")});
        titleArray_.push_back({L("More")});
    }
}

UserDetailBoard_iPhone::~UserDetailBoard_iPhone()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    // Drops a table reload still queued by onGetUserInfo under this pointer.
    oskit::MainQueue::cancelAllPerforms(this);
}

std::weak_ptr<UserDetailBoard_iPhone> UserDetailBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<UserDetailBoard_iPhone>(shared_from_this());
}

void UserDetailBoard_iPhone::onCreateViews()
{
    SettingsBoardLook::applyTo(*this, "Detailed Profile");
    showNavigationBarAnimated(false);
    // Observers last as long as the views: onDeleteViews removes them, and creating the views
    // again registers them anew.
    registNotification();
    tableView_ = SettingsBoardLook::addTable(*this, UITableViewStyle::plain, kDetailRowHeight);
}

void UserDetailBoard_iPhone::onWillAppear()
{
    // Must run before the reload, because the cells read departMent_ and groupInfo_, which it
    // sets.
    initData();
    tableView_->reloadData();
    createFooterView();
}

void UserDetailBoard_iPhone::onDeleteViews() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

void UserDetailBoard_iPhone::registNotification()
{
    auto weak = weakSelf();
    auto& center = oskit::NotificationCenter::defaultCenter();
    center.addObserver(this, XJActions::ACTION_GET_USERINFO_DONE(), nullptr, [weak](const oskit::Notification& note) {
        // The object is an untyped std::any; anything but a non-null XJUser pointer is ignored.
        const auto* fetched = std::any_cast<std::shared_ptr<XJUser>>(&note.object);
        auto board = weak.lock();
        if (board && fetched && *fetched) board->onGetUserInfo(**fetched);
    });
    // This only sets up what happens on an answer. The wait itself starts in delFriend, which also
    // says which reply counts.
    removal_.answerLater<UserDetailBoard_iPhone>(
        *this, XJActions::ACTION_REMOVE_USER_DONE(), "removed", kRemovalDelayMs,
        [](UserDetailBoard_iPhone& shown, const XJFriendResult& result, const std::any&) { shown.onRemoveUserDone(result); });
}

void UserDetailBoard_iPhone::initData()
{
    if (!user_) return;
    // The user's own department comes first, then the first unit listed for the user, and an empty
    // text if there is neither.
    auto unit = XJDataHelper::getOrgByID(user_->deptID());
    if (!unit) {
        const auto units = XJDataHelper::getAllOrgsByUserID(user_->ID());
        if (!units.empty()) unit = units.front();
    }
    departMent_ = unit ? unit->name().value_or("") : "";
    groupInfo_ = XJDataHelper::getFriendGroupByUserID(user_->ID());
    // Only the name of the loaded object is replaced by a translated one. Its id stays "default",
    // so the check still matches next time and the group chooser receives the real id.
    if (groupInfo_ && groupInfo_->ID() == kDefaultFriendGroup) groupInfo_->setName(L("Default friend group"));
    // The table shows the stored values until the reply reaches onGetUserInfo.
    XJIM::getInstance().getUserInfo(user_->ID());
}

void UserDetailBoard_iPhone::onGetUserInfo(const XJUser& fetched)
{
    // Replies to other screens' requests about other users leave this one as it is.
    if (!user_ || !FetchedUserDetails::isAbout(fetched, *user_)) return;
    // user_ is updated in place instead of being replaced, so every holder of the same pointer
    // sees the new values.
    FetchedUserDetails::copyInto(*user_, fetched);
    user_->setRoomNum(fetched.roomNum());
    auto weak = weakSelf();
    // Only the table is reloaded. Calling initData here would send another request, whose reply
    // would lead back here without end.
    oskit::MainQueue::performAfter(this, "reloadTable", kDetailReloadDelayMs, [weak] {
        if (auto board = weak.lock()) board->tableView_->reloadData();
    });
}

void UserDetailBoard_iPhone::onRemoveUserDone(const XJFriendResult& result)
{
    // The loading tip goes first; in the reverse order this call could take down the failure tip.
    dismissTips();
    if (!result.succeeded()) presentFailureTips(L("Operation failed"));
    // Runs after failure as well as success, so that rows and footer follow what the store now
    // says about the friendship.
    initData();
    tableView_->reloadData();
    createFooterView();
}

// ---- Footer --------------------------------------------------------------------------------

std::shared_ptr<UIButton> UserDetailBoard_iPhone::footerButton(const std::string& title, double top,
                                                              std::function<void()> action) const
{
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto button = UIButton::buttonWithType(UIButtonType::custom);
    // Leaves 10 points on either side: 355 points wide on a 375-point screen.
    button->setFrame({10, top, width - 20, 40});
    button->setTitle_forState(title, UIControlStateNormal);
    button->setTitleColor_forState(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(16));
    button->setBackgroundColor(AppLook::blueColor());
    button->layer().cornerRadius = 3;
    // The button owns the action, and the board owns the button through table and footer. An
    // action holding the board strongly would close a cycle and keep it alive, so callers capture
    // it weakly.
    button->addTarget_action_forControlEvents([action = std::move(action)](UIControl&) { action(); },
                                              UIControlEventTouchUpInside);
    return button;
}

void UserDetailBoard_iPhone::createFooterView()
{
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto weak = weakSelf();
    auto send = [weak] {
        if (auto board = weak.lock()) board->chatTo();
    };
    if (!friendAddCheck_) {
        // 80 points hold one 40-point button with 20 above and 20 below; the 140 used further down
        // hold two, at 20 and 80, with the same gaps.
        auto footer = std::make_shared<UIView>(CGRect{0, 0, width, 80});
        footer->addSubview(footerButton(L("Send messages"), 20, send));
        tableView_->setTableFooterView(footer);
        return;
    }
    auto footer = std::make_shared<UIView>(CGRect{0, 0, width, 140});
    // Friendship is looked up afresh in the store, and the result is captured by the button. Title
    // and action thus agree until the footer is built again, which is why a removal has to rebuild
    // it.
    const bool isFriend = user_ && XJDataHelper::getFriendGroupByUserID(user_->ID()) != nullptr;
    footer->addSubview(footerButton(L(isFriend ? "Delete friend" : "Add as friend"), 20, [weak, isFriend] {
        auto board = weak.lock();
        if (!board) return;
        if (isFriend) {
            board->delFriend();
        } else {
            board->addFriend();
        }
    }));
    footer->addSubview(footerButton(L("Send messages"), 80, send));
    tableView_->setTableFooterView(footer);
}

void UserDetailBoard_iPhone::addFriend()
{
    auto invite = oskit::board::Board::board<FriendAddBoard_iPhone>();
    invite->setUser(user_);
    if (auto* boards = stack()) boards->pushBoard_animated(invite, true);
}

void UserDetailBoard_iPhone::delFriend()
{
    // Nothing is sent until OK is tapped; Cancel has no handler.
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
        L("Prompt"), L("Once deleted this user won't be shown in your friend list"), UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    auto weak = weakSelf();
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("OK"), UIAlertActionStyle::defaultStyle, [weak](UIAlertAction&) {
        auto board = weak.lock();
        // Checked at the tap, since things may have changed while the alert was open. A removal
        // still waiting for its answer blocks a second one.
        if (!board || !board->user_ || board->removal_.isWaiting()) return;
        board->presentLoadingTips(L("Deleting friends..."));
        const auto group = board->groupInfo_;
        // The group id is empty when the user was found in no friend group; the user is passed
        // along in either case.
        const std::int64_t result = XJIM::getInstance().friendRemoveInvitedUser_andUser(
            group ? group->ID() : std::nullopt, board->user_);
        if (result != XJIM::NO_ERR()) {
            // Refused before it went out: no reply will take the tip down.
            board->presentFailureTips(L("Operation failed"));
            return;
        }
        // Begun only after the request was accepted, so a refused one does not leave the board
        // waiting and can be tried again. The id is copied into the test, which then no longer
        // depends on user_, and replies naming other users do not match.
        board->removal_.begin(XJActions::ACTION_REMOVE_USER_DONE(),
                              [userID = board->user_->ID()](const XJFriendResult& result, const std::any&) {
                                  return result.namesUser(userID);
                              });
    }));
    presentViewController_animated_completion(alert, true);
}

// ---- Chat ----------------------------------------------------------------------------------

bool UserDetailBoard_iPhone::isFriendOrNot() const
{
    return user_ && FriendVerification::isFriend(*user_, XJDataHelper::getFriendGroupUsers());
}

bool UserDetailBoard_iPhone::getThePermissonToSendMessag()
{
    // The result is true when the chat is blocked. With no user or no restriction it is false and
    // no alert appears.
    if (!user_ || !FriendVerification::isRestricted(*user_)) return false;
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
        L("Prompt"), L("You are not allowed to start a conversation without friend verification from him/her"),
        UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    presentViewController_animated_completion(alert, true);
    return true;
}

void UserDetailBoard_iPhone::chatTo()
{
    auto* boards = stack();
    if (!boards || !user_) return;
    const auto all = boards->boards();
    // Looks two boards below the top for the chat this profile was reached from. With five boards,
    // this one at index 4 and one between at 3, that is index 2. Going back to it avoids stacking
    // a second copy of the same chat.
    if (all.size() >= 3) {
        const auto& below = all[all.size() - 3];
        const auto shown = ContactsChatBoard::conversationOf(*below);
        // Only a conversation with this very user and without a message id qualifies; otherwise a
        // new chat is pushed.
        if (shown && !shown->messageID() && shown->ID() == user_->ID()) {
            boards->popToBoard_animated(below.get(), true);
            return;
        }
    }
    // The order matters: for a friend the second call is skipped, and with it the verification
    // alert.
    if (!isFriendOrNot() && getThePermissonToSendMessag()) return;
    auto conversation = std::make_shared<XJConversation>();
    conversation->setID(user_->ID());
    conversation->setName(user_->name());
    conversation->setType(XJMessage::MSGTYPE_MSG());
    if (auto chat = ContactsChatBoard::make(conversation)) boards->pushBoard_animated(chat, true);
}

// ---- Table ---------------------------------------------------------------------------------

const std::string& UserDetailBoard_iPhone::titleAt(NSIndexPath indexPath) const
{
    // at() throws for an index outside the table's layout. The reference stays valid because
    // titleArray_ does not change after construction.
    return titleArray_.at(static_cast<std::size_t>(indexPath.section)).at(static_cast<std::size_t>(indexPath.row));
}

long UserDetailBoard_iPhone::numberOfSectionsInTableView(UITableView&) { return static_cast<long>(titleArray_.size()); }

long UserDetailBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long section)
{
    return static_cast<long>(titleArray_.at(static_cast<std::size_t>(section)).size());
}

CGFloat UserDetailBoard_iPhone::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    return indexPath.section == 0 ? kCardHeight : kDetailRowHeight;
}

CGFloat UserDetailBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long section)
{
    return section == 0 ? 0 : kDetailHeaderHeight;
}

std::shared_ptr<UIView> UserDetailBoard_iPhone::tableView_viewForHeaderInSection(UITableView&, long section)
{
    // Matches the zero header height of section 0, so the card starts at the very top.
    if (section == 0) return nullptr;
    auto header = std::make_shared<UIView>(CGRect{0, 0, UIScreen::mainScreen().bounds().size.width, kDetailHeaderHeight});
    header->setBackgroundColor(UIColor::colorWithRGBHex(SettingsBoardLook::backgroundColour));
    return header;
}

std::shared_ptr<UITableViewCell> UserDetailBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                      NSIndexPath indexPath)
{
    if (indexPath.section == 0) {
        // The card has its own identifier, so a recycled card cell never turns up as a text row or
        // the other way round.
        auto cell = SettingsBoardLook::dequeueCell(tableView, kCardCellIdentifier, UITableViewCellStyle::defaultStyle);
        // Tag 100 finds the card left in a recycled cell. A new one is added only if none is
        // there; otherwise cards would pile up in the same cell.
        auto card = std::dynamic_pointer_cast<MyInfoCell_iPhone>(cell->contentView()->viewWithTag(100));
        if (!card) {
            card = oskit::board::BoardCell::cell<MyInfoCell_iPhone>(
                CGRect{0, 0, UIScreen::mainScreen().bounds().size.width, kCardHeight});
            card->setTag(100);
            cell->contentView()->addSubview(card);
        }
        if (user_) card->setData(user_);
        return cell;
    }
    auto cell = SettingsBoardLook::dequeueCell(tableView, kProfileCellIdentifier, UITableViewCellStyle::value1);
    const std::string& title = titleAt(indexPath);
    cell->textLabel()->setText(title);
    auto detail = cell->detailTextLabel();
    // A recycled cell may still carry blue text or an arrow from another row, so colour and
    // accessory are reset before the branches below.
    detail->setFont(UIFont::systemFontOfSize(14));
    detail->setTextColor(UIColor::grayColor());
    cell->setAccessoryType(UITableViewCellAccessoryType::none);
    // Without the right, the notice replaces the value and the text stays grey. With it the value
    // turns blue, and a missing one shows as empty text, not as the notice.
    const auto permitted = [&](std::int64_t bit, const std::optional<std::string>& value) {
        if ((profileViewRights() & bit) == 0) {
            detail->setText(L("You have no permission to view"));
            detail->setAdjustsFontSizeToFitWidth(true);
            return;
        }
        detail->setText(value.value_or(""));
        detail->setTextColor(AppLook::blueColor());
    };
    // Rows are told apart by title, not by number, because the sections after the profile differ
    // with friendAddCheck_.
    if (title == L("Department")) {
        detail->setText(departMent_);
    } else if (title == L("Position")) {
        detail->setText(user_ ? user_->job().value_or("") : "");
    } else if (title == L("Mobile")) {
        permitted(kViewMobile, user_ ? user_->mobile() : std::nullopt);
    } else if (title == L("Room Number")) {
        permitted(kViewRoom, user_ ? user_->roomNum() : std::nullopt);
    } else if (title == L("Friend group")) {
        detail->setText(groupInfo_ ? groupInfo_->name().value_or("") : L("Add to friend group"));
        cell->setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
    } else {
        // The only title left at this point is "More", which has no value of its own.
        detail->setText("");
        cell->setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
    }
    return cell;
}

void UserDetailBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    // A second tap within TAP_GUARD_MS (500 ms) is dropped; it would otherwise push the same board
    // twice or open the call twice.
    if (tableViewTap_ || !user_) return;
    tableViewTap_ = true;
    auto weak = weakSelf();
    // This timer is not tied to the board's pointer, so the destructor does not cancel it; the
    // weak pointer covers a board that has gone.
    oskit::MainQueue::asyncAfter(TAP_GUARD_MS, [weak] {
        if (auto board = weak.lock()) board->tableViewTap_ = false;
    });
    // The card does nothing on a tap, yet it has already started the guard time.
    if (indexPath.section == 0) return;
    const std::string& title = titleAt(indexPath);
    if (title == L("Mobile")) {
        const std::string number = user_->mobile().value_or("");
        // Repeats the right checked when the cell was drawn, so a number hidden there cannot be
        // dialled by tapping its row.
        if ((profileViewRights() & kViewMobile) == 0 || number.empty()) return;
        auto& app = UIApplication::sharedApplication();
        const std::string url = "telprompt:" + number;
        if (app.canOpenURL(url)) app.openURL(url);
    } else if (title == L("Friend group")) {
        auto chooser = oskit::board::Board::board<FriendGroupSelectBoard_iPhone>();
        chooser->setUser(user_);
        // No id is passed when the user is in no friend group yet.
        chooser->setGroupID(groupInfo_ ? groupInfo_->ID() : std::nullopt);
        if (auto* boards = stack()) boards->pushBoard_animated(chooser, true);
    } else if (title == L("More")) {
        auto more = oskit::board::Board::board<UserMoreDetailBoard_iPhone>();
        more->setUser(user_);
        if (auto* boards = stack()) boards->pushBoard_animated(more, true);
    }
}
