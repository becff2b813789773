/*
 * Gives each cell a content view that follows its size, plus the identifier and selection flag
 * that a collection view needs.
 */
#pragma once
// An item of a collection view: a content view, reused by identifier.
#include <memory>
#include <string>

#include "oskit/ui/UIView.h"

namespace oskit::ui {

class UICollectionViewCell : public UIView {
  OSKIT_CLASS(UICollectionViewCell, UIView)

 public:
  // The content view sits at the cell's own origin: a 50 by 50 cell at (20, 30) gets content at
  // (0, 0), also 50 by 50.
  explicit UICollectionViewCell(CGRect frame = {})
      : UIView(frame), contentView_(std::make_shared<UIView>(CGRect{{0, 0}, frame.size})) {
    contentView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(contentView_);
  }

  const std::shared_ptr<UIView>& contentView() const { return contentView_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool on) { selected_ = on; }
  // The base resets nothing, selection included; a subclass overrides this to clear what the
  // previous item left.
  virtual void prepareForReuse() {}

 private:
  std::shared_ptr<UIView> contentView_;
  std::string reuseIdentifier_;
  bool selected_ = false;
};

}  // namespace oskit::ui
