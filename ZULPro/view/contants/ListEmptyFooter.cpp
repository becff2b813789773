/*
 * Builds the view for an empty list from a picture and a line of text, both centred across the
 * screen. The height is what remains of the screen after the fixed deductions, and the vertical
 * places follow from it.
 */
#include "ZULPro/view/contants/ListEmptyFooter.h"

#include "ZULPro/common/AppLook.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

std::shared_ptr<UIView> ListEmptyFooter::make(const std::string& imageName, const std::string& text, double textWidth)
{
    const auto screen = UIScreen::mainScreen().bounds().size;
    const double inset = AppLook::isNotchedScreen() ? 34 : 0;
    const double height = screen.height - inset - 64 - ListSearchDisplay::BAR_HEIGHT;
    auto footer = std::make_shared<UIView>(CGRect{0, 0, screen.width, height});
    // The picture's 68 points and another 120 are taken off before halving: a height of 548 gives
    // a top of 180, so the picture ends at 248 and the label starts at 257.
    const double top = (height - 68 - 120) / 2;
    auto picture = std::make_shared<UIImageView>(CGRect{(screen.width - 74) / 2, top, 74, 68});
    picture->setImage(UIImage::imageNamed(imageName));
    footer->addSubview(picture);
    auto label = std::make_shared<UILabel>(CGRect{(screen.width - textWidth) / 2, top + 72 + 5, textWidth, 30});
    label->setText(text);
    label->setTextAlignment(NSTextAlignment::center);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(UIColor::grayColor());
    footer->addSubview(label);
    return footer;
}
