/*
 * Lists the followed accounts in a table and leads on to an account's detail or to the directory.
 * onCreateViews builds the table once, while each appearance runs initData, which replaces both
 * arrays with the server's reply and reloads the rows. The table callbacks read only followArray_,
 * so a follow or unfollow made on another screen shows up here after the next appearance.
 */
#include "ZULPro/view/PublicAccount/PublicListController.h"

#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/NSStringBase64.h"
#include "ZULPro/view/PublicAccount/AttentionViewCell.h"
#include "ZULPro/view/PublicAccount/PublicAllController.h"
#include "ZULPro/view/PublicAccount/PublicDetailController.h"
#include "ZULPro/view/PublicAccount/service/PublicHelper.h"
#include "oskit/board/BoardStack.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {
const char* const kFollowedRowIdentifier = "attentionViewCellID";
}  // namespace

void PublicListController::onCreateViews()
{
    auto self = std::static_pointer_cast<PublicListController>(shared_from_this());
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    const double height = screen.height - (AppLook::isNotchedScreen() ? AppLook::notchedBottomInset : 0);
    tableView_ = UITableView::create({{0, 0}, {screen.width, height}}, UITableViewStyle::plain);
    tableView_->setTableFooterView(std::make_shared<UIView>());
    tableView_->registerClass_forCellReuseIdentifier(
        [](const std::string& identifier) { return std::make_shared<AttentionViewCell>(identifier); }, kFollowedRowIdentifier);
    tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(tableView_);
    setTitleString("Official Accounts");
    // The button hangs on this screen's own navigation item, so a strong capture in its action
    // would keep the screen alive.
    std::weak_ptr<PublicListController> weak = self;
    navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(UIBarButtonSystemItem::add, [weak](UIBarButtonItem&) {
        auto list = weak.lock();
        if (list && list->stack()) list->stack()->pushBoard_animated(oskit::board::Board::board<PublicAllController>(), true);
    }));
}

void PublicListController::onWillAppear()
{
    initData();
    showNavigationBarAnimated(false);
}

void PublicListController::initData()
{
    std::weak_ptr<PublicListController> weak = std::static_pointer_cast<PublicListController>(shared_from_this());
    // The old rows stay visible until the reply is in. A reply that comes after the screen is gone
    // is dropped.
    PublicHelper::shareInstance().getAllPublicsWithCompletedBlock([weak](const PubListModel& reply) {
        auto list = weak.lock();
        if (!list) return;
        list->dataArray_ = reply.data;
        // Without this, each return to the screen would list every followed account once more.
        list->followArray_.clear();
        // By reference, so that the decoded intro lands in dataArray_ as well as in the copy
        // pushed to followArray_. Accounts that are not followed keep their intro as it was sent.
        for (auto& account : list->dataArray_) {
            if (!account.isFollowed()) continue;
            // The detail screen expects a plain-text intro, so it is decoded before the copy is
            // made. It happens once per load, since dataArray_ has just been filled afresh from
            // the reply; decoding twice would spoil the text.
            account.account_intro = NSStringBase64::decodeBase64(account.account_intro.value_or(""));
            list->followArray_.push_back(account);
        }
        if (list->tableView_) list->tableView_->reloadData();
    });
}

long PublicListController::tableView_numberOfRowsInSection(UITableView&, long) { return static_cast<long>(followArray_.size()); }

double PublicListController::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath) { return AttentionViewCell::kHeight; }

std::shared_ptr<UITableViewCell> PublicListController::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                      NSIndexPath indexPath)
{
    auto row = tableView.dequeueReusableCellWithIdentifier_forIndexPath(kFollowedRowIdentifier, indexPath);
    const auto index = static_cast<std::size_t>(indexPath.row);
    // A row past the end of followArray_ is returned unfilled.
    if (auto* account = dynamic_cast<AttentionViewCell*>(row.get()); account && index < followArray_.size()) {
        account->showAccount(followArray_[index]);
        // Each account listed here is followed already, so the button is hidden.
        account->attentionBtn()->setHidden(true);
    }
    return row;
}

void PublicListController::tableView_didSelectRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= followArray_.size() || !stack()) return;
    // The detail screen receives its own copy of the record, so what happens to it there does not
    // reach followArray_.
    stack()->pushBoard_animated(PublicDetailController::initWithPublicDetailModel(followArray_[index]), true);
}
