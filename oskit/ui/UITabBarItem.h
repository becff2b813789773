/*
 * Holds what a tab bar paints for one tab. It is plain data: the setters notify nobody, so a bar
 * sees a change when it next draws.
 */
#pragma once
// A tab: title, picture, tag and badge text.
#include <memory>
#include <optional>
#include <string>

#include "oskit/ui/UIImage.h"

namespace oskit::ui {

class UITabBarItem {
 public:
  UITabBarItem(std::string title, std::shared_ptr<UIImage> image, long tag)
      : title_(std::move(title)), image_(std::move(image)), tag_(tag) {}

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::shared_ptr<UIImage>& image() const { return image_; }
  void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
  // Falls back to the normal picture, so one picture serves both states; null when neither is set.
  const std::shared_ptr<UIImage>& selectedImage() const { return selectedImage_ ? selectedImage_ : image_; }
  void setSelectedImage(std::shared_ptr<UIImage> image) { selectedImage_ = std::move(image); }
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  // No badge when absent.
  const std::optional<std::string>& badgeValue() const { return badge_; }
  // An empty string is still a value and draws an empty badge; pass std::nullopt to remove it.
  void setBadgeValue(std::optional<std::string> badge) { badge_ = std::move(badge); }
  // The bar ignores taps on a disabled item, but code can still select its tab.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

 private:
  std::string title_;
  std::shared_ptr<UIImage> image_;
  std::shared_ptr<UIImage> selectedImage_;
  long tag_ = 0;
  std::optional<std::string> badge_;
  bool enabled_ = true;
};

}  // namespace oskit::ui
