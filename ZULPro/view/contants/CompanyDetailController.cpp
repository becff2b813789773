/*
 * Shows one CompanyItem as a four-row table and turns that table into a picture on request.
 * viewDidLoad builds the table and the "Send" button, and the cells read comItem_ at the moment
 * they are made, so the item has to be set before the table loads. The button leads to send(),
 * which takes the picture, posts it and then looks through the navigation stack for the chat.
 */
#include "ZULPro/view/contants/CompanyDetailController.h"

#include <array>
#include <utility>

#include "ZULPro/view/contants/CompanyDetalCell.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIViewRenderer.h"

using namespace oskit::ui;

namespace {
const char* const kCompanyDetailCellIdentifier = "cellid";
}  // namespace

void CompanyDetailController::viewDidLoad()
{
    // shared_from_this needs the controller to be owned by a shared_ptr already, so it cannot be
    // created as a plain local object.
    auto self = std::static_pointer_cast<CompanyDetailController>(shared_from_this());
    tableView_ = UITableView::create(view()->bounds(), UITableViewStyle::plain);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    tableView_->setRowHeight(CompanyDetalCell::HEIGHT);
    tableView_->registerClass_forCellReuseIdentifier(
        [](const std::string& identifier) { return std::make_shared<CompanyDetalCell>(identifier); }, kCompanyDetailCellIdentifier);
    tableView_->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    tableView_->setTableFooterView(std::make_shared<UIView>());
    view()->addSubview(tableView_);
    // The controller's own navigation item holds the button, so a strong capture would form a
    // cycle and the screen would never be freed.
    std::weak_ptr<CompanyDetailController> weak = self;
    navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(
        oskit::Localization::localizedString("Send"), UIBarButtonItemStyle::plain, [weak](UIBarButtonItem&) {
            if (auto detail = weak.lock()) detail->send();
        }));
}

long CompanyDetailController::tableView_numberOfRowsInSection(UITableView&, long) { return ROW_COUNT; }

std::optional<std::string> CompanyDetailController::tableView_titleForHeaderInSection(UITableView&, long)
{
    return "登记信息";
}

std::shared_ptr<UITableViewCell> CompanyDetailController::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                       NSIndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier_forIndexPath(kCompanyDetailCellIdentifier, indexPath);
    // Holds pointers to the fields, so no text is copied. The array is sized by ROW_COUNT, the
    // same constant that gives the row count: raising it without adding an entry here would leave
    // null pointers that the code below dereferences.
    const std::array<std::pair<const char*, const std::string*>, ROW_COUNT> rows{{
        {"企业名称:", &comItem_.entname},
        {"组织机构代码:", &comItem_.orgCode},
        {"纳税识别码:", &comItem_.taxCode},
        {"工商营业执照:", &comItem_.licenceCode},
    }};
    auto* row = dynamic_cast<CompanyDetalCell*>(cell.get());
    // A negative row turns into a huge unsigned number, so the one comparison below rejects both
    // ends.
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (row && index < rows.size()) {
        row->titleLabel()->setText(rows[index].first);
        row->detailLabel()->setText(*rows[index].second);
    }
    return cell;
}

std::shared_ptr<UIImage> CompanyDetailController::pictureOfTable()
{
    if (!tableView_) return nullptr;
    // Laid out at its content's height for the picture, then put back.
    const auto frame = tableView_->frame();
    const auto offset = tableView_->contentOffset();
    // Brings contentSize up to date before it is read. The four rows alone take 4 * 44 = 176
    // points, and the section header adds to that.
    tableView_->layoutIfNeeded();
    tableView_->setContentOffset({0, 0});
    tableView_->setFrame({frame.origin, {frame.size.width, tableView_->contentSize().height}});
    // Lays out again at the full height, so that rows which were out of view have their cells
    // before drawing.
    tableView_->layoutIfNeeded();
    auto picture = UIViewRenderer::imageOfView(*tableView_);
    // The frame returns before the offset, so the scroll position is applied to the same size it
    // was read at.
    tableView_->setFrame(frame);
    tableView_->setContentOffset(offset);
    tableView_->layoutIfNeeded();
    return picture;
}

void CompanyDetailController::send()
{
    auto keep = shared_from_this();  // the stack lets go of this screen as it goes back
    // Posted before the stack is examined, so observers get the picture even when there is no chat
    // to return to. Before viewDidLoad the posted pointer is null.
    oskit::NotificationCenter::defaultCenter().post(SEND_NOTIFICATION, pictureOfTable());
    auto* navigation = navigationController();
    if (!navigation) return;
    for (const auto& controller : navigation->viewControllers()) {
        // The chat screen is matched by class name, so renaming that class means changing the
        // constant too. The std::string makes this a comparison of text, not of pointers.
        if (std::string(controller->className()) == CHAT_SCREEN_CLASS) {
            navigation->popToViewController_animated(controller.get(), true);
            // The first match ends the search, so the loop does not go on over a list that the pop
            // may have changed.
            return;
        }
    }
}
