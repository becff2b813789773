/*
 * Shows a group's name and member count in a row built from a JSON template. The constructor
 * registers the template, load fetches its views by name, dataDidChanged fills in the texts and
 * requests a layout, and layoutSubviews measures them to place the count.
 */
#include "ZULPro/view/contants/TalkGroupCell_iPhone.h"

#include "IMSDK/model/XJGroup.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/board/ViewTemplate.h"
#include "oskit/ui/UIScreen.h"

namespace {

// The view names must match those looked up in load. The label widths are only starting values,
// replaced at layout.
const char* const talkRowTemplate = R"({
  "size": [375, 55],
  "views": [
    {"name": "icon", "class": "UIImageView", "frame": [12, 9.5, 36, 36], "cornerRadius": 18, "clips": true,
     "image": "chat_talk_group"},
    {"name": "name", "class": "UILabel", "frame": [58, 0, 240, 55], "font": 16, "color": "#1A1A1A"},
    {"name": "count", "class": "UILabel", "frame": [298, 0, 60, 55], "font": 16, "color": "#8E8E93"}
  ]})";

}  // namespace

TalkGroupCell_iPhone::TalkGroupCell_iPhone(oskit::ui::CGRect frame) : BoardCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), talkRowTemplate);
}

void TalkGroupCell_iPhone::load()
{
    icon_ = viewNamed<oskit::ui::UIImageView>("icon");
    name_ = viewNamed<oskit::ui::UILabel>("name");
    count_ = viewNamed<oskit::ui::UILabel>("count");
    name_->setExpectsTruncation(true);
}

void TalkGroupCell_iPhone::dataDidChanged()
{
    const auto* group = std::any_cast<std::shared_ptr<XJGroup>>(&data());
    // The first test catches data of another type, the second a null group; both keep the previous
    // texts.
    if (!group || !*group) return;
    name_->setText((*group)->name().value_or(""));
    count_->setText("(" + std::to_string((*group)->memberCount()) + ")");
    setNeedsLayout();
}

void TalkGroupCell_iPhone::layoutSubviews()
{
    BoardCell::layoutSubviews();
    if (!name_ || !count_) return;
    // The count follows the name directly; the name gives way to it.
    const double screenWidth = oskit::ui::UIScreen::mainScreen().bounds().size.width;
    // The count is measured first, with practically unlimited width, so it is never the one to be
    // shortened.
    const double countWidth =
        ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(count_->text(), count_->font(), {100000, HEIGHT}).width;
    // On a 375-point screen a 30-point count leaves the name at most 375 - 30 - 10 - 56 = 279
    // points. Starting at 58, the name ends at 337 and the count at 367, 8 points from the edge.
    const double nameWidth = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(
                                 name_->text(), name_->font(), {screenWidth - countWidth - 10 - 56, HEIGHT})
                                 .width;
    auto nameFrame = name_->frame();
    nameFrame.size.width = nameWidth;
    name_->setFrame(nameFrame);
    count_->setFrame({nameFrame.origin.x + nameWidth, nameFrame.origin.y, countWidth, nameFrame.size.height});
}
