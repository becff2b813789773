/*
 * Draws one file row from a FileInfoModel. New data fills the icon and the texts first and then
 * asks for a layout, because the second line is placed from measured text: size, "from" and
 * creator each start where the one before ends. The folder flag is kept from the data so that a
 * later layout needs no model. The check mark is set separately and is not touched by new data.
 */
#include "ZULPro/view/Collection/FileCell_iPhone.h"

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/NSStringFileSize.h"
#include "ZULPro/common/UIImageViewXJIM.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/message/attach/AttachFileName.h"
#include "ZULPro/view/message/attach/FileTypeIcon.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/ui/UIImageDownloadCache.h"

using namespace oskit::ui;

namespace {

constexpr double kNameTop = 12;
constexpr double kNameHeight = 22;
constexpr double kSecondLineTop = 36;
constexpr double kSecondLineHeight = 16;
constexpr double kFromGap = 10;
constexpr double kCreatorGap = 5;

// Measures the text on one line: the width limit is practically endless and the height is the
// label's own. The label therefore needs its height before this is called, which the constructor
// sees to.
double textWidth(const UILabel& label)
{
    return ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(label.text(), label.font(), {1e6, label.frame().size.height})
        .width;
}

}  // namespace

std::string FileCell_iPhone::addressOnWebServer(const std::string& address)
{
    const auto info = XJIM::getInstance().loginInfo();
    // "[webserver]/a.png" splits into an empty piece and "/a.png", and joining puts the server
    // between them. Without a session or a server the marker is simply removed.
    return oskit::TextPieces::join(oskit::TextPieces::split(address, "[webserver]"),
                                   info ? info->webserver().value_or("") : "");
}

FileCell_iPhone::FileCell_iPhone(CGRect frame) : BoardCell(frame)
{
    const double width = frame.size.width;
    icon_ = std::make_shared<UIImageView>(CGRectMake(15, 12, 40, 40));
    // The 115 is the 65 points left of the text plus 50 kept free on the right. In a row 375 wide
    // the name ends at 325 and the check mark covers 335 to 359.
    name_ = std::make_shared<UILabel>(CGRectMake(65, kNameTop, width - 115, kNameHeight));
    name_->setFont(UIFont::systemFontOfSize(16));
    name_->setExpectsTruncation(true);
    size_ = std::make_shared<UILabel>(CGRectMake(65, kSecondLineTop, width - 115, kSecondLineHeight));
    size_->setFont(UIFont::systemFontOfSize(12));
    size_->setTextColor(UIColor::colorWithRGBHex(0x8E8E93));
    from_ = std::make_shared<UILabel>(CGRectMake(65, kSecondLineTop, 0, kSecondLineHeight));
    from_->setFont(UIFont::systemFontOfSize(12));
    from_->setTextColor(UIColor::colorWithRGBHex(0x8E8E93));
    from_->setText(oskit::L("from"));
    from_->setHidden(true);
    creator_ = std::make_shared<UILabel>(CGRectMake(65, kSecondLineTop, 0, kSecondLineHeight));
    creator_->setFont(UIFont::systemFontOfSize(12));
    creator_->setTextColor(UIColor::colorWithRGBHex(CREATOR_COLOR));
    creator_->setExpectsTruncation(true);
    check_ = std::make_shared<UIImageView>(CGRectMake(width - 40, 20, 24, 24));
    check_->setHidden(true);
    // The table row takes the touches.
    setUserInteractionEnabled(false);
    for (const auto& view : std::initializer_list<std::shared_ptr<UIView>>{icon_, name_, size_, check_, from_, creator_})
        addSubview(view);
}

void FileCell_iPhone::dataDidChanged()
{
    const auto* file = std::any_cast<FileInfoModel>(&data());
    // Data of another type leaves the row as it was.
    if (!file) return;
    isDirectory_ = file->isDirectory;
    showIcon(*file);
    name_->setText(file->fileName);
    size_->setText(NSStringFileSize::sizeText(file->fileSize));
    from_->setHidden(file->create_user_name.empty());
    creator_->setText(file->create_user_name);
    // Comes last because the layout measures the texts set above.
    relayout();
}

void FileCell_iPhone::showIcon(const FileInfoModel& file)
{
    const bool folder = file.isDirectory;
    // A thumbnail stands only for a file of a known kind; the type icon waits in its place.
    const bool thumbnail = !folder && !AttachFileName::extensionOf(file.fileName).empty() && !file.thumb_pic.empty();
    // A reused row given no address forgets the thumbnail still on its way for the file before.
    const std::string address = thumbnail ? UIImageViewXJIM::percentEscaped(addressOnWebServer(file.thumb_pic)) : std::string();
    UIImageDownloadCache::shared().loadImage_intoImageView_placeholder(
        address, icon_, folder ? FileTypeIcon::folderIcon() : FileTypeIcon::iconForName(file.fileName));
}

void FileCell_iPhone::layoutSubviews()
{
    const double width = frame().size.width;
    // A folder has no size, so its name takes two lines, y 12 to 56, and the size shrinks to
    // nothing.
    name_->setFrame(CGRectMake(65, kNameTop, width - 115, isDirectory_ ? 2 * kNameHeight : kNameHeight));
    size_->setHidden(isDirectory_);
    size_->setFrame(CGRectMake(65, kSecondLineTop, isDirectory_ ? 0 : textWidth(*size_), kSecondLineHeight));
    // These frames must be set from left to right. With a size 40 wide, "from" starts at 65 + 40 +
    // 10 = 115; if that is 24 wide, the creator starts at 144 and gets at most 375 - 50 - 144 =
    // 181 in a row 375 wide.
    const double fromLeft = size_->frame().maxX() + kFromGap;
    from_->setFrame(CGRectMake(fromLeft, kSecondLineTop, textWidth(*from_), kSecondLineHeight));
    const double creatorLeft = from_->frame().maxX() + kCreatorGap;
    // The creator's name is cut before it runs under the check mark.
    creator_->setFrame(CGRectMake(creatorLeft, kSecondLineTop, std::min(textWidth(*creator_), width - 50 - creatorLeft),
                                  kSecondLineHeight));
}

void FileCell_iPhone::setCheckShow_isSelected(bool show, bool selected)
{
    // The choice is remembered even when the mark is hidden, so isChecked does not tell whether a
    // mark is visible.
    checked_ = selected;
    check_->setHidden(!show);
    check_->setImage(UIImage::imageNamed(selected ? "check_selected" : "check_normal"));
    // Drawn without artwork too: a filled disc when chosen, a ring when not.
    check_->setBackgroundColor(selected ? UIColor::colorWithRGBHex(0x1B6ACD) : UIColor::clearColor());
    // Half of the mark's 24 points, which makes the square a circle.
    check_->layer().cornerRadius = 12;
    check_->layer().borderWidth = selected ? 0 : 1;
}
