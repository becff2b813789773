/*
 * Declares a bar that keeps its text and placeholder in the field it owns, with no copy of its
 * own, and the delegate interface through which it reports editing, searching and cancelling.
 */
#pragma once
// A search field with an optional Cancel button, reporting to its delegate.
#include <memory>
#include <string>

#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITextField.h"

namespace oskit::ui {

class UISearchBar;

// The empty default bodies let a delegate override just the calls it needs.
class UISearchBarDelegate {
 public:
  virtual ~UISearchBarDelegate() = default;
  virtual void searchBarTextDidBeginEditing(UISearchBar& searchBar) {}
  virtual void searchBarTextDidEndEditing(UISearchBar& searchBar) {}
  virtual void searchBar_textDidChange(UISearchBar& searchBar, const std::string& text) {}
  virtual void searchBarSearchButtonClicked(UISearchBar& searchBar) {}
  virtual void searchBarCancelButtonClicked(UISearchBar& searchBar) {}
};

class UISearchBar : public UIView {
  OSKIT_CLASS(UISearchBar, UIView)

 public:
  explicit UISearchBar(CGRect frame = {});

  std::string text() const { return field_->text(); }
  void setText(std::string text) { field_->setText(std::move(text)); }
  std::string placeholder() const { return field_->placeholder(); }
  void setPlaceholder(std::string text) { field_->setPlaceholder(std::move(text)); }
  bool showsCancelButton() const { return showsCancel_; }
  // The change takes effect without animation, whatever the second argument says.
  void setShowsCancelButton_animated(bool shows, bool animated);
  // Gives out the bar's own field, so changes made through it show in the bar.
  const std::shared_ptr<UITextField>& searchField() const { return field_; }
  // Held weakly: the caller must keep the delegate alive for the calls to arrive.
  void setDelegate(std::weak_ptr<UISearchBarDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<UISearchBarDelegate> delegate() const { return delegate_.lock(); }

  void layoutSubviews() override;

 private:
  void wire();

  std::shared_ptr<UITextField> field_;
  std::shared_ptr<UIButton> cancel_;
  // Read by layoutSubviews to reserve room for the button.
  bool showsCancel_ = false;
  std::weak_ptr<UISearchBarDelegate> delegate_;
};

}  // namespace oskit::ui
