/*
 * Asks the server for the accounts, splits the reply into two lists and shows them as the two
 * sections of a table. Data enters through initData, which runs at each appearance and again after
 * a successful follow; the table methods read the lists through sectionRows. A row's button comes
 * back through attentionAction, and a tap on the row pushes the detail screen. Server replies hold
 * the screen weakly, so one that arrives after it is gone does nothing.
 */
#include "ZULPro/view/PublicAccount/PublicAllController.h"

#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/NSStringBase64.h"
#include "ZULPro/view/PublicAccount/AttentionViewCell.h"
#include "ZULPro/view/PublicAccount/PublicDetailController.h"
#include "ZULPro/view/PublicAccount/service/PublicHelper.h"
#include "ZULPro/view/PublicAccount/service/PublicRecordReader.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {
const char* const kAccountRowIdentifier = "cellID";
constexpr double kHeaderHeight = 45;
constexpr double kCollapsedHeaderHeight = 0.01;
}  // namespace

void PublicAllController::onCreateViews()
{
    setTitleString("Official Accounts");
    auto self = std::static_pointer_cast<PublicAllController>(shared_from_this());
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    const double height = screen.height - 64 - (AppLook::isNotchedScreen() ? AppLook::notchedBottomInset : 0);
    tableView_ = UITableView::create({{0, 0}, {screen.width, height}}, UITableViewStyle::plain);
    tableView_->registerClass_forCellReuseIdentifier(
        [](const std::string& identifier) { return std::make_shared<AttentionViewCell>(identifier); }, kAccountRowIdentifier);
    tableView_->setEstimatedRowHeight(0);
    tableView_->setEstimatedSectionHeaderHeight(0);
    tableView_->setEstimatedSectionFooterHeight(0);
    // As in UIKit, an empty footer keeps a plain table from drawing separators below its last row.
    tableView_->setTableFooterView(std::make_shared<UIView>());
    tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(tableView_);
}

void PublicAllController::onWillAppear() { initData(); }

void PublicAllController::initData()
{
    std::weak_ptr<PublicAllController> weak = std::static_pointer_cast<PublicAllController>(shared_from_this());
    PublicHelper::shareInstance().getAllPublicsWithCompletedBlock([weak](const PubListModel& reply) {
        auto directory = weak.lock();
        if (!directory) return;
        // A failed reply leaves the lists untouched, so the rows already shown stay.
        if (!PublicRecordReader::isSuccess(reply.status)) {
            directory->presentFailureTips(reply.err_msg.value_or(""));
            return;
        }
        directory->modelArray_ = reply.data;
        // The reply replaces what was there; without clearing, each appearance would add the
        // accounts again.
        directory->followArray_.clear();
        directory->unFollowArray_.clear();
        for (auto& account : directory->modelArray_) {
            // The intro arrives as Base64. It is decoded in place, through the reference, before
            // the record is copied into its section list, so the detail screen opened from a row
            // gets readable text.
            account.account_intro = NSStringBase64::decodeBase64(account.account_intro.value_or(""));
            (account.isFollowed() ? directory->followArray_ : directory->unFollowArray_).push_back(account);
        }
        // Reloaded after both lists are complete, because counts, headers and rows are read from
        // them.
        if (directory->tableView_) directory->tableView_->reloadData();
    });
}

// Sends "1" to follow; the detail screen sends "0" through the same call to unfollow. On success
// the directory is fetched again, not patched, so the account changes section when the new reply
// lists it as followed. On failure the lists stay as they are.
void PublicAllController::attentionAction(const std::string& accountID)
{
    std::weak_ptr<PublicAllController> weak = std::static_pointer_cast<PublicAllController>(shared_from_this());
    PublicHelper::shareInstance().cancelPublicAttentionStatusWithPublicID_andStatus_andFollowBlock(
        accountID, "1", [weak](const Json::Value& value) {
            auto directory = weak.lock();
            if (!directory) return;
            if (!PublicRecordReader::isTrue(value)) {
                directory->presentFailureTips(oskit::L("Operation failed"));
                return;
            }
            directory->presentSuccessTips(oskit::L("Operation successful"));
            directory->initData();
        });
}

const std::vector<PublicDetailModel>& PublicAllController::sectionRows(long section) const
{
    // The one place that ties section numbers to lists. Section 0 is the followed accounts and any
    // other number gives the rest.
    return section == 0 ? followArray_ : unFollowArray_;
}

long PublicAllController::tableView_numberOfRowsInSection(UITableView&, long section)
{
    return static_cast<long>(sectionRows(section).size());
}

double PublicAllController::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath) { return AttentionViewCell::kHeight; }

double PublicAllController::tableView_heightForHeaderInSection(UITableView&, long section)
{
    // Must test the same condition as tableView_viewForHeaderInSection, which returns no view for
    // an empty section; otherwise a blank 45-point band would show.
    return sectionRows(section).empty() ? kCollapsedHeaderHeight : kHeaderHeight;
}

std::shared_ptr<UIView> PublicAllController::tableView_viewForHeaderInSection(UITableView& tableView, long section)
{
    if (sectionRows(section).empty()) return nullptr;
    auto header = std::make_shared<UIView>(CGRect{{0, 0}, {tableView.bounds().size.width, kHeaderHeight}});
    header->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    auto title = std::make_shared<UILabel>(CGRect{{15, 0}, {tableView.bounds().size.width - 30, kHeaderHeight}});
    title->setFont(UIFont::systemFontOfSize(14));
    title->setTextColor(UIColor::grayColor());
    title->setText(section == 0 ? "Followed" : "Not Followed");
    header->addSubview(title);
    return header;
}

std::shared_ptr<UITableViewCell> PublicAllController::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                     NSIndexPath indexPath)
{
    auto row = tableView.dequeueReusableCellWithIdentifier_forIndexPath(kAccountRowIdentifier, indexPath);
    const auto& rows = sectionRows(indexPath.section);
    const auto index = static_cast<std::size_t>(indexPath.row);
    auto account = std::dynamic_pointer_cast<AttentionViewCell>(row);
    // An index past the list, or a row of another class, gives the row back unfilled, since the
    // table still needs a row.
    if (!account || index >= rows.size()) return row;
    account->showAccount(rows[index]);
    // Set both ways for each row shown: a reused row may come from the other section and would
    // keep that section's button state.
    account->attentionBtn()->setHidden(indexPath.section == 0);
    // The button's action reads this record, not the labels, so it has to be renewed along with
    // them.
    account->setModel(rows[index]);
    account->setDelegate(std::static_pointer_cast<PublicAllController>(shared_from_this()));
    return row;
}

void PublicAllController::tableView_didSelectRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    const auto& rows = sectionRows(indexPath.section);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= rows.size() || !stack()) return;
    // The detail screen takes the record by value, so a later reload of these lists does not
    // change what it shows.
    stack()->pushBoard_animated(PublicDetailController::initWithPublicDetailModel(rows[index]), true);
}
