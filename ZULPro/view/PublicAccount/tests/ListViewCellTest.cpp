/*
 * Lays the list row out at three widths, a new row for each, and judges its parts by frame
 * arithmetic alone. Texts are set first, then the row's frame, then layoutIfNeeded runs, because
 * the frames are read straight afterwards and have to come from that pass.
 */
#include <gtest/gtest.h>

#include "ZULPro/common/tests/ScreenPixels.h"
#include "ZULPro/view/PublicAccount/ListViewCell.h"

namespace {

using oskit::ui::CGRect;

// Edges that touch still count as inside. Both rectangles must be given in one coordinate space,
// or the comparison means nothing.
bool inside(const CGRect& inner, const CGRect& outer)
{
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

// Picture, name and detail each keep a place of their own in the row on every phone's width, and
// a name too long for it ends short of the row's edge.
TEST(ListViewCellTest, PictureNameAndDetailKeepTheirOwnPlacesInTheRow)
{
    for (const double width : {320.0, 375.0, 414.0}) {
        ListViewCell row;
        EXPECT_EQ(row.reuseIdentifier(), "ListViewCell");
        row.nameLabel()->setText("Canteen");
        row.detailLabel()->setText(std::string(200, 'w'));
        row.setFrame({0, 0, width, ListViewCell::kHeight});
        row.layoutIfNeeded();
        const CGRect content = row.contentView()->bounds();
        const CGRect icon = row.iconImageView()->frame();
        const CGRect name = row.nameLabel()->frame();
        const CGRect detail = row.detailLabel()->frame();
        for (const CGRect& part : {icon, name, detail}) EXPECT_TRUE(inside(part, content)) << width;
        EXPECT_GT(icon.size.width, 0);
        // Twice the top edge plus the height equals the content height when the gaps match: a
        // picture 40 high in a content of 60 has to start at 10, as 10 * 2 + 40 = 60.
        EXPECT_DOUBLE_EQ(icon.origin.y * 2 + icon.size.height, content.size.height) << "centred";
        EXPECT_GE(name.origin.x, icon.origin.x + icon.size.width) << width;
        EXPECT_GE(detail.origin.y, name.origin.y + name.size.height) << width;
        EXPECT_LT(name.origin.x + name.size.width, width) << width;
        screen_pixels::expectLabelsFit("a list row " + std::to_string(width), &row);
    }
}

}  // namespace
