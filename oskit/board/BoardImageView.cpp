/*
 * Adds a 20 by 20 activity indicator to an image view and centres it again on each layout pass.
 */
#include "oskit/board/BoardImageView.h"

namespace oskit::board {

namespace {
constexpr double kIndicatorSide = 20;
}

BoardImageView::BoardImageView(ui::CGRect frame)
    : UIImageView(frame), indicator_(std::make_shared<ui::UIActivityIndicatorView>(ui::UIActivityIndicatorViewStyle::gray)) {
  indicator_->setFrame(ui::CGRectMake(0, 0, kIndicatorSide, kIndicatorSide));
  addSubview(indicator_);
}

void BoardImageView::layoutSubviews() {
  UIImageView::layoutSubviews();
  const auto size = bounds().size;
  // Half the leftover space goes on each side: in bounds of 100 by 60 the origin is (40, 20).
  indicator_->setFrame(ui::CGRectMake((size.width - kIndicatorSide) / 2, (size.height - kIndicatorSide) / 2,
                                      kIndicatorSide, kIndicatorSide));
}

}  // namespace oskit::board
