#pragma once
// "My files": every file, folder, picture and video that the user's chats hold in the store,
// by the day of its message, newest day first. The type bar filters the list, the search finds
// files by name (also by the pinyin of Chinese names), a swipe deletes a file's local copy, and a
// tap opens the file's screen or the folder.
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/SandBox/AttachModel.h"
#include "ZULPro/view/SandBox/AttachTimeModel.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"

class FileTypeToolBar_iPhone;
class ListSearchDisplay;

class MyFileBoard_iPhone : public oskit::board::Board,
                           public oskit::ui::UITableViewDataSource,
                           public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(MyFileBoard_iPhone, oskit::board::Board)

public:
    // The filter codes: the type buttons' tags.
    enum Filter : long { ALL = 0, DOCUMENT = 1, PICTURE = 2, VIDEO = 3, OTHER = 4 };
    static constexpr long ROW_TAG = 100;
    static constexpr double HEADER_HEIGHT = 40;

    static bool isDocType(const XJAttach& attach);
    static bool isPicType(const XJAttach& attach);
    static bool isVideoType(const XJAttach& attach);
    static bool isOtherType(const XJAttach& attach);

    void onCreateViews() override;
    // Builds the list again with the filter and shows it.
    void refresh(long filter);

    const std::vector<std::shared_ptr<AttachTimeModel>>& fileArray() const { return fileArray_; }
    const std::vector<std::shared_ptr<AttachModel>>& allAttachModelArray() const { return allAttachModelArray_; }
    const std::vector<std::shared_ptr<AttachModel>>& searchResults() const { return searchResults_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<FileTypeToolBar_iPhone>& toolBar() const { return toolBar_; }
    const std::shared_ptr<ListSearchDisplay>& searchDisplay() const { return searchDisplay_; }

    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    oskit::ui::CGFloat tableView_heightForFooterInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UIView> tableView_viewForHeaderInSection(oskit::ui::UITableView& tableView,
                                                                        long section) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    bool tableView_canEditRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    std::vector<std::shared_ptr<oskit::ui::UITableViewRowAction>> tableView_editActionsForRowAtIndexPath(
        oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    static bool keeps(long filter, const XJAttach& attach);
    std::shared_ptr<AttachModel> modelAt(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) const;
    void confirmDeletion(oskit::ui::NSIndexPath indexPath);
    void deleteSelected();

    std::vector<std::shared_ptr<AttachTimeModel>> fileArray_;
    std::vector<std::shared_ptr<AttachModel>> allAttachModelArray_;
    std::vector<std::shared_ptr<AttachModel>> searchResults_;
    oskit::ui::NSIndexPath selectPath_{};
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<FileTypeToolBar_iPhone> toolBar_;
    std::shared_ptr<ListSearchDisplay> searchDisplay_;
};
