/*
 * Lists a group's shared files and lets the user open, add and delete them. Three web calls do the
 * server work and report through a success or a failure callback; the board's methods wrap them
 * with tips and weak references. fileArray_ backs the table and is redrawn through
 * reloadTableFooterView after a change, while loadSuccess_ records whether it came from the
 * server. Local files, videos and pictures take different routes to a path on disk, then share
 * uploadPath and uploadEnded.
 */
#include "ZULPro/view/contants/groupfiles/GroupResourceBoard_iPhone.h"

#include <algorithm>
#include <filesystem>

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/UIImageViewXJIM.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/Collection/FileCell_iPhone.h"
#include "ZULPro/view/SandBox/SandBoxBoard_iPhone.h"
#include "ZULPro/view/contants/PlainListTable.h"
#include "ZULPro/view/contants/groupfiles/GroupFileSpaceReply.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "ZULPro/view/message/attach/FileSourceBoards.h"
#include "oskit/board/BoardStack.h"
#include "oskit/device/PhotoAlbum.h"
#include "oskit/device/PhotoPickerController.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/net/FormEncoding.h"
#include "oskit/net/HttpClient.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UINavigationBar.h"
#include "oskit/ui/UIPopupMenu.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;
using oskit::device::PHAsset;
using oskit::device::PhotoAlbum;
using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

const char* const kFileCellIdentifier = "sandboxCell";
const char* const kUnnamedAlbumVideo = "tempAssetVideo.mov";

std::shared_ptr<XJLoginInfo> sessionInfo() { return XJIM::getInstance().loginInfo(); }

// Gives an empty text when there is no session or no server address; request URLs then begin with
// "/api/pan/" and have no host.
std::string webServer()
{
    const auto info = sessionInfo();
    return info ? info->webserver().value_or("") : "";
}

std::string signedInUserID()
{
    const auto info = sessionInfo();
    return info ? info->userID().value_or("") : "";
}

// A form post to "<web server>/api/pan/<path>" with the session's fields and the call's own.
oskit::HttpRequest panFormPost(const std::string& path, std::pair<std::string, std::string> field)
{
    oskit::HttpRequest request;
    request.method = "POST";
    request.url = webServer() + "/api/pan/" + path;
    // Without a session the form carries the call's own field alone, so the request still goes out
    // and its outcome reaches the caller through the usual failure path.
    auto fields = sessionInfo() ? GroupFileSpaceReply::sessionFields(*sessionInfo())
                                : std::vector<std::pair<std::string, std::string>>{};
    fields.push_back(std::move(field));
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request.body = oskit::FormEncoding::encode(fields);
    return request;
}

// The album picker: pictures and videos, one at a time, in the app's blue bar.
std::shared_ptr<oskit::device::PhotoPickerController> makeAlbumPicker(
    std::weak_ptr<oskit::device::PhotoPickerControllerDelegate> delegate)
{
    // One asset at a time matches the delegate method, which uploads just the first asset it
    // receives.
    auto picker = oskit::device::PhotoPickerController::initWithMaxImagesCount(1);
    picker->setPickerDelegate(std::move(delegate));
    picker->setAssetsFetchPredicate("mediaType == 1 || mediaType == 2 ");
    // Camera roll, photo stream, recently added, favourites, panoramas, slow motion, time-lapse,
    // bursts, hidden, generic smart albums, then the user's, synced and imported albums.
    picker->setAssetCollectionSubtypes({209, 100, 206, 203, 201, 208, 204, 207, 205, 200, 2, 5, 3, 4, 6});
    if (auto bar = picker->navigationBar()) {
        const auto blue = UIColor::colorWithDisplayP3Red_green_blue_alpha(27 / 255.0, 106 / 255.0, 205 / 255.0, 1);
        bar->setBackgroundImage(ZODUtility::imageFromColor_andSize(blue, {UIScreen::mainScreen().bounds().size.width, 64}));
        bar->setTintColor(UIColor::whiteColor());
        bar->setBarTintColor(std::nullopt);
        bar->setShadowImage(nullptr);
        bar->setBarStyle(UIBarStyle::black);
    }
    return picker;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The web calls

void GroupResourceBoard_iPhone::getListByGroupID_Success_fail(const std::string& groupID,
                                                              std::function<void(Files)> success, Failure fail)
{
    oskit::HttpClient::shared().send(
        panFormPost("list_by_group.html", {"group_id", groupID}),
        [success = std::move(success), fail = std::move(fail)](const oskit::HttpResponse& response) {
            const auto outcome = GroupFileSpaceReply::read(response);
            if (!outcome.reply) {
                if (fail) fail(outcome.failure);
                return;
            }
            // The reply is const here, so looking up a missing "data" gives a null value instead
            // of adding a member. Null is not an object and ends in the failure below.
            const Json::Value& data = (*outcome.reply)["data"];
            if (!data.isObject()) {
                if (fail) fail("No Data Response");
                return;
            }
            Files files;
            // A missing "list" is a null value with nothing to iterate, so it counts as success
            // with no files and the board shows its empty picture. Entries that are not objects
            // are skipped without failing the rest.
            for (const auto& entry : data["list"]) {
                if (entry.isObject()) files.push_back(FileInfoModel::fileInfoFromDict(entry));
            }
            if (success) success(std::move(files));
        });
}

void GroupResourceBoard_iPhone::uploadFileByGroupID_filepath_success_fail(const std::string& groupID,
                                                                          const std::string& filePath,
                                                                          std::function<void(FileInfoModel)> success,
                                                                          Failure fail)
{
    oskit::HttpRequest request;
    request.method = "POST";
    request.url = webServer() + "/api/pan/upload_by_group.html";
    // The upload needs the same session fields as the form posts, but as multipart parts, because
    // the file travels in the same body. The empty optionals mark a plain field without path, file
    // name or type.
    if (const auto info = sessionInfo()) {
        for (auto& [name, value] : GroupFileSpaceReply::sessionFields(*info))
            request.multipart.push_back({name, value, std::nullopt, std::nullopt, std::nullopt});
    }
    request.multipart.push_back({"group_id", groupID, std::nullopt, std::nullopt, std::nullopt});
    // The path tells where the content is, while the server is given just its last component as
    // the name: "/a/b/c.pdf" is sent as "c.pdf".
    request.multipart.push_back({"file", "", filePath, fs::path(filePath).filename().string(),
                                 std::string("application/octet-stream")});
    oskit::HttpClient::shared().send(
        std::move(request), [success = std::move(success), fail = std::move(fail)](const oskit::HttpResponse& response) {
            const auto outcome = GroupFileSpaceReply::read(response);
            if (!outcome.reply) {
                if (fail) fail(outcome.failure);
                return;
            }
            if (success) success(FileInfoModel::fileInfoFromDict((*outcome.reply)["data"]));
        });
}

void GroupResourceBoard_iPhone::delGroupFile_success_fail(const std::string& fileID, std::function<void()> success,
                                                          Failure fail)
{
    oskit::HttpClient::shared().send(
        panFormPost("del_file.html", {"file_id", fileID}),
        [success = std::move(success), fail = std::move(fail)](const oskit::HttpResponse& response) {
            const auto outcome = GroupFileSpaceReply::read(response);
            if (!outcome.reply) {
                if (fail) fail(outcome.failure);
                return;
            }
            if (success) success();
        });
}

// ---------------------------------------------------------------------------------------------
// The board

GroupResourceBoard_iPhone::~GroupResourceBoard_iPhone()
{
    // Other owners may keep the table alive longer than the board, so it is detached from the
    // board here. The pointer is null when the views were not created.
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

// Works while a shared pointer owns the board, so it must not be called from the constructor or
// the destructor. Callbacks lock the result and do nothing once the board is gone.
std::weak_ptr<GroupResourceBoard_iPhone> GroupResourceBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<GroupResourceBoard_iPhone>(shared_from_this());
}

// An absent group or ID becomes an empty text, and the web calls then send an empty "group_id".
std::string GroupResourceBoard_iPhone::groupID() const { return group_ ? group_->ID().value_or("") : ""; }

void GroupResourceBoard_iPhone::onCreateViews()
{
    setTitleString(L("Group resource"));
    tableView_ = PlainListTable::addTo(*this, ROW_HEIGHT);
    auto weak = weakSelf();
    navigationItem()->setRightBarButtonItem(std::make_shared<UIBarButtonItem>(UIBarButtonSystemItem::add, [weak](UIBarButtonItem&) {
        if (auto board = weak.lock()) board->toggleAddMenu();
    }));
    // Comes after the table is made, since a successful load redraws it through
    // reloadTableFooterView.
    loadData();
}

void GroupResourceBoard_iPhone::onWillDisappear()
{
    if (auto menu = UIPopupMenu::menuInView(*view())) menu->dismiss();
}

void GroupResourceBoard_iPhone::loadData()
{
    auto weak = weakSelf();
    getListByGroupID_Success_fail(
        groupID(),
        [weak](Files files) {
            auto board = weak.lock();
            if (!board) return;
            board->dismissTips();
            // From here on uploadEnded may add a new file to the list by itself instead of loading
            // everything again.
            board->loadSuccess_ = true;
            // Newest first; files of the same time keep the server's order.
            std::stable_sort(files.begin(), files.end(),
                             [](const FileInfoModel& a, const FileInfoModel& b) { return a.create_time > b.create_time; });
            board->fileArray_ = std::move(files);
            board->reloadTableFooterView();
        },
        [weak](const std::string& text) {
            auto board = weak.lock();
            if (!board) return;
            board->dismissTips();
            // The rows of an earlier load stay on screen, but the flag marks them as out of step
            // with the server, so the next finished upload reloads the list.
            board->loadSuccess_ = false;
            board->presentMessageTips(text);
        });
}

void GroupResourceBoard_iPhone::reloadTableFooterView()
{
    if (!tableView_) return;
    const CGRect bounds = view()->bounds();
    tableView_->setFrame(bounds);
    if (!fileArray_.empty()) {
        // An empty footer replaces the "Empty file" picture and keeps a plain table from drawing
        // separator lines below its last row.
        tableView_->setTableFooterView(std::make_shared<UIView>());
    } else {
        // For bounds of 375 by 667 the footer is 559 high and top is (559 - 188) / 2 = 185.5. The
        // picture then starts at x 150.5 and the label below it at y 262.5.
        const double height = bounds.size.height - 108;
        auto footer = std::make_shared<UIView>(CGRect{0, 0, bounds.size.width, height});
        const double top = (height - 188) / 2;
        auto picture = std::make_shared<UIImageView>(CGRect{(bounds.size.width - 74) / 2, top, 74, 68});
        picture->setImage(UIImage::imageNamed("collectionBackView"));
        footer->addSubview(picture);
        auto label = std::make_shared<UILabel>(CGRect{(bounds.size.width - 150) / 2, top + 77, 150, 30});
        label->setText(L("Empty file"));
        label->setTextAlignment(NSTextAlignment::center);
        label->setFont(UIFont::systemFontOfSize(14));
        label->setTextColor(UIColor::grayColor());
        footer->addSubview(label);
        tableView_->setTableFooterView(footer);
    }
    tableView_->reloadData();
}

long GroupResourceBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long)
{
    return static_cast<long>(fileArray_.size());
}

std::shared_ptr<UITableViewCell> GroupResourceBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                         NSIndexPath indexPath)
{
    // A reused cell already contains its file row, so the row is built once per cell and later
    // found again by CELL_TAG. Adding it on reuse as well would stack rows on top of each other.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kFileCellIdentifier);
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, kFileCellIdentifier);
        auto row = std::make_shared<FileCell_iPhone>(CGRect{0, 0, UIScreen::mainScreen().bounds().size.width, ROW_HEIGHT});
        row->setTag(CELL_TAG);
        cell->contentView()->addSubview(row);
    }
    // The table may ask for a row while the list is changing, so an index past the end leaves the
    // cell's data alone instead of reading outside the vector.
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (auto row = std::dynamic_pointer_cast<FileCell_iPhone>(cell->contentView()->viewWithTag(CELL_TAG));
        row && index < fileArray_.size())
        row->setData(fileArray_[index]);
    return cell;
}

bool GroupResourceBoard_iPhone::tableView_canEditRowAtIndexPath(UITableView&, NSIndexPath indexPath)
{
    // The uploader alone deletes a file, whatever their role in the group.
    const auto index = static_cast<std::size_t>(indexPath.row);
    // Both IDs can be empty, for a file without an uploader and for a user without a session. The
    // test for an empty uploader stops these two from matching.
    return index < fileArray_.size() && !fileArray_[index].create_user_id.empty() &&
           fileArray_[index].create_user_id == signedInUserID();
}

void GroupResourceBoard_iPhone::tableView_commitEditingStyle_forRowAtIndexPath(UITableView& tableView,
                                                                               UITableViewCellEditingStyle style,
                                                                               NSIndexPath indexPath)
{
    // The right to delete is tested again at the moment of the action, which also checks the index
    // before the array is read below.
    if (style != UITableViewCellEditingStyle::deleteStyle || !tableView_canEditRowAtIndexPath(tableView, indexPath)) return;
    // A copy, not an index, is kept while the question is open, because a load or an upload can
    // move the rows before the user answers.
    delFile_ = fileArray_[static_cast<std::size_t>(indexPath.row)];
    auto alert = std::make_shared<UIAlertView>(L("Prompt"), L("Are you sure to delete it"),
                                               std::dynamic_pointer_cast<UIAlertViewDelegate>(shared_from_this()),
                                               L("Cancel"), std::vector<std::string>{L("OK")});
    alert->setTag(DELETE_ALERT_TAG);
    alert->show();
}

void GroupResourceBoard_iPhone::alertView_clickedButtonAtIndex(UIAlertView& alertView, long buttonIndex)
{
    // Button 0 is "Cancel" and 1 is "OK", the first of the other titles. The tag tells this
    // question from other alerts that report to the same delegate.
    if (alertView.tag() != DELETE_ALERT_TAG || buttonIndex != 1 || !delFile_) return;
    const std::string fileID = delFile_->file_id;
    presentLoadingTips(L("Deleting..."));
    auto weak = weakSelf();
    delGroupFile_success_fail(
        fileID,
        [weak, fileID] {
            auto board = weak.lock();
            if (!board) return;
            board->dismissTips();
            auto& files = board->fileArray_;
            // The file is removed by ID because its position may have changed while the server
            // worked. If a reload has already dropped it, nothing is erased and the redraw does no
            // harm.
            files.erase(std::remove_if(files.begin(), files.end(), [&](const FileInfoModel& file) { return file.file_id == fileID; }),
                        files.end());
            board->delFile_.reset();
            board->reloadTableFooterView();
        },
        [weak](const std::string& text) {
            auto board = weak.lock();
            if (!board) return;
            board->dismissTips();
            board->presentMessageTips(text);
        });
}

void GroupResourceBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= fileArray_.size()) return;
    // Works on a copy, so the escaped address goes to the detail board and the entry in the list
    // stays as the server gave it.
    FileInfoModel file = fileArray_[index];
    // The address is completed with the web server first and percent-escaped afterwards, so that
    // the escaping covers the whole address.
    file.filePath = UIImageViewXJIM::percentEscaped(FileCell_iPhone::addressOnWebServer(file.url_address));
    auto detail = Board::board<AttachDetailBoard_iPhone>();
    detail->setIsGroupResource(true);
    detail->setFileInfo(file);
    detail->setIsWebMode(true);
    if (auto* boards = stack()) boards->pushBoard_animated(detail, true);
}

// ---------------------------------------------------------------------------------------------
// Adding files

void GroupResourceBoard_iPhone::toggleAddMenu()
{
    // The add button both opens and closes the menu: if one is already in the view, this tap puts
    // it away.
    if (auto menu = UIPopupMenu::menuInView(*view())) {
        menu->dismiss();
        return;
    }
    auto weak = weakSelf();
    const double width = UIScreen::mainScreen().bounds().size.width;
    // The anchor is a 44-point strip of no height at the top right, below the add button; with a
    // width of 375 it starts at x 331.
    UIPopupMenu::showInView_fromRect(*view(), CGRect{width - 44, 0, 44, 0},
                                     {{UPLOAD_LOCAL_FILE, "", [weak] {
                                           if (auto board = weak.lock()) board->selectLocalFils();
                                       }},
                                      {CHOOSE_FROM_ALBUM, "", [weak] {
                                           if (auto board = weak.lock()) board->showPhotoLibraryViewController();
                                       }}});
}

// All three sources of files end here. The callers pass their own ways to show the result, and
// none of them runs if the board has gone, although the upload itself is not stopped.
void GroupResourceBoard_iPhone::uploadPath(const std::string& path, std::function<void(const std::string&)> showFailure,
                                           std::function<void()> showSuccess)
{
    auto weak = weakSelf();
    uploadFileByGroupID_filepath_success_fail(
        groupID(), path,
        [weak, showSuccess = std::move(showSuccess)](FileInfoModel file) {
            auto board = weak.lock();
            if (!board) return;
            // The tip is settled before the list is touched, because uploadEnded may start a load
            // whose end dismisses tips as well.
            showSuccess();
            board->uploadEnded(file);
        },
        [weak, showFailure = std::move(showFailure)](const std::string& text) {
            if (weak.lock()) showFailure(text);
        });
}

void GroupResourceBoard_iPhone::uploadEnded(const FileInfoModel& file)
{
    if (!loadSuccess_) {
        // The list on screen is not the server's: ask for all of it.
        loadData();
        return;
    }
    // A file just uploaded is the newest, so putting it in front keeps the newest-first order
    // without sorting again.
    fileArray_.insert(fileArray_.begin(), file);
    reloadTableFooterView();
}

void GroupResourceBoard_iPhone::selectLocalFils()
{
    auto browser = FileSourceBoards::localFilesBoard();
    browser->setIsSelectMode(true);
    auto weak = weakSelf();
    // The browser keeps this closure and calls it with the chosen path. The board is held weakly,
    // as the browser should not decide how long it lives.
    browser->setSureBlock([weak](const std::string& path) {
        auto board = weak.lock();
        if (!board) return;
        board->presentLoadingTips(L("Uploading..."));
        board->uploadPath(
            path,
            [weak](const std::string& text) {
                if (auto shown = weak.lock()) {
                    shown->dismissTips();
                    shown->presentMessageTips(text);
                }
            },
            [weak] {
                if (auto shown = weak.lock()) shown->dismissTips();
            });
    });
    if (auto* boards = stack()) boards->pushBoard_animated(browser, true);
}

void GroupResourceBoard_iPhone::showPhotoLibraryViewController()
{
    auto weak = weakSelf();
    // The answer comes on a thread of the library; whatever it is, the picker is shown.
    PhotoAlbum::shared().requestAuthorization([weak](oskit::device::PHAuthorizationStatus) {
        // Views may be touched on the main thread alone, so the weak pointer is passed on and
        // locked there.
        oskit::MainQueue::async([weak] {
            auto board = weak.lock();
            if (!board) return;
            auto picker = makeAlbumPicker(std::dynamic_pointer_cast<oskit::device::PhotoPickerControllerDelegate>(board));
            board->presentViewController_animated_completion(picker, true);
        });
    });
}

void GroupResourceBoard_iPhone::assetsPickerController_didFinishPickingAssets(oskit::device::PhotoPickerController& picker,
                                                                              const std::vector<PHAsset>& assets)
{
    picker.dismissViewControllerAnimated_completion(true);
    if (assets.empty()) return;
    presentLoadingTips(L("Uploading..."));
    // Copied because the vector belongs to the picker, which is being dismissed while the work
    // goes on.
    const PHAsset asset = assets.front();
    auto weak = weakSelf();
    if (asset.mediaType == oskit::device::PHAssetMediaType::video) {
        getVideoPathFromPHAsset_Complete(asset, [weak](std::optional<std::string> path, std::optional<std::string>) {
            // The path can come directly from the call or later from the library's writing, so
            // both cases are moved to the main queue before tips or uploads are started.
            oskit::MainQueue::async([weak, path] {
                auto board = weak.lock();
                if (!board) return;
                if (!path) {
                    // Nothing to upload: the loading tip must not stay.
                    board->presentMessageTips(L("Upload failed"));
                    return;
                }
                board->uploadPath(
                    *path,
                    [weak](const std::string& text) {
                        if (auto shown = weak.lock()) shown->presentMessageTips(text);
                    },
                    [weak] {
                        if (auto shown = weak.lock()) shown->dismissTips();
                    });
            });
        });
        return;
    }
    oskit::device::PHImageRequestOptions options;
    options.resizeMode = oskit::device::PHImageRequestOptionsResizeMode::fast;
    // With this mode the photo library delivers one final picture instead of a rough one followed
    // by a better one, so uploadImage is not run twice for one choice.
    options.deliveryMode = oskit::device::PHImageRequestOptionsDeliveryMode::highQualityFormat;
    PhotoAlbum::shared().requestImageForAsset_targetSize_contentMode_options_resultHandler(
        asset, {static_cast<double>(asset.pixelWidth), static_cast<double>(asset.pixelHeight)},
        oskit::device::PHImageContentMode::aspectFill, options, [weak](std::shared_ptr<UIImage> picture) {
            auto board = weak.lock();
            if (!board) return;
            if (!picture) {
                board->dismissTips();
                return;
            }
            board->uploadImage(picture);
        });
}

// Exports the asset's video to a file and reports its path and name, or two empty values on
// failure. The callback may run before this method returns, when no video is found, or later from
// the library.
void GroupResourceBoard_iPhone::getVideoPathFromPHAsset_Complete(
    const PHAsset& asset, std::function<void(std::optional<std::string>, std::optional<std::string>)> complete)
{
    auto& library = PhotoAlbum::shared();
    std::optional<oskit::device::PHAssetResource> video;
    for (const auto& resource : library.assetResourcesForAsset(asset)) {
        // A paired video is the moving part of a live photo. The loop does not stop at a match, so
        // when several resources qualify the last one is exported.
        if (resource.type == oskit::device::PHAssetResourceType::video ||
            resource.type == oskit::device::PHAssetResourceType::pairedVideo)
            video = resource;
    }
    if (!video) {
        complete(std::nullopt, std::nullopt);
        return;
    }
    // The recorded name is only a name: it never leads out of the upload folder.
    std::string name = oskit::FileManager::plainName(video->originalFilename.value_or(""));
    if (name.empty()) name = kUnnamedAlbumVideo;
    const fs::path folder = ArchiveManager::sharedManager()->absoluteDocPath();
    oskit::FileManager::createFolder(folder);
    const std::string path = (folder / name).string();
    // The library does not write over an existing file, so a copy left by an earlier upload of the
    // same name has to go first.
    oskit::FileManager::removeItem(path);
    library.writeDataForAssetResource_toFile_options_completionHandler(
        *video, path, [complete = std::move(complete), path, name](const NSError* error) {
            if (error) {
                complete(std::nullopt, std::nullopt);
                return;
            }
            complete(path, name);
        });
}

std::string GroupResourceBoard_iPhone::nextPictureName()
{
    // Two pictures never share a name: a stamp already used moves on by a millisecond.
    double now = oskit::Clock::current()->wallSeconds();
    std::string stamp = ZODUtility::stringFromDate_formart(now, "yyyyMMddHHmmssSSS");
    // The stamps have a fixed width and run from year to millisecond, so comparing them as text
    // compares their times. If the last stamp ended in 005 and the clock still gives 005, one step
    // makes it 006 and the loop ends.
    while (stamp <= lastPictureStamp_) {
        now += 0.001;
        stamp = ZODUtility::stringFromDate_formart(now, "yyyyMMddHHmmssSSS");
    }
    // Remembered before returning, so that the next call, even within the same millisecond, has to
    // move past it.
    lastPictureStamp_ = stamp;
    return L("Picture") + "_" + stamp + ".jpg";
}

void GroupResourceBoard_iPhone::uploadImage(const std::shared_ptr<UIImage>& image)
{
    // The rotation is applied to the pixels before encoding, so the picture stands upright even in
    // a viewer that ignores orientation data.
    const auto upright = ZODUtility::fixOrientation(image);
    const std::string folder = ArchiveManager::sharedManager()->absoluteFilePath();
    oskit::FileManager::createFolder(folder);
    const std::string path = folder + "/" + nextPictureName();
    // A missing picture gives empty bytes, which sends it into the same failure branch as an
    // encoding that produced nothing or a file that could not be written.
    const auto jpeg = upright ? UIImageJPEGRepresentation(*upright, 0.5) : UIImage::Bytes{};
    if (jpeg.empty() || !oskit::FileManager::writeAtomically(path, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()))) {
        presentFailureTips(L("Upload failed"));
        return;
    }
    auto weak = weakSelf();
    // The file has to be complete on disk at this point, since the upload is given its path and
    // not the bytes.
    uploadPath(
        path,
        [weak](const std::string& text) {
            if (auto shown = weak.lock()) {
                shown->dismissTips();
                shown->presentFailureTips(text);
            }
        },
        [weak] {
            if (auto shown = weak.lock()) shown->presentSuccessTips(L("Send successfully"));
        });
}
