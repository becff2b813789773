#pragma once
// A row of the video subscription panel: a white label on the left and a switch on the right,
// over the kit's teal.
#include <memory>

#include "oskit/ui/UILabel.h"
#include "oskit/ui/UISwitch.h"
#include "oskit/ui/UIView.h"

class ActionView : public oskit::ui::UIView {
  OSKIT_CLASS(ActionView, oskit::ui::UIView)

 public:
  explicit ActionView(oskit::ui::CGRect frame = {});

  const std::shared_ptr<oskit::ui::UILabel>& label() const { return label_; }
  const std::shared_ptr<oskit::ui::UISwitch>& swtich() const { return swtich_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<oskit::ui::UILabel> label_;
  std::shared_ptr<oskit::ui::UISwitch> swtich_;
};
