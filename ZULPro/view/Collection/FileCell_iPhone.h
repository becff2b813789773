#pragma once
// One file row, 64 high: the picture of its kind (a folder for folders), its name and size, and
// in select mode a mark showing whether it is chosen.
#include <memory>

#include "ZULPro/view/message/attach/FileInfoModel.h"
#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

class FileCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(FileCell_iPhone, oskit::board::BoardCell)

public:
    explicit FileCell_iPhone(oskit::ui::CGRect frame);

    // The data is a FileInfoModel.
    void dataDidChanged() override;
    void setCheckShow_isSelected(bool show, bool selected);

    const std::shared_ptr<oskit::ui::UILabel>& nameLabel() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& sizeLabel() const { return size_; }
    const std::shared_ptr<oskit::ui::UIImageView>& checkMark() const { return check_; }
    bool isChecked() const { return checked_; }

private:
    std::shared_ptr<oskit::ui::UIImageView> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> size_;
    std::shared_ptr<oskit::ui::UIImageView> check_;
    bool checked_ = false;
};
