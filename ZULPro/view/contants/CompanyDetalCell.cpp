/*
 * Lays out a caption of fixed width and a value label that takes the rest of the row.
 */
#include "ZULPro/view/contants/CompanyDetalCell.h"

#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {
constexpr double kTitleWidth = 110;
}

CompanyDetalCell::CompanyDetalCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::defaultStyle, reuseIdentifier)
{
    // Sized from the screen: at a width of 320 the value starts at 125 and is 320 - 30 - 110 = 180
    // wide, ending 15 short of the right edge.
    const double width = UIScreen::mainScreen().bounds().size.width;
    titleLabel_ = std::make_shared<UILabel>(CGRect{15, 0, kTitleWidth, HEIGHT});
    titleLabel_->setFont(UIFont::systemFontOfSize(15));
    titleLabel_->setTextColor(UIColor::colorWithRGBHex(0x666666));
    detailLabel_ = std::make_shared<UILabel>(CGRect{15 + kTitleWidth, 0, width - 30 - kTitleWidth, HEIGHT});
    detailLabel_->setFont(UIFont::systemFontOfSize(15));
    detailLabel_->setTextColor(UIColor::colorWithRGBHex(0x1A1A1A));
    // Lets the value label follow when the cell's width differs from the screen's.
    detailLabel_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(detailLabel_);
}
