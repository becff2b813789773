/*
 * Declares a view that shares its tab items with their owner, remembers which index is selected
 * and passes taps to a single handler.
 */
#pragma once
// The bar of tabs at the bottom: equal slots, each with picture, title and badge.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "oskit/ui/UITabBarItem.h"
#include "oskit/ui/UIView.h"

namespace oskit::ui {

class UITabBar : public UIView {
  OSKIT_CLASS(UITabBar, UIView)

 public:
  // The tab bar controller uses this both to place the bar and to shorten the selected view above
  // it.
  static constexpr CGFloat kHeight = 49;

  explicit UITabBar(CGRect frame = {});

  const std::vector<std::shared_ptr<UITabBarItem>>& items() const { return items_; }
  // Replacing the items leaves the selected index as it was, so the caller sets that too.
  void setItems(std::vector<std::shared_ptr<UITabBarItem>> items) { items_ = std::move(items); }
  std::shared_ptr<UITabBarItem> selectedItem() const;
  // Not range checked here; selectedItem() gives null for an index past the items, and drawing
  // then highlights none.
  void setSelectedIndex(size_t index) { selectedIndex_ = index; }
  const std::optional<UIColor>& barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<UIColor> color) { barTintColor_ = std::move(color); }
  UIColor unselectedItemTintColor() const { return unselectedTint_; }
  void setUnselectedItemTintColor(const UIColor& color) { unselectedTint_ = color; }

  // Told which slot was tapped.
  void setSelectionHandler(std::function<void(size_t)> handler) { onSelect_ = std::move(handler); }
  CGRect frameForItemAtIndex(size_t index) const;
  std::string displayedText() const override;

  bool handleTap(CGPoint point) override;
  void drawRect(CGContext& context, CGRect rect) const override;

 private:
  std::vector<std::shared_ptr<UITabBarItem>> items_;
  size_t selectedIndex_ = 0;
  // When absent, drawing uses a light grey instead.
  std::optional<UIColor> barTintColor_;
  UIColor unselectedTint_ = UIColor::colorWithRGBHex(0x929292);
  std::function<void(size_t)> onSelect_;
};

}  // namespace oskit::ui
