#include "ZULPro/view/contants/TalkGroupBoard_iPhone.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/ListNameSearch.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/TalkGroupCell_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/settings/RequestTimeout.h"
#include "oskit/board/BoardStack.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

using namespace oskit::ui;

namespace {

const char* const kTalkGroupCell = "talkGroupCell";

}  // namespace

TalkGroupBoard_iPhone::~TalkGroupBoard_iPhone()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    oskit::MainQueue::cancelAllPerforms(this);
}

std::weak_ptr<TalkGroupBoard_iPhone> TalkGroupBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<TalkGroupBoard_iPhone>(shared_from_this());
}

void TalkGroupBoard_iPhone::onCreateViews()
{
    setTitleString(L("Discussions"));
    tableView_ = UITableView::create(view()->bounds(), UITableViewStyle::plain);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
    tableView_->setRowHeight(TalkGroupCell_iPhone::HEIGHT);
    tableView_->setEstimatedRowHeight(0);
    tableView_->setEstimatedSectionHeaderHeight(0);
    tableView_->setEstimatedSectionFooterHeight(0);
    ZODUtility::createWaterMask(*tableView_);
    tableView_->setTableFooterView(std::make_shared<UIView>());
    auto self = shared_from_this();
    tableView_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(tableView_);

    auto weak = weakSelf();
    searchDisplay_ = ListSearchDisplay::install(
        *tableView_, TalkGroupCell_iPhone::HEIGHT, std::dynamic_pointer_cast<UITableViewDataSource>(self),
        std::dynamic_pointer_cast<UITableViewDelegate>(self), {[weak](const std::string& text) {
            auto board = weak.lock();
            if (!board) return;
            board->searchResults_ = ListNameSearch::search(board->groupList_, text, [](const auto& group) {
                return group ? group->name().value_or("") : std::string();
            });
        },
        {}});

    if (DiscussionRequest::mayCreate()) {
        showBarButton_title(true, L("Create"));
        handleUISignal("UINavigationBar", RIGHT_TOUCHED, [weak](UISignal&) {
            if (auto board = weak.lock()) board->createDiscussion();
        });
    }
    auto& center = oskit::NotificationCenter::defaultCenter();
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
        if (group) groupList_.push_back(group);
    }
    if (!tableView_) return;
    tableView_->setTableFooterView(groupList_.empty() ? emptyStateView() : std::make_shared<UIView>());
    tableView_->reloadData();
}

std::shared_ptr<UIView> TalkGroupBoard_iPhone::emptyStateView() const
{
    const auto screen = UIScreen::mainScreen().bounds().size;
    const double inset = AppLook::isNotchedScreen() ? 34 : 0;
    const double height = screen.height - inset - 64 - ListSearchDisplay::BAR_HEIGHT;
    auto footer = std::make_shared<UIView>(CGRect{0, 0, screen.width, height});
    const double top = (height - 68 - 120) / 2;
    auto picture = std::make_shared<UIImageView>(CGRect{(screen.width - 74) / 2, top, 74, 68});
    picture->setImage(UIImage::imageNamed("nodiscussion_tip"));
    footer->addSubview(picture);
    auto label = std::make_shared<UILabel>(CGRect{(screen.width - 200) / 2, top + 72 + 5, 200, 30});
    label->setText(L("Not join any discussions"));
    label->setTextAlignment(NSTextAlignment::center);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(UIColor::grayColor());
    footer->addSubview(label);
    return footer;
}

void TalkGroupBoard_iPhone::onGroupsCreate(const oskit::Notification&)
{
    auto weak = weakSelf();
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(RESULT_DELAY_MS, [weak] {
        if (auto board = weak.lock()) board->initData();
    });
}

// ---- Table -----------------------------------------------------------------------------------

const TalkGroupBoard_iPhone::Groups& TalkGroupBoard_iPhone::listOf(UITableView& tableView) const
{
    return searchDisplay_ && searchDisplay_->isResultTable(tableView) ? searchResults_ : groupList_;
}

long TalkGroupBoard_iPhone::tableView_numberOfRowsInSection(UITableView& tableView, long)
{
    return static_cast<long>(listOf(tableView).size());
}

std::shared_ptr<UITableViewCell> TalkGroupBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                      NSIndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kTalkGroupCell);
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, kTalkGroupCell);
        auto row = oskit::board::BoardCell::cell<TalkGroupCell_iPhone>(
            CGRect{0, 0, UIScreen::mainScreen().bounds().size.width, TalkGroupCell_iPhone::HEIGHT});
        row->setTag(CELL_TAG);
        row->setBackgroundColor(UIColor::clearColor());
        cell->contentView()->addSubview(row);
    }
    const auto& list = listOf(tableView);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (auto row = std::dynamic_pointer_cast<TalkGroupCell_iPhone>(cell->contentView()->viewWithTag(CELL_TAG))) {
        row->setData(index < list.size() ? list[index] : nullptr);
    }
    return cell;
}

void TalkGroupBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    const auto& list = listOf(tableView);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index < list.size() && list[index]) openDiscussion(*list[index]);
}

void TalkGroupBoard_iPhone::openDiscussion(const XJGroup& discussion)
{
    auto chat = DiscussionRequest::chatOf(discussion);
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
    if (discussionRequest_.isWaiting()) return;
    const auto outcome = discussionRequest_.send(chosen);
    if (outcome != DiscussionRequest::Outcome::sent) {
        presentFailureTips(DiscussionRequest::failureText(outcome));
        return;
    }
    auto weak = weakSelf();
    oskit::MainQueue::performAfter(this, DiscussionRequest::TIMEOUT_NAME, RequestTimeout::millis(), [weak] {
        auto board = weak.lock();
        if (!board || !board->discussionRequest_.isWaiting()) return;
        board->discussionRequest_.giveUp();
        board->presentFailureTips(L("Operation failed"));
    });
}

void TalkGroupBoard_iPhone::onCreateGroupDone(const oskit::Notification& notification)
{
    const auto* record = std::any_cast<std::shared_ptr<XJGroup>>(&notification.object);
    const auto group = record ? *record : nullptr;
    const auto answer = discussionRequest_.answer(group);
    if (answer == DiscussionRequest::Answer::notOurs) return;
    oskit::MainQueue::cancelPerform(this, DiscussionRequest::TIMEOUT_NAME);
    if (answer == DiscussionRequest::Answer::refused) {
        presentFailureTips(L("Operation failed"));
        return;
    }
    auto weak = weakSelf();
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(RESULT_DELAY_MS, [weak, group] {
        if (auto board = weak.lock()) board->openDiscussion(*group);
    });
}
