#pragma once
// A bar of picture buttons of which one is selected at a time, built from one description per
// segment ("button-image" or "button-image-path", "button-highlight-image", "title"). It only
// changes its own look and reports touches by segment index to its delegate. The initializer
// builds the segments, so they stand side by side from left to right.

#include <json/value.h>

#include <memory>
#include <vector>

#include "ZULPro/view/message/keyboard/CustomSegmentedControlDelegate.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImage.h"

class CustomSegmentedControl : public oskit::ui::UIView {
    OSKIT_CLASS(CustomSegmentedControl, oskit::ui::UIView)

public:
    CustomSegmentedControl();

    // Builds the segments from the descriptions (a list of dictionaries); the segment rectangle's
    // origin places the bar and its size sizes every segment (a zero side takes the picture's).
    static std::shared_ptr<CustomSegmentedControl> initWithSegmentButtons_dividerImage_fontSize_segmentRect_defaultSelect_tag_delegate(
        const Json::Value& descriptions, std::shared_ptr<oskit::ui::UIImage> dividerImage, int fontSize,
        oskit::ui::CGRect segmentRect, long defaultSelect, long tag,
        std::weak_ptr<CustomSegmentedControlDelegate> delegate);

    // Makes the button the selected one: white, every other light grey.
    void _dimAllButtonsExcept(const oskit::ui::UIButton& selected);

    const std::vector<std::shared_ptr<oskit::ui::UIButton>>& buttonsArray() const { return buttonsArray_; }
    std::shared_ptr<CustomSegmentedControlDelegate> mDelegate() const { return mDelegate_.lock(); }
    void setMDelegate(std::weak_ptr<CustomSegmentedControlDelegate> delegate) { mDelegate_ = std::move(delegate); }
    int offsetTop = 0, offsetLeft = 0, offsetBottom = 0, offsetRight = 0;

    static oskit::ui::UIColor unselectedColor();

private:
    std::shared_ptr<oskit::ui::UIButton> makeButton(const Json::Value& description, int fontSize,
                                                    oskit::ui::CGSize segmentSize, oskit::ui::CGPoint origin);
    void wireTouches(oskit::ui::UIButton& button);
    void _touchDownAction(oskit::ui::UIControl& sender);
    void _touchUpInsideAction(oskit::ui::UIControl& sender);
    void _touchUpOutsideAction(oskit::ui::UIControl& sender);
    void _otherTouchesAction(oskit::ui::UIControl& sender);
    long indexOf(const oskit::ui::UIControl& button) const;

    std::vector<std::shared_ptr<oskit::ui::UIButton>> buttonsArray_;
    std::weak_ptr<CustomSegmentedControlDelegate> mDelegate_;
};
