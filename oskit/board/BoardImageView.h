#pragma once
// The framework's image view: a picture with its own activity indicator, centred on it, that
// the owner starts while the picture is on its way.
#include <memory>

#include "oskit/ui/UIActivityIndicatorView.h"
#include "oskit/ui/UIImageView.h"

namespace oskit::board {

class BoardImageView : public ui::UIImageView {
  OSKIT_CLASS(BoardImageView, ui::UIImageView)

 public:
  explicit BoardImageView(ui::CGRect frame = {});

  const std::shared_ptr<ui::UIActivityIndicatorView>& indicator() const { return indicator_; }
  void setIndicatorColor(const ui::UIColor& color) { indicator_->setColor(color); }
  void startIndicator() { indicator_->startAnimating(); }
  void stopIndicator() { indicator_->stopAnimating(); }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::UIActivityIndicatorView> indicator_;
};

}  // namespace oskit::board
