#pragma once
// Start and end of an eraser band, in view points.
#include "oskit/ui/CGGeometry.h"

struct annotation_step {
  oskit::ui::CGPoint start;
  oskit::ui::CGPoint end;
};
