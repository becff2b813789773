#pragma once
// The detail screen of one file: its icon, name and size with one action button. It downloads
// the file (a message attachment from the file server, a web or group file over HTTP) with a
// progress bar that can be cancelled, opens it in the preview screen, forwards an attachment to
// a contact, and applies the company's file protection: files either cannot be opened on the
// phone, or are kept only as protected copies and decrypted into memory to be viewed.
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/filetransfer/XIFileDldListener.h"
#include "IMSDK/filetransfer/XIFileULDListener.h"
#include "ZULPro/view/message/attach/AttachTranferDelegate.h"
#include "ZULPro/view/message/attach/DownLoadProgressCell_iPhone.h"
#include "ZULPro/view/message/attach/FileInfoModel.h"
#include "ZULPro/view/message/attach/ProgressThrottle.h"
#include "oskit/board/Board.h"
#include "oskit/net/HttpTask.h"
#include "oskit/ui/UIAlertView.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

class XJAttach;
class XJMessage;
class XJUser;

class AttachDetailBoard_iPhone : public oskit::board::Board,
                                 public XIFileDldListener,
                                 public XIFileULDListener,
                                 public oskit::ui::UIAlertViewDelegate {
    OSKIT_CLASS(AttachDetailBoard_iPhone, oskit::board::Board)

public:
    static constexpr const char* DOWNLOAD = "download";
    static constexpr int FORWARD_ALERT_TAG = 100;

    // The company's file protection, from the signed-in login info.
    static bool userAcceptFile();
    static bool fileProtect();     // files may not be opened on the phone
    static bool usecryptedFile();  // files are kept only as protected copies

    ~AttachDetailBoard_iPhone() override;

    void setAttach(std::shared_ptr<XJAttach> attach) { attach_ = std::move(attach); }
    void setFileInfo(FileInfoModel info) { fileInfo_ = std::move(info); }
    void setIsWebMode(bool on) { isWebMode_ = on; }
    void setIsGroupResource(bool on) { isGroupResource_ = on; }
    void setDelegate(std::weak_ptr<AttachTranferDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<XJAttach>& attach() const { return attach_; }
    const std::optional<FileInfoModel>& fileInfo() const { return fileInfo_; }

    void onCreateViews() override;
    void onWillAppear() override;
    void onWillDisappear() override;

    void initView();
    void previewTheDoc(const std::string& path);
    void previewTheDocData(std::string bytes);
    static std::string MIMETypeForPathName(const std::string& name);
    // GET of the address into the path; the handlers may be empty.
    void downloadFileWithOption_withInferface_savedPath_downloadSuccess_downloadFailure_progress(
        const std::string& url, const std::string& savedPath, std::function<void()> success,
        std::function<void()> failure, std::function<void(float fraction, std::int64_t expected)> progress);
    std::string cryptedFilePath() const;
    bool fileExistsAt() const;
    void cryptedFileAt(const std::shared_ptr<XJAttach>& downloaded);
    void decryptedFileAt();
    void registNotification();
    void unRegistNotification();
    // The web copy of the file record: in the downloads folder, under a name of its own.
    std::string webCopyPath() const;

    void onDownloading_andPercent(const std::shared_ptr<XJAttach>& attach, double percent) override;
    void onDownloadFailed_andError(const std::shared_ptr<XJAttach>& attach, int64_t error) override;
    void onDownloadOk(const std::shared_ptr<XJAttach>& attach) override;
    void alertView_clickedButtonAtIndex(oskit::ui::UIAlertView& alertView, long buttonIndex) override;

    const std::shared_ptr<oskit::ui::UIImageView>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& fileName() const { return fileName_; }
    const std::shared_ptr<oskit::ui::UILabel>& fileSize() const { return fileSize_; }
    const std::shared_ptr<oskit::ui::UILabel>& tip() const { return tip_; }
    const std::shared_ptr<oskit::ui::UIButton>& download() const { return download_; }
    const std::shared_ptr<DownLoadProgressCell_iPhone>& downLoadBar() const { return downLoadBar_; }
    std::string downloadTitle() const;

private:
    void buildViews();
    void showAttachment();
    void showFileRecord();
    bool webCopyMatches() const;
    bool groupCopyUsable() const;
    void setDownloadTitle(const std::string& title);
    void tapDownload();
    void openAttachment();
    void openFileRecord();
    void downloadFromWeb();
    void cancelDownload();
    void showProgress(double fraction, std::uint64_t total);
    void endDownload(const std::string& buttonTitle);
    void applyDownloadFailure(int64_t error);
    void applyDownloadOk(const std::shared_ptr<XJAttach>& downloaded);
    // No copy of the file is left on the phone: the button offers the download again.
    void forgetLocalCopy();
    void forward();
    void confirmForwardTo(const std::shared_ptr<XJUser>& user);
    void sendForward();
    void onMsgSendOk(const std::string& messageID);
    std::shared_ptr<AttachDetailBoard_iPhone> self();

    std::shared_ptr<XJMessage> sendMsg_;
    std::shared_ptr<oskit::HttpTask> downloadOperation_;
    bool isWebMode_ = false;
    bool isGroupResource_ = false;
    std::shared_ptr<oskit::ui::UIImageView> icon_;
    std::shared_ptr<oskit::ui::UILabel> fileName_;
    std::shared_ptr<oskit::ui::UILabel> fileSize_;
    std::shared_ptr<oskit::ui::UILabel> tip_;
    std::shared_ptr<oskit::ui::UIButton> download_;
    std::shared_ptr<DownLoadProgressCell_iPhone> downLoadBar_;
    std::shared_ptr<XJAttach> attach_;
    std::optional<FileInfoModel> fileInfo_;
    std::weak_ptr<AttachTranferDelegate> delegate_;
    std::shared_ptr<XJUser> tranUser_;
    ProgressThrottle webThrottle_;
    std::shared_ptr<XIFileDldListener> registeredListener_;
};
