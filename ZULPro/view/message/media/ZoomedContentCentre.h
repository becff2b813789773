#pragma once
// Where a zoomed view's centre goes so that content smaller than its scroll view sits in the
// middle of it, and larger content starts at the scroll view's origin.

#include "oskit/ui/UIScrollView.h"

inline oskit::ui::CGPoint zoomedContentCentre(const oskit::ui::UIScrollView& scrollView)
{
    oskit::ui::CGSize boundsSize = scrollView.bounds().size;
    oskit::ui::CGSize content = scrollView.contentSize();
    oskit::ui::CGFloat offsetX = boundsSize.width > content.width ? (boundsSize.width - content.width) / 2 : 0;
    oskit::ui::CGFloat offsetY = boundsSize.height > content.height ? (boundsSize.height - content.height) / 2 : 0;
    return {content.width / 2 + offsetX, content.height / 2 + offsetY};
}
