#pragma once
// A table row: a content view with the style's labels and picture, an accessory, and the
// selection look. Cells are reused by identifier: prepareForReuse runs before a cell shows
// another row.
#include <memory>
#include <optional>
#include <string>

#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIView.h"

namespace oskit::ui {

enum class UITableViewCellStyle { defaultStyle, value1, value2, subtitle };
enum class UITableViewCellSelectionStyle { none, blue, gray, defaultStyle };
enum class UITableViewCellAccessoryType { none, disclosureIndicator, detailDisclosureButton, checkmark, detailButton };

class UITableViewCell : public UIView {
  OSKIT_CLASS(UITableViewCell, UIView)

 public:
  UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier);

  UITableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  const std::shared_ptr<UIView>& contentView() const { return contentView_; }
  // Created on first use, inside the content view.
  const std::shared_ptr<UILabel>& textLabel();
  const std::shared_ptr<UILabel>& detailTextLabel();
  const std::shared_ptr<UIImageView>& imageView();

  UITableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(UITableViewCellAccessoryType type) { accessoryType_ = type; setNeedsLayout(); }
  const std::shared_ptr<UIView>& accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<UIView> view);
  UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(UITableViewCellSelectionStyle style) { selectionStyle_ = style; }
  bool isSelected() const { return selected_; }
  virtual void setSelected_animated(bool selected, bool animated) { selected_ = selected; }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted_animated(bool highlighted, bool animated) { highlighted_ = highlighted; }
  // Set by the table as it enters and leaves editing mode.
  bool isEditing() const { return editing_; }
  virtual void setEditing_animated(bool editing, bool animated) { editing_ = editing; }
  const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<UIView> view);
  const std::shared_ptr<UIView>& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<UIView> view) { selectedBackgroundView_ = std::move(view); }
  UIEdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(UIEdgeInsets inset) { separatorInset_ = inset; }
  // Set by the table: the line under the row, none without separators.
  void setTableSeparatorColor(std::optional<UIColor> color) { separatorColor_ = std::move(color); }

  virtual void prepareForReuse() {}
  void layoutSubviews() override;
  std::string displayedText() const override;
  void drawRect(CGContext& context, CGRect rect) const override;

  // Buttons of row actions shown over the right end of the row; nothing hides them.
  void showActionButtons(std::vector<std::shared_ptr<UIView>> buttons);
  void hideActionButtons();
  const std::vector<std::shared_ptr<UIView>>& actionButtons() const { return actionButtons_; }

 private:
  UITableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<UIView> contentView_;
  std::shared_ptr<UILabel> textLabel_, detailTextLabel_;
  std::shared_ptr<UIImageView> imageView_;
  UITableViewCellAccessoryType accessoryType_ = UITableViewCellAccessoryType::none;
  std::shared_ptr<UIView> accessoryView_;
  UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyle::defaultStyle;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
  std::shared_ptr<UIView> backgroundView_, selectedBackgroundView_;
  UIEdgeInsets separatorInset_{0, 15, 0, 0};
  std::vector<std::shared_ptr<UIView>> actionButtons_;
  std::optional<UIColor> separatorColor_;
};

}  // namespace oskit::ui
