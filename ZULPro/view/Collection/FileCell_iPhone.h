#pragma once
// One file row: the picture of its kind (a folder for folders, the server's thumbnail when it
// names one), its name, and below it the size, "from" and the name of who put the file there;
// in select mode a mark showing whether it is chosen. The local files browser and a group's file
// space show their files with it.
#include <memory>
#include <string>

#include "ZULPro/view/message/attach/FileInfoModel.h"
#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

class FileCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(FileCell_iPhone, oskit::board::BoardCell)

public:
    static constexpr std::uint32_t CREATOR_COLOR = 0x38ADDF;

    explicit FileCell_iPhone(oskit::ui::CGRect frame);

    // A file address of the company web server with every "[webserver]" replaced by the signed-in
    // session's web server.
    static std::string addressOnWebServer(const std::string& address);

    // The data is a FileInfoModel.
    void dataDidChanged() override;
    void layoutSubviews() override;
    void setCheckShow_isSelected(bool show, bool selected);

    const std::shared_ptr<oskit::ui::UIImageView>& iconView() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& nameLabel() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& sizeLabel() const { return size_; }
    const std::shared_ptr<oskit::ui::UILabel>& fromLabel() const { return from_; }
    const std::shared_ptr<oskit::ui::UILabel>& creatorLabel() const { return creator_; }
    const std::shared_ptr<oskit::ui::UIImageView>& checkMark() const { return check_; }
    bool isChecked() const { return checked_; }

private:
    void showIcon(const FileInfoModel& file);

    std::shared_ptr<oskit::ui::UIImageView> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> size_;
    std::shared_ptr<oskit::ui::UIImageView> check_;
    std::shared_ptr<oskit::ui::UILabel> from_;
    std::shared_ptr<oskit::ui::UILabel> creator_;
    bool checked_ = false;
    bool isDirectory_ = false;
};
