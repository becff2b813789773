#pragma once
// "Group resource": a group's file space on the company web server. It lists the group's files
// newest first, uploads a local file, a picture or a video of the album, lets the uploader
// delete their own files, and opens a file in the attachment screen for download and preview.
// The three web calls are class operations; their callbacks run on the main thread. Main thread
// only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/view/message/attach/FileInfoModel.h"
#include "oskit/board/Board.h"
#include "oskit/device/PhotoPickerControllerDelegate.h"
#include "oskit/ui/UIAlertView.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class XJGroup;

namespace oskit::ui {
class UIImage;
}

class GroupResourceBoard_iPhone : public oskit::board::Board,
                                  public oskit::ui::UITableViewDataSource,
                                  public oskit::ui::UITableViewDelegate,
                                  public oskit::ui::UIAlertViewDelegate,
                                  public oskit::device::PhotoPickerControllerDelegate {
    OSKIT_CLASS(GroupResourceBoard_iPhone, oskit::board::Board)

public:
    using Files = std::vector<FileInfoModel>;
    using Failure = std::function<void(const std::string& text)>;

    static constexpr double ROW_HEIGHT = 68;
    static constexpr long CELL_TAG = 100;
    static constexpr long DELETE_ALERT_TAG = 100;
    // The two entries of the add menu, fixed texts.
    static constexpr const char* UPLOAD_LOCAL_FILE = "上传本地文件";
    static constexpr const char* CHOOSE_FROM_ALBUM = "从相册选择";

    // POST "<web server>/api/pan/list_by_group.html": the files in the server's order.
    static void getListByGroupID_Success_fail(const std::string& groupID, std::function<void(Files)> success,
                                              Failure fail);
    // POST "<web server>/api/pan/upload_by_group.html" as a multipart form with the file.
    static void uploadFileByGroupID_filepath_success_fail(const std::string& groupID, const std::string& filePath,
                                                          std::function<void(FileInfoModel)> success, Failure fail);
    // POST "<web server>/api/pan/del_file.html".
    static void delGroupFile_success_fail(const std::string& fileID, std::function<void()> success, Failure fail);

    ~GroupResourceBoard_iPhone() override;

    void setGroup(std::shared_ptr<XJGroup> group) { group_ = std::move(group); }
    const std::shared_ptr<XJGroup>& group() const { return group_; }
    const Files& fileArray() const { return fileArray_; }
    bool loadSuccess() const { return loadSuccess_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

    void onCreateViews() override;
    void onWillDisappear() override;

    void loadData();
    void reloadTableFooterView();
    void selectLocalFils();
    void showPhotoLibraryViewController();
    // Writes the video of an album item to the account's upload folder; the completion gets the
    // path and name, or nothing when it could not be written.
    static void getVideoPathFromPHAsset_Complete(
        const oskit::device::PHAsset& asset,
        std::function<void(std::optional<std::string> path, std::optional<std::string> name)> complete);
    void uploadImage(const std::shared_ptr<oskit::ui::UIImage>& image);

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    bool tableView_canEditRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    void tableView_commitEditingStyle_forRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                        oskit::ui::UITableViewCellEditingStyle style,
                                                        oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    void alertView_clickedButtonAtIndex(oskit::ui::UIAlertView& alertView, long buttonIndex) override;
    void assetsPickerController_didFinishPickingAssets(oskit::device::PhotoPickerController& picker,
                                                       const std::vector<oskit::device::PHAsset>& assets) override;

private:
    std::weak_ptr<GroupResourceBoard_iPhone> weakSelf();
    std::string groupID() const;
    void toggleAddMenu();
    void uploadPath(const std::string& path, std::function<void(const std::string&)> showFailure,
                    std::function<void()> showSuccess);
    void uploadEnded(const FileInfoModel& file);
    std::string nextPictureName();

    std::shared_ptr<XJGroup> group_;
    Files fileArray_;
    bool loadSuccess_ = false;
    std::optional<FileInfoModel> delFile_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::string lastPictureStamp_;
};
