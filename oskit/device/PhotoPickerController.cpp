/*
 * Runs a photo picker whose first screen lays out the library's assets as thumbnails and keeps the
 * chosen ones in selection order. Each accepted change to the selection re-marks the thumbnails
 * and replaces the Done button. A tap on Done passes the selection from the grid to the picker,
 * which gives it to the delegate if one is alive, otherwise to the completion. Grid and picker
 * find each other through the navigation stack.
 */
#include "oskit/device/PhotoPickerController.h"

#include <algorithm>

#include "oskit/ui/UIImageView.h"

namespace oskit::device {

namespace {
constexpr ui::CGFloat kSpacing = 4;
}

// The limit is stored before the grid enters the stack, so grid code that reaches the picker
// already sees it.
std::shared_ptr<PhotoPickerController> PhotoPickerController::initWithMaxImagesCount(size_t maxCount,
                                                                                   GridFactory factory) {
  auto grid = factory ? factory() : std::make_shared<PhotoPickerGridController>();
  auto picker = std::make_shared<PhotoPickerController>();
  picker->maxCount_ = maxCount;
  picker->setViewControllers_animated({grid}, false);
  return picker;
}

void PhotoPickerController::finishPicking(const std::vector<PHAsset>& assets) {
  // Dismissal may drop the last outside reference to the picker, and completion_ is still read
  // after it.
  auto keep = shared_from_this();
  if (auto delegate = pickerDelegate()) {
    delegate->assetsPickerController_didFinishPickingAssets(*this, assets);
    // With a live delegate neither the dismissal nor the completion below runs; closing the picker
    // is then the delegate's job.
    return;
  }
  dismissViewControllerAnimated_completion(true);
  if (completion_) completion_(assets);
}

std::vector<PHAsset> PhotoPickerController::selectedAssets() const {
  const auto& controllers = viewControllers();
  if (controllers.empty()) return {};
  // The grid is the bottom of the stack, so it is found even with other screens pushed above it.
  auto grid = std::dynamic_pointer_cast<PhotoPickerGridController>(controllers.front());
  return grid ? grid->selectedModels() : std::vector<PHAsset>{};
}

// Null while the grid is in no navigation stack or in one of another kind; callers must check.
PhotoPickerController* PhotoPickerGridController::picker() const {
  return dynamic_cast<PhotoPickerController*>(navigationController());
}

void PhotoPickerGridController::viewDidLoad() {
  view()->setBackgroundColor(ui::UIColor::whiteColor());
  const auto& assets = PhotoAlbum::shared().assets();
  ui::CGFloat step = kThumbnailSide + kSpacing;
  // A 375-point width with a step of 94 gives 3 per row, so asset 4 sits at x 98, y 162. The
  // minimum of 1 keeps the modulo and division below from dividing by zero in a narrow view.
  auto perRow = std::max<size_t>(1, static_cast<size_t>(view()->bounds().size.width / step));
  for (size_t i = 0; i < assets.size(); ++i) {
    auto thumbnail = std::make_shared<ui::UIImageView>(
        ui::CGRect{{kSpacing + step * static_cast<double>(i % perRow), 64 + kSpacing + step * static_cast<double>(i / perRow)},
                   {kThumbnailSide, kThumbnailSide}});
    thumbnail->setContentMode(ui::UIViewContentMode::scaleAspectFill);
    thumbnail->setClipsToBounds(true);
    // The picture arrives later on the main queue; a weak reference lets the thumbnail go away in
    // the meantime.
    std::weak_ptr<ui::UIImageView> weak = thumbnail;
    PhotoAlbum::shared().requestImageForAsset_targetSize_contentMode_options_resultHandler(
        assets[i], {kThumbnailSide, kThumbnailSide}, PHImageContentMode::aspectFill, {},
        [weak](std::shared_ptr<ui::UIImage> image) {
          if (auto shown = weak.lock()) shown->setImage(std::move(image));
        });
    view()->addSubview(thumbnail);
    thumbnails_.push_back(thumbnail);
  }
}

void PhotoPickerGridController::viewWillAppear(bool) { refreshNaviBarButtonsWithSelectedAssets(selected_); }

void PhotoPickerGridController::selectAssetAtIndex(size_t index) {
  const auto& assets = PhotoAlbum::shared().assets();
  if (index >= assets.size()) return;
  for (const auto& chosen : selected_)
    if (chosen.localIdentifier == assets[index].localIdentifier) return;
  auto* owner = picker();
  // The delegate is asked before the limit is checked, so it also hears of selections that the
  // limit then turns down. Without a picker neither check applies.
  if (auto delegate = owner ? owner->pickerDelegate() : nullptr;
      delegate && !delegate->assetsPickerController_shouldSelectAsset(*owner, assets[index]))
    return;
  if (owner && selected_.size() >= owner->maxImagesCount()) return;
  selected_.push_back(assets[index]);
  markThumbnails();
  refreshNaviBarButtonsWithSelectedAssets(selected_);
}

void PhotoPickerGridController::deselectAssetAtIndex(size_t index) {
  const auto& assets = PhotoAlbum::shared().assets();
  if (index >= assets.size()) return;
  std::erase_if(selected_, [&](const PHAsset& a) { return a.localIdentifier == assets[index].localIdentifier; });
  markThumbnails();
  refreshNaviBarButtonsWithSelectedAssets(selected_);
}

void PhotoPickerGridController::markThumbnails() {
  const auto& assets = PhotoAlbum::shared().assets();
  // Thumbnails are made once, at load, and match assets by index; assets added later have none,
  // hence both bounds.
  for (size_t i = 0; i < thumbnails_.size() && i < assets.size(); ++i) {
    bool chosen = std::any_of(selected_.begin(), selected_.end(),
                              [&](const PHAsset& a) { return a.localIdentifier == assets[i].localIdentifier; });
    thumbnails_[i]->layer().borderWidth = chosen ? 3 : 0;
    thumbnails_[i]->layer().borderColor = ui::UIColor::greenColor();
  }
}

std::shared_ptr<ui::UIBarButtonItem> PhotoPickerGridController::makeDoneButton() const {
  auto* owner = picker();
  std::string title = owner && owner->doneBtnTitleStr() ? *owner->doneBtnTitleStr() : "Done";
  // The grid's navigation item holds the button and the button holds this action, so a strong
  // reference would keep the grid alive forever.
  std::weak_ptr<PhotoPickerGridController> weak =
      std::static_pointer_cast<PhotoPickerGridController>(std::const_pointer_cast<ui::UIResponder>(shared_from_this()));
  auto done = std::make_shared<ui::UIBarButtonItem>(title, ui::UIBarButtonItemStyle::plain, [weak](ui::UIBarButtonItem&) {
    if (auto grid = weak.lock()) grid->doneButtonClick();
  });
  done->setEnabled((owner && owner->alwaysEnableDoneBtn()) || !selected_.empty());
  return done;
}

// The argument is not used here: the button's state comes from selected_.
void PhotoPickerGridController::refreshNaviBarButtonsWithSelectedAssets(const std::vector<PHAsset>&) {
  navigationItem()->setRightBarButtonItem(makeDoneButton());
}

void PhotoPickerGridController::doneButtonClick() {
  if (auto* owner = picker()) owner->finishPicking(selected_);
}

}  // namespace oskit::device
