// A public account's history row as drawn: the article's cover disc left of its title, cut after
// two lines, and its time under the title.
#include <gtest/gtest.h>

#include <memory>

#include "ZULPro/view/PublicAccount/PubHistoryCell.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

TEST(PubHistoryCellPicture, TheCoverDiscStandsLeftOfTheTitleAndItsTime)
{
    auto row = std::make_shared<PubHistoryCell>("history");
    row->setFrame({{0, 0}, {375, PubHistoryCell::kHeight}});
    row->titleLabel()->setText("The canteen opens on Monday with a longer menu, new hours and a terrace for the summer");
    row->timeLable()->setText("2024-01-01 12:00");
    row->layoutIfNeeded();
    EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*row, "history_row"));
}

}  // namespace
