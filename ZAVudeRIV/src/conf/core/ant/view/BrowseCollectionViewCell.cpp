/*
 * Fills a browser cell from a thumbnail item, loading its picture in the background when the item
 * does not hold one yet. configCellWithDataModel either shows the item's stored picture at once or
 * gathers what the worker needs and queues loadPicture; the result returns to the main queue,
 * where showPicture displays it and stores it on the item. Both routes end in the same layout
 * step, which also sets the title.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/BrowseCollectionViewCell.h"

#include <algorithm>
#include <cmath>

#include "ZAVudeRIV/src/conf/core/ant/view/ZAVudeRIVBundleImage.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIScreen.h"

using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::UIImage;

namespace {

// Compared with the item's moduleType(). A type not listed here gets the picture at its file path,
// or none when the path is empty.
constexpr int64_t kThumbnailWhiteboard = 2;
constexpr int64_t kThumbnailApplicationShare = 3;
constexpr int64_t kThumbnailDocumentShare = 4;
constexpr int64_t kThumbnailVideoScanner = 12;

// These items get the shared bundle picture even when they have a file path.
bool IsPlaybackItem(const CAntThumbnail& item) {
  return item.moduleType() == kThumbnailApplicationShare || item.moduleType() == kThumbnailVideoScanner;
}

// The picture resized to fit the bounds with its shape kept; none when it cannot be.
std::shared_ptr<UIImage> FitPictureInto(const UIImage& picture, CGSize bounds) {
  const CGSize own = picture.size();
  if (own.width <= 0 || own.height <= 0 || bounds.width <= 0 || bounds.height <= 0) return nullptr;
  // The smaller ratio makes both sides fit: 400 x 300 into 160 x 176 scales by 0.4 to 160 x 120.
  // The minimum of 1 below keeps a very thin picture from rounding to an empty bitmap.
  const double scale = std::min(bounds.width / own.width, bounds.height / own.height);
  const CGSize fitted{std::max(1.0, std::round(own.width * scale)), std::max(1.0, std::round(own.height * scale))};
  auto bitmap = oskit::ui::CGContext::createBitmap(fitted, picture.scale());
  bitmap->drawImage_inRect(picture, {{0, 0}, fitted});
  return bitmap->makeImage();
}

}  // namespace

BrowseCollectionViewCell::BrowseCollectionViewCell(CGRect frame)
    : UICollectionViewCell(frame),
      imgView_(std::make_shared<oskit::ui::UIImageView>()),
      titleLabel_(std::make_shared<oskit::ui::UILabel>()),
      deleteButton_(std::make_shared<oskit::ui::UIButton>()) {
  imgView_->setContentMode(oskit::ui::UIViewContentMode::scaleAspectFit);
  imgView_->setClipsToBounds(true);
  imgView_->setBackgroundColor(oskit::ui::UIColor::clearColor());
  imgView_->setUserInteractionEnabled(true);
  titleLabel_->setFont(oskit::ui::UIFont::systemFontOfSize(14));
  titleLabel_->setTextColor(oskit::ui::UIColor::blackColor());
  titleLabel_->setTextAlignment(oskit::ui::NSTextAlignment::center);
  titleLabel_->setClipsToBounds(true);
  titleLabel_->setExpectsTruncation(true);  // document names can be long
  deleteButton_->setImage_forState(ZAVudeRIVBundleImage("docModule_ic_delete_normal"), oskit::ui::UIControlStateNormal);
  contentView()->addSubview(imgView_);
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(deleteButton_);
}

// Without this, the former item's name and picture would stay visible until the next load
// finishes.
void BrowseCollectionViewCell::prepareForReuse() {
  titleLabel_->setText("");
  imgView_->setImage(nullptr);
}

void BrowseCollectionViewCell::configCellWithDataModel(const std::shared_ptr<CAntThumbnail>& item) {
  if (item->isGetImage()) {
    imgView_->setImage(item->getImage());
    p_updateUIWithSize_andDataModel(imageSize_, *item);
    return;
  }
  // Bundle pictures are looked up here, on the main thread; the worker only reads and fits.
  auto shareImage = IsPlaybackItem(*item) ? ZAVudeRIVBundleImage("docModule_ic_browse_default") : nullptr;
  auto loadingImage = item->moduleType() == kThumbnailDocumentShare && item->filePath().empty()
                          ? ZAVudeRIVBundleImage("docModule_ic_browse_loading")
                          : nullptr;
  // The cell size and screen scale are read here because views belong to the main thread; the
  // worker gets plain values.
  const CGSize cell = bounds().size;
  const double screenScale = oskit::ui::UIScreen::mainScreen().scale();
  // The weak pointer lets the cell go away during a load; the result is then dropped and the item
  // stays unmarked.
  std::weak_ptr<BrowseCollectionViewCell> weakCell =
      std::static_pointer_cast<BrowseCollectionViewCell>(shared_from_this());
  // The worker reads this copy, since showPicture changes the item itself on the main thread.
  const CAntThumbnail snapshot = *item;
  oskit::GlobalQueue::async([weakCell, item, snapshot, cell, screenScale, shareImage, loadingImage] {
    LoadedPicture loaded = loadPicture(snapshot, cell, screenScale, shareImage, loadingImage);
    oskit::MainQueue::async([weakCell, item, loaded] {
      if (auto self = weakCell.lock()) self->showPicture(item, loaded);
    });
  });
}

BrowseCollectionViewCell::LoadedPicture BrowseCollectionViewCell::loadPicture(
    const CAntThumbnail& item, CGSize cell, double screenScale, const std::shared_ptr<UIImage>& shareImage,
    const std::shared_ptr<UIImage>& loadingImage) {
  std::shared_ptr<UIImage> picture;
  if (IsPlaybackItem(item)) {
    picture = shareImage;
  } else if (item.filePath().empty()) {
    if (item.moduleType() == kThumbnailWhiteboard) {
      // An empty whiteboard: a white page of the cell's width in the board's shape.
      const CGSize page{cell.width, cell.width * 9 / 16};
      return {UIImage::imageWithColor(oskit::ui::UIColor::whiteColor(), page, screenScale), page};
    }
    picture = loadingImage;
  } else {
    picture = UIImage::imageWithContentsOfFile(item.filePath());
  }
  // An empty result makes showPicture leave the item unmarked, so the next configuration tries the
  // load again.
  if (!picture) return {};
  if (auto fitted = FitPictureInto(*picture, cell)) return {fitted, fitted->size()};
  return {picture, {0, 0}};
}

void BrowseCollectionViewCell::showPicture(const std::shared_ptr<CAntThumbnail>& item, const LoadedPicture& loaded) {
  imageSize_ = loaded.size;
  if (loaded.picture) {
    imgView_->setImage(loaded.picture);
    item->setIsGetImage(true);
    item->setGetImage(loaded.picture);
  }
  p_updateUIWithSize_andDataModel(imageSize_, *item);
}

// Places the views from the cell's bounds and the delete picture's size. The image is inset by
// half the mark on each side, so the mark is centred on its top-right corner: with a 20 x 20 mark
// in a 160 x 176 cell, the image spans (10, 10) to (150, 166) and the mark's centre is (150, 10).
// The title lies outside the bounds, so clipping the cell would hide it.
void BrowseCollectionViewCell::p_updateUIWithSize_andDataModel(CGSize, const CAntThumbnail& item) {
  const auto deleteImage = deleteButton_->imageForState(oskit::ui::UIControlStateNormal);
  const CGSize mark = deleteImage ? deleteImage->size() : CGSize{};
  const double w = bounds().size.width, h = bounds().size.height;
  imgView_->setFrame({{mark.width / 2, mark.height / 2}, {w - mark.width, h - mark.height}});
  // Under the cell, inside the grid's line spacing.
  titleLabel_->setFrame({{0, h + 10}, {w, 20}});
  deleteButton_->setFrame({{w - mark.width, 0}, mark});
  titleLabel_->setText(item.name());
}
