/*
 * Shows one group in a row built from a view template, with the fixed tag placed by the measured
 * width of the name. The constructor registers the template under the class name, load() picks its
 * views out by name, dataDidChanged() copies the group into them and requests a layout, and
 * layoutSubviews() then moves the tag. load() has to come before the first data, because
 * dataDidChanged() uses the views without checking them.
 */
#include "ZULPro/view/contants/GroupCell_iPhone.h"

#include "IMSDK/model/XJGroup.h"
#include "ZULPro/common/UIImageViewXJIM.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/board/ViewTemplate.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/ui/UIScreen.h"

using oskit::ui::UIControlStateNormal;

namespace {

const char* const groupRowTemplate = R"({
  "size": [375, 55],
  "views": [
    {"name": "icon", "class": "UIButton", "frame": [12, 9.5, 36, 36], "cornerRadius": 18, "clips": true},
    {"name": "name", "class": "UILabel", "frame": [58, 8, 295, 21], "font": 16, "color": "#1A1A1A",
     "autoresizing": ["flexibleWidth"]},
    {"name": "desc", "class": "UILabel", "frame": [58, 30, 295, 17], "font": 12, "color": "#8E8E93",
     "autoresizing": ["flexibleWidth"]},
    {"name": "fixedTag", "class": "UILabel", "frame": [200, 9.5, 34, 18], "font": 11, "color": "#1B6ACD",
     "borderWidth": 1, "borderColor": "#1B6ACD", "cornerRadius": 3, "alignment": "center", "text": "Fixed"}
  ]})";

}  // namespace

GroupCell_iPhone::GroupCell_iPhone(oskit::ui::CGRect frame) : BoardCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), groupRowTemplate);
}

void GroupCell_iPhone::load()
{
    // These names must match the "name" entries of the template above.
    icon_ = viewNamed<oskit::ui::UIButton>("icon");
    name_ = viewNamed<oskit::ui::UILabel>("name");
    desc_ = viewNamed<oskit::ui::UILabel>("desc");
    fixedTag_ = viewNamed<oskit::ui::UILabel>("fixedTag");
    icon_->setUserInteractionEnabled(false);  // taps go to the table row
    fixedTag_->setHidden(true);
    // Group names and descriptions are the users' own texts, of any length.
    name_->setExpectsTruncation(true);
    desc_->setExpectsTruncation(true);
}

void GroupCell_iPhone::dataDidChanged()
{
    // The pointer form of any_cast gives null for another type instead of throwing; such data, or
    // a null group, leaves the row as it was.
    const auto* group = std::any_cast<std::shared_ptr<XJGroup>>(&data());
    if (!group || !*group) return;
    name_->setText((*group)->name().value_or(""));
    desc_->setText((*group)->desc().value_or(""));
    fixedTag_->setHidden((*group)->type() != XJGroup::TYPE_FIXGROUP());
    auto placeholder = oskit::ui::UIImage::imageNamed("chat_group");
    // A reused row may still hold the former group's picture, so it is cleared before the new one
    // is requested.
    icon_->setImage_forState(nullptr, UIControlStateNormal);
    if (const auto url = UIImageViewXJIM::pictureURL((*group)->pic())) {
        oskit::ui::UIImageDownloadCache::shared().loadImage_intoButton_forState_placeholder(*url, icon_, UIControlStateNormal,
                                                                                          std::move(placeholder));
    } else {
        icon_->setImage_forState(std::move(placeholder), UIControlStateNormal);
    }
    // The tag's place depends on the text just set, so it has to be worked out again.
    setNeedsLayout();
}

void GroupCell_iPhone::layoutSubviews()
{
    BoardCell::layoutSubviews();
    // The views are still null if a layout runs before load(), and a hidden tag needs no place.
    if (!name_ || name_->text().empty() || fixedTag_->isHidden()) return;
    const auto nameFrame = name_->frame();
    // On a screen 375 points wide this gives 295, the width of the name label in the template.
    const double maxWidth = oskit::ui::UIScreen::mainScreen().bounds().size.width - 80;
    const double width = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(name_->text(), name_->font(),
                                                                                  {maxWidth, nameFrame.size.height})
                             .width;
    auto tagFrame = fixedTag_->frame();
    // A name measured at 60 points puts the tag at 58 + 60 + 5 = 123; its height and vertical
    // place stay as the template has them.
    tagFrame.origin.x = nameFrame.origin.x + width + 5;
    fixedTag_->setFrame(tagFrame);
}
