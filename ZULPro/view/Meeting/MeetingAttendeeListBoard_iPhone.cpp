/*
 * Lists the participants and, when canEdit_ is set, lets the user tick and remove them. The
 * navigation bar's right button switches isSelectMode_: inside it a tap ticks a row, outside it a
 * tap opens that person's page. Ticks are kept as user IDs in selectedUserList_, which the cells,
 * the delete button's title and deleteUser read. After a removal the remaining users go to
 * deleteBlock_. canEdit_ has to be set before the views are made, because the delete bar is built
 * only then.
 */
#include "ZULPro/view/Meeting/MeetingAttendeeListBoard_iPhone.h"

#include <algorithm>

#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/view/Meeting/MeetingLogin.h"
#include "ZULPro/view/Meeting/MeetingPanel.h"
#include "ZULPro/view/contants/GroupMemberCell_iPhone.h"
#include "ZULPro/view/contants/HostedRowCell.h"
#include "ZULPro/view/contants/PlainListTable.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/me/MyDetailBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;
using namespace oskit::ui;

namespace {

const char* const kAttendeeCellIdentifier = "attendeeeCell";

std::string idOf(const XJUser& user) { return user.ID().value_or(""); }

}  // namespace

void MeetingAttendeeListBoard_iPhone::onCreateViews()
{
    setTitleString(L("Participants"));
    view()->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    const CGRect bounds = view()->bounds();
    // On a height of 600 the table ends at 492, and the delete bar takes 492 to 536.
    tableView_ = PlainListTable::addTo(*this, ROW_HEIGHT, CGRect{0, 0, bounds.size.width, bounds.size.height - 108});
    auto weak = std::weak_ptr<MeetingAttendeeListBoard_iPhone>(
        std::static_pointer_cast<MeetingAttendeeListBoard_iPhone>(shared_from_this()));
    // Installed for a read-only list too; toggleSelectMode checks canEdit_ itself.
    handleUISignal("UINavigationBar", RIGHT_TOUCHED, [weak](UISignal&) {
        if (auto board = weak.lock()) board->toggleSelectMode();
    });
    // A read-only list gets no bar, so bottomView_ and deleteBtn_ stay null.
    if (!canEdit_) return;
    const double width = UIScreen::mainScreen().bounds().size.width;
    bottomView_ = std::make_shared<UIView>(CGRect{0, bounds.size.height - 108, width, 44});
    bottomView_->setBackgroundColor(UIColor::whiteColor());
    bottomView_->layer().borderWidth = 1;
    bottomView_->layer().borderColor = UIColor::lightGrayColor();
    deleteBtn_ = UIButton::buttonWithType(UIButtonType::custom);
    deleteBtn_->setFrame(CGRect{width - 110, 0, 100, 44});
    deleteBtn_->setTitleColor_forState(AppLook::blueColor(), UIControlStateNormal);
    deleteBtn_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::right);
    deleteBtn_->addTarget_action_forControlEvents(
        [weak](UIControl&) {
            if (auto board = weak.lock()) board->deleteUser();
        },
        UIControlEventTouchUpInside);
    bottomView_->addSubview(deleteBtn_);
    // Hidden and still untitled; refreshDeleteButton shows and titles it once select mode starts.
    bottomView_->setHidden(true);
    view()->addSubview(bottomView_);
}

void MeetingAttendeeListBoard_iPhone::onWillAppear()
{
    refreshBarButton();
    MeetingPanel::titleBackButton(*this);
}

void MeetingAttendeeListBoard_iPhone::refreshBarButton()
{
    if (canEdit_) showBarButton_title(true, L(isSelectMode_ ? "Cancel" : "Edit"));
}

void MeetingAttendeeListBoard_iPhone::refreshDeleteButton()
{
    // The bar and its button are made together, so this one test covers both.
    if (!bottomView_) return;
    bottomView_->setHidden(!isSelectMode_);
    // The title has to match deleteUser, which removes everybody when nothing is ticked.
    deleteBtn_->setTitle_forState(L(selectedUserList_.empty() ? "Delete All" : "Delete"), UIControlStateNormal);
}

bool MeetingAttendeeListBoard_iPhone::isSignedInUser(const XJUser& user) const
{
    return idOf(user) == MeetingLogin::userID();
}

// Ticks are cleared on entering and on leaving, so Cancel discards them. Both fields change before
// the reload, because the cells are drawn from them.
void MeetingAttendeeListBoard_iPhone::toggleSelectMode()
{
    if (!canEdit_) return;
    selectedUserList_.clear();
    isSelectMode_ = !isSelectMode_;
    refreshBarButton();
    if (tableView_) tableView_->reloadData();
    refreshDeleteButton();
}

// With b ticked in a, b, c, the list becomes a, c. With no ticks it is emptied, including the
// signed-in user, whose row cannot be ticked.
void MeetingAttendeeListBoard_iPhone::deleteUser()
{
    if (selectedUserList_.empty()) {
        attendeeArray_.clear();
    } else {
        std::erase_if(attendeeArray_, [this](const std::shared_ptr<XJUser>& user) {
            // Null entries have no ID to match and stay in the list.
            return user && std::find(selectedUserList_.begin(), selectedUserList_.end(), idOf(*user)) !=
                               selectedUserList_.end();
        });
    }
    // Runs before the reload and gets the users left, possibly none.
    if (deleteBlock_) deleteBlock_(attendeeArray_);
    if (tableView_) tableView_->reloadData();
}

long MeetingAttendeeListBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(attendeeArray_.size());
}

std::shared_ptr<UITableViewCell> MeetingAttendeeListBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                                  NSIndexPath indexPath)
{
    const auto hosted = HostedRowCell::dequeue<GroupMemberCell_iPhone>(tableView, kAttendeeCellIdentifier, CELL_TAG,
                                                                       ROW_HEIGHT);
    const auto index = static_cast<std::size_t>(indexPath.row);
    // A row beyond the list gets a cell without data instead of reading past the end.
    if (!hosted.row || index >= attendeeArray_.size()) return hosted.cell;
    const auto& user = attendeeArray_[index];
    hosted.row->setData(user);
    const bool tickable = isSelectMode_ && user && !isSignedInUser(*user);
    // tickable is false for a null user, so the pointer is not followed in that case.
    const bool ticked = tickable && std::find(selectedUserList_.begin(), selectedUserList_.end(), idOf(*user)) !=
                                        selectedUserList_.end();
    hosted.row->setCheckShow_isSelected(tickable, ticked);
    return hosted.cell;
}

// Outside select mode the signed-in user's row opens their own page, and other rows open the user
// detail. Inside it the own row is ignored and other rows switch their tick on or off.
void MeetingAttendeeListBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= attendeeArray_.size() || !attendeeArray_[index]) return;
    const auto& user = attendeeArray_[index];
    if (!isSelectMode_) {
        if (isSignedInUser(*user)) {
            if (auto* boards = stack()) boards->pushBoard_animated(Board::board<MyDetailBoard_iPhone>(), true);
            return;
        }
        auto detail = Board::board<UserDetailBoard_iPhone>();
        detail->setUser(user);
        if (auto* boards = stack()) boards->pushBoard_animated(detail, true);
        return;
    }
    if (isSignedInUser(*user)) return;
    const auto found = std::find(selectedUserList_.begin(), selectedUserList_.end(), idOf(*user));
    if (found == selectedUserList_.end()) {
        selectedUserList_.push_back(idOf(*user));
    } else {
        selectedUserList_.erase(found);
    }
    // Redraws the tapped row alone; no other tick has changed.
    tableView.reloadRowsAtIndexPaths_withRowAnimation({indexPath}, UITableViewRowAnimation::none);
    refreshBarButton();
    // The first tick turns "Delete All" into "Delete", and removing the last one turns it back.
    refreshDeleteButton();
}
