#pragma once
// Finds the labels of the views on screen whose text does not fit them: cut with an ellipsis
// (unless the label expects that, see UILabel::setExpectsTruncation) or drawn beyond the label's
// frame. The screen tests and the screen tour check every screen they draw with it.
#include <string>
#include <vector>

#include "oskit/ui/UIView.h"

namespace oskit::ui {

class UILabel;

class LabelFitCheck {
 public:
  struct Misfit {
    const UILabel* label;
    std::string problem;  // "cut" or "runs outside its frame"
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
