#include "ZULPro/view/contants/BreadCrumbView.h"

#include <cmath>

#include "oskit/ui/NSStringDrawing.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {

constexpr double kBarHeight = 40;
constexpr double kItemTop = 7;
constexpr double kItemHeight = 28;
constexpr double kLinkTitleWidth = 70;
constexpr double kSpacing = 20;

}  // namespace

BreadCrumbView::BreadCrumbView(CGRect frame) : UIScrollView(frame)
{
    setBounces(false);
    setScrollEnabled(true);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
}

void BreadCrumbView::reloadData()
{
    auto source = dataSource_.lock();
    itemCount_ = source ? source->numberOfItemsForMenu() : 0;
    if (source) setBackgroundColor(source->backgroundColorForMenu());
    while (!subviews().empty()) subviews().back()->removeFromSuperview();

    double x = 0;
    for (std::int64_t index = 0; index < itemCount_; ++index) {
        addSubview(makeItem(index, source->horizMenu_titleForItemAtIndex(index), x));
    }
    const double screenWidth = std::floor(UIScreen::mainScreen().bounds().size.width);
    const double contentWidth = std::max(x, screenWidth);
    setContentSize({contentWidth, kBarHeight});
    const double width = bounds().size.width;
    setContentOffset_animated({contentWidth < width ? 0 : contentWidth - width, 0}, true);
    selectIndex_ = itemCount_ - 1;
}

std::shared_ptr<UIButton> BreadCrumbView::makeItem(std::int64_t index, const std::string& title, double& x)
{
    const auto font = UIFont::boldSystemFontOfSize(15);
    auto button = UIButton::buttonWithType(UIButtonType::custom);
    button->setTitle_forState(title, UIControlStateNormal);
    button->setTag(ITEM_TAG_BASE + static_cast<long>(index));
    button->titleLabel()->setFont(font);
    const bool current = index != 0 && index == itemCount_ - 1;
    double maxWidth = kLinkTitleWidth;
    if (current) {
        maxWidth = UIScreen::mainScreen().bounds().size.width - kLinkTitleWidth;
        button->setTitleColor_forState(UIColor::lightGrayColor(), UIControlStateNormal);
        button->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::left);
    } else {
        button->setTitleColor_forState(UIColor::colorWithRGBHex(0x5E97F5), UIControlStateNormal);
        button->setImage_forState(UIImage::imageNamed("btn_next"), UIControlStateNormal);
        button->setTitleEdgeInsets({0, -10, 0, 10});
        button->titleLabel()->setLineBreakMode(NSLineBreakMode::byTruncatingTail);
    }
    // Department names can be of any length: the bar cuts them at the tail.
    button->titleLabel()->setExpectsTruncation(true);
    const double w = NSStringDrawing::boundingRectWithSize_options_attributes(
                         title, {maxWidth, kItemHeight},
                         NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading |
                             NSStringDrawingTruncatesLastVisibleLine,
                         font)
                         .size.width;
    // The arrow stands right of the title.
    button->setImageEdgeInsets({0, w + 3, 0, -(w + 3)});
    button->setFrame({x, kItemTop, w + kSpacing, kItemHeight});
    button->addTarget_action_forControlEvents([this](UIControl& tapped) { buttonTapped(tapped); },
                                              UIControlEventTouchUpInside);
    x = std::floor(x + w) + kSpacing;
    return button;
}

std::shared_ptr<UIButton> BreadCrumbView::itemButton(std::int64_t index)
{
    return std::dynamic_pointer_cast<UIButton>(viewWithTag(ITEM_TAG_BASE + static_cast<long>(index)));
}

void BreadCrumbView::buttonTapped(UIControl& button) { selectItem(button.tag() - ITEM_TAG_BASE); }

void BreadCrumbView::setSelectedIndex_animated(std::int64_t index, bool) { selectItem(index); }

void BreadCrumbView::selectItem(std::int64_t index)
{
    if (index == selectIndex_) return;
    selectIndex_ = index;
    if (auto delegate = delegate_.lock()) delegate->horizMenu_itemSelectedAtIndex(index);
}
