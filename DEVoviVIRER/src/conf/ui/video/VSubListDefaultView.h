/*
 * Owns a picture and a label that are created once in the constructor. Their frames are set only
 * in layoutSubviews, so both depend on a layout pass after the view gets its size.
 */
#pragma once
// What the subscription panel shows instead of an empty list.
#include <memory>

#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIView.h"

class VSubListDefaultView : public oskit::ui::UIView {
  OSKIT_CLASS(VSubListDefaultView, UIView)

 public:
  VSubListDefaultView();
  void layoutSubviews() override;
  const std::shared_ptr<oskit::ui::UIImageView>& imageView() const { return _imageView; }
  const std::shared_ptr<oskit::ui::UILabel>& label() const { return _label; }

 private:
  std::shared_ptr<oskit::ui::UIImageView> _imageView;
  std::shared_ptr<oskit::ui::UILabel> _label;
};
