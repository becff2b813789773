/*
 * Lists the talk-type groups held in the local store and opens or creates their chats. initData
 * rebuilds groupList_ and the table on every appearance and after group notifications; the search
 * keeps its matches in searchResults_, and listOf picks one of the two lists for each table
 * callback. Creating is a round trip: the picker hands over the chosen users, discussionRequest_
 * starts the request, and the done notification is checked against it before the chat opens.
 * Callbacks hold the board weakly, so one arriving after its end does nothing.
 */
#include "ZULPro/view/contants/TalkGroupBoard_iPhone.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/view/contants/HostedRowCell.h"
#include "ZULPro/view/contants/ListEmptyFooter.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/TalkGroupCell_iPhone.h"
#include "ZULPro/view/contants/WatermarkListTable.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"

using oskit::L;

using namespace oskit::ui;

namespace {

const char* const kTalkGroupCell = "talkGroupCell";

}  // namespace

TalkGroupBoard_iPhone::~TalkGroupBoard_iPhone()
{
    // Observers are registered under this raw pointer, so they have to go before the address can
    // belong to another object.
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    oskit::MainQueue::cancelAllPerforms(this);
}

std::weak_ptr<TalkGroupBoard_iPhone> TalkGroupBoard_iPhone::weakSelf()
{
    // Works only once a shared_ptr owns the board, so it cannot be called from the constructor or
    // destructor.
    return std::static_pointer_cast<TalkGroupBoard_iPhone>(shared_from_this());
}

void TalkGroupBoard_iPhone::onCreateViews()
{
    setTitleString(L("Discussions"));
    tableView_ = WatermarkListTable::addTo(*this, TalkGroupCell_iPhone::HEIGHT);
    auto weak = weakSelf();
    // Pointers to the members are passed instead of the vectors, so the search reaches the board's
    // current lists even after initData has refilled groupList_.
    searchDisplay_ = ListSearchDisplay::installNameSearch(*tableView_, TalkGroupCell_iPhone::HEIGHT, weak.lock(),
                                                          &TalkGroupBoard_iPhone::groupList_,
                                                          &TalkGroupBoard_iPhone::searchResults_);

    // The right is read once, when the views are created; a later change shows only after they are
    // created again.
    if (DiscussionRequest::mayCreate()) {
        showBarButton_title(true, L("Create"));
        handleUISignal("UINavigationBar", RIGHT_TOUCHED, [weak](UISignal&) {
            if (auto board = weak.lock()) board->createDiscussion();
        });
    }
    auto& center = oskit::NotificationCenter::defaultCenter();
    // Creation and dismissal can share a handler because it rereads the whole list instead of
    // applying a single change.
    for (const auto& name : {XJActions::ACTION_NOTIFY_GROUP_CREATE(), XJActions::ACTION_NOTIFY_GROUP_DISMISS()}) {
        center.addObserver(this, name, nullptr, [weak](const oskit::Notification& note) {
            if (auto board = weak.lock()) board->onGroupsCreate(note);
        });
    }
    center.addObserver(this, XJActions::ACTION_CREATE_GROUP_DONE(), nullptr, [weak](const oskit::Notification& note) {
        if (auto board = weak.lock()) board->onCreateGroupDone(note);
    });
}

void TalkGroupBoard_iPhone::onWillAppear() { initData(); }

void TalkGroupBoard_iPhone::initData()
{
    groupList_.clear();
    for (const auto& group : XJDataHelper::getGroupsByType(XJGroup::TYPE_TALK())) {
        // Null entries are dropped, so an empty groupList_ really means that there is no
        // discussion to show.
        if (group) groupList_.push_back(group);
    }
    if (!tableView_) return;
    // The footer is set on every reload: with 0 groups it is the hint, and from the first group on
    // a blank view takes the hint's place.
    tableView_->setTableFooterView(groupList_.empty() ? emptyStateView() : std::make_shared<UIView>());
    tableView_->reloadData();
}

std::shared_ptr<UIView> TalkGroupBoard_iPhone::emptyStateView() const
{
    return ListEmptyFooter::make("nodiscussion_tip", L("Not join any discussions"), 200);
}

void TalkGroupBoard_iPhone::onGroupsCreate(const oskit::Notification&)
{
    // Takes nothing from the notification. Several in a row each queue a reload, which does no
    // harm since initData starts from a cleared list.
    auto weak = weakSelf();
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(RESULT_DELAY_MS, [weak] {
        if (auto board = weak.lock()) board->initData();
    });
}

// ---- Table -----------------------------------------------------------------------------------

const TalkGroupBoard_iPhone::Groups& TalkGroupBoard_iPhone::listOf(UITableView& tableView) const
{
    // The main table and the search result table share this data source, and the same row number
    // can mean different groups in them. Callers therefore pass on the table they were given.
    return searchDisplay_ && searchDisplay_->isResultTable(tableView) ? searchResults_ : groupList_;
}

long TalkGroupBoard_iPhone::tableView_numberOfRowsInSection(UITableView& tableView, long)
{
    return static_cast<long>(listOf(tableView).size());
}

std::shared_ptr<UITableViewCell> TalkGroupBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                      NSIndexPath indexPath)
{
    const auto hosted = HostedRowCell::dequeue<TalkGroupCell_iPhone>(
        tableView, kTalkGroupCell, CELL_TAG, TalkGroupCell_iPhone::HEIGHT,
        [](UITableViewCell&, TalkGroupCell_iPhone& row) { row.setBackgroundColor(UIColor::clearColor()); });
    const auto& list = listOf(tableView);
    const auto index = static_cast<std::size_t>(indexPath.row);
    // A row past the end gets a null pointer, on which the cell's dataDidChanged returns without
    // touching its labels.
    if (hosted.row) hosted.row->setData(index < list.size() ? list[index] : nullptr);
    return hosted.cell;
}

void TalkGroupBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    const auto& list = listOf(tableView);
    // A negative row turns into a huge unsigned number, so the one bounds check below rejects it
    // too.
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index < list.size() && list[index]) openDiscussion(*list[index]);
}

void TalkGroupBoard_iPhone::openDiscussion(const XJGroup& discussion)
{
    auto chat = DiscussionRequest::chatOf(discussion);
    // Nothing is pushed when the board is on no stack or no chat could be made.
    if (auto* boards = stack(); boards && chat) boards->pushBoard_animated(chat, true);
}

// ---- Creating --------------------------------------------------------------------------------

void TalkGroupBoard_iPhone::createDiscussion()
{
    auto picker = oskit::board::Board::board<XJOrganizationsBoard_iPhone>();
    picker->setIsSelectMode(true);
    auto weak = weakSelf();
    picker->setSureBlock([weak](const std::vector<std::string>& chosen) {
        if (auto board = weak.lock()) board->createDiscussionWith(chosen);
    });
    if (auto* boards = stack()) boards->pushBoard_animated(picker, true);
}

void TalkGroupBoard_iPhone::createDiscussionWith(const std::vector<std::string>& chosen)
{
    discussionRequest_.start(*this, chosen);
}

void TalkGroupBoard_iPhone::onCreateGroupDone(const oskit::Notification& notification)
{
    // Null means that this notification gives the board nothing to open.
    const auto group = discussionRequest_.createdFor(*this, notification);
    if (!group) return;
    auto weak = weakSelf();
    // The group is captured by shared_ptr to keep it alive through the delay, while the board is
    // captured weakly so that the wait does not prolong its life.
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(RESULT_DELAY_MS, [weak, group] {
        if (auto board = weak.lock()) board->openDiscussion(*group);
    });
}
