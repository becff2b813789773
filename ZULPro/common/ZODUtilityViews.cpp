// Decoration of views and navigation items shared by the screens.
#include "ZULPro/common/ZODUtility.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewController.h"

using namespace oskit::ui;

void ZODUtility::setTitleBackButton_viewController_action(const std::optional<std::string>& title,
                                                          UIViewController& controller, std::function<void()> action)
{
    auto button = UIButton::buttonWithType(UIButtonType::custom);
    button->setTag(1);
    // The frame, not the picture, sets the area that takes touches, so it is wider than the arrow
    // and as high as a standard navigation bar.
    button->setFrame({{0, 0}, {80, 44}});
    button->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    button->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::left);
    // The insets run top, left, bottom, right: the title moves 6 points away from the picture.
    button->setTitleEdgeInsets({0, 6, 0, 0});
    button->setImage_forState(UIImage::imageNamed("toolbar_btn_back"), UIControlStateNormal);
    const bool hasTitle = title && !title->empty();
    button->setTitle_forState(hasTitle ? *title : oskit::Localization::localizedString("Back"), UIControlStateNormal);
    // The button keeps the action for as long as it lives, so whatever the action captures must
    // stay valid that long. Calling an empty std::function would throw, hence the test; without an
    // action a tap does nothing.
    button->addTarget_action_forControlEvents([action = std::move(action)](UIControl&) { if (action) action(); },
                                              UIControlEventTouchUpInside);
    controller.navigationItem()->setLeftBarButtonItems({std::make_shared<UIBarButtonItem>(button)});
}

// Paints the background white and does nothing else; no text or picture is laid over the view.
void ZODUtility::createWaterMask(UIView& view)
{
    view.setBackgroundColor(UIColor::whiteColor());
}

// Passes a hair-thin clear border, so just the rounding is seen. It replaces any border the view
// had before.
void ZODUtility::setViewCornerWithRadius_inView(double radius, UIView& view)
{
    setViewCornerWithRadius_borderWidth_borderColor_inView(radius, 0.01, UIColor::clearColor(), view);
}

void ZODUtility::setViewCornerWithRadius_borderWidth_inView(double radius, double borderWidth, UIView& view)
{
    setViewCornerWithRadius_borderWidth_borderColor_inView(radius, borderWidth, UIColor::clearColor(), view);
}

// The two shorter forms end here. A radius of half the side turns a square view into a disc: 20
// for a side of 40.
void ZODUtility::setViewCornerWithRadius_borderWidth_borderColor_inView(double radius, double borderWidth,
                                                                        const UIColor& borderColor, UIView& view)
{
    view.layer().borderColor = borderColor;
    view.layer().borderWidth = borderWidth;
    view.layer().cornerRadius = radius;
    // Without this the radius would shape the background and border, but subviews and pictures
    // would still show square corners. It also cuts off any shadow of the same layer.
    view.layer().masksToBounds = true;
}

void ZODUtility::setTitleLab_viewController(const std::string& title, UIViewController& controller)
{
    constexpr double width = 200, height = 44;
    const double screenWidth = UIScreen::mainScreen().bounds().size.width;
    // Centres the box on the screen: a width of 320 gives (320 - 200) / 2 = 60 from the left.
    auto titleView = std::make_shared<UIView>(CGRect{{(screenWidth - width) / 2, 20}, {width, height}});
    // The label's frame is relative to the box it is added to, so it starts at zero and fills it.
    auto label = std::make_shared<UILabel>(CGRect{{0, 0}, {width, height}});
    label->setText(title);
    label->setTextAlignment(NSTextAlignment::center);
    label->setFont(UIFont::boldSystemFontOfSize(16));
    label->setTextColor(UIColor::whiteColor());
    // Lets the bar show through behind the text, which is white and therefore needs a dark bar.
    label->setBackgroundColor(UIColor::clearColor());
    titleView->addSubview(label);
    controller.navigationItem()->setTitleView(titleView);
}
