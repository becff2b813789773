/*
 * Shows a fixed two-section menu and opens a board for the row tapped. preLoad() fills two
 * parallel arrays of titles and pictures, which the table callbacks index by section and row. A
 * tap is matched by position, and push() puts the resulting board on the navigation stack.
 */
#include "ZULPro/view/message/attach/FileTypeViewController.h"

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJMessage.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/UITableViewIOS11Extension.h"
#include "ZULPro/view/SandBox/SandBoxBoard_iPhone.h"
#include "ZULPro/view/message/attach/FileSourceBoards.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UITableViewCell.h"

using oskit::L;

using namespace oskit::ui;

void FileTypeViewController::viewDidLoad()
{
    setTitle(L("My files"));
    // Fills the arrays before the table gets its data source, so its first questions find the rows
    // in place.
    preLoad();
    tableView_ = UITableViewIOS11Extension::initWithFrame_style(view()->bounds(), UITableViewStyle::grouped);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Zero estimates turn off estimated heights, so the table works with the real ones from the
    // start.
    tableView_->setEstimatedRowHeight(0);
    tableView_->setEstimatedSectionHeaderHeight(0);
    tableView_->setEstimatedSectionFooterHeight(0);
    tableView_->setTableFooterView(std::make_shared<UIView>());
    // shared_from_this() needs the controller to be owned by a shared_ptr already when its view
    // loads.
    auto self = shared_from_this();
    tableView_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(tableView_);
}

UIStatusBarStyle FileTypeViewController::preferredStatusBarStyle() const { return UIStatusBarStyle::lightContent; }

void FileTypeViewController::preLoad()
{
    // Both arrays must keep the same shape, as the cell callback uses one section and row for
    // both. The order also decides what a tap opens, so a moved row needs the same change in
    // tableView_didSelectRowAtIndexPath.
    titleArray_ = {{L("Send files/photos to the computer")}, {L("Recent files"), L("Local files")}};
    imageArray_ = {{"icon_menu_pc.png"}, {"", ""}};
}

long FileTypeViewController::numberOfSectionsInTableView(UITableView&) { return static_cast<long>(titleArray_.size()); }

long FileTypeViewController::tableView_numberOfRowsInSection(UITableView&, long section)
{
    // An unknown section has no rows. The cell callback indexes without such a check and relies on
    // these counts.
    return section >= 0 && section < static_cast<long>(titleArray_.size())
               ? static_cast<long>(titleArray_[static_cast<std::size_t>(section)].size())
               : 0;
}

std::shared_ptr<UITableViewCell> FileTypeViewController::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                         NSIndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(CELL_IDENTIFIER);
    // A cell is built just when the table has none to reuse; title and picture are set either way,
    // so nothing of its former row remains.
    if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, CELL_IDENTIFIER);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::none);
    cell->setAccessoryType(UITableViewCellAccessoryType::disclosureIndicator);
    const auto section = static_cast<std::size_t>(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.row);
    cell->textLabel()->setText(titleArray_[section][row]);
    cell->imageView()->setImage(UIImage::imageNamed(imageArray_[section][row]));
    return cell;
}

CGFloat FileTypeViewController::tableView_heightForHeaderInSection(UITableView&, long) { return HEADER_HEIGHT; }

std::shared_ptr<UIView> FileTypeViewController::tableView_viewForHeaderInSection(UITableView& tableView, long section)
{
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, tableView.bounds().size.width, HEADER_HEIGHT));
    header->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    // Inset by 15 points on both sides: a table 320 wide gives a label 290 wide.
    auto label = std::make_shared<UILabel>(CGRectMake(15, 0, tableView.bounds().size.width - 30, HEADER_HEIGHT));
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(UIColor::colorWithRGBHex(0x8E8E93));
    label->setTextAlignment(NSTextAlignment::left);
    // The first section keeps an empty header of the same height.
    label->setText(section == 1 ? L("My files") : "");
    header->addSubview(label);
    return header;
}

void FileTypeViewController::tableView_didSelectRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    // Positions follow titleArray_: section 0 has the computer row, section 1 has recent files at
    // row 0 and local files at row 1.
    if (indexPath.section == 0) {
        sendFileToPC();
    } else if (indexPath.section == 1 && indexPath.row == 0) {
        push(FileSourceBoards::recentFilesBoard());
    } else if (indexPath.section == 1 && indexPath.row == 1) {
        push(FileSourceBoards::localFilesBoard());
    }
}

void FileTypeViewController::sendFileToPC()
{
    // The conversation is made on the spot with the logged-in user's own id and name, so the chat
    // opened is one with oneself.
    auto conversation = std::make_shared<XJConversation>();
    const auto login = LoginModel::sharedInstance();
    conversation->setID(login->userid());
    conversation->setName(login->userName());
    conversation->setType(XJMessage::MSGTYPE_MSG());
    push(FileSourceBoards::chatBoard(conversation));
}

void FileTypeViewController::push(const std::shared_ptr<UIViewController>& controller)
{
    // Without a board or a navigation controller the tap does nothing.
    if (controller && navigationController()) navigationController()->pushViewController_animated(controller, true);
}
