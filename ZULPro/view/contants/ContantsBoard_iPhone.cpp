/*
 * Runs the first screen of the Contacts tab as a table of four sections: three short lists of
 * entries, then the friends. On each appearance initData() reads counts, department and friends
 * through XJDataHelper, the table is reloaded, and the row callbacks serve from those member
 * lists. The board is also the delegate of the search results table, so the callbacks compare the
 * table's address with tableView_ to tell the two apart. Notices refresh the friends, pop the
 * stack or empty the shared department tree, and their handlers hold the board weakly.
 */
#include "ZULPro/view/contants/ContantsBoard_iPhone.h"

#include <algorithm>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/ContantCell_iPhone.h"
#include "ZULPro/view/contants/DepartModel.h"
#include "ZULPro/view/contants/FriendCell_iPhone.h"
#include "ZULPro/view/contants/GroupBoard_iPhone.h"
#include "ZULPro/view/contants/SelfChatAlert.h"
#include "ZULPro/view/contants/TalkGroupBoard_iPhone.h"
#include "ZULPro/view/contants/NameCollation.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/UserSearchTableViewController.h"
#include "ZULPro/view/contants/UserStatusManager.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/friend/FriendBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

using namespace oskit::ui;

namespace {

constexpr std::int64_t kSessionEndedDelayMs = 100;
constexpr std::int64_t kLoginDelayMs = 1000;
// Indexed by section, 0 to 3. The 0 leaves the first section without a header view, and the last
// height has to hold the title above the friends.
constexpr double kHeaderHeights[] = {0, 16, 16, 22};
// The two kinds of row need separate identifiers, since a reused cell keeps its content view and
// the code that fills it expects one particular type.
const char* const kEntryCellIdentifier = "contantsCell";
const char* const kFriendCellIdentifier = "userCell";
const char* const kUserSearchCall = "searchUsers";

std::string tabUserID()
{
    // Gives an empty string when there is no login or the login has no user id.
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    return info ? info->userID().value_or("") : "";
}

}  // namespace

ContantsBoard_iPhone::~ContantsBoard_iPhone()
{
    // The observers and the delayed search are registered under this pointer, so both are dropped
    // before it becomes invalid. The asyncAfter blocks are not tied to it and rely on their weak
    // pointer instead.
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    oskit::MainQueue::cancelAllPerforms(this);
}

std::weak_ptr<ContantsBoard_iPhone> ContantsBoard_iPhone::weakSelf()
{
    // shared_from_this() needs a shared_ptr that already owns the board, so this must not be
    // called from the constructor.
    return std::static_pointer_cast<ContantsBoard_iPhone>(shared_from_this());
}

void ContantsBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(UIColor::whiteColor());
    setTitleString(L("Contacts"));
    showNavigationBarAnimated(false);
    tableView_ = UITableView::create(view()->bounds(), UITableViewStyle::plain);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
    tableView_->setRowHeight(ROW_HEIGHT);
    tableView_->setEstimatedRowHeight(0);
    tableView_->setEstimatedSectionHeaderHeight(0);
    ZODUtility::createWaterMask(*tableView_);
    auto self = shared_from_this();
    tableView_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(tableView_);
    // No friends have been read at this point, so the no-friends footer goes up first and
    // onWillAppear() builds it again from the real list. createSearch() has to come after
    // tableView_ exists, because it sets the table's header.
    rebuildFooter();
    createSearch();
    observeSession();
}

void ContantsBoard_iPhone::createSearch()
{
    resultsTableController_ = std::make_shared<UserSearchTableViewController>();
    resultsTableController_->view();
    auto self = shared_from_this();
    // Taps on a result arrive in tableView_didSelectRowAtIndexPath() of this board, which looks
    // the row up in searchResults_.
    resultsTableController_->tableView()->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    searchController_ = std::make_shared<UISearchController>(resultsTableController_);
    searchController_->setSearchResultsUpdater(std::dynamic_pointer_cast<UISearchResultsUpdating>(self));
    searchController_->setDimsBackgroundDuringPresentation(false);
    searchController_->setPresentationContextView(view());
    const auto& bar = searchController_->searchBar();
    bar->setDelegate(std::dynamic_pointer_cast<UISearchBarDelegate>(self));
    bar->setPlaceholder(L("Search"));
    bar->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    bar->setFrame({0, 0, UIScreen::mainScreen().bounds().size.width, 44});
    tableView_->setTableHeaderView(bar);
}

void ContantsBoard_iPhone::observeSession()
{
    UserStatusManager::sharedInstance();  // observes first, so it has each notice before this board
    auto weak = weakSelf();
    auto& center = oskit::NotificationCenter::defaultCenter();
    center.addObserver(this, XJActions::ACTION_NOTIFY_USERSTATUS_DONE(), nullptr, [weak](const oskit::Notification&) {
        auto board = weak.lock();
        if (!board) return;
        // A presence change reads and sorts the friends again but redraws only section 3. The
        // status itself is fetched from UserStatusManager as each row is built.
        board->readFriends();
        board->tableView_->reloadSections_withRowAnimation({3}, UITableViewRowAnimation::none);
    });
    for (const auto& name : {XJActions::ACTION_NOTIFY_USEROUT_DONE(), XJActions::ACTION_NOTIFY_PLATFORM_USERPWD()}) {
        center.addObserver(this, name, nullptr, [weak](const oskit::Notification&) {
            oskit::MainQueue::asyncAfter(kSessionEndedDelayMs, [weak] {
                // The board is locked only once the delay has passed, because it may be destroyed
                // in the meantime. It may also have no stack by then.
                auto board = weak.lock();
                if (board && board->stack()) board->stack()->popToFirstBoardAnimated(false);
            });
        });
    }
    center.addObserver(this, XJActions::ACTION_LOGIN_OK(), nullptr, [weak](const oskit::Notification&) {
        oskit::MainQueue::asyncAfter(kLoginDelayMs, [weak] {
            if (auto board = weak.lock()) ZODUtility::createWaterMask(*board->tableView_);
            // The tree is shared, so it is emptied even when this board is gone. clear() destroys
            // every node below the root, so a DepartModel pointer to one of them must not be used
            // afterwards.
            DepartModel::sharedInstance().clear();
        });
    });
}

void ContantsBoard_iPhone::onWillAppear()
{
    // This comes first because the subscription, the footer and the table all depend on the
    // friends it reads.
    initData();
    // The subscription gets a copy of the list, so friendArray_, which the rows index, keeps its
    // order whatever the call does to its argument.
    Users friends = friendArray_;
    XJIM::getInstance().subscribeUser(friends);
    rebuildFooter();
    tableView_->reloadData();
}

void ContantsBoard_iPhone::readFriends()
{
    friendArray_ = XJDataHelper::getFriendGroupUsers();
    // Null entries go before the sort, because the comparison reads through both pointers.
    std::erase(friendArray_, nullptr);
    std::stable_sort(friendArray_.begin(), friendArray_.end(), [](const auto& a, const auto& b) {
        // A missing name sorts as an empty string, and the stable sort leaves friends whose names
        // compare equal in the order they were read.
        return NameCollation::compare(a->name().value_or(""), b->name().value_or("")) < 0;
    });
}

void ContantsBoard_iPhone::initData()
{
    const auto permanent = XJDataHelper::getGroupsByType(XJGroup::TYPE_PROGROUP()).size();
    const auto fixed = XJDataHelper::getGroupsByType(XJGroup::TYPE_FIXGROUP()).size();
    const auto discussions = XJDataHelper::getGroupsByType(XJGroup::TYPE_TALK()).size();

    const auto& info = LoginModel::sharedInstance()->loginInfo();
    const auto me = XJDataHelper::getUserByID(info ? info->userID() : std::nullopt);
    auto department = XJDataHelper::getOrgByID(me ? me->deptID() : std::nullopt);
    // The department named in the user's own record is preferred; if that gives none, the first
    // unit listed for the user stands in. With neither, the My Department row still appears, with
    // an empty id and an empty detail text.
    if (!department && me) {
        const auto units = XJDataHelper::getAllOrgsByUserID(me->ID());
        if (!units.empty()) department = units.front();
    }
    readFriends();

    companysArray_ = {
        {"", L("All Contacts"), "icon_department", info ? info->SCName().value_or("") : ""},
        {department ? department->ID().value_or("") : "", L("My Department"), "",
         department ? department->name().value_or("") : ""},
    };
    // The order is tied to the tap handling, which opens the groups for row 0 and the discussions
    // otherwise. With 3 permanent and 2 fixed groups, the first row shows 5.
    groupsArray_ = {
        {"", L("Groups"), "icon_group", std::to_string(permanent + fixed)},
        {"", L("Discussions"), "icon_dis_group", std::to_string(discussions)},
    };
    friendGroupsArray_ = {{"", L("My Friends"), "icon_friend", std::to_string(friendArray_.size())}};
}

void ContantsBoard_iPhone::rebuildFooter()
{
    // The picture and its text are for an empty friend list only. Otherwise an empty view takes
    // their place, so that a footer set earlier does not stay under the friends.
    if (!friendArray_.empty()) {
        tableView_->setTableFooterView(std::make_shared<UIView>());
        return;
    }
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto footer = std::make_shared<UIView>(CGRect{0, 0, width, 200});
    auto picture = std::make_shared<UIImageView>(CGRect{(width - 72) / 2, 49, 72, 72});
    picture->setImage(UIImage::imageNamed("nofriend_tip"));
    footer->addSubview(picture);
    auto label = std::make_shared<UILabel>(CGRect{(width - 120) / 2, 130, 120, 30});
    label->setText(L("No friend yet!"));
    label->setTextColor(UIColor::grayColor());
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextAlignment(NSTextAlignment::center);
    footer->addSubview(label);
    tableView_->setTableFooterView(footer);
}

void ContantsBoard_iPhone::hideSearchController()
{
    if (searchController_) searchController_->setActive(false);
}

// ---- Search --------------------------------------------------------------------------------

void ContantsBoard_iPhone::searchBarTextDidBeginEditing(UISearchBar&) { searchController_->setActive(true); }

void ContantsBoard_iPhone::searchBar_textDidChange(UISearchBar&, const std::string& text)
{
    auto weak = weakSelf();
    // The block carries its own copy of the text as it was at this change. It is queued under this
    // board and a name, which is what lets the destructor cancel it.
    oskit::MainQueue::performAfter(this, kUserSearchCall, SEARCH_DELAY_MS, [weak, text] {
        if (auto board = weak.lock()) board->searchUsers(text);
    });
}

void ContantsBoard_iPhone::searchBarCancelButtonClicked(UISearchBar& searchBar)
{
    searchBar.searchField()->resignFirstResponder();
    searchController_->setActive(false);
}

void ContantsBoard_iPhone::updateSearchResultsForSearchController(UISearchController& controller)
{
    if (controller.isActive()) {
        // Only the bottom inset of the results is set here; the search itself starts from
        // searchBar_textDidChange().
        resultsTableController_->tableView()->setContentInset({0, 0, 49, 0});
    }
}

void ContantsBoard_iPhone::searchUsers(const std::string& text)
{
    searchResults_.clear();
    // Empty text leaves the results empty without a query.
    if (!text.empty()) searchResults_ = XJDataHelper::getUsersByKeyword_limit(text, 30);
    // Nulls are removed before the list is handed over, because a tap dereferences its entry, and
    // row n has to mean the same user here and in the results controller.
    std::erase(searchResults_, nullptr);
    resultsTableController_->setSearchResults(searchResults_);
    resultsTableController_->tableView()->reloadData();
}

// ---- Table ---------------------------------------------------------------------------------

const std::vector<ContantModel>* ContantsBoard_iPhone::entriesOf(long section) const
{
    switch (section) {
    case 0: return &companysArray_;
    case 1: return &groupsArray_;
    case 2: return &friendGroupsArray_;
    // Null stands for the friends section; callers take it as the sign to use friendArray_.
    default: return nullptr;
    }
}

long ContantsBoard_iPhone::numberOfSectionsInTableView(UITableView& tableView)
{
    return &tableView == tableView_.get() ? 4 : 1;
}

long ContantsBoard_iPhone::tableView_numberOfRowsInSection(UITableView& tableView, long section)
{
    if (&tableView != tableView_.get()) return static_cast<long>(searchResults_.size());
    if (const auto* entries = entriesOf(section)) return static_cast<long>(entries->size());
    return static_cast<long>(friendArray_.size());
}

std::shared_ptr<UITableViewCell> ContantsBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                    NSIndexPath indexPath)
{
    const double width = UIScreen::mainScreen().bounds().size.width;
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (const auto* entries = entriesOf(indexPath.section)) {
        auto cell = tableView.dequeueReusableCellWithIdentifier(kEntryCellIdentifier);
        if (!cell) {
            cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::value1, kEntryCellIdentifier);
            cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
            cell->setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
            cell->setBackgroundColor(UIColor::clearColor());
            auto content = oskit::board::BoardCell::cell<ContantCell_iPhone>(CGRect{0, 0, width, ROW_HEIGHT});
            // The tag is how the content is found again when the cell is reused, since only a
            // newly made cell gets a content view.
            content->setTag(CELL_TAG);
            cell->contentView()->addSubview(content);
        }
        if (auto* content = dynamic_cast<ContantCell_iPhone*>(cell->contentView()->viewWithTag(CELL_TAG).get());
            content && row < entries->size()) {
            content->setData((*entries)[row]);
        }
        return cell;
    }
    auto cell = tableView.dequeueReusableCellWithIdentifier(kFriendCellIdentifier);
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, kFriendCellIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
        cell->setBackgroundColor(UIColor::clearColor());
        auto content = oskit::board::BoardCell::cell<FriendCell_iPhone>(CGRect{0, 0, width, ROW_HEIGHT});
        content->setTag(CELL_TAG);
        cell->contentView()->addSubview(content);
    }
    if (auto* content = dynamic_cast<FriendCell_iPhone*>(cell->contentView()->viewWithTag(CELL_TAG).get());
        content && row < friendArray_.size()) {
        const auto& user = friendArray_[row];
        // The status is written into the shared user object before the cell receives it, so the
        // cell finds it there. A user without an id is looked up under an empty string.
        user->setStatus(UserStatusManager::sharedInstance().getUserStatus(user->ID().value_or("")));
        content->setData(user);
    }
    return cell;
}

CGFloat ContantsBoard_iPhone::tableView_heightForHeaderInSection(UITableView& tableView, long section)
{
    // The range check has to stand before the array access; the results table and unknown sections
    // get no header.
    if (&tableView != tableView_.get() || section < 0 || section > 3) return 0;
    return kHeaderHeights[section];
}

std::shared_ptr<UIView> ContantsBoard_iPhone::tableView_viewForHeaderInSection(UITableView& tableView, long section)
{
    // Taking the height from the method above keeps the two answers in step: a height of 0, as for
    // section 0, means no view.
    const double height = tableView_heightForHeaderInSection(tableView, section);
    if (height == 0) return nullptr;
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto header = std::make_shared<UIView>(CGRect{0, 0, width, height});
    header->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    auto title = std::make_shared<UILabel>(CGRect{12, 0, width - 24, height});
    title->setText(section == 3 ? L("All Friends") : "");
    title->setFont(UIFont::systemFontOfSize(14));
    title->setTextColor(UIColor::grayColor());
    header->addSubview(title);
    return header;
}

void ContantsBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (&tableView != tableView_.get()) {
        if (row < searchResults_.size()) openUser(*searchResults_[row]);
        return;
    }
    switch (indexPath.section) {
    case 0: {
        auto browser = oskit::board::Board::board<XJOrganizationsBoard_iPhone>();
        // All Contacts carries an empty id and My Department the id found by initData(), so one
        // browser serves both rows.
        if (row < companysArray_.size()) browser->setOrgID(companysArray_[row].ID);
        push(browser);
        break;
    }
    case 1:
        if (row == 0) {
            push(oskit::board::Board::board<GroupBoard_iPhone>());
        } else {
            push(oskit::board::Board::board<TalkGroupBoard_iPhone>());
        }
        break;
    case 2: push(oskit::board::Board::board<FriendBoard_iPhone>()); break;
    default:
        if (row < friendArray_.size()) {
            auto profile = oskit::board::Board::board<UserDetailBoard_iPhone>();
            // The profile is given what the store returns for this id at the time of the tap, not
            // the entry of the list.
            profile->setUser(XJDataHelper::getUserByID(friendArray_[row]->ID()));
            push(profile);
        }
    }
}

void ContantsBoard_iPhone::openUser(const XJUser& user)
{
    // The logged-in user's own entry brings up an alert instead of a profile. Only search results
    // pass through here; a tap in the friends section opens the profile directly.
    if (user.ID().value_or("") == tabUserID()) {
        SelfChatAlert::presentOn(*this);
        return;
    }
    auto profile = oskit::board::Board::board<UserDetailBoard_iPhone>();
    profile->setUser(XJDataHelper::getUserByID(user.ID()));
    push(profile);
}

void ContantsBoard_iPhone::push(const std::shared_ptr<oskit::board::Board>& board)
{
    // While the board has no stack, a tap on a row opens nothing.
    if (auto* boards = stack()) boards->pushBoard_animated(board, true);
}
