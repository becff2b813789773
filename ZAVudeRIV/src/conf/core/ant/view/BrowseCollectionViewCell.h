#pragma once
// One thumbnail of the document browser: the item's picture fitted into the cell, its name
// under it and a delete button in the top-right corner. Pictures are read and fitted off the main
// thread, once per item: the item keeps the picture for the next time it is shown.
#include <memory>

#include "ZAVudeRIV/src/conf/core/ant/view/CAntThumbnail.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UICollectionViewCell.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

class BrowseCollectionViewCell : public oskit::ui::UICollectionViewCell {
  OSKIT_CLASS(BrowseCollectionViewCell, oskit::ui::UICollectionViewCell)

 public:
  explicit BrowseCollectionViewCell(oskit::ui::CGRect frame);

  // The item the browser marks as current; the cell's own flag, not the grid's selection.
  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool on) { isSelected_ = on; }
  const std::shared_ptr<oskit::ui::UIImageView>& imgView() const { return imgView_; }
  const std::shared_ptr<oskit::ui::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<oskit::ui::UIButton>& deleteButton() const { return deleteButton_; }
  oskit::ui::CGSize imageSize() const { return imageSize_; }

  void prepareForReuse() override;
  void configCellWithDataModel(const std::shared_ptr<CAntThumbnail>& item);

 private:
  struct LoadedPicture {
    std::shared_ptr<oskit::ui::UIImage> picture;
    oskit::ui::CGSize size;
  };
  // Runs off the main thread: reads and fits the item's picture.
  static LoadedPicture loadPicture(const CAntThumbnail& item, oskit::ui::CGSize cell, double screenScale,
                                   const std::shared_ptr<oskit::ui::UIImage>& shareImage,
                                   const std::shared_ptr<oskit::ui::UIImage>& loadingImage);
  void showPicture(const std::shared_ptr<CAntThumbnail>& item, const LoadedPicture& loaded);
  void p_updateUIWithSize_andDataModel(oskit::ui::CGSize fitted, const CAntThumbnail& item);

  bool isSelected_ = false;
  std::shared_ptr<oskit::ui::UIImageView> imgView_;
  std::shared_ptr<oskit::ui::UILabel> titleLabel_;
  std::shared_ptr<oskit::ui::UIButton> deleteButton_;
  oskit::ui::CGSize imageSize_;
};
