/*
 * Lists a user's departments with a checkmark on the main one and lets a tap choose another. A tap
 * changes the user and the table at once and then sends the change; the outcome arrives as a
 * notification, which is handled after a short delay and, on success, closes the board after
 * another. The delayed steps hold weak pointers, so they do nothing once the board is gone. The
 * user must be set before the views are created, because the departments are read there.
 */
#include "ZULPro/view/contants/ChangeDeptController.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UITableViewCell.h"

using oskit::L;

using namespace oskit::ui;

namespace {
const char* const kDepartmentCellIdentifier = "cellID";
}  // namespace

ChangeDeptController::~ChangeDeptController()
{
    // The observer is registered under this address, so it must be gone before the memory is.
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    oskit::MainQueue::cancelAllPerforms(this);
}

// Needs a board already owned by a shared pointer, so it cannot be used in the constructor or
// destructor.
std::weak_ptr<ChangeDeptController> ChangeDeptController::weakSelf()
{
    return std::static_pointer_cast<ChangeDeptController>(shared_from_this());
}

void ChangeDeptController::onCreateViews()
{
    view()->setBackgroundColor(UIColor::whiteColor());
    if (user_) {
        orgArr_ = XJDataHelper::getAllOrgsByUserID(user_->ID());
        // With null entries dropped here, the rows can use each department without checking it.
        std::erase(orgArr_, nullptr);
        mainDept_ = XJDataHelper::getOrgByID(user_->deptID());
        // When the user's main department is not found, the first in the list takes the checkmark;
        // with an empty list there is none.
        if (!mainDept_ && !orgArr_.empty()) mainDept_ = orgArr_.front();
    }
    tableView_ = UITableView::create(view()->bounds(), UITableViewStyle::plain);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // An empty footer stops a plain table from drawing separator lines below its last row.
    tableView_->setTableFooterView(std::make_shared<UIView>());
    auto self = shared_from_this();
    tableView_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(tableView_);
    auto weak = weakSelf();
    oskit::NotificationCenter::defaultCenter().addObserver(
        this, XJActions::ACTION_SET_USERINFO_DONE(), nullptr, [weak](const oskit::Notification& note) {
            // The object is copied into the delayed step, since the notification itself is only
            // lent for the length of the callback.
            oskit::MainQueue::asyncAfter(RESULT_DELAY_MS, [weak, object = note.object] {
                if (auto board = weak.lock()) board->onSetUserInfo(object);
            });
        });
}

long ChangeDeptController::tableView_numberOfRowsInSection(UITableView&, long) { return static_cast<long>(orgArr_.size()); }

std::shared_ptr<UITableViewCell> ChangeDeptController::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                    NSIndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kDepartmentCellIdentifier);
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, kDepartmentCellIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= orgArr_.size()) return cell;
    cell->textLabel()->setText(orgArr_[row]->name().value_or(""));
    // The main department by its id: two departments of one name are still two.
    const bool main = mainDept_ && orgArr_[row]->ID() == mainDept_->ID();
    // Set both ways because cells are reused: one that showed the checkmark before would otherwise
    // keep it.
    cell->setAccessoryType(main ? UITableViewCellAccessoryType::checkmark : UITableViewCellAccessoryType::none);
    return cell;
}

void ChangeDeptController::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The unsigned cast turns a negative row into a huge number, so this one comparison refuses it
    // as well.
    if (row >= orgArr_.size() || !user_) return;
    mainDept_ = orgArr_[row];
    user_->setDeptID(mainDept_->ID());
    tableView.reloadData();
    // A request the messaging layer refuses (offline) gets no reply: it is reported at once.
    if (XJIM::getInstance().setUserInfo(user_) != XJIM::NO_ERR()) presentFailureTips(L("Operation failed"));
}

void ChangeDeptController::onSetUserInfo(const std::any& object)
{
    // The object's type tells the outcome: a 64-bit code is a failure, a user is the confirmation.
    // The pointer form of any_cast gives null for another type instead of throwing.
    if (const auto* code = std::any_cast<std::int64_t>(&object)) {
        presentFailureTips(ZODUtility::getErrorMsgByCode(*code));
        return;
    }
    const auto* confirmed = std::any_cast<std::shared_ptr<XJUser>>(&object);
    // The notification is not addressed to this board alone, so a confirmation for another user is
    // ignored.
    if (!confirmed || !*confirmed || !user_ || (*confirmed)->ID() != user_->ID()) return;
    presentSuccessTips(L("Modify successfully"));
    auto weak = weakSelf();
    oskit::MainQueue::asyncAfter(CLOSE_DELAY_MS, [weak] {
        if (auto board = weak.lock()) board->actionBack();
    });
}

void ChangeDeptController::actionBack()
{
    auto* boards = stack();
    // Pops only while this board is on top; otherwise a late call would close whatever board
    // stands above it.
    if (!boards || boards->topBoard() != this) return;
    // The stack may hold the last reference, and popping could then destroy the board while this
    // method is still running.
    auto keep = shared_from_this();
    boards->popBoardAnimated(true);
}
