/*
 * Keeps a progress fraction and applies it to a track's bounds on layout.
 */
#include "ZULPro/view/message/attach/PercentFill.h"

#include <algorithm>

#include "oskit/foundation/NumberText.h"

void PercentFill::setWidthText(const std::string& percentText)
{
    // "42.50%" gives 0.425, while "130%" is held at 1, so the fill stays within its track.
    fraction_ = std::clamp(oskit::NumberText::doubleValue(percentText) / 100.0, 0.0, 1.0);
}

void PercentFill::layout(const std::shared_ptr<oskit::ui::UIView>& track, const std::shared_ptr<oskit::ui::UIView>& fill) const
{
    if (!track || !fill) return;
    const oskit::ui::CGRect bounds = track->bounds();
    fill->setFrame(oskit::ui::CGRectMake(0, 0, bounds.size.width * fraction_, bounds.size.height));
}
