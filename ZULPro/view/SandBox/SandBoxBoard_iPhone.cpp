/*
 * Shows one folder at a time in a table and keeps the way back as a stack of paths. refresh()
 * reads the folder from disk into fileArray_, and the table's callbacks answer from that array, so
 * a row number holds until the next refresh or deletion. A tap on a folder goes down, actionBack()
 * goes up, and a tap on a file ticks it in select mode or hands it to the opener in browse mode.
 * selectRow_ serves both the tick and a deletion waiting for its answer; the two do not meet, as
 * select mode offers no delete action.
 */
#include "ZULPro/view/SandBox/SandBoxBoard_iPhone.h"

#include <algorithm>
#include <filesystem>

#include "IMSDK/filetransfer/XJDownloadTarget.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/UITableViewIOS11Extension.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/Collection/FileCell_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableViewRowAction.h"

using oskit::L;

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {
// Sets both the table's row height and the frame of the file row inside a cell, so the two stay in
// step.
constexpr double rowHeight = 64;

}  // namespace

SandBoxBoard_iPhone::SandBoxBoard_iPhone() : filePath_(ArchiveManager::sharedManager()->absoluteFilePath()) {}

void SandBoxBoard_iPhone::onCreateViews()
{
    tableView_ = UITableViewIOS11Extension::initWithFrame_style(view()->bounds(), UITableViewStyle::plain);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::singleLine);
    tableView_->setBackgroundColor(UIColor::clearColor());
    tableView_->setRowHeight(rowHeight);
    // An empty footer keeps a plain table from drawing separator lines below its last row.
    tableView_->setTableFooterView(std::make_shared<UIView>());
    // The board is its own data source and delegate, so a shared_ptr must already own it here;
    // this could not be done in the constructor.
    auto self = shared_from_this();
    tableView_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
    tableView_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
    view()->addSubview(tableView_);
    setTitleString(L("File"));
    std::weak_ptr<SandBoxBoard_iPhone> weak = std::static_pointer_cast<SandBoxBoard_iPhone>(self);
    // The back button goes through actionBack(), so it climbs one folder before it leaves the
    // board. The weak pointer keeps the action from holding the board alive.
    ZODUtility::setTitleBackButton_viewController_action("", *this, [weak] {
        if (auto board = weak.lock()) board->actionBack();
    });
    // The handler for "OK" is set up here alone, so select mode must be switched on before the
    // views are created.
    if (isSelectMode_) handleUISignal("UINavigationBar", RIGHT_TOUCHED, [this](UISignal&) { sure(); });
    refresh();
}

std::vector<FileInfoModel> SandBoxBoard_iPhone::listFolder(const std::string& folder)
{
    std::vector<FileInfoModel> files;
    std::error_code error;
    // The error_code forms keep the file system from throwing. A folder that is missing or
    // unreadable gives an empty list, and an error halfway keeps the entries read so far.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        FileInfoModel file;
        file.fileName = entry->path().filename().string();
        // A download under way is no file of the user's yet: it shows once it has its name.
        if (XJDownloadTarget::isTemporaryName(file.fileName)) continue;
        file.filePath = folder + "/" + file.fileName;
        // A link is listed as what it is, never followed out of the account's folders.
        std::error_code statusError;
        file.isDirectory = fs::is_directory(entry->symlink_status(statusError));
        std::error_code sizeError;
        // On failure file_size() returns the largest value of its type, so an error, as with a
        // dangling link, is turned into 0 below.
        const auto size = file.isDirectory ? 0 : entry->file_size(sizeError);
        file.fileSize = sizeError ? 0 : size;
        files.push_back(std::move(file));
    }
    // Folders come first, then names by byte value, capitals before small letters: folder "b",
    // then "Z.txt", then "a.txt".
    std::stable_sort(files.begin(), files.end(), [](const FileInfoModel& a, const FileInfoModel& b) {
        if (a.isDirectory != b.isDirectory) return a.isDirectory;
        return a.fileName < b.fileName;
    });
    return files;
}

void SandBoxBoard_iPhone::refresh()
{
    // The old row number means nothing in the new list, so the tick is dropped and "OK" stays
    // disabled until a file is ticked again.
    selectRow_ = -1;
    fileArray_ = listFolder(filePath_);
    tableView_->reloadData();
    if (isSelectMode_) {
        showBarButton_title(true, L("OK"));
        setOKEnabled(false);
    }
}

void SandBoxBoard_iPhone::setOKEnabled(bool enabled)
{
    const auto button = navigationItem()->rightBarButtonItem();
    if (!button) return;
    button->setEnabled(enabled);
    // Set again, so that the navigation bar draws the button in its new state.
    navigationItem()->setRightBarButtonItem(button);
}

// Goes up one folder, or leaves the board when no parent is left. After a tap on "shared" in /d
// the stack holds /d; the first back shows /d again, the second pops the board.
void SandBoxBoard_iPhone::actionBack()
{
    if (parentPathArray_.empty()) {
        stack()->popBoardAnimated(true);
        return;
    }
    filePath_ = parentPathArray_.back();
    parentPathArray_.pop_back();
    refresh();
}

// Hands over the ticked file's path before the board is popped. With nothing ticked, selectRow_ is
// -1 and the block is not called, but the board still closes.
void SandBoxBoard_iPhone::sure()
{
    const auto row = static_cast<std::size_t>(selectRow_);
    if (sureBlock_ && selectRow_ >= 0 && row < fileArray_.size() && !fileArray_[row].isDirectory)
        sureBlock_(fileArray_[row].filePath);
    navigationController()->popViewControllerAnimated(true);
}

long SandBoxBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(fileArray_.size());
}

std::shared_ptr<UITableViewCell> SandBoxBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                    NSIndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("sandboxCell");
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, "sandboxCell");
        auto fileRow = std::make_shared<FileCell_iPhone>(
            CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, rowHeight));
        fileRow->setTag(fileRowTag);
        cell->contentView()->addSubview(fileRow);
    }
    // The tag finds the file row again in a reused cell, which still carries another file's data
    // until setData() replaces it.
    auto fileRow = std::dynamic_pointer_cast<FileCell_iPhone>(cell->contentView()->viewWithTag(fileRowTag));
    const FileInfoModel& file = fileArray_[static_cast<std::size_t>(indexPath.row)];
    fileRow->setData(file);
    // Called for folders too, with the check hidden, since a reused cell may have shown one for a
    // file.
    if (isSelectMode_) fileRow->setCheckShow_isSelected(!file.isDirectory, indexPath.row == selectRow_);
    return cell;
}

void SandBoxBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    // A copy, because refresh() replaces the array that a reference would point into.
    const FileInfoModel file = fileArray_[static_cast<std::size_t>(indexPath.row)];
    if (file.isDirectory) {
        parentPathArray_.push_back(filePath_);
        filePath_ = file.filePath;
        refresh();
    } else if (isSelectMode_) {
        selectRow_ = indexPath.row;
        tableView.reloadData();
        setOKEnabled(true);
    } else if (fileOpener_) {
        // Without an opener a tap does nothing, and an opener that returns null leaves this board
        // on top.
        if (auto opened = fileOpener_(file)) stack()->pushBoard_animated(opened, true);
    }
}

bool SandBoxBoard_iPhone::tableView_canEditRowAtIndexPath(UITableView&, NSIndexPath) { return !isSelectMode_; }

std::vector<std::shared_ptr<UITableViewRowAction>> SandBoxBoard_iPhone::tableView_editActionsForRowAtIndexPath(
    UITableView&, NSIndexPath)
{
    if (isSelectMode_) return {};
    std::weak_ptr<SandBoxBoard_iPhone> weak = std::static_pointer_cast<SandBoxBoard_iPhone>(shared_from_this());
    return {UITableViewRowAction::rowActionWithStyle_title_handler(
        UITableViewRowActionStyle::destructive, L("Delete"), [weak](UITableViewRowAction&, NSIndexPath indexPath) {
            if (auto board = weak.lock()) board->confirmDeletion(indexPath.row);
        })};
}

// Remembers the row and asks first; the deletion itself runs later, from the alert's "OK", if the
// board still exists by then.
void SandBoxBoard_iPhone::confirmDeletion(long row)
{
    selectRow_ = row;
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(L("Prompt"), L("Are you sure to delete it"),
                                                                                    UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel, nullptr));
    std::weak_ptr<SandBoxBoard_iPhone> weak = std::static_pointer_cast<SandBoxBoard_iPhone>(shared_from_this());
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("OK"), UIAlertActionStyle::defaultStyle, [weak](UIAlertAction&) {
        if (auto board = weak.lock()) board->deleteSelectedRow();
    }));
    presentViewController_animated_completion(alert, true);
}

// Removes a file, or a folder with its whole content. The row is checked against the list again
// because time has passed since the question was asked. An entry that is already gone from the
// disk counts as removed, as remove_all() reports no error for it.
void SandBoxBoard_iPhone::deleteSelectedRow()
{
    const auto row = static_cast<std::size_t>(selectRow_);
    if (selectRow_ < 0 || row >= fileArray_.size()) return;
    std::error_code error;
    fs::remove_all(fileArray_[row].filePath, error);
    std::error_code statusError;
    // The row goes only with its entry: a refused removal is reported and the row stays.
    if (error || fs::exists(fs::symlink_status(fileArray_[row].filePath, statusError))) {
        presentFailureTips(L("Delete failed"));
        selectRow_ = -1;
        return;
    }
    // The array shrinks before the table is told, so the row count it asks for already matches the
    // removal.
    fileArray_.erase(fileArray_.begin() + selectRow_);
    tableView_->deleteRowsAtIndexPaths_withRowAnimation({NSIndexPath::indexPathForRow_inSection(selectRow_, 0)},
                                                        UITableViewRowAnimation::none);
    selectRow_ = -1;
}
