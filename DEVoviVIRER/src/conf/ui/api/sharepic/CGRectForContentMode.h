#pragma once
#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIView.h"

// Places a content size inside a bounds size. Only aspect fit is supported: centred, as large as
// fits, the content's proportions kept.
oskit::ui::CGRect CGRectForContentMode(oskit::ui::UIViewContentMode mode, oskit::ui::CGSize bounds,
                                       oskit::ui::CGSize content);
