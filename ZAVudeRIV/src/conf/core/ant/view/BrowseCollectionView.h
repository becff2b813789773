#pragma once
// The thumbnail grid of the document browser: three items a row in a vertically scrolling flow
// layout. The title label and the two buttons are optional parts the embedding screen attaches.
#include <cstdint>
#include <memory>

#include "ZAVudeRIV/src/conf/core/ant/view/ClickEventDelegate.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UICollectionView.h"
#include "oskit/ui/UILabel.h"

class BrowseCollectionView : public oskit::ui::UICollectionView {
  OSKIT_CLASS(BrowseCollectionView, oskit::ui::UICollectionView)

 public:
  // The flow layout of a grid of that width.
  static oskit::ui::UICollectionViewFlowLayout gridLayoutForWidth(double width);
  explicit BrowseCollectionView(oskit::ui::CGRect frame);

  int64_t selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(int64_t index) { selectedIndex_ = index; }
  std::shared_ptr<ClickEventDelegate> clickDelegate() const { return clickDelegate_.lock(); }
  void setClickDelegate(std::weak_ptr<ClickEventDelegate> delegate) { clickDelegate_ = std::move(delegate); }
  const std::shared_ptr<oskit::ui::UILabel>& title() const { return title_; }
  void setTitle(std::shared_ptr<oskit::ui::UILabel> label) { title_ = std::move(label); }
  const std::shared_ptr<oskit::ui::UIButton>& delButton() const { return delButton_; }
  void setDelButton(std::shared_ptr<oskit::ui::UIButton> button) { delButton_ = std::move(button); }
  const std::shared_ptr<oskit::ui::UIButton>& docButton() const { return docButton_; }
  void setDocButton(std::shared_ptr<oskit::ui::UIButton> button) { docButton_ = std::move(button); }

 private:
  int64_t selectedIndex_ = 0;
  std::weak_ptr<ClickEventDelegate> clickDelegate_;
  std::shared_ptr<oskit::ui::UILabel> title_;
  std::shared_ptr<oskit::ui::UIButton> delButton_;
  std::shared_ptr<oskit::ui::UIButton> docButton_;
};
