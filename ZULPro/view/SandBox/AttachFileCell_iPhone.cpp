/*
 * Lays out a file row once, in the constructor, and afterwards only swaps the contents of its
 * views. The cell's data is a std::any, and model() is the one place that unpacks it:
 * dataWillChange() uses it to compare old with new, and dataDidChanged() uses it to fill the icon
 * and labels. The check mark is separate from the data and is driven by setCheckShow_isSelected().
 */
#include "ZULPro/view/SandBox/AttachFileCell_iPhone.h"

#include "ZULPro/common/NSStringFileSize.h"
#include "ZULPro/view/SandBox/AttachModel.h"
#include "ZULPro/view/message/attach/FileTypeIcon.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIFont.h"

using namespace oskit::ui;

AttachFileCell_iPhone::AttachFileCell_iPhone(CGRect frame) : BoardCell(frame)
{
    const double width = frame.size.width;
    icon_ = std::make_shared<UIImageView>(CGRectMake(15, 12, 40, 40));
    icon_->setContentMode(UIViewContentMode::scaleAspectFit);
    // Starting at 65 and taking width - 80 leaves a margin of 15 on the right: a row 320 wide
    // gives a label of 240 that ends at 305.
    name_ = std::make_shared<UILabel>(CGRectMake(65, 10, width - 80, 22));
    name_->setFont(UIFont::systemFontOfSize(15));
    name_->setExpectsTruncation(true);
    dayTime_ = std::make_shared<UILabel>(CGRectMake(65, 36, 50, 18));
    dayTime_->setFont(UIFont::systemFontOfSize(12));
    dayTime_->setTextColor(UIColor::colorWithRGBHex(0x8E8E93));
    fromName_ = std::make_shared<UILabel>(CGRectMake(120, 36, width - 135, 18));
    fromName_->setFont(UIFont::systemFontOfSize(12));
    fromName_->setTextColor(UIColor::colorWithRGBHex(0x8E8E93));
    fromName_->setExpectsTruncation(true);
    choose_ = std::make_shared<UIImageView>(CGRectMake(width - 40, 20, 24, 24));
    choose_->setHidden(true);
    // The table row takes the touches.
    setUserInteractionEnabled(false);
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{icon_, name_, dayTime_, fromName_, choose_})
        addSubview(view);
}

std::shared_ptr<AttachModel> AttachFileCell_iPhone::model() const
{
    // The pointer form of any_cast yields null instead of throwing when the data is empty or of
    // another type, so such a row simply has no model.
    const auto* held = std::any_cast<std::shared_ptr<AttachModel>>(&data());
    return held ? *held : nullptr;
}

bool AttachFileCell_iPhone::dataWillChange(const std::any& newData)
{
    const auto* next = std::any_cast<std::shared_ptr<AttachModel>>(&newData);
    // Compares pointers, not contents, so a model edited in place counts as unchanged. It must run
    // while data() still holds the old value.
    return (next ? *next : nullptr) != model();
}

void AttachFileCell_iPhone::dataDidChanged()
{
    const auto file = model();
    if (!file || !file->attach) return;
    const std::string name = file->attach->name().value_or("");
    icon_->setImage(file->isDirectory() ? FileTypeIcon::folderIcon() : FileTypeIcon::iconForName(name));
    name_->setText(name + "(" + NSStringFileSize::sizeText(file->attach->size()) + ")");
    dayTime_->setText(file->dayTime);
    fromName_->setText(oskit::L("From") + ":" + file->sendName);
    relayout();
}

void AttachFileCell_iPhone::setCheckShow_isSelected(bool show, bool selected)
{
    choose_->setHidden(!show);
    if (show) choose_->setImage(UIImage::imageNamed(selected ? "check_selected" : "check_normal"));
}
