/*
 * Renders a view into an off-screen bitmap and returns the result as an image. The shorter forms
 * all end in the capture that takes a rectangle, given in the view's own coordinates.
 */
#include "ZULPro/common/UIViewScreenshot.h"

#include <algorithm>
#include <vector>

#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIScreen.h"

using oskit::ui::UIImage;
using oskit::ui::UIView;

std::shared_ptr<UIImage> UIViewScreenshot::capture(const UIView& view, oskit::ui::CGRect rect)
{
    const auto context = oskit::ui::CGContext::createBitmap(rect.size, 1);
    if (!context) return nullptr;
    // Shifts the drawing so that the rectangle's corner lands on the bitmap's origin: with a
    // corner at (20, 30), that point of the view is drawn at (0, 0).
    context->translateCTM(-rect.origin.x, -rect.origin.y);
    view.renderInContext(*context);
    return context->makeImage();
}

std::shared_ptr<UIImage> UIViewScreenshot::capture(const UIView& view)
{
    const auto screen = oskit::ui::UIScreen::mainScreen().bounds().size;
    const auto own = view.frame().size;
    return capture(view, {{0, 0}, {std::min(screen.width, own.width), std::min(screen.height, own.height)}});
}

std::shared_ptr<UIImage> UIViewScreenshot::screenshot(const UIView& view)
{
    return capture(view);
}

std::shared_ptr<UIImage> UIViewScreenshot::screenshotOneLayer(UIView& view)
{
    // Remembers just the children hidden here, so one that was hidden beforehand stays hidden
    // afterwards.
    std::vector<std::shared_ptr<UIView>> hidden;
    for (const auto& child : view.subviews()) {
        if (child->isHidden()) continue;
        child->setHidden(true);
        hidden.push_back(child);
    }
    auto picture = capture(view);
    for (const auto& child : hidden) child->setHidden(false);
    return picture;
}
