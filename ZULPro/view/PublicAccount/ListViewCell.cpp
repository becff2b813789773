/*
 * Lays out a picture with two lines of text beside it, from the constants below and the row's
 * current size.
 */
#include "ZULPro/view/PublicAccount/ListViewCell.h"

#include <algorithm>

using namespace oskit::ui;

namespace {

// The outer margin and also the gap between picture and text.
constexpr double kMargin = 10;
constexpr double kIconSide = 40;
constexpr double kNameHeight = 22;
constexpr double kDetailHeight = 18;

}  // namespace

ListViewCell::ListViewCell(std::string reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::defaultStyle, std::move(reuseIdentifier)),
      iconImageView_(std::make_shared<UIImageView>()),
      nameLabel_(std::make_shared<UILabel>()),
      detailLabel_(std::make_shared<UILabel>())
{
    iconImageView_->setContentMode(UIViewContentMode::scaleAspectFill);
    // Aspect fill lets a picture that is not square reach past its frame, so it has to be clipped.
    iconImageView_->setClipsToBounds(true);
    iconImageView_->setBackgroundColor(UIColor::colorWithRed_green_blue_alpha(237 / 255.0, 237 / 255.0, 237 / 255.0, 1));
    nameLabel_->setFont(UIFont::systemFontOfSize(16));
    nameLabel_->setExpectsTruncation(true);
    detailLabel_->setFont(UIFont::systemFontOfSize(13));
    detailLabel_->setTextColor(UIColor::grayColor());
    detailLabel_->setExpectsTruncation(true);
    contentView()->addSubview(iconImageView_);
    contentView()->addSubview(nameLabel_);
    contentView()->addSubview(detailLabel_);
}

// The picture at the left, centred in the row; name over detail beside it, the pair centred too.
void ListViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    iconImageView_->setFrame({{kMargin, (bounds.size.height - kIconSide) / 2}, {kIconSide, kIconSide}});
    const double textX = kMargin * 2 + kIconSide;
    // The text starts at 10 * 2 + 40 = 60; at a width of 320 it is 250 wide and ends 10 before the
    // edge. A narrower row than the margins need gives 0, not a negative width.
    const double textWidth = std::max(0.0, bounds.size.width - textX - kMargin);
    // In a row 60 high this is (60 - 22 - 18) / 2 = 10, so the name takes 10 to 32 and the detail
    // 32 to 50, level with the picture's 10 to 50.
    const double top = (bounds.size.height - kNameHeight - kDetailHeight) / 2;
    nameLabel_->setFrame({{textX, top}, {textWidth, kNameHeight}});
    detailLabel_->setFrame({{textX, top + kNameHeight}, {textWidth, kDetailHeight}});
}
