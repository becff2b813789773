#pragma once
// A row (or item) in a section.
#include <cstddef>

namespace oskit::ui {

struct NSIndexPath {
  long section = 0;
  long row = 0;

  static NSIndexPath indexPathForRow_inSection(long row, long section) { return {section, row}; }
  static NSIndexPath indexPathForItem_inSection(long item, long section) { return {section, item}; }
  long item() const { return row; }
  auto operator<=>(const NSIndexPath&) const = default;
};

}  // namespace oskit::ui
