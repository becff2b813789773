#include "ZULPro/view/contants/BreadCrumbView.h"

#include <cmath>

#include "oskit/ui/NSStringDrawing.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {

constexpr double kBarHeight = 40;
// The path starts where the rows below start, not at the screen's edge.
constexpr double kLeadingMargin = 12;
constexpr double kItemTop = 7;
constexpr double kItemHeight = 28;
// A link's text is cut beyond this width. The bold system font here is wider than the phone's:
// 80 points hold what 70 held there, "Contacts" among it.
constexpr double kLinkTitleWidth = 80;
// The current entry may take the screen's width less this.
constexpr double kCurrentTitleInset = 70;
constexpr double kSpacing = 20;
constexpr double kArrowGap = 3;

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

    double x = kLeadingMargin;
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
        maxWidth = UIScreen::mainScreen().bounds().size.width - kCurrentTitleInset;
        button->setTitleColor_forState(UIColor::lightGrayColor(), UIControlStateNormal);
        button->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::left);
    }
    // Department names can be of any length: the bar cuts them at the tail.
    button->titleLabel()->setExpectsTruncation(true);
    const double w = NSStringDrawing::boundingRectWithSize_options_attributes(
                         title, {maxWidth, kItemHeight},
                         NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading |
                             NSStringDrawingTruncatesLastVisibleLine,
                         font)
                         .size.width;
    if (!current) showAsLink(*button, w);
    button->setFrame({x, kItemTop, w + kSpacing, kItemHeight});
    button->addTarget_action_forControlEvents([this](UIControl& tapped) { buttonTapped(tapped); },
                                              UIControlEventTouchUpInside);
    x = std::floor(x + w) + kSpacing;
    return button;
}

void BreadCrumbView::showAsLink(UIButton& button, double titleWidth)
{
    button.setTitleColor_forState(UIColor::colorWithRGBHex(0x5E97F5), UIControlStateNormal);
    const auto arrow = UIImage::imageNamed("btn_next");
    button.setImage_forState(arrow, UIControlStateNormal);
    button.titleLabel()->setLineBreakMode(NSLineBreakMode::byTruncatingTail);
    // The title takes the width it was measured at, cut at its tail beyond it, and the arrow
    // stands right of it: a title wider than its measure would otherwise run under the arrow.
    const double room = std::ceil(titleWidth);
    const double arrowWidth = arrow ? arrow->size().width : 0;
    button.setContentHorizontalAlignment(UIControlContentHorizontalAlignment::left);
    button.setTitleEdgeInsets({0, -arrowWidth, 0, titleWidth + kSpacing - room});
    button.setImageEdgeInsets({0, room + kArrowGap, 0, -(room + kArrowGap)});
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
