/*
 * Lists the stored invitations of one kind and keeps table, footer and database in step. The kind
 * flag picks the command to query, the title, the empty text and what a tap does, so it has to be
 * set before the board is shown. Each appearance reads the list afresh through initData(), which
 * also swaps the footer and reloads the table. Taps and swipes work on messageList_ by row index,
 * so that vector must match the rows on screen.
 */
#include "ZULPro/view/Meeting/MeetingListBoard_iPhone.h"

#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/Meeting/ConfWithVc.h"
#include "ZULPro/view/Meeting/CreateMeetBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingCell_iPhone.h"
#include "ZULPro/view/Meeting/MeetingDetailBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingLogin.h"
#include "ZULPro/view/contants/HostedRowCell.h"
#include "ZULPro/view/contants/PlainListTable.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;
using namespace oskit::ui;

namespace {

const char* const kMeetingCellIdentifier = "Meetingcell";

// Builds the picture and text shown below a table without rows. The picture's top is half of the
// height left over: on a notched screen 812 high, 812 - 34 - 64 - 44 - 72 - 80 is 518, so it sits
// at 259 and the text, 77 further down, at 336.
std::shared_ptr<UIView> emptyListFooter(bool live)
{
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    const double inset = AppLook::isNotchedScreen() ? 34 : 0;
    const double top = (screen.height - inset - 64 - 44 - 72 - 80) / 2;
    auto footer = std::make_shared<UIView>(CGRect{0, 0, screen.width, 200});
    auto picture = std::make_shared<UIImageView>(CGRect{(screen.width - 70) / 2, top, 72, 72});
    picture->setImage(UIImage::imageNamed("no_meeting"));
    footer->addSubview(picture);
    auto label = std::make_shared<UILabel>(CGRect{(screen.width - 120) / 2, top + 77, 120, 30});
    label->setText(L(live ? "No Live!" : "No Meeting!"));
    label->setTextAlignment(NSTextAlignment::center);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(UIColor::grayColor());
    footer->addSubview(label);
    return footer;
}

}  // namespace

void MeetingListBoard_iPhone::onCreateViews()
{
    setTitleString(L(isLiveOrNot_ ? "Video Live" : "Video Meeting"));
    view()->setBackgroundColor(UIColor::whiteColor());
    const CGRect bounds = view()->bounds();
    tableView_ = PlainListTable::addTo(*this, MeetingCell_iPhone::HEIGHT,
                                       CGRect{0, 0, bounds.size.width, bounds.size.height - 64});
    showBarButton_title(true, L("Create"));
    // The handler is stored with the board, so it holds the board weakly to avoid a cycle.
    auto weak = std::weak_ptr<MeetingListBoard_iPhone>(std::static_pointer_cast<MeetingListBoard_iPhone>(shared_from_this()));
    handleUISignal("UINavigationBar", RIGHT_TOUCHED, [weak](UISignal&) {
        if (auto board = weak.lock()) board->openCreateBoard();
    });
}

void MeetingListBoard_iPhone::onWillAppear()
{
    initData();
    showNavigationBarAnimated(false);
    if (tableView_) tableView_->reloadData();
}

void MeetingListBoard_iPhone::initData()
{
    // The command name separates the two kinds in one store; reading replaces the whole list, and
    // with it the model objects the rows showed.
    messageList_ = MeetingModel::storedInvitations(isLiveOrNot_ ? "LiveMeetReq" : "MeetReq");
    reloadTableFooterView();
}

void MeetingListBoard_iPhone::reloadTableFooterView()
{
    // The list can be read before the views exist; the table then picks it up later.
    if (!tableView_) return;
    // A plain empty view takes the place of the empty-list picture once there are rows; leaving
    // the footer alone would keep the picture below them.
    tableView_->setTableFooterView(messageList_.empty() ? emptyListFooter(isLiveOrNot_) : std::make_shared<UIView>());
    tableView_->reloadData();
}

// Joins through the app-wide conference object rather than one owned by this board, and under the
// user id where the details screen uses the user name. Without that object or a model it does
// nothing.
void MeetingListBoard_iPhone::joinMeetingWithModel(const std::shared_ptr<MeetingModel>& model)
{
    auto glue = ConfWithVc::applicationInstance();
    if (!glue || !model) return;
    // Handed over before the join, so the shared object already knows which invitation it is
    // joining.
    glue->setModel(model);
    const std::string userID = MeetingLogin::userID();
    glue->joinConfWithSiteName_DisplayName_andUserName_MeetingID_MeetingPwd_VC(
        MeetingLogin::site().value_or(""), userID, MeetingLogin::accountOf(userID), model->meetingID,
        model->meetingPwd, std::static_pointer_cast<UIViewController>(shared_from_this()));
}

void MeetingListBoard_iPhone::openCreateBoard()
{
    auto create = Board::board<CreateMeetBoard_iPhone>();
    // The form creates the same kind of invitation as this list shows.
    create->setIsLiveOrNot(isLiveOrNot_);
    if (auto* boards = stack()) boards->pushBoard_animated(create, true);
}

long MeetingListBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(messageList_.size());
}

std::shared_ptr<UITableViewCell> MeetingListBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                          NSIndexPath indexPath)
{
    const auto hosted = HostedRowCell::dequeue<MeetingCell_iPhone>(tableView, kMeetingCellIdentifier, CELL_TAG,
                                                                   MeetingCell_iPhone::HEIGHT);
    // A negative row turns into a huge unsigned index, so the single upper bound check rejects it
    // too.
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (hosted.row && index < messageList_.size()) hosted.row->setData(messageList_[index]);
    return hosted.cell;
}

void MeetingListBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= messageList_.size()) return;
    // A copy of the shared pointer, because initData() below replaces the vector that holds it.
    const auto chosen = messageList_[index];
    // A meeting is not marked read here: the details board does that when it appears, and this
    // list reads the new state when it comes back.
    if (!isLiveOrNot_) {
        auto detail = Board::board<MeetingDetailBoard_iPhone>();
        detail->setMeetingModel(chosen);
        detail->setIsLiveOrNot(false);
        if (auto* boards = stack()) boards->pushBoard_animated(detail, true);
        return;
    }
    joinMeetingWithModel(chosen);
    // The join has already been started, so a database that will not open costs only the read
    // mark.
    if (!LoginModel::sharedInstance()->openUserLocalDatabase()) return;
    chosen->isRead = 1;
    chosen->save();
    // Reads the saved state back, so the unread mark goes from the row at once.
    initData();
}

bool MeetingListBoard_iPhone::tableView_canEditRowAtIndexPath(UITableView&, NSIndexPath) { return true; }

void MeetingListBoard_iPhone::tableView_commitEditingStyle_forRowAtIndexPath(UITableView& tableView,
                                                                             UITableViewCellEditingStyle style,
                                                                             NSIndexPath indexPath)
{
    if (style != UITableViewCellEditingStyle::deleteStyle) return;
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= messageList_.size()) return;
    if (LoginModel::sharedInstance()->openUserLocalDatabase()) messageList_[index]->remove();
    // The row must leave the vector before the table is told: a table checks its new row count
    // against the rows deleted, and a mismatch is an error.
    messageList_.erase(messageList_.begin() + static_cast<std::ptrdiff_t>(index));
    // With the last row gone the footer has to change as well, so the table is reloaded whole
    // instead of animating one row away.
    if (messageList_.empty()) {
        reloadTableFooterView();
        return;
    }
    tableView.deleteRowsAtIndexPaths_withRowAnimation({indexPath}, UITableViewRowAnimation::automatic);
}
