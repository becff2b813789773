/*
 * Positions the preview bubble and paints its body and arrow behind the picture. The two halves
 * meet in arrowPosition_: setupFrameInView_fromRect works it out along with the frame, and
 * drawRect puts the arrow there. A caller therefore places the bubble anew for each thumbnail, and
 * sets the picture separately.
 */
#include "ZULPro/view/message/keyboard/ExpressionDetailPopupView.h"

#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

ExpressionDetailPopupView::ExpressionDetailPopupView(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
    layer().shadowColor = UIColor::blackColor();
    layer().shadowOpacity = 0.5;
    layer().shadowOffset = {2, 2};
    layer().shadowRadius = 2;
    auto pictureView = std::make_shared<UIImageView>(
        CGRectMake(0, 0, frame.size.width, frame.size.height - ARROW_HEIGHT));
    pictureView->setContentMode(UIViewContentMode::scaleAspectFit);
    addSubview(pictureView);
    // The subview list keeps the picture view alive; this member only finds it again.
    imageView_ = pictureView;
}

const std::shared_ptr<ExpressionDetailPopupView>& ExpressionDetailPopupView::shared()
{
    static const std::shared_ptr<ExpressionDetailPopupView> bubble = [] {
        const CGSize screen = UIScreen::mainScreen().bounds().size;
        auto made = std::make_shared<ExpressionDetailPopupView>(
            CGRectMake(0, 0, screen.width / 2.2, screen.height / 2.2));
        made->setHidden(true);
        return made;
    }();
    return bubble;
}

void ExpressionDetailPopupView::setupFrameInView_fromRect(const UIView&, CGRect rect)
{
    const CGSize size = frame().size;
    const double centre = rect.origin.x + rect.size.width / 2;
    double x;
    // With a bubble 145 wide on a screen of 320, a thumbnail at x 10 and 60 wide ends at 70, below
    // 157, so the bubble starts at 12. One at x 110 fails both tests (170 and 267) and is centred:
    // 140 - 72.5 = 67.5.
    if (rect.origin.x + rect.size.width < size.width + MARGIN) {
        arrowDirection_ = 1;
        x = MARGIN;
    } else if (rect.origin.x + size.width + MARGIN > UIScreen::mainScreen().bounds().size.width) {
        arrowDirection_ = 2;
        x = rect.origin.x + rect.size.width - size.width - 2 * MARGIN;
    } else {
        arrowDirection_ = 0;
        x = centre - size.width / 2;
    }
    // Measured from the bubble's own left edge: 40 - 12 = 28 for the thumbnail at x 10 above.
    arrowPosition_ = centre - x;
    // The bubble's bottom edge lies on the thumbnail's top, which is where the arrow's tip ends.
    setFrame({{x, rect.origin.y - size.height}, size});
}

void ExpressionDetailPopupView::setGifImagePath(const std::string& path)
{
    gifImagePath_ = path;
    if (auto pictureView = imageView()) pictureView->setImage(UIImage::imageWithContentsOfFile(path));
}

void ExpressionDetailPopupView::drawRect(CGContext& context, CGRect) const
{
    const CGSize size = frame().size;
    constexpr double halfBase = 12;
    context.setFillColor(UIColor::whiteColor());
    context.beginPath();
    context.moveToPoint(arrowPosition_, size.height);
    context.addLineToPoint(arrowPosition_ - halfBase, size.height - ARROW_HEIGHT);
    context.addLineToPoint(arrowPosition_ + halfBase, size.height - ARROW_HEIGHT);
    context.closePath();
    context.fillPath();
    context.beginPath();
    // The body ends 12 points above the bottom and the arrow's base lies 15 above it, so they
    // overlap by 3 and leave no gap.
    context.addRoundedRect(CGRectMake(0, 0, size.width, size.height - MARGIN), 8);
    context.fillPath();
}
