/*
 * Lists the friends of one group and removes them on request. onCreateViews() loads the group,
 * builds the table, installs the name search and registers the handler for removal replies. A
 * swipe leads through the confirmation to removeFriend(), which sends the request and arms
 * removal_ with a matcher; the matching reply ends in onRemoveUserDone(), which reads the group
 * again. The group's table and the search results share the same callbacks, and listOf() decides
 * which list a callback is about.
 */
#include "ZULPro/view/contants/friend/FriendListBoard_iPhone.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/contants/FriendCell_iPhone.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/friend/FriendGroupTitle.h"
#include "ZULPro/view/contants/friend/FriendListLook.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIAlertController.h"

using oskit::L;

using namespace oskit::ui;

namespace {

// Friends made by verified invitation end on both sides.
constexpr std::int64_t kFriendsByInvitationFlag = 0x400;

}  // namespace

FriendListBoard_iPhone::~FriendListBoard_iPhone()
{
    // Observers and delayed calls are registered under the raw this pointer, so both have to be
    // gone before the object is.
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    oskit::MainQueue::cancelAllPerforms(this);
}

std::weak_ptr<FriendListBoard_iPhone> FriendListBoard_iPhone::weakSelf()
{
    // shared_from_this() needs a board already owned by a shared_ptr, so this can't be used in the
    // constructor or destructor.
    return std::static_pointer_cast<FriendListBoard_iPhone>(shared_from_this());
}

void FriendListBoard_iPhone::onCreateViews()
{
    initData();
    tableView_ = FriendListLook::makeTable(*this);
    auto weak = weakSelf();
    // The search gets member pointers, which name the fields and not their contents, so allFriend_
    // can be filled afterwards.
    searchDisplay_ = ListSearchDisplay::installNameSearch(*tableView_, FriendCell_iPhone::HEIGHT, weak.lock(),
                                                          &FriendListBoard_iPhone::allFriend_, &FriendListBoard_iPhone::searchResults_);
    allFriend_ = XJDataHelper::getFriendGroupUsers();
    // Registered once for the board's life; begin() in removeFriend() later says which reply
    // counts.
    removal_.answerLater<FriendListBoard_iPhone>(
        *this, XJActions::ACTION_REMOVE_USER_DONE(), "removed", REMOVAL_DELAY_MS,
        [](FriendListBoard_iPhone& shown, const XJFriendResult& result, const std::any&) { shown.onRemoveUserDone(result); });
}

void FriendListBoard_iPhone::initData()
{
    friendList_ = XJDataHelper::getFriendListByGroupID(friendGroupID_);
    if (FriendGroupTitle::isDefault(friendGroupID_)) {
        setTitleString(L("Default friend group"));
    } else {
        setTitleString(group_ ? group_->name().value_or("") : "");
    }
}

const FriendListBoard_iPhone::Users& FriendListBoard_iPhone::listOf(const UITableView& tableView) const
{
    // Returns a reference to a member, so callers see the list as it is now and copy nothing.
    return searchDisplay_ && searchDisplay_->isResultTable(tableView) ? searchResults_ : friendList_;
}

long FriendListBoard_iPhone::tableView_numberOfRowsInSection(UITableView& tableView, long)
{
    return static_cast<long>(listOf(tableView).size());
}

std::shared_ptr<UITableViewCell> FriendListBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                       NSIndexPath indexPath)
{
    const auto& list = listOf(tableView);
    // A negative row turns into a huge unsigned index, so the one upper bound check below rejects
    // it too.
    const auto index = static_cast<std::size_t>(indexPath.row);
    return FriendListLook::friendCell(tableView, index < list.size() ? list[index] : nullptr);
}

void FriendListBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    const auto& list = listOf(tableView);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index < list.size() && list[index]) FriendListLook::openChat(*this, *list[index]);
}

bool FriendListBoard_iPhone::tableView_canEditRowAtIndexPath(UITableView&, NSIndexPath) { return true; }

void FriendListBoard_iPhone::tableView_commitEditingStyle_forRowAtIndexPath(UITableView& tableView,
                                                                            UITableViewCellEditingStyle style,
                                                                            NSIndexPath indexPath)
{
    if (style != UITableViewCellEditingStyle::deleteStyle) return;
    // The swipe is kept as a row plus the list it belongs to, because row 2 of the results is not
    // row 2 of the group. The OK handler looks the friend up again and does nothing when the row
    // is out of range.
    selectRow_ = indexPath.row;
    selectedInResults_ = searchDisplay_ && searchDisplay_->isResultTable(tableView);
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
        L("Prompt"), L("Once deleted this user won't be shown in your friend list"), UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    auto weak = weakSelf();
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("OK"), UIAlertActionStyle::defaultStyle, [weak](UIAlertAction&) {
        auto board = weak.lock();
        if (!board) return;
        const auto& list = board->selectedInResults_ ? board->searchResults_ : board->friendList_;
        const auto index = static_cast<std::size_t>(board->selectRow_);
        if (index < list.size() && list[index]) board->removeFriend(list[index]);
    }));
    presentViewController_animated_completion(alert, true);
}

void FriendListBoard_iPhone::removeFriend(const std::shared_ptr<XJUser>& user)
{
    // One removal at a time: removal_ follows a single request, so a second one is dropped until
    // the first has ended.
    if (removal_.isWaiting()) return;
    presentLoadingTips(L("Deleting friends..."));
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    // Tests one bit of the account's flags: 0x401 & 0x400 is non-zero and selects the
    // invited-friend removal, 0x3FF & 0x400 is 0 and selects the plain one. Without login info the
    // plain one is used.
    const bool byInvitation = info && (info->CFlag() & kFriendsByInvitationFlag) != 0;
    auto& im = XJIM::getInstance();
    const std::int64_t sent = byInvitation ? im.friendRemoveInvitedUser_andUser(friendGroupID_, user)
                                           : im.removeUser_withUserIDList(friendGroupID_, {user->ID().value_or("")});
    if (sent != XJIM::NO_ERR()) {
        // Refused before it went out: no reply will take the tip down.
        presentFailureTips(L("Operation failed"));
        return;
    }
    // Armed only once the request was accepted. The id is copied into the matcher, which outlives
    // this call, and replies naming another user are ignored.
    removal_.begin(XJActions::ACTION_REMOVE_USER_DONE(), [userID = user->ID()](const XJFriendResult& result, const std::any&) { return result.namesUser(userID); });
}

void FriendListBoard_iPhone::onRemoveUserDone(const XJFriendResult& result)
{
    // The loading tip goes first; dismissing after the failure tip would take that one down as
    // well.
    dismissTips();
    if (!result.succeeded()) presentFailureTips(L("Operation failed"));
    // Read again after a failure too, so the rows show what the database holds.
    initData();
    if (tableView_) tableView_->reloadData();
}
