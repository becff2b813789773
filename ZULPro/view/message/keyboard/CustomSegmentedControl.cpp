/*
 * Lays out a row of buttons from JSON descriptions and keeps one of them looking selected as the
 * finger touches them. The initializer makes the bar first, then each button through makeButton,
 * which also wires its touch events to the bar. Each touch event first repaints all segments
 * through _dimAllButtonsExcept; touch down and both kinds of lift then report the segment's index
 * to the delegate, while drags only repaint. The bar holds its delegate weakly, so the owner must
 * keep the delegate alive for as long as it wants reports.
 */
#include "ZULPro/view/message/keyboard/CustomSegmentedControl.h"

#include "ZULPro/common/AppLook.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImageView.h"

using namespace oskit::ui;

namespace {

std::shared_ptr<UIImage> normalPicture(const Json::Value& description)
{
    // A named image wins over a path when both are given. With neither, the result is null and the
    // segment's size comes from the requested size alone. The description must be a JSON object,
    // as isMember accepts nothing else but null.
    if (description.isMember("button-image")) return UIImage::imageNamed(description["button-image"].asString());
    if (description.isMember("button-image-path"))
        return UIImage::imageWithContentsOfFile(description["button-image-path"].asString());
    return nullptr;
}

// A side of zero takes the picture's.
CGSize segmentSizeFor(CGSize segmentSize, const std::shared_ptr<UIImage>& picture)
{
    const CGSize pictureSize = picture ? picture->size() : CGSize{0, 0};
    return {segmentSize.width != 0 ? segmentSize.width : pictureSize.width,
            segmentSize.height != 0 ? segmentSize.height : pictureSize.height};
}

}  // namespace

CustomSegmentedControl::CustomSegmentedControl() = default;

UIColor CustomSegmentedControl::unselectedColor()
{
    // Dividing by 255.0 keeps the fraction, about 0.9; in whole numbers 230 / 255 would be 0,
    // which is black.
    return AppLook::deviceColor(230 / 255.0, 230 / 255.0, 230 / 255.0);
}

std::shared_ptr<CustomSegmentedControl>
CustomSegmentedControl::initWithSegmentButtons_dividerImage_fontSize_segmentRect_defaultSelect_tag_delegate(
    const Json::Value& descriptions, std::shared_ptr<UIImage> dividerImage, int fontSize, CGRect segmentRect,
    long defaultSelect, long tag, std::weak_ptr<CustomSegmentedControlDelegate> delegate)
{
    auto bar = std::make_shared<CustomSegmentedControl>();
    bar->setTag(tag);
    bar->mDelegate_ = std::move(delegate);
    // Anything but a JSON array counts as no segments and gives an empty bar of zero size.
    const Json::ArrayIndex count = descriptions.isArray() ? descriptions.size() : 0;
    bar->buttonsArray_.reserve(count);
    CGPoint origin{0, 0};
    CGSize total{0, 0};
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        auto button = bar->makeButton(descriptions[i], fontSize, segmentRect.size, origin);
        if (i > 0) button->setBackgroundColor(unselectedColor());
        // A defaultSelect outside the range, such as -1, leaves every segment unselected.
        button->setSelected(static_cast<long>(i) == defaultSelect);
        bar->buttonsArray_.push_back(button);
        bar->addSubview(button);
        const CGSize size = button->frame().size;
        origin.x += size.width;
        total = {total.width + size.width, size.height};
        // No divider follows the last segment. Three segments 60 wide with a divider 2 wide start
        // at 0, 62 and 124, and the bar becomes 184 wide.
        if (dividerImage && i + 1 < count) {
            // The divider stands in the flow between two segments and moves the next one on.
            auto divider = std::make_shared<UIImageView>(dividerImage);
            const CGSize dividerSize = dividerImage->size();
            divider->setFrame({origin, dividerSize});
            bar->addSubview(divider);
            origin.x += dividerSize.width;
            total.width += dividerSize.width;
        }
    }
    // The bar's size is known only now, because segments may take their width from their pictures.
    bar->setFrame({segmentRect.origin, total});
    return bar;
}

std::shared_ptr<UIButton> CustomSegmentedControl::makeButton(const Json::Value& description, int fontSize,
                                                             CGSize segmentSize, CGPoint origin)
{
    const auto picture = normalPicture(description);
    auto button = std::make_shared<UIButton>();
    if (description.isMember("title")) {
        button->setTitle_forState(description["title"].asString(), UIControlStateNormal);
        button->setTitleColor_forState(UIColor::whiteColor(), UIControlStateNormal);
        // The selected segment gets a white background, on which the normal white title would
        // vanish, so pressed and selected titles are half-transparent black.
        const auto dimmed = UIColor::colorWithWhite_alpha(0, 0.5);
        button->setTitleColor_forState(dimmed, UIControlStateHighlighted);
        button->setTitleColor_forState(dimmed, UIControlStateSelected);
        button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(fontSize));
        button->setTitleEdgeInsets({static_cast<double>(offsetTop), static_cast<double>(offsetLeft),
                                    static_cast<double>(offsetBottom), static_cast<double>(offsetRight)});
        button->setBackgroundColor(UIColor::whiteColor());
    }
    button->setImage_forState(picture, UIControlStateNormal);
    if (description.isMember("button-highlight-image")) {
        const auto pressed = UIImage::imageNamed(description["button-highlight-image"].asString());
        // Pressed and selected share one picture, so a segment looks the same under the finger and
        // after it is chosen.
        button->setImage_forState(pressed, UIControlStateHighlighted);
        button->setImage_forState(pressed, UIControlStateSelected);
    }
    button->setFrame({origin, segmentSizeFor(segmentSize, picture)});
    // Stops the button from altering its picture by itself while pressed; the look comes from the
    // pictures set above.
    button->setAdjustsImageWhenHighlighted(false);
    wireTouches(*button);
    return button;
}

void CustomSegmentedControl::wireTouches(UIButton& button)
{
    // shared_from_this needs a bar already owned by a shared_ptr. That is why the segments are
    // made from the static initializer and not from the constructor.
    auto self = std::static_pointer_cast<CustomSegmentedControl>(shared_from_this());
    button.addTarget_action_forControlEvents(self, &CustomSegmentedControl::_touchDownAction, UIControlEventTouchDown);
    button.addTarget_action_forControlEvents(self, &CustomSegmentedControl::_touchUpInsideAction,
                                             UIControlEventTouchUpInside);
    button.addTarget_action_forControlEvents(self, &CustomSegmentedControl::_touchUpOutsideAction,
                                             UIControlEventTouchUpOutside);
    button.addTarget_action_forControlEvents(self, &CustomSegmentedControl::_otherTouchesAction,
                                             UIControlEventTouchDragInside | UIControlEventTouchDragOutside);
}

// Buttons are compared by address, so the argument must be one of buttonsArray_. Given another
// button, all segments would end up grey and unselected.
void CustomSegmentedControl::_dimAllButtonsExcept(const UIButton& selected)
{
    for (const auto& button : buttonsArray_) {
        const bool isSelected = button.get() == &selected;
        button->setSelected(isSelected);
        button->setHighlighted(false);
        button->setBackgroundColor(isSelected ? UIColor::whiteColor() : unselectedColor());
    }
}

long CustomSegmentedControl::indexOf(const UIControl& button) const
{
    // Only buttons that are also put in buttonsArray_ are wired to the touch handlers, so a touch
    // finds its index here.
    for (size_t i = 0; i < buttonsArray_.size(); ++i)
        if (buttonsArray_[i].get() == &button) return static_cast<long>(i);
    return -1;
}

void CustomSegmentedControl::_touchDownAction(UIControl& sender)
{
    // The look changes before the delegate is told, so a delegate that reads buttonsArray sees the
    // new selection. An expired delegate is skipped.
    _dimAllButtonsExcept(static_cast<UIButton&>(sender));
    if (auto delegate = mDelegate()) delegate->touchDownAtSegmentIndex(indexOf(sender));
}

void CustomSegmentedControl::_touchUpInsideAction(UIControl& sender)
{
    _dimAllButtonsExcept(static_cast<UIButton&>(sender));
    if (auto delegate = mDelegate()) delegate->touchUpInsideSegmentIndex(indexOf(sender));
}

void CustomSegmentedControl::_touchUpOutsideAction(UIControl& sender)
{
    // The segment was already selected on touch down, and lifting outside it does not bring back
    // the earlier selection.
    _dimAllButtonsExcept(static_cast<UIButton&>(sender));
    if (auto delegate = mDelegate()) delegate->touchUpOutsideSegmentIndex(indexOf(sender));
}

void CustomSegmentedControl::_otherTouchesAction(UIControl& sender)
{
    _dimAllButtonsExcept(static_cast<UIButton&>(sender));
}
