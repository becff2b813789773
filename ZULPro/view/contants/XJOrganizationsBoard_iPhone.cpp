/*
 * Browses the department tree level by level and doubles as a picker of contacts. menuList_ holds
 * the path from the root to the shown department: entering a unit extends it, going back shortens
 * it, and showDepart refills orgList_ and userList_ from the chosen node. Presence notices and
 * changes of level both lead to sortUserList, which takes fresh statuses from UserStatusManager
 * before ordering. User taps in the list, on the check button and in the search results pass the
 * friend-verification rule before they select anyone or open a profile. Tree nodes are held as raw
 * pointers, so DepartModel must keep them alive meanwhile.
 */
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"

#include <algorithm>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/DepartCell_iPhone.h"
#include "ZULPro/view/contants/DepartModel.h"
#include "ZULPro/view/contants/FriendCell_iPhone.h"
#include "ZULPro/view/contants/FriendVerification.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/NameCollation.h"
#include "ZULPro/view/contants/SelfChatAlert.h"
#include "ZULPro/view/contants/UserCell_iPhone.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/UserStatusManager.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UISignal.h"

using oskit::L;

using namespace oskit::ui;

namespace {

// Presence is ignored when ordering users.
constexpr std::int64_t kNoPresenceOrder = 0x100;
constexpr std::int64_t kPresenceNoticeDelayMs = 10;
constexpr std::int64_t kResultPickDelayMs = 600;
const char* const kOrgCellIdentifier = "orgCell";
const char* const kOrgUserCellIdentifier = "userCell";
const char* const kResultCellIdentifier = "resultCell";
const char* const kResortCall = "sortUserList";
const char* const kOrgSearchCall = "searchUsers";

std::shared_ptr<XJLoginInfo> loginInfo() { return LoginModel::sharedInstance()->loginInfo(); }

// Without login info no flag is set, so users are then ordered by presence.
std::int64_t rightsFlags()
{
    const auto info = loginInfo();
    return info ? info->CFlag() : 0;
}

std::string browserUserID()
{
    const auto info = loginInfo();
    return info ? info->userID().value_or("") : "";
}

std::string idOf(const XJUser& user) { return user.ID().value_or(""); }

// Orders two users in one of two ways. With the flag set, or with no status on either side, the
// index decides and then the name. Otherwise offline users sink below the rest first: an online
// user of index 5 comes before an offline one of index 1, while under the flag the order is
// reversed.
bool presenceOrderedBefore(const XJUser& a, const XJUser& b)
{
    if ((rightsFlags() & kNoPresenceOrder) != 0 || (!a.status() && !b.status())) {
        if (a.index() != b.index()) return a.index() < b.index();
        // Joining the ID to the name gives users of the same name a fixed order.
        return NameCollation::compare(a.name().value_or("") + idOf(a), b.name().value_or("") + idOf(b)) < 0;
    }
    // Only "0" counts as offline. "1", "2" and an absent status rank alike, so the index decides
    // among them.
    const bool aOffline = a.status() == "0";
    const bool bOffline = b.status() == "0";
    if (aOffline != bOffline) return bOffline;
    if (a.index() != b.index()) return a.index() < b.index();
    const int byPinyin = NameCollation::compare(a.nameSP().value_or(""), b.nameSP().value_or(""));
    if (byPinyin != 0) return byPinyin < 0;
    // The last tie-break, which keeps users with equal index and pinyin from changing places
    // between re-sorts.
    return NameCollation::compare(idOf(a), idOf(b)) < 0;
}

}  // namespace

XJOrganizationsBoard_iPhone::~XJOrganizationsBoard_iPhone()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    // Drops a search or re-sort still waiting under this object's address.
    oskit::MainQueue::cancelAllPerforms(this);
}

std::weak_ptr<XJOrganizationsBoard_iPhone> XJOrganizationsBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<XJOrganizationsBoard_iPhone>(shared_from_this());
}

void XJOrganizationsBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(UIColor::whiteColor());
    createBreadMenu();
    createTableAndSearch();
    observePresence();
    auto weak = weakSelf();
    handleUISignal(FriendCell_iPhone::staticClassName(), FriendCell_iPhone::SIGNAL_CHOOSE, [weak](UISignal& signal) {
        if (auto board = weak.lock()) board->chooseTapped(signal.source());
    });
    handleUISignal("UINavigationBar", RIGHT_TOUCHED, [weak](UISignal&) {
        // Passes the member list itself by reference, which confirm relies on staying valid to its
        // end.
        if (auto board = weak.lock()) board->confirm(board->selectedUserList_);
    });
    setupNavigationBar();
    tableView_->reloadData();
}

void XJOrganizationsBoard_iPhone::createBreadMenu()
{
    // A second call keeps the existing bar.
    if (breadMenu_) return;
    const double width = view()->bounds().size.width;
    breadMenu_ = std::make_shared<BreadCrumbView>(CGRect{0, ListSearchDisplay::BAR_HEIGHT, width, BREAD_HEIGHT});
    breadMenu_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    auto self = weakSelf().lock();
    breadMenu_->setDataSource(std::static_pointer_cast<BreadCrumbViewDataSource>(self));
    breadMenu_->setItemSelectedDelegate(std::static_pointer_cast<BreadCrumbViewDelegate>(self));
    view()->addSubview(breadMenu_);
    breadMenu_->reloadData();
}

// Builds the main list and hangs the search on it. The board serves as data source and delegate
// for both tables, so the table methods ask searchDisplay_ which of the two is calling.
void XJOrganizationsBoard_iPhone::createTableAndSearch()
{
    const auto bounds = view()->bounds();
    tableView_ = UITableView::create(bounds, UITableViewStyle::plain);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
    tableView_->setRowHeight(ROW_HEIGHT);
    ZODUtility::createWaterMask(*tableView_);
    tableView_->setTableFooterView(std::make_shared<UIView>());
    auto self = shared_from_this();
    tableView_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(tableView_);

    auto weak = weakSelf();
    searchDisplay_ = ListSearchDisplay::install(
        *tableView_, UserCell_iPhone::HEIGHT, std::dynamic_pointer_cast<UITableViewDataSource>(self),
        std::dynamic_pointer_cast<UITableViewDelegate>(self),
        {[weak](const std::string& text) {
             if (auto board = weak.lock()) {
                 // The search runs as a named, delayed call with its own copy of the text. The
                 // weak pointer is locked again inside because the board may go away during the
                 // delay.
                 oskit::MainQueue::performAfter(board.get(), kOrgSearchCall, SEARCH_DELAY_MS, [weak, text] {
                     if (auto later = weak.lock()) later->searchUsers(text);
                 });
             }
         },
         [weak] {
             // Ticks made in the search results change selectedUserList_ but redraw only the
             // result table, so the main list needs its own reload.
             if (auto board = weak.lock()) board->tableView_->reloadData();
         }});
    // The search bar stays on top and the bread-crumb bar under it; the rows scroll below both.
    const auto bar = searchDisplay_->searchBar();
    // The bar is taken out of the table's header and placed beside the table, since a header would
    // scroll away with the rows.
    tableView_->setTableHeaderView(nullptr);
    bar->setFrame({0, 0, bounds.size.width, ListSearchDisplay::BAR_HEIGHT});
    view()->addSubview(bar);
    const double top = ListSearchDisplay::BAR_HEIGHT + BREAD_HEIGHT;
    tableView_->setFrame({0, top, bounds.size.width, bounds.size.height - top});
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
}

void XJOrganizationsBoard_iPhone::observePresence()
{
    UserStatusManager::sharedInstance();  // observes first, so it has each notice before this board
    auto weak = weakSelf();
    oskit::NotificationCenter::defaultCenter().addObserver(
        this, XJActions::ACTION_NOTIFY_USERSTATUS_DONE(), nullptr, [weak](const oskit::Notification&) {
            // The sender does not matter: any user's notice leads to a re-sort, which reads all
            // statuses from the cache and not from the notice.
            oskit::MainQueue::asyncAfter(kPresenceNoticeDelayMs, [weak] {
                auto board = weak.lock();
                if (!board) return;
                // A burst of notices gives one re-sort, after the last.
                oskit::MainQueue::performAfter(board.get(), kResortCall, RESORT_DELAY_MS, [weak] {
                    if (auto later = weak.lock()) later->sortUserList();
                });
            });
        });
}

void XJOrganizationsBoard_iPhone::onWillAppear()
{
    showNavigationBarAnimated(true);
    // The data is loaded on the first appearance only, so coming back from a profile keeps the
    // place in the tree and the chosen users.
    if (isLoadData_) return;
    isLoadData_ = true;
    presentLoadingTips(L("Loading..."));
    // Has to run before the bars are set up, because they take their title and path from
    // departModel_ and menuList_.
    initData();
    setupNavigationBar();
    dismissTips();
    breadMenu_->reloadData();
}

void XJOrganizationsBoard_iPhone::onDeleteViews()
{
    if (searchDisplay_) searchDisplay_->searchBar()->searchField()->resignFirstResponder();
}

// Finds the starting department and builds the path to it. A root that already has a unit means
// the tree was loaded before and is only searched; otherwise the root gets its "Contacts" unit and
// the tree is loaded. If orgID_ is not found either way, the board starts at the root.
void XJOrganizationsBoard_iPhone::initData()
{
    DepartModel& root = DepartModel::sharedInstance();
    departModel_ = &root;
    menuList_ = {&root};
    if (root.organize()) {
        if (DepartModel* found = root.findDepart(orgID_)) departModel_ = found;
    } else {
        auto top = std::make_shared<XJOrganize>();
        top->setName(L("Contacts"));
        root.setOrganize(top);
        if (DepartModel* found = root.loadTree(orgID_)) departModel_ = found;
    }
    userList_ = departModel_->childUserList();
    orgList_.clear();
    for (const auto& child : departModel_->childOrgList()) orgList_.push_back(child.get());
    sortOrgList();
    sortUserList();
    // Climbs from the department to the root, inserting each node right after the root so that the
    // path reads downwards. For root > A > B, first B and then A goes in, giving {root, A, B}. The
    // root has no parent, so the loop ends before adding it twice.
    for (DepartModel* node = departModel_; node->parentDepart() != nullptr; node = node->parentDepart()) {
        menuList_.insert(menuList_.begin() + 1, node);
    }
    getUserState();
}

// Switches the lists to another node but leaves menuList_ to the caller. sortUserList already
// reloads the table before orgList_ is refilled, so callers must reload once more afterwards.
void XJOrganizationsBoard_iPhone::showDepart(DepartModel* node)
{
    departModel_ = node;
    userList_ = node->childUserList();
    // Reads departModel_, so it has to follow the assignment above.
    getUserState();
    sortUserList();
    orgList_.clear();
    for (const auto& child : node->childOrgList()) orgList_.push_back(child.get());
    sortOrgList();
}

void XJOrganizationsBoard_iPhone::enterDepart(DepartModel* node)
{
    if (!node) return;
    showDepart(node);
    menuList_.push_back(node);
    // Comes after the push because the Close button depends on the length of the path.
    setupNavigationBar();
    tableView_->reloadData();
    breadMenu_->reloadData();
}

// Drops the current level and shows the one now last: {root, A, B} becomes {root, A} and shows A.
// From {root} nothing remains, and the board is left instead.
void XJOrganizationsBoard_iPhone::reDefineOrgID()
{
    if (!menuList_.empty()) menuList_.pop_back();
    if (menuList_.empty()) {
        leave();
        return;
    }
    showDepart(menuList_.back());
    tableView_->reloadData();
    breadMenu_->reloadData();
}

void XJOrganizationsBoard_iPhone::goBack()
{
    reDefineOrgID();
    // An empty path means the board has just been popped, so there is no bar left to update.
    if (!menuList_.empty()) setupNavigationBar();
}

void XJOrganizationsBoard_iPhone::leave()
{
    auto keep = shared_from_this();  // the stack lets go of the board as it pops it
    if (auto* boards = stack()) boards->popBoardAnimated(true);
}

// Subscribes to the presence of the department's direct users. The key is remembered in the
// process-wide manager, so opening the same department again, even from another board, sends
// nothing until the manager is reset. A node without an ID shares the key "root".
void XJOrganizationsBoard_iPhone::getUserState()
{
    const std::string id = departModel_ ? departModel_->unitID() : "";
    const std::string key = id.empty() ? "root" : id;
    auto& presence = UserStatusManager::sharedInstance();
    if (presence.isOrgSubscribeStatus(key)) return;
    presence.updateOrgSubscribeStatus(key);
    XJIM::getInstance().subscribeUser(departModel_ ? departModel_->childUserList() : Users{});
}

void XJOrganizationsBoard_iPhone::sortOrgList()
{
    // The comparison dereferences both units, so each child node must have one. Equal indexes fall
    // back to the ID.
    std::stable_sort(orgList_.begin(), orgList_.end(), [](const DepartModel* a, const DepartModel* b) {
        const auto& unitA = *a->organize();
        const auto& unitB = *b->organize();
        if (unitA.index() != unitB.index()) return unitA.index() < unitB.index();
        return NameCollation::compare(unitA.ID().value_or(""), unitB.ID().value_or("")) < 0;
    });
}

void XJOrganizationsBoard_iPhone::sortUserList()
{
    auto& presence = UserStatusManager::sharedInstance();
    for (const auto& user : userList_) {
        // Writes the cached status into the shared records. Users nobody has reported on get "0"
        // and so sort as offline.
        if (user) user->setStatus(presence.getUserStatus(idOf(*user)));
    }
    // Must happen before the sort, whose comparison dereferences the entries.
    std::erase(userList_, nullptr);
    std::stable_sort(userList_.begin(), userList_.end(),
                     [](const auto& a, const auto& b) { return presenceOrderedBefore(*a, *b); });
    if (tableView_) tableView_->reloadData();
}

void XJOrganizationsBoard_iPhone::setupNavigationBar()
{
    auto weak = weakSelf();
    // Back climbs one level at a time and leaves the board only from the root.
    ZODUtility::setTitleBackButton_viewController_action(L("Back"), *this, [weak] {
        if (auto board = weak.lock()) board->goBack();
    });
    // Below the root, a Close button next to Back leaves the board from any depth: {root, A}
    // already has two entries and shows it.
    if (menuList_.size() > 1) {
        auto items = navigationItem()->leftBarButtonItems();
        items.push_back(std::make_shared<UIBarButtonItem>(L("Close"), UIBarButtonItemStyle::plain, [weak](UIBarButtonItem&) {
            if (auto board = weak.lock()) board->leave();
        }));
        navigationItem()->setLeftBarButtonItems(std::move(items));
    }
    if (isSelectMode_ || isSingleMode_) {
        setTitleString(L("Select contacts"));
    } else {
        const auto& unit = departModel_ ? departModel_->organize() : nullptr;
        setTitleString(unit ? unit->name().value_or("") : L("Contacts"));
    }
    // Single mode needs no OK button, because a tap on a user confirms at once.
    if (!isSelectMode_) return;
    const auto chosen = selectedUserList_.size();
    // Three chosen users give "OK(3)"; with none it reads "OK" and is disabled.
    showBarButton_title(true, chosen > 0 ? L("OK") + "(" + std::to_string(chosen) + ")" : L("OK"));
    if (auto button = navigationItem()->rightBarButtonItem()) {
        button->setEnabled(chosen > 0);
        navigationItem()->setRightBarButtonItem(button);  // redrawn in its new state
    }
}

void XJOrganizationsBoard_iPhone::confirm(const std::vector<std::string>& userIDs)
{
    // The block or the pop may release the last outside reference to the board. Holding one here
    // keeps the board alive, and with it userIDs, which can refer to its own selectedUserList_.
    auto keep = shared_from_this();
    if (sureBlock_) sureBlock_(userIDs);
    if (auto* boards = stack()) boards->popBoardAnimated(true);
}

void XJOrganizationsBoard_iPhone::searchUsers(const std::string& text)
{
    searchResults_.clear();
    // An empty text leaves the results empty without asking the database; otherwise at most 30
    // users are requested.
    if (!text.empty()) searchResults_ = XJDataHelper::getUsersByKeyword_limit(text, 30);
    // The row and tap code dereferences the entries unchecked.
    std::erase(searchResults_, nullptr);
    searchDisplay_->resultTable()->reloadData();
}

// ---- The friend-verification rule ----------------------------------------------------------

bool XJOrganizationsBoard_iPhone::isFriendOrNotWithUser(const XJUser& user)
{
    // Read from the database at the first check and reused afterwards, so repeated taps don't load
    // the friends again.
    if (!allFriends_) allFriends_ = XJDataHelper::getFriendGroupUsers();
    return FriendVerification::isFriend(user, *allFriends_);
}

bool XJOrganizationsBoard_iPhone::isAllowed(const XJUser& user)
{
    // A friend passes whatever their settings; the restriction matters only for someone who is not
    // a friend.
    return isFriendOrNotWithUser(user) || !FriendVerification::isRestricted(user);
}

// Compares IDs, not pointers, since the same user may be held in different record objects. With no
// exclusion list nobody is excluded.
bool XJOrganizationsBoard_iPhone::isNoSelectUser(const XJUser& user) const
{
    if (!noSelectUsers_) return false;
    return std::any_of(noSelectUsers_->begin(), noSelectUsers_->end(),
                       [&](const auto& excluded) { return excluded && excluded->ID() == user.ID(); });
}

// The message is passed through L, so callers hand over the untranslated key text.
void XJOrganizationsBoard_iPhone::showPrompt(const std::string& message)
{
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(L("Prompt"), L(message),
                                                                                   UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    presentViewController_animated_completion(alert, true);
}

// ---- Taps ----------------------------------------------------------------------------------

void XJOrganizationsBoard_iPhone::toggleChosen(const std::string& userID)
{
    // Works on IDs, so a choice survives changes of department, and the remaining ones keep the
    // order in which they were picked.
    const auto found = std::find(selectedUserList_.begin(), selectedUserList_.end(), userID);
    if (found != selectedUserList_.end()) {
        selectedUserList_.erase(found);
    } else {
        selectedUserList_.push_back(userID);
    }
}

void XJOrganizationsBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Has to come before the section test: the result table has a single section 0, which would
    // otherwise be taken for the departments.
    if (searchDisplay_->isResultTable(tableView)) {
        if (row < searchResults_.size()) tapUser(tableView, searchResults_[row], indexPath.row);
        return;
    }
    if (indexPath.section == 0) {
        if (row < orgList_.size()) enterDepart(orgList_[row]);
        return;
    }
    if (row < userList_.size()) tapUser(tableView, userList_[row], indexPath.row);
}

// Handles a tapped user from either table. In select mode it toggles the choice and stays on the
// page. Otherwise a list row goes straight on to selectOrChatWithUser, while a search result first
// closes the search.
void XJOrganizationsBoard_iPhone::tapUser(UITableView& tableView, const std::shared_ptr<XJUser>& user, long row)
{
    const bool result = searchDisplay_->isResultTable(tableView);
    // May be null for a user the database doesn't hold; the checks then fall back to the tapped
    // record.
    const auto stored = XJDataHelper::getUserByID(user->ID());
    if (isSelectMode_) {
        // An excluded search result is ignored silently, while an excluded list row can still
        // bring up the verification prompt before the second check stops it.
        if (result && isNoSelectUser(*user)) return;
        if (!isAllowed(stored ? *stored : *user)) {
            showPrompt("You are not allowed to invite this user without friend verification from him/her");
            return;
        }
        if (isNoSelectUser(*user)) return;
        toggleChosen(idOf(*user));
        // Users sit in section 1 of the main list but in section 0 of the results, so row 3 is {1,
        // 3} in one and {0, 3} in the other.
        tableView.reloadRowsAtIndexPaths_withRowAnimation({{result ? 0 : 1, row}}, UITableViewRowAnimation::none);
        // Refreshes the count on the OK button.
        setupNavigationBar();
        return;
    }
    // A tap on a list row checks the row's own record, one on a search result the stored one.
    if (!isAllowed(result && stored ? *stored : *user)) {
        showPrompt("You are not allowed to start a conversation without friend verification from him/her");
        return;
    }
    if (!result) {
        selectOrChatWithUser(user);
        return;
    }
    searchDisplay_->searchBarCancelButtonClicked(*searchDisplay_->searchBar());
    auto weak = weakSelf();
    // Waits 600 ms after closing the search before moving on. The captured shared pointer keeps
    // the user alive even if the results are cleared meanwhile.
    oskit::MainQueue::asyncAfter(kResultPickDelayMs, [weak, user] {
        if (auto board = weak.lock()) board->selectOrChatWithUser(user);
    });
}

// Handles the check button inside a list row. The user is found through the button's parent view,
// so the button must remain a direct child of FriendCell_iPhone; with another parent the tap does
// nothing.
void XJOrganizationsBoard_iPhone::chooseTapped(UIResponder* button)
{
    if (!isSelectMode_) return;
    auto* control = dynamic_cast<UIButton*>(button);
    auto* row = control ? dynamic_cast<FriendCell_iPhone*>(control->superview()) : nullptr;
    const auto user = row ? row->user() : nullptr;
    if (!user) return;
    const auto stored = XJDataHelper::getUserByID(user->ID());
    if (!isAllowed(stored ? *stored : *user)) {
        showPrompt("You are not allowed to invite this user without friend verification from him/her");
        return;
    }
    // The button's new state decides. The ID is erased first and added back only if the button is
    // now ticked, so it can't be listed twice, and the row needs no reload.
    control->setSelected(!control->isSelected());
    const std::string id = idOf(*user);
    std::erase(selectedUserList_, id);
    if (control->isSelected()) selectedUserList_.push_back(id);
    setupNavigationBar();
}

void XJOrganizationsBoard_iPhone::selectOrChatWithUser(const std::shared_ptr<XJUser>& user)
{
    // In single mode the choice is final: confirm hands over just this ID and closes the board.
    if (isSingleMode_) {
        selectedUserList_.push_back(idOf(*user));
        confirm({idOf(*user)});
        return;
    }
    // The login's own entry brings up a notice instead of a profile.
    if (idOf(*user) == browserUserID()) {
        SelfChatAlert::presentOn(*this);
        return;
    }
    auto profile = oskit::board::Board::board<UserDetailBoard_iPhone>();
    profile->setUser(XJDataHelper::getUserByID(user->ID()));
    if (auto* boards = stack()) boards->pushBoard_animated(profile, true);
}

// ---- Tables --------------------------------------------------------------------------------

long XJOrganizationsBoard_iPhone::numberOfSectionsInTableView(UITableView& tableView)
{
    // The table gets its data source before searchDisplay_ is set, so the pointer is tested in
    // case the table asks that early.
    return searchDisplay_ && searchDisplay_->isResultTable(tableView) ? 1 : 2;
}

long XJOrganizationsBoard_iPhone::tableView_numberOfRowsInSection(UITableView& tableView, long section)
{
    if (searchDisplay_ && searchDisplay_->isResultTable(tableView)) return static_cast<long>(searchResults_.size());
    return static_cast<long>(section == 0 ? orgList_.size() : userList_.size());
}

std::shared_ptr<UITableViewCell> XJOrganizationsBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                           NSIndexPath indexPath)
{
    const double width = UIScreen::mainScreen().bounds().size.width;
    const auto row = static_cast<std::size_t>(indexPath.row);
    const bool result = searchDisplay_ && searchDisplay_->isResultTable(tableView);
    // Each kind of row has its own reuse pool, so a reused cell holds the inner view type that the
    // casts below expect.
    const char* identifier = result ? kResultCellIdentifier : (indexPath.section == 0 ? kOrgCellIdentifier : kOrgUserCellIdentifier);
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, identifier);
        std::shared_ptr<oskit::board::BoardCell> content;
        if (result) {
            content = oskit::board::BoardCell::cell<UserCell_iPhone>(CGRect{0, 0, width, UserCell_iPhone::HEIGHT});
        } else if (indexPath.section == 0) {
            content = oskit::board::BoardCell::cell<DepartCell_iPhone>(CGRect{0, 0, width, DepartCell_iPhone::HEIGHT});
            cell->setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
        } else {
            content = oskit::board::BoardCell::cell<FriendCell_iPhone>(CGRect{0, 0, width, FriendCell_iPhone::HEIGHT});
        }
        if (indexPath.section != 0 || result) cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
        content->setTag(CELL_TAG);
        // Both backgrounds are clear so that the table's watermark shows through the rows.
        content->setBackgroundColor(UIColor::clearColor());
        cell->setBackgroundColor(UIColor::clearColor());
        cell->contentView()->addSubview(content);
    }
    auto* content = cell->contentView()->viewWithTag(CELL_TAG).get();
    if (result) {
        auto* userRow = dynamic_cast<UserCell_iPhone*>(content);
        if (!userRow || row >= searchResults_.size()) return cell;
        const auto& user = searchResults_[row];
        userRow->setData(user);
        // The tick is worked out from selectedUserList_ on each draw, so reused cells and both
        // tables agree. Excluded users get no check box.
        userRow->setCheckShow_isSelected(isSelectMode_ && !isNoSelectUser(*user),
                                         std::count(selectedUserList_.begin(), selectedUserList_.end(), idOf(*user)) > 0);
    } else if (indexPath.section == 0) {
        if (auto* departRow = dynamic_cast<DepartCell_iPhone*>(content); departRow && row < orgList_.size()) {
            departRow->setData(orgList_[row]);
        }
    } else if (auto* userRow = dynamic_cast<FriendCell_iPhone*>(content); userRow && row < userList_.size()) {
        const auto& user = userList_[row];
        userRow->setData(user);
        // Hides the box explicitly, as a reused row may still show one from another user.
        if (!isSelectMode_ || isNoSelectUser(*user)) {
            userRow->setCheckShow_isSelected(false, false);
        } else {
            userRow->setCheckShow_isSelected(
                true, std::count(selectedUserList_.begin(), selectedUserList_.end(), idOf(*user)) > 0);
        }
    }
    return cell;
}

// ---- Bread-crumb bar -----------------------------------------------------------------------

std::int64_t XJOrganizationsBoard_iPhone::numberOfItemsForMenu() { return static_cast<std::int64_t>(menuList_.size()); }

std::string XJOrganizationsBoard_iPhone::horizMenu_titleForItemAtIndex(std::int64_t index)
{
    // An index outside the path gives an empty title instead of reading past the list.
    if (index < 0 || index >= static_cast<std::int64_t>(menuList_.size())) return "";
    const auto& unit = menuList_[static_cast<std::size_t>(index)]->organize();
    return unit ? unit->name().value_or("") : "";
}

UIColor XJOrganizationsBoard_iPhone::backgroundColorForMenu() { return UIColor::whiteColor(); }

void XJOrganizationsBoard_iPhone::horizMenu_itemSelectedAtIndex(std::int64_t index)
{
    // Keeps one level more than the tapped one, because reDefineOrgID drops the last. In {root, A,
    // B, C} a tap on A, index 1, keeps {root, A, B}, then pops B and shows A. A tap on C, the
    // current level, gives 5 > 4 and is ignored.
    const auto keep = static_cast<std::size_t>(index + 2);
    if (index < 0 || keep > menuList_.size()) return;
    menuList_.resize(keep);
    reDefineOrgID();
    if (!menuList_.empty()) setupNavigationBar();
}
