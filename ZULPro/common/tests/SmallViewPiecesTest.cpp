/*
 * Checks small UI helpers by the properties and subviews they leave behind; none of these tests
 * takes a picture. A test builds a bar, controller or view of its own, calls the helper on it and
 * reads back frames, tags and titles. Several calls are made twice on purpose, because the dot,
 * the back button and the page marks must not pile up when a screen sets them again. No window is
 * needed, but the title view is placed by the main screen's width, so that test sets the screen
 * size first.
 */
#include <gtest/gtest.h>

#include "ZULPro/common/GrayPageControl.h"
#include "ZULPro/common/NSObjectCustomObject.h"
#include "ZULPro/common/UITabBarBadge.h"
#include "ZULPro/common/UITableViewIOS11Extension.h"
#include "ZULPro/common/XJTapGestureRecognizer.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewController.h"

namespace {

using namespace oskit::ui;

// Looks at the direct subviews alone and picks them by tag, since a bar may hold other views
// beside its dots.
std::vector<std::shared_ptr<UIView>> dotsOf(UITabBar& bar, long tag)
{
    std::vector<std::shared_ptr<UIView>> dots;
    for (const auto& view : bar.subviews()) {
        if (view->tag() == tag) dots.push_back(view);
    }
    return dots;
}

TEST(TabDot, OneDotPerTabAtItsPlace)
{
    UITabBar bar;
    bar.setFrame({{0, 0}, {320, 49}});
    UITabBarBadge::showBadgeOnItemIndex(bar, 3);
    UITabBarBadge::showBadgeOnItemIndex(bar, 3);
    const auto dots = dotsOf(bar, 891);
    ASSERT_EQ(dots.size(), 1u);
    // The bar has no items here, so the place comes from the index and the bar's frame: 288 is 48
    // points into the last quarter of the 320 points, which begins at 240.
    EXPECT_EQ(dots[0]->frame(), (CGRect{{288, 5}, {10, 10}}));
    // Half the 10-point side, which makes the square a full circle.
    EXPECT_EQ(dots[0]->layer().cornerRadius, 5);
    EXPECT_EQ(dots[0]->backgroundColor(), UIColor::redColor());

    // Counted while the dot of tab 3 is still there: a hide that ignored its index would take that
    // dot away and lower the count.
    const std::size_t before = bar.subviews().size();
    UITabBarBadge::hideBadgeOnItemIndex(bar, 1);  // no dot there: nothing changes
    EXPECT_EQ(bar.subviews().size(), before);
    UITabBarBadge::hideBadgeOnItemIndex(bar, 3);
    EXPECT_TRUE(dotsOf(bar, 891).empty());
}

TEST(BackButton, TitleOrBackOnTheLeftOfTheBar)
{
    auto controller = std::make_shared<UIViewController>();
    int taps = 0;
    ZODUtility::setTitleBackButton_viewController_action("", *controller, [&] { ++taps; });
    ZODUtility::setTitleBackButton_viewController_action("", *controller, [&] { ++taps; });
    const auto& items = controller->navigationItem()->leftBarButtonItems();
    ASSERT_EQ(items.size(), 1u);
    auto button = std::dynamic_pointer_cast<UIButton>(items[0]->customView());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->tag(), 1);
    EXPECT_EQ(button->frame(), (CGRect{{0, 0}, {80, 44}}));
    EXPECT_EQ(button->titleForState(UIControlStateNormal), "Back");
    // Both calls above passed an action raising the same counter, so a count of 1 also shows that
    // the second action did not join the first on one button.
    button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);

    ZODUtility::setTitleBackButton_viewController_action("Files", *controller, {});
    // Fetched again from the item, because the call may have put a new button in place of the one
    // held from before.
    button = std::dynamic_pointer_cast<UIButton>(controller->navigationItem()->leftBarButtonItems()[0]->customView());
    EXPECT_EQ(button->titleForState(UIControlStateNormal), "Files");
}

TEST(ViewDecoration, CornersAndTitles)
{
    UIView view;
    ZODUtility::setViewCornerWithRadius_inView(6, view);
    EXPECT_EQ(view.layer().cornerRadius, 6);
    EXPECT_EQ(view.layer().borderWidth, 0.01);
    EXPECT_TRUE(view.clipsToBounds());
    ZODUtility::setViewCornerWithRadius_borderWidth_borderColor_inView(4, 1, UIColor::redColor(), view);
    EXPECT_EQ(view.layer().borderColor, UIColor::redColor());
    ZODUtility::createWaterMask(view);
    EXPECT_EQ(view.backgroundColor(), UIColor::whiteColor());

    UIScreen::mainScreen().setSize({375, 667}, 2);
    UIViewController controller;
    ZODUtility::setTitleLab_viewController("Me", controller);
    const auto& title = controller.navigationItem()->titleView();
    ASSERT_TRUE(title);
    // A title view 200 wide is centred on the 375-point screen: (375 - 200) / 2 = 87.5.
    EXPECT_EQ(title->frame(), (CGRect{{87.5, 20}, {200, 44}}));
    const auto label = std::dynamic_pointer_cast<UILabel>(title->subviews().at(0));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Me");
}

TEST(SmallPieces, AttachedValuesTapNumbersTablesAndPageDots)
{
    NSObjectCustomObject object;
    EXPECT_FALSE(object.customObject().has_value());
    std::vector<std::string> changes;
    object.addCustomObjectObserver([&](const std::string& key) { changes.push_back(key); });
    object.setCustomObject(1);
    // Wrapped in std::string because a bare literal would be held as a const char* and the
    // any_cast below would throw.
    object.setCustomObject(std::string("second"));
    EXPECT_EQ(std::any_cast<std::string>(object.customObject()), "second");
    object.setCustomInfo(Json::Value("silent"));
    // Two entries for the two setCustomObject calls: setting the info tells the observer nothing.
    EXPECT_EQ(changes, (std::vector<std::string>{"customObjectKey", "customObjectKey"}));

    XJTapGestureRecognizer tap;
    EXPECT_EQ(tap.xjTag(), 0);
    tap.setXjTag(7);
    EXPECT_EQ(tap.xjTag(), 7);

    const auto table = UITableViewIOS11Extension::initWithFrame_style({{0, 0}, {320, 480}}, UITableViewStyle::grouped);
    // In UIKit a zero estimate turns estimated heights off, so the three are checked together.
    EXPECT_EQ(table->estimatedRowHeight(), 0);
    EXPECT_EQ(table->estimatedSectionHeaderHeight(), 0);
    EXPECT_EQ(table->estimatedSectionFooterHeight(), 0);

    GrayPageControl pages;
    pages.setNumberOfPages(3);
    pages.setCurrentPage(2);
    pages.setCurrentPage(2);  // redrawn, never doubled
    ASSERT_EQ(pages.subviews().size(), 3u);
    for (long i = 0; i < 3; ++i) {
        // A page is one subview holding one mark; pages count from 0, so the current one, 2, is
        // the last of three.
        const auto& marks = pages.subviews()[i]->subviews();
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0]->tag(), i == 2 ? GrayPageControl::currentDotTag : GrayPageControl::otherDotTag);
    }
}

}  // namespace
