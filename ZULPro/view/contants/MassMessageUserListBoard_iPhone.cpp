/*
 * Splits the receivers of a mass message into ids, looks up their users and shows them sorted by
 * name, with a second table for search matches. The message must be set before the views are made,
 * because onCreateViews loads the users first and nothing here loads them later. Both tables use
 * this board as data source and delegate, and listOf tells which of the two lists a call is about.
 * A tap leads to the user's profile, or to an alert on the signed-in user's own row.
 */
#include "ZULPro/view/contants/MassMessageUserListBoard_iPhone.h"

#include <algorithm>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/contants/GroupMemberCell_iPhone.h"
#include "ZULPro/view/contants/HostedRowCell.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/NameCollation.h"
#include "ZULPro/view/contants/PlainListTable.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UITableViewCell.h"

using oskit::L;
using namespace oskit::ui;

namespace {

const char* const kReceiverCellIdentifier = "friendListCell";

// Cuts the joined ids at each ";" and skips empty pieces: "a;;b" gives "a" and "b". No message, a
// message of another class or one without receivers gives an empty list.
std::vector<std::string> receiverIDsOf(const XJMessage* message)
{
    const auto* normal = dynamic_cast<const XJNormalMsg*>(message);
    const std::string joined = normal ? normal->receivers().value_or("") : "";
    std::vector<std::string> ids;
    for (std::size_t start = 0; start <= joined.size();) {
        // After the last ";" find returns npos, which min turns into the end of the text, so the
        // last id needs no closing ";". The step to end + 1 then goes past the size and ends the
        // loop.
        const std::size_t end = std::min(joined.find(';', start), joined.size());
        if (end > start) ids.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return ids;
}

}  // namespace

void MassMessageUserListBoard_iPhone::onCreateViews()
{
    // Comes before the table is made, so its first question about rows already meets the finished
    // list.
    loadData();
    // The table has a clear background, so this colour is what shows behind the rows.
    view()->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    tableView_ = PlainListTable::addTo(*this, ROW_HEIGHT);
    searchDisplay_ = ListSearchDisplay::installNameSearch(
        *tableView_, ROW_HEIGHT, std::static_pointer_cast<MassMessageUserListBoard_iPhone>(shared_from_this()),
        &MassMessageUserListBoard_iPhone::userList_, &MassMessageUserListBoard_iPhone::searchResults_);
    setTitleString(L("View list"));
}

// Appends to userList_ without clearing it, so it must run once per board; a second run would list
// the receivers twice.
void MassMessageUserListBoard_iPhone::loadData()
{
    // Receivers the store does not know are left out.
    for (const auto& user : XJDataHelper::getUserByUserIDList(receiverIDsOf(normalMessage_.get()))) {
        // Later code relies on this check: the sort and the tap follow the pointers without
        // testing them, and the search matches are taken from this list.
        if (user && user->ID()) userList_.push_back(user);
    }
    // Stable, so receivers whose names compare equal keep the order in which the store returned
    // them. A user without a name is compared as an empty text.
    std::stable_sort(userList_.begin(), userList_.end(), [](const auto& a, const auto& b) {
        return NameCollation::compare(a->name().value_or(""), b->name().value_or("")) < 0;
    });
}

void MassMessageUserListBoard_iPhone::actionBack()
{
    if (auto* boards = stack()) boards->popBoardAnimated(true);
}

const MassMessageUserListBoard_iPhone::Users& MassMessageUserListBoard_iPhone::listOf(UITableView& tableView) const
{
    return searchDisplay_ && searchDisplay_->isResultTable(tableView) ? searchResults_ : userList_;
}

long MassMessageUserListBoard_iPhone::tableView_numberOfRowsInSection(UITableView& tableView, long)
{
    return static_cast<long>(listOf(tableView).size());
}

std::shared_ptr<UITableViewCell> MassMessageUserListBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                               NSIndexPath indexPath)
{
    const auto hosted =
        HostedRowCell::dequeue<GroupMemberCell_iPhone>(tableView, kReceiverCellIdentifier, CELL_TAG, ROW_HEIGHT);
    const auto& list = listOf(tableView);
    const auto index = static_cast<std::size_t>(indexPath.row);
    // An index outside the list leaves the row's data untouched.
    if (hosted.row && index < list.size()) hosted.row->setData(list[index]);
    return hosted.cell;
}

void MassMessageUserListBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    const auto& list = listOf(tableView);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= list.size()) return;
    const std::string id = list[index]->ID().value_or("");
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    // Without login info no row counts as the user's own, and the tap goes on to the profile.
    if (info && info->userID() == id) {
        auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
            std::nullopt, L("You can't chat with yourself"), UIAlertControllerStyle::alert);
        alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("OK"), UIAlertActionStyle::cancel));
        presentViewController_animated_completion(alert, true);
        return;
    }
    auto profile = Board::board<UserDetailBoard_iPhone>();
    // The user is read from the store again by id, so the profile does not depend on the object
    // held in the list.
    profile->setUser(XJDataHelper::getUserByID(id));
    if (auto* boards = stack()) boards->pushBoard_animated(profile, true);
}
