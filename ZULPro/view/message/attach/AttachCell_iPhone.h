#pragma once
// One file of a file message in the chat: icon, name, size, a status button telling whether the
// file is being sent, sent, downloadable, downloading, downloaded or failed, and a thin progress
// bar. It starts a download when its status button is tapped, follows downloads as a listener
// of the download queue, and follows uploads through the three notifications of its class that
// the chat screen posts while it sends files.
#include <any>
#include <map>
#include <memory>
#include <string>

#include "IMSDK/filetransfer/XIFileDldListener.h"
#include "ZULPro/view/message/attach/PercentFill.h"
#include "oskit/board/BoardCell.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

class XJAttach;

class AttachCell_iPhone : public oskit::board::BoardCell, public XIFileDldListener {
    OSKIT_CLASS(AttachCell_iPhone, oskit::board::BoardCell)

public:
    // The object of the progress and failure notifications: "progress" (int) or "error"
    // (std::int64_t), and "attach" (std::shared_ptr<XJAttach>).
    using Report = std::map<std::string, std::any>;

    static constexpr const char* STATUS = "status";
    static constexpr const char* MASK = "mask";
    static const std::string& UPLOAD_PROGRESS();  // "notify.AttachCell_iPhone.UPLOAD_PROGRESS"
    static const std::string& UPLOAD_OK();        // object: the std::shared_ptr<XJAttach> sent
    static const std::string& UPLOAD_FAILED();

    explicit AttachCell_iPhone(oskit::ui::CGRect frame);
    ~AttachCell_iPhone() override;

    // 1: the user sent the file; 0: it was received. Set before the data.
    void setType(int type) { type_ = type; }
    int type() const { return type_; }

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    void unload() override;
    // The data is a std::shared_ptr<XJAttach>; another record refreshes the cell.
    bool dataWillChange(const std::any& newData) override;
    void dataDidChanged() override;
    void layoutSubviews() override;

    void registNotification();
    void unRegistNotification();

    void onDownloading_andPercent(const std::shared_ptr<XJAttach>& attach, double percent) override;
    void onDownloadFailed_andError(const std::shared_ptr<XJAttach>& attach, int64_t error) override;
    void onDownloadOk(const std::shared_ptr<XJAttach>& attach) override;

    std::shared_ptr<XJAttach> attach() const;
    bool isCellDisabled() const { return cellDisabled_; }
    bool isRegistered() const { return registered_; }
    std::string statusTitle() const;
    const std::shared_ptr<oskit::ui::UIImageView>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& name() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& fileSize() const { return fileSize_; }
    const std::shared_ptr<oskit::ui::UIButton>& status() const { return status_; }
    const std::shared_ptr<oskit::ui::UILabel>& note() const { return note_; }
    const std::shared_ptr<oskit::ui::UIView>& total() const { return total_; }
    const std::shared_ptr<oskit::ui::UIView>& current() const { return current_; }
    double fillFraction() const { return fill_.fraction(); }

    static oskit::ui::UIColor greyColor();
    static oskit::ui::UIColor blueColor();
    static oskit::ui::UIColor redColor();

private:
    void refresh();
    void setStatus(const std::string& title, bool tappable, const oskit::ui::UIColor& color);
    void setBarHidden(bool hidden);
    void setFill(const std::string& percentText);
    void tapStatus();
    bool concerns(const std::shared_ptr<XJAttach>& attach) const;
    // Runs the step on the main thread 2 ms after a report, while the cell lives.
    void onMain(std::function<void(AttachCell_iPhone&)> step);
    void applyUploadProgress(const Report& report);
    void applyUploadFailed(const Report& report);
    void applyUploadOk(const std::shared_ptr<XJAttach>& attach);

    int type_ = 0;
    std::shared_ptr<oskit::ui::UIImageView> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> fileSize_;
    std::shared_ptr<oskit::ui::UIButton> status_;
    std::shared_ptr<oskit::ui::UILabel> note_;
    std::shared_ptr<oskit::ui::UIView> total_;
    std::shared_ptr<oskit::ui::UIView> current_;
    PercentFill fill_;
    bool cellDisabled_ = false;
    bool registered_ = false;
    std::string listenedID_;
};
