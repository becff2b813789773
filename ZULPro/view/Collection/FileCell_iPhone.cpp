#include "ZULPro/view/Collection/FileCell_iPhone.h"

#include "ZULPro/common/NSStringFileSize.h"
#include "ZULPro/common/ZODUtility.h"

using namespace oskit::ui;

FileCell_iPhone::FileCell_iPhone(CGRect frame) : BoardCell(frame)
{
    const double width = frame.size.width;
    icon_ = std::make_shared<UIImageView>(CGRectMake(15, 12, 40, 40));
    name_ = std::make_shared<UILabel>(CGRectMake(65, 12, width - 115, 22));
    name_->setFont(UIFont::systemFontOfSize(16));
    size_ = std::make_shared<UILabel>(CGRectMake(65, 36, width - 115, 16));
    size_->setFont(UIFont::systemFontOfSize(12));
    size_->setTextColor(UIColor::colorWithRGBHex(0x8E8E93));
    check_ = std::make_shared<UIImageView>(CGRectMake(width - 40, 20, 24, 24));
    check_->setHidden(true);
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{icon_, name_, size_, check_}) addSubview(view);
}

void FileCell_iPhone::dataDidChanged()
{
    const auto* file = std::any_cast<FileInfoModel>(&data());
    if (!file) return;
    name_->setText(file->fileName);
    size_->setText(file->isDirectory ? "" : NSStringFileSize::sizeText(file->fileSize));
    icon_->setImage(UIImage::imageNamed(file->isDirectory ? "file_folder" : "file_other"));
}

void FileCell_iPhone::setCheckShow_isSelected(bool show, bool selected)
{
    checked_ = selected;
    check_->setHidden(!show);
    check_->setImage(UIImage::imageNamed(selected ? "check_selected" : "check_normal"));
    // Drawn without artwork too: a filled disc when chosen, a ring when not.
    check_->setBackgroundColor(selected ? UIColor::colorWithRGBHex(0x1B6ACD) : UIColor::clearColor());
    check_->layer().cornerRadius = 12;
    check_->layer().borderWidth = selected ? 0 : 1;
}
