#pragma once
// Finds the labels of the views on screen whose text does not fit them: cut with an ellipsis
// (unless the label expects that, see UILabel::setExpectsTruncation), drawn beyond the label's
// frame, hidden under a picture or an opaque view drawn after it, or running across the edge of
// a picture under it (an icon beside the text that the text reaches). A view controller's view
// is checked apart from the others: a screen over a screen hides it on purpose. The screen tests
// and the screen tour check every screen they draw with it.
#include <string>
#include <vector>

#include "oskit/ui/UIView.h"

namespace oskit::ui {

class UILabel;

class LabelFitCheck {
 public:
  struct Misfit {
    const UILabel* label;
    // "cut", "runs outside its frame", "covered by a picture", "covered by a view" or
    // "crosses a picture"
    std::string problem;
    CGRect frameInWindow;
  };

  // The visible labels under the view (the view included) that do not fit.
  static std::vector<Misfit> misfitsIn(const UIView& view);
  // The same over every visible window.
  static std::vector<Misfit> misfitsOnScreen();
  // One line a label: its text, what is wrong and where, for a test's or the tour's report.
  static std::string describe(const std::vector<Misfit>& misfits);
};

}  // namespace oskit::ui
