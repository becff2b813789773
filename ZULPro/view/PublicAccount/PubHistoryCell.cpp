/*
 * Builds and places the views of a history row at fixed heights, with widths that follow the row.
 */
#include "ZULPro/view/PublicAccount/PubHistoryCell.h"

using namespace oskit::ui;

PubHistoryCell::PubHistoryCell(std::string reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::defaultStyle, std::move(reuseIdentifier)),
      iconImageView_(std::make_shared<UIImageView>()),
      titleLabel_(std::make_shared<UILabel>()),
      timeLable_(std::make_shared<UILabel>())
{
    // Half of the 82-point side set in layoutSubviews, so the cover shows as a circle.
    iconImageView_->layer().cornerRadius = 41;
    iconImageView_->setClipsToBounds(true);
    iconImageView_->setBackgroundColor(UIColor::colorWithRed_green_blue_alpha(237 / 255.0, 237 / 255.0, 237 / 255.0, 1));
    titleLabel_->setFont(UIFont::boldSystemFontOfSize(16));
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setExpectsTruncation(true);
    timeLable_->setFont(UIFont::systemFontOfSize(13));
    timeLable_->setTextColor(UIColor::grayColor());
    contentView()->addSubview(iconImageView_);
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(timeLable_);
}

void PubHistoryCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const double width = contentView()->bounds().size.width;
    iconImageView_->setFrame({{15, 20}, {82, 82}});
    // Starting at 110 and 125 narrower than the row, both labels end 15 points before the right
    // edge. The title's 48 points hold its two lines and end at 70, clear of the time at 78.
    titleLabel_->setFrame({{110, 22}, {std::max(0.0, width - 125), 48}});
    timeLable_->setFrame({{110, 78}, {std::max(0.0, width - 125), 20}});
}
