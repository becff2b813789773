/*
 * Callers set up the mode, the start folder and the callbacks first, then show the board;
 * onCreateViews() builds the table and makes the first listing. From then on filePath_,
 * parentPathArray_ and fileArray_ change together as the user moves through the folders.
 */
#pragma once
// Browses the folders and files the app keeps for the signed-in account, starting in its
// downloads folder; in select mode the user ticks one file and "OK" hands its path to the caller.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/message/attach/FileInfoModel.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"

// Must be owned by a shared_ptr, since it registers itself with the table through
// shared_from_this().
class SandBoxBoard_iPhone : public oskit::board::Board,
                            public oskit::ui::UITableViewDataSource,
                            public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(SandBoxBoard_iPhone, oskit::board::Board)

public:
    using SureBlock = std::function<void(const std::string& path)>;
    // Makes the board a file opens in browse mode (the file screen of the chat family).
    using FileOpener = std::function<std::shared_ptr<oskit::board::Board>(const FileInfoModel& file)>;
    static constexpr long fileRowTag = 100;

    SandBoxBoard_iPhone();

    // Takes effect when set before onCreateViews(), which installs the "OK" handler in this mode
    // alone.
    void setIsSelectMode(bool on) { isSelectMode_ = on; }
    void setSureBlock(SureBlock block) { sureBlock_ = std::move(block); }
    // Sets the path without listing it; the next refresh() reads the folder.
    void setFilePath(std::string path) { filePath_ = std::move(path); }
    void setFileOpener(FileOpener opener) { fileOpener_ = std::move(opener); }

    void onCreateViews() override;
    // Needs the table, so it may be called once onCreateViews() has run.
    void refresh();
    void actionBack();

    const std::string& filePath() const { return filePath_; }
    const std::vector<FileInfoModel>& fileArray() const { return fileArray_; }
    long selectRow() const { return selectRow_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    bool tableView_canEditRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    std::vector<std::shared_ptr<oskit::ui::UITableViewRowAction>> tableView_editActionsForRowAtIndexPath(
        oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    static std::vector<FileInfoModel> listFolder(const std::string& folder);
    void setOKEnabled(bool enabled);
    void sure();
    void confirmDeletion(long row);
    void deleteSelectedRow();

    std::string filePath_;
    // The folders above filePath_, nearest last; empty in the start folder.
    std::vector<std::string> parentPathArray_;
    // The content of filePath_, where an index is also the table's row.
    std::vector<FileInfoModel> fileArray_;
    // The ticked row, or the row whose deletion awaits an answer; -1 for none.
    long selectRow_ = -1;
    bool isSelectMode_ = false;
    SureBlock sureBlock_;
    FileOpener fileOpener_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
