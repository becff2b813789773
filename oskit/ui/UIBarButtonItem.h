/*
 * Keeps what one bar entry shows together with the closure it runs. Each constructor fills at most
 * one of title, image and custom view, so which one is set tells the kinds apart. Setters only
 * store their value; nothing here tells a bar about the change.
 */
#pragma once
// An item of a navigation bar: a title, a picture or a custom view, with an action.
#include <functional>
#include <memory>
#include <string>

#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIView.h"

namespace oskit::ui {

enum class UIBarButtonItemStyle { plain, bordered, done };
enum class UIBarButtonSystemItem { done, cancel, edit, save, add, flexibleSpace, fixedSpace, search, refresh };

class UIBarButtonItem {
 public:
  using Action = std::function<void(UIBarButtonItem&)>;

  UIBarButtonItem(std::string title, UIBarButtonItemStyle style, Action action = {})
      : title_(std::move(title)), style_(style), action_(std::move(action)) {}
  UIBarButtonItem(std::shared_ptr<UIImage> image, UIBarButtonItemStyle style, Action action = {})
      : image_(std::move(image)), style_(style), action_(std::move(action)) {}
  // Such an item starts without an action, so performAction does nothing until setAction gives it
  // one.
  explicit UIBarButtonItem(std::shared_ptr<UIView> customView) : customView_(std::move(customView)) {}
  UIBarButtonItem(UIBarButtonSystemItem item, Action action = {});

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::shared_ptr<UIImage>& image() const { return image_; }
  const std::shared_ptr<UIView>& customView() const { return customView_; }
  UIBarButtonItemStyle style() const { return style_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  void setAction(Action action) { action_ = std::move(action); }
  bool hasAction() const { return static_cast<bool>(action_); }
  // The item passes itself, so one closure can serve several items and tell them apart by tag. The
  // check for an action matters because calling an empty std::function throws.
  void performAction() {
    if (enabled_ && action_) action_(*this);
  }

 private:
  std::string title_;
  std::shared_ptr<UIImage> image_;
  std::shared_ptr<UIView> customView_;
  UIBarButtonItemStyle style_ = UIBarButtonItemStyle::plain;
  Action action_;
  bool enabled_ = true;
  long tag_ = 0;
};

}  // namespace oskit::ui
