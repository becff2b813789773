/*
 * Puts a red dot on a tab bar item and takes it off again. No state is kept here: the dot lives
 * among the bar's subviews and only its tag ties it to an index, which is why showing removes the
 * old dot first.
 */
#include "ZULPro/common/UITabBarBadge.h"

#include <cmath>
#include <vector>

using oskit::ui::UIView;

namespace {

constexpr float tabCount = 4;

}  // namespace

void UITabBarBadge::showBadgeOnItemIndex(oskit::ui::UITabBar& tabBar, int index)
{
    removeBadgeOnItemIndex(tabBar, index);
    const auto bounds = tabBar.frame().size;
    // Single precision, as the place was always computed.
    const float x = std::ceil(static_cast<float>(bounds.width) * (static_cast<float>(index) + 0.6f) / tabCount);
    // On a bar 375 wide and 49 high, index 0 gives x = ceil(56.25) = 57 and y = ceil(4.9) = 5.
    const float y = std::ceil(static_cast<float>(bounds.height) * 0.1f);
    auto dot = std::make_shared<UIView>(oskit::ui::CGRect{{x, y}, {dotSide, dotSide}});
    dot->setTag(dotTagBase + index);
    dot->layer().cornerRadius = dotSide / 2;
    dot->setBackgroundColor(oskit::ui::UIColor::redColor());
    tabBar.addSubview(dot);
}

void UITabBarBadge::hideBadgeOnItemIndex(oskit::ui::UITabBar& tabBar, int index)
{
    removeBadgeOnItemIndex(tabBar, index);
}

void UITabBarBadge::removeBadgeOnItemIndex(oskit::ui::UITabBar& tabBar, int index)
{
    // Walks a copy of the list, since removing a view changes the bar's own.
    for (const auto& view : std::vector<std::shared_ptr<UIView>>(tabBar.subviews())) {
        if (view->tag() == dotTagBase + index) view->removeFromSuperview();
    }
}
