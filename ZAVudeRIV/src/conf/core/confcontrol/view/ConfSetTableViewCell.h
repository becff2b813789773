#pragma once
// A row of the settings list, which draws its own bottom line.
#include "oskit/ui/UITableViewCell.h"

class ConfSetTableViewCell : public oskit::ui::UITableViewCell {
  OSKIT_CLASS(ConfSetTableViewCell, UITableViewCell)

 public:
  using UITableViewCell::UITableViewCell;
  void drawRect(oskit::ui::CGContext& context, oskit::ui::CGRect rect) const override;
};
