#pragma once
// The tip shown over a container view: a loading tip (spinner and text, until dismissed or
// replaced), a success or failure tip (mark and text) or a plain text tip; the last three go
// away by themselves after their duration on the main queue. A container shows one tip at a time.
#include <memory>
#include <string>

#include "oskit/foundation/DelayedCall.h"
#include "oskit/ui/UIActivityIndicatorView.h"
#include "oskit/ui/UILabel.h"

namespace oskit::ui {

enum class UITipsKind { loading, success, failure, message };

class UITipsView : public UIView {
  OSKIT_CLASS(UITipsView, UIView)

 public:
  static constexpr long kTag = 0x71F5;
  static constexpr double kDefaultDuration = 2.0;

  UITipsView(UITipsKind kind, std::string text);

  // Replaces any tip of the container.
  static std::shared_ptr<UITipsView> presentInView(UIView& container, UITipsKind kind, const std::string& text,
                                                   double duration = kDefaultDuration);
  static std::shared_ptr<UITipsView> currentInView(UIView& container);
  static void dismissInView(UIView& container);

  UITipsKind kind() const { return kind_; }
  const std::string& text() const { return label_->text(); }
  std::string displayedText() const override { return label_->text(); }
  void layoutSubviews() override;
  void drawRect(CGContext& context, CGRect rect) const override;

 private:
  UITipsKind kind_;
  std::shared_ptr<UILabel> label_;
  std::shared_ptr<UIActivityIndicatorView> spinner_;
  oskit::DelayedCall hideCall_;
};

}  // namespace oskit::ui
