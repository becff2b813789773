/*
 * Lays a tagged image view over each dot of the base page control. A page change goes to the base
 * class first and then to updateDots, which replaces the pictures by comparing each dot's index
 * with currentPage().
 */
#include "ZULPro/common/GrayPageControl.h"

#include <vector>

#include "oskit/ui/UIImageView.h"

using oskit::ui::UIImage;
using oskit::ui::UIImageView;
using oskit::ui::UIView;

GrayPageControl::GrayPageControl(oskit::ui::CGRect frame)
    : UIPageControl(frame),
      activeImage_(UIImage::imageNamed("active_page_image")),
      inactiveImage_(UIImage::imageNamed("inactive_page_image"))
{
    // The images are loaded in the initialiser list, before this call puts them on the dots.
    // Within the constructor the call resolves to this class's own override.
    setCurrentPage(1);
}

void GrayPageControl::setCurrentPage(long page)
{
    UIPageControl::setCurrentPage(page);
    updateDots();
}

void GrayPageControl::updateDots()
{
    const auto dots = subviews();
    for (std::size_t i = 0; i < dots.size(); ++i) {
        // The loop walks a copy of the list because removeFromSuperview changes the dot's
        // subviews. Only views with the two tags go, so other subviews of the dot stay.
        for (const auto& old : std::vector<std::shared_ptr<UIView>>(dots[i]->subviews())) {
            if (old->tag() == currentDotTag || old->tag() == otherDotTag) old->removeFromSuperview();
        }
        // Pages count from 0: with three dots and page 1, the middle dot gets inactiveImage_ and
        // the outer two activeImage_.
        const bool current = static_cast<long>(i) == currentPage();
        auto picture = std::make_shared<UIImageView>(current ? inactiveImage_ : activeImage_);
        picture->setTag(current ? currentDotTag : otherDotTag);
        dots[i]->addSubview(picture);
    }
}
