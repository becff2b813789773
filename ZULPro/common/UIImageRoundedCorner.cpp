/*
 * Rounds a picture by clipping a screen-scale bitmap before drawing into it, and takes pictures of
 * views after resizing them.
 */
#include "ZULPro/common/UIImageRoundedCorner.h"

#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewRenderer.h"

using oskit::ui::CGContext;
using oskit::ui::UIImage;

std::shared_ptr<UIImage> UIImageRoundedCorner::makeImageRounded(const UIImage& image)
{
    const auto size = image.size();
    const auto context = CGContext::createBitmap(size, oskit::ui::UIScreen::mainScreen().scale());
    if (!context) return nullptr;
    context->addRoundedRect({{0, 0}, size}, size.width / 2);
    // Clipping affects just what is drawn later, so it has to come before the picture; the corners
    // outside the path stay unpainted.
    context->clip();
    context->drawImage_inRect(image, {{0, 0}, size});
    return context->makeImage();
}

std::shared_ptr<UIImage> UIImageRoundedCorner::getImageFromView_andImageSize(oskit::ui::UIView& view,
                                                                              oskit::ui::CGSize size)
{
    // The view itself is resized and keeps this size after the call.
    view.setFrame({view.frame().origin, size});
    return oskit::ui::UIViewRenderer::imageOfView(view);
}
