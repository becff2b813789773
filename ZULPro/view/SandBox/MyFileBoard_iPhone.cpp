/*
 * Lists stored attachments grouped by the day of their message, newest day first, with type
 * filters, a name search and deletion of the local copy. refresh() builds the day sections in
 * fileArray_ from the store, and the toolbar's signal calls it again with another filter. The
 * board is data source and delegate for both the main table and the search result table, so the
 * table callbacks first ask which table is calling and then read fileArray_ or searchResults_.
 * Deletion runs from the row action through confirmDeletion() to deleteSelected(), with
 * selectPath_ carrying the row between them.
 */
#include "ZULPro/view/SandBox/MyFileBoard_iPhone.h"

#include <algorithm>
#include <map>
#include <set>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJMessage.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/SandBox/AttachFileCell_iPhone.h"
#include "ZULPro/view/SandBox/FileTypeToolBar_iPhone.h"
#include "ZULPro/view/SandBox/SandBoxBoard_iPhone.h"
#include "ZULPro/view/contants/ListNameSearch.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "ZULPro/view/message/attach/AttachFileName.h"
#include "ZULPro/view/message/attach/FileSourceBoards.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITableViewRowAction.h"

using oskit::L;

using namespace oskit::ui;

namespace {

const UIColor kTimeLineColour = UIColor::colorWithRGBHex(0x1B6ACD);

std::string extensionOf(const XJAttach& attach)
{
    // Lower-cased because the sets below hold lower-case entries and are matched exactly, so "PDF"
    // and "pdf" give the same answer.
    return oskit::TextCase::asciiLowercase(AttachFileName::extensionOf(attach.name().value_or("")));
}

bool extensionIn(const XJAttach& attach, const std::set<std::string>& extensions) { return extensions.count(extensionOf(attach)) > 0; }

}  // namespace

bool MyFileBoard_iPhone::isDocType(const XJAttach& attach)
{
    static const std::set<std::string> documents{"txt", "rtf", "doc",  "docx", "xls", "xlsx",
                                                 "ppt", "pptx", "htm", "html", "wpd", "pdf"};
    return extensionIn(attach, documents);
}

bool MyFileBoard_iPhone::isPicType(const XJAttach& attach)
{
    static const std::set<std::string> pictures{"png", "jpg", "bmp", "tiff", "gif", "pcx", "tga", "exif", "fpx", "svg",
                                                "psd", "cdr", "pcd", "dxf", "ufo", "eps", "ai",  "raw",  "wmf"};
    return extensionIn(attach, pictures);
}

bool MyFileBoard_iPhone::isVideoType(const XJAttach& attach)
{
    static const std::set<std::string> videos{"wmv", "asf", "asx", "rm",  "mpeg", "mpe", "3gp", "mov",
                                              "mp4", "m4v", "avi", "dat", "mkv",  "flv", "vob"};
    // The stored type counts as well as the name, so a video whose name has no known extension is
    // still found. The groups can overlap: an attachment of the video type named "a.pdf" passes
    // both isDocType() and isVideoType().
    return attach.type() == XJAttach::TYPE_VIDEO() || extensionIn(attach, videos);
}

// Defined as whatever the other three reject, so an extension added to one of their sets leaves
// this group without a change here.
bool MyFileBoard_iPhone::isOtherType(const XJAttach& attach) { return !isDocType(attach) && !isPicType(attach) && !isVideoType(attach); }

bool MyFileBoard_iPhone::keeps(long filter, const XJAttach& attach)
{
    switch (filter) {
    case DOCUMENT: return isDocType(attach);
    case PICTURE: return isPicType(attach);
    case VIDEO: return isVideoType(attach);
    case OTHER: return isOtherType(attach);
    // A code that is not one of the four type filters keeps every attachment.
    default: return true;
    }
}

void MyFileBoard_iPhone::refresh(long filter)
{
    // The search list is cleared and refilled under ALL alone. Clearing it for a type filter would
    // leave the search with nothing to look through, since the loop below would not fill it again.
    if (filter == ALL) allAttachModelArray_.clear();
    fileArray_.clear();
    XJDataHelper::List<XJAttach> kept;
    for (const auto& attach : XJDataHelper::getAllAttachs())
        if (keeps(filter, *attach)) kept.push_back(attach);
    // Messages are fetched for the kept attachments in one call and indexed by id, so the loop
    // below can find the message of an attachment without another query.
    std::map<std::string, std::shared_ptr<XJMessage>> messages;
    if (!kept.empty())
        for (const auto& message : XJDataHelper::getMessageByAttachList(kept))
            if (message->id()) messages[*message->id()] = message;
    // Each file once: the first stored row of an id stands for it.
    std::set<std::string> taken;
    // Keyed by "yyyy-MM-dd", whose text order is also date order: "2023-12-31" sorts before
    // "2024-01-02". Within a day the files keep the order in which the store returned them.
    std::map<std::string, std::vector<std::shared_ptr<AttachModel>>> days;
    for (const auto& attach : kept) {
        const std::string id = attach->id().value_or("");
        if (!taken.insert(id).second) continue;
        const auto message = messages.find(attach->msgID().value_or(""));
        // Day, time and sender all come from the message, so an attachment whose message is not
        // found cannot be placed and is left out.
        if (message == messages.end()) continue;
        // The stored date is text, and dividing by 1000 gives the milliseconds that the formatter
        // takes: "1700000000123456" becomes 1700000000123.
        const auto millis = oskit::NumberText::longLongValue(message->second->date().value_or("")) / 1000;
        auto model = std::make_shared<AttachModel>();
        model->attach = attach;
        model->sendName = message->second->fromName().value_or("");
        model->dayTime = ZODUtility::getDateTimeStringFromMilliSeconds_formart(millis, "HH:mm");
        days[ZODUtility::getDateTimeStringFromMilliSeconds_formart(millis, "yyyy-MM-dd")].push_back(model);
        if (filter == ALL) allAttachModelArray_.push_back(model);
    }
    // Walks the ordered map backwards to put the newest day first. The vectors can be moved out
    // because days is local and each entry is visited once.
    for (auto day = days.rbegin(); day != days.rend(); ++day) {
        auto section = std::make_shared<AttachTimeModel>();
        section->dateTime = day->first;
        section->attachModelArray = std::move(day->second);
        fileArray_.push_back(section);
    }
    // The first call comes from onCreateViews() before the table exists; later calls have to tell
    // the table that its sections changed.
    if (tableView_) tableView_->reloadData();
}

void MyFileBoard_iPhone::onCreateViews()
{
    // Runs before the table is created, so the data is in place when the table first asks for it.
    refresh(ALL);
    setTitleString(L("File"));
    // The handlers below are kept by objects that the board itself holds, so they capture it
    // weakly to avoid a cycle of ownership.
    std::weak_ptr<MyFileBoard_iPhone> weak = std::static_pointer_cast<MyFileBoard_iPhone>(shared_from_this());
    ZODUtility::setTitleBackButton_viewController_action("", *this, [weak] {
        if (auto board = weak.lock()) board->stack()->popBoardAnimated(true);
    });
    const CGRect bounds = view()->bounds();
    toolBar_ = FileTypeToolBar_iPhone::bar(CGRectMake(0, 0, bounds.size.width, FileTypeToolBar_iPhone::HEIGHT));
    toolBar_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    view()->addSubview(toolBar_);
    tableView_ = UITableView::create(CGRectMake(0, FileTypeToolBar_iPhone::HEIGHT, bounds.size.width,
                                                bounds.size.height - FileTypeToolBar_iPhone::HEIGHT),
                                     UITableViewStyle::grouped);
    // The table takes up changes in height while the toolbar keeps its own: in a view 600 high the
    // table starts at 44 and is 556 high.
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::none);
    tableView_->setBackgroundColor(UIColor::whiteColor());
    tableView_->setRowHeight(AttachFileCell_iPhone::HEIGHT);
    tableView_->setEstimatedRowHeight(0);
    tableView_->setTableFooterView(std::make_shared<UIView>());
    // The board serves the search result table through the same two interfaces, which is why the
    // callbacks compare the table they are given.
    auto self = shared_from_this();
    tableView_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(tableView_);
    // The search runs over every file of the last unfiltered build, whatever type is chosen.
    searchDisplay_ = ListSearchDisplay::install(
        *tableView_, AttachFileCell_iPhone::HEIGHT, std::dynamic_pointer_cast<UITableViewDataSource>(self),
        std::dynamic_pointer_cast<UITableViewDelegate>(self),
        {[weak](const std::string& text) {
             auto board = weak.lock();
             if (!board) return;
             board->searchResults_ = ListNameSearch::search(board->allAttachModelArray_, text, [](const auto& model) {
                 return model->attach->name().value_or("");
             });
         },
         {}});
    handleUISignal(FileTypeToolBar_iPhone::staticClassName(), FileTypeToolBar_iPhone::BTN_CLICK, [weak](UISignal& signal) {
        // any_cast matches the exact type, so the signal has to carry a long, as btnClick() sends
        // it; with another type the tap is ignored.
        const auto* tag = std::any_cast<long>(&signal.object());
        if (auto board = weak.lock(); board && tag) board->refresh(*tag);
    });
}

// The shared lookup for showing, opening and deleting a row. Search results are a flat list
// addressed by row alone, while the main table needs section and row. A path out of range gives
// null; a negative index becomes a huge unsigned value and fails the same check.
std::shared_ptr<AttachModel> MyFileBoard_iPhone::modelAt(UITableView& tableView, NSIndexPath indexPath) const
{
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (searchDisplay_ && searchDisplay_->isResultTable(tableView))
        return row < searchResults_.size() ? searchResults_[row] : nullptr;
    const auto section = static_cast<std::size_t>(indexPath.section);
    if (section >= fileArray_.size() || row >= fileArray_[section]->attachModelArray.size()) return nullptr;
    return fileArray_[section]->attachModelArray[row];
}

long MyFileBoard_iPhone::numberOfSectionsInTableView(UITableView& tableView)
{
    if (searchDisplay_ && searchDisplay_->isResultTable(tableView)) return 1;
    return static_cast<long>(fileArray_.size());
}

long MyFileBoard_iPhone::tableView_numberOfRowsInSection(UITableView& tableView, long section)
{
    if (searchDisplay_ && searchDisplay_->isResultTable(tableView)) return static_cast<long>(searchResults_.size());
    const auto index = static_cast<std::size_t>(section);
    // The unsigned cast lets one comparison reject both a negative section and one past the end.
    return index < fileArray_.size() ? static_cast<long>(fileArray_[index]->attachModelArray.size()) : 0;
}

std::shared_ptr<UITableViewCell> MyFileBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("attachFileCell");
    // The row view is built once for each new cell and stays in it; a reused cell only gets new
    // data below.
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, "attachFileCell");
        auto row = std::make_shared<AttachFileCell_iPhone>(
            CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, AttachFileCell_iPhone::HEIGHT));
        // The tag is how the row is found again in a reused cell, so it must be set before the
        // lookup that follows.
        row->setTag(ROW_TAG);
        cell->contentView()->addSubview(row);
    }
    auto row = std::dynamic_pointer_cast<AttachFileCell_iPhone>(cell->contentView()->viewWithTag(ROW_TAG));
    // modelAt() returns exactly the shared_ptr type that the row's any_cast looks for; passing
    // another pointer type would make the row see no model.
    row->setData(modelAt(tableView, indexPath));
    return cell;
}

CGFloat MyFileBoard_iPhone::tableView_heightForHeaderInSection(UITableView& tableView, long)
{
    // A grouped table in UIKit treats a height of zero as a request for its default spacing, so a
    // tiny positive height is used to close the gap. The same holds for the footer.
    return searchDisplay_ && searchDisplay_->isResultTable(tableView) ? 0.01 : HEADER_HEIGHT;
}

CGFloat MyFileBoard_iPhone::tableView_heightForFooterInSection(UITableView&, long) { return 0.01; }

// A time line down the days: a dot at each day, the line joining them.
std::shared_ptr<UIView> MyFileBoard_iPhone::tableView_viewForHeaderInSection(UITableView& tableView, long section)
{
    const auto index = static_cast<std::size_t>(section);
    if ((searchDisplay_ && searchDisplay_->isResultTable(tableView)) || index >= fileArray_.size()) return nullptr;
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, tableView.bounds().size.width, HEADER_HEIGHT));
    header->setBackgroundColor(UIColor::whiteColor());
    // The first day has nothing above it, so its line starts at 31, the lower edge of the dot (10
    // + 21). Later headers start at 0 to meet the line from above. The line spans 20 to 21 and the
    // dot 10 to 31, so both are centred on 20.5.
    const double lineTop = section == 0 ? 31 : 0;
    auto line = std::make_shared<UIView>(CGRectMake(20, lineTop, 1, HEADER_HEIGHT - lineTop));
    line->setBackgroundColor(kTimeLineColour.colorWithAlphaComponent(0.5));
    // The dot is drawn: a ring of the line's colour around a white centre.
    auto dot = std::make_shared<UIView>(CGRectMake(10, 10, 21, 21));
    dot->setBackgroundColor(UIColor::whiteColor());
    // Half of the dot's side of 21, which makes the square a circle; the border of 5 leaves a
    // white centre 11 wide.
    dot->layer().cornerRadius = 10.5;
    dot->layer().borderWidth = 5;
    dot->layer().borderColor = kTimeLineColour;
    auto day = std::make_shared<UILabel>(CGRectMake(52, 0, 150, HEADER_HEIGHT));
    day->setText(fileArray_[index]->dateTime);
    day->setFont(UIFont::systemFontOfSize(15));
    day->setTextColor(kTimeLineColour);
    // Added before the dot so that the dot covers the line where they cross.
    header->addSubview(line);
    header->addSubview(dot);
    header->addSubview(day);
    return header;
}

void MyFileBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    const auto model = modelAt(tableView, indexPath);
    if (!model) return;
    // A folder has no detail page; its local path is opened as a list of files instead.
    if (model->isDirectory()) {
        stack()->pushBoard_animated(FileSourceBoards::localFilesBoard(model->attach->getRealPath().value_or("")), false);
        return;
    }
    auto detail = oskit::board::Board::board<AttachDetailBoard_iPhone>();
    detail->setAttach(model->attach);
    stack()->pushBoard_animated(detail, true);
}

bool MyFileBoard_iPhone::tableView_canEditRowAtIndexPath(UITableView& tableView, NSIndexPath)
{
    // Rows can be deleted in the main table only, because deleteSelected() reads its path against
    // fileArray_, where a row number from the search results would mean another file.
    return !searchDisplay_ || !searchDisplay_->isResultTable(tableView);
}

std::vector<std::shared_ptr<UITableViewRowAction>> MyFileBoard_iPhone::tableView_editActionsForRowAtIndexPath(UITableView& tableView,
                                                                                                             NSIndexPath)
{
    if (searchDisplay_ && searchDisplay_->isResultTable(tableView)) return {};
    std::weak_ptr<MyFileBoard_iPhone> weak = std::static_pointer_cast<MyFileBoard_iPhone>(shared_from_this());
    return {UITableViewRowAction::rowActionWithStyle_title_handler(
        UITableViewRowActionStyle::destructive, L("Delete"), [weak](UITableViewRowAction&, NSIndexPath indexPath) {
            if (auto board = weak.lock()) board->confirmDeletion(indexPath);
        })};
}

void MyFileBoard_iPhone::confirmDeletion(NSIndexPath indexPath)
{
    // Kept for deleteSelected(), which looks the model up when OK is tapped. Cancel has no
    // handler, so it leaves the file and the list untouched.
    selectPath_ = indexPath;
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(L("Prompt"), L("Are you sure to delete it"),
                                                                                    UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel, nullptr));
    std::weak_ptr<MyFileBoard_iPhone> weak = std::static_pointer_cast<MyFileBoard_iPhone>(shared_from_this());
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("OK"), UIAlertActionStyle::defaultStyle, [weak](UIAlertAction&) {
        if (auto board = weak.lock()) board->deleteSelected();
    }));
    presentViewController_animated_completion(alert, true);
}

// Only the local copy goes; the row stays in the store as a file not downloaded. A copy that
// could not be removed, or a store that did not take the new state, is reported, and the file
// stays listed as it is.
void MyFileBoard_iPhone::deleteSelected()
{
    // Besides finding the model, this checks the path's range, which the unchecked indexing and
    // erase at the end rely on.
    const auto model = modelAt(*tableView_, selectPath_);
    if (!model) return;
    const auto path = model->attach->getRealPath();
    // Without a local path there is nothing to remove, and only the stored state is updated.
    if (path && !path->empty()) {
        oskit::FileManager::removeItem(*path);
        // Success is judged by the file being gone, not by the result of the removal, so a copy
        // that was already missing counts as deleted.
        if (oskit::FileManager::exists(*path)) {
            presentFailureTips(L("Delete failed"));
            return;
        }
    }
    // The list shares this attachment object, so the old status is kept in order to undo the
    // change if the store refuses it.
    const auto status = model->attach->status();
    model->attach->setStatus(0);
    if (!XJDataHelper::updateAttach(*model->attach)) {
        model->attach->setStatus(status);
        presentFailureTips(L("Delete failed"));
        return;
    }
    // The array has to shrink before the table is told: UIKit compares the row counts after a
    // deletion and raises an error if they disagree. With three files in the day, the table must
    // find two. The section itself stays, even when its last file goes, because only a row is
    // reported as deleted.
    auto& day = fileArray_[static_cast<std::size_t>(selectPath_.section)]->attachModelArray;
    day.erase(day.begin() + selectPath_.row);
    tableView_->deleteRowsAtIndexPaths_withRowAnimation({selectPath_}, UITableViewRowAnimation::none);
}
