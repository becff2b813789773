/*
 * Lays out a label and a switch side by side, placing them afresh from the current bounds whenever
 * the view is laid out.
 */
#include "DEVoviVIRER/src/conf/ui/vc/ActionView.h"

using namespace oskit::ui;

ActionView::ActionView(CGRect frame)
    : UIView(frame), label_(std::make_shared<UILabel>()), swtich_(std::make_shared<UISwitch>()) {
  label_->setTextColor(UIColor::whiteColor());
  addSubview(label_);
  addSubview(swtich_);
  setBackgroundColor(UIColor::colorWithRed_green_blue_alpha(0.07450980392156863, 0.6235294117647059,
                                                           0.7294117647058823, 1));
  setNeedsLayout();
}

void ActionView::layoutSubviews() {
  CGSize size = bounds().size;
  label_->setFrame({{10, 0}, {80, size.height}});
  // Placed from the right edge, so it follows the row's width: at 300 wide the switch starts at
  // 245.
  swtich_->setFrame({{size.width - 55, 5}, {80, 30}});
}
