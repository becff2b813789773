/*
 * Keeps the navigation items in stack order, the last being the one on top, along with the
 * colours, fonts and images used to show them. Subviews are made in the layout step and the
 * background in the draw step, so the setters here mostly store a value that the next layout or
 * drawing reads.
 */
#pragma once
// The bar over a navigation stack: the top item's title (or title view) in the middle, its
// left items or a back button on the left, its right items on the right.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UINavigationItem.h"

namespace oskit::ui {

enum class UIBarStyle { defaultStyle, black };

class UINavigationBar : public UIView {
  OSKIT_CLASS(UINavigationBar, UIView)

 public:
  static constexpr CGFloat kHeight = 44;
  // The bar's frame starts below this strip; only its background is drawn up into it.
  static constexpr CGFloat kStatusBarHeight = 20;

  explicit UINavigationBar(CGRect frame = {});

  const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<UINavigationItem>> items);
  std::shared_ptr<UINavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
  // The item just below the top one, or null when there are fewer than two and so nothing to go
  // back to.
  std::shared_ptr<UINavigationItem> backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
  }
  // Rebuilds the bar after the top item's contents changed.
  void reloadItems() { setNeedsLayout(); }

  const std::optional<UIColor>& barTintColor() const { return barTintColor_; }
  // An empty colour means the default light grey. The colour is not used while a background image
  // is set.
  void setBarTintColor(std::optional<UIColor> color) { barTintColor_ = std::move(color); }
  const std::shared_ptr<UIImage>& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(std::shared_ptr<UIImage> image) { backgroundImage_ = std::move(image); }
  const std::shared_ptr<UIImage>& shadowImage() const { return shadowImage_; }
  void setShadowImage(std::shared_ptr<UIImage> image) { shadowImage_ = std::move(image); }
  UIColor titleColor() const { return titleColor_; }
  const UIFont& titleFont() const { return titleFont_; }
  // Read when the title label is built, so a title already on the bar takes them at the next
  // layout, which reloadItems() asks for. A custom title view is not affected.
  void setTitleTextAttributes(const UIFont& font, const UIColor& color) {
    titleFont_ = font;
    titleColor_ = color;
  }
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool on) { translucent_ = on; }
  UIBarStyle barStyle() const { return barStyle_; }
  void setBarStyle(UIBarStyle style) { barStyle_ = style; }

  // Called when the shown back button is tapped.
  void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
  // The title label or the item's own title view from the last layout; null before the first
  // layout or without items. A label is replaced at each layout, so don't keep this pointer.
  const std::shared_ptr<UIView>& titleContainer() const { return titleView_; }

  // Removes every subview before building new ones, so a view added to the bar from outside lasts
  // only until the next layout.
  void layoutSubviews() override;
  void drawRect(CGContext& context, CGRect rect) const override;

 private:
  std::shared_ptr<UIView> viewForItem(const std::shared_ptr<UIBarButtonItem>& item);
  std::shared_ptr<UIButton> backButton();

  std::vector<std::shared_ptr<UINavigationItem>> items_;
  std::optional<UIColor> barTintColor_;
  std::shared_ptr<UIImage> backgroundImage_;
  std::shared_ptr<UIImage> shadowImage_;
  UIFont titleFont_ = UIFont::boldSystemFontOfSize(17);
  UIColor titleColor_ = UIColor::blackColor();
  bool translucent_ = true;
  UIBarStyle barStyle_ = UIBarStyle::defaultStyle;
  std::function<void()> backAction_;
  std::shared_ptr<UIView> titleView_;
};

}  // namespace oskit::ui
