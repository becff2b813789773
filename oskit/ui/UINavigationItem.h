/*
 * Holds the title, title view and buttons that a navigation bar reads when it lays itself out.
 * Each content setter stores its value and then calls the one observer, through which the bar
 * showing the item learns that it must lay out again. The item knows nothing of the bar, and
 * without an observer a change is just stored.
 */
#pragma once
// What a controller shows in the navigation bar while it is on top.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UIBarButtonItem.h"

namespace oskit::ui {

class UINavigationItem {
 public:
  explicit UINavigationItem(std::string title = {}) : title_(std::move(title)) {}

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); changed(); }
  const std::shared_ptr<UIView>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<UIView> view) { titleView_ = std::move(view); changed(); }

  const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const { return left_; }
  void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items) { left_ = std::move(items); changed(); }
  // The single-item getters and setters work on the same lists as the plural ones: this gives the
  // first item, or null if there is none.
  std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
  // Replaces the whole list, not just its first entry; null leaves it empty, which lets the back
  // button show again.
  void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
    left_.clear();
    if (item) left_.push_back(std::move(item));
    changed();
  }
  const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const { return right_; }
  void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items) { right_ = std::move(items); changed(); }
  std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
  void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
    right_.clear();
    if (item) right_.push_back(std::move(item));
    changed();
  }
  // The item shown as the back button of the controller pushed above this one.
  const std::shared_ptr<UIBarButtonItem>& backBarButtonItem() const { return back_; }
  void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item) { back_ = std::move(item); changed(); }
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool on) { hidesBackButton_ = on; changed(); }

 // The bar showing the item follows its changes.
  void setChangeObserver(std::function<void()> observer) { observer_ = std::move(observer); }

 private:
  // Called after the new value is stored, so the observer can read it. It is also called when the
  // value set equals the old one.
  void changed() {
    if (observer_) observer_();
  }

  std::function<void()> observer_;
  std::string title_;
  std::shared_ptr<UIView> titleView_;
  std::vector<std::shared_ptr<UIBarButtonItem>> left_, right_;
  std::shared_ptr<UIBarButtonItem> back_;
  bool hidesBackButton_ = false;
};

}  // namespace oskit::ui
