#pragma once
// The system photo picker: a navigation stack whose first screen is the grid of the library's
// assets. The user selects and deselects photos (up to a maximum); the grid rebuilds its bar
// buttons whenever it is shown and whenever the selection changes, and "Done" hands the
// selected assets to the picker's completion, or to its delegate, which may also refuse a
// selection. An app adds to the grid by deriving from it and handing the picker a grid factory.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/device/PhotoAlbum.h"
#include "oskit/device/PhotoPickerControllerDelegate.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationController.h"

namespace oskit::device {

class PhotoPickerController;

class PhotoPickerGridController : public ui::UIViewController {
  OSKIT_CLASS(PhotoPickerGridController, ui::UIViewController)

 public:
  static constexpr ui::CGFloat kThumbnailSide = 90;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The grid's thumbnails, one per asset, marked while selected.
  void selectAssetAtIndex(size_t index);
  void deselectAssetAtIndex(size_t index);
  const std::vector<PHAsset>& selectedModels() const { return selected_; }

  // Rebuilds the navigation bar's right side: the done button, enabled when the picker always
  // enables it or when a photo is selected.
  virtual void refreshNaviBarButtonsWithSelectedAssets(const std::vector<PHAsset>& selected);
  std::shared_ptr<ui::UIBarButtonItem> makeDoneButton() const;
  void doneButtonClick();

  PhotoPickerController* picker() const;

 private:
  void markThumbnails();

  std::vector<PHAsset> selected_;
  std::vector<std::shared_ptr<ui::UIView>> thumbnails_;
};

class PhotoPickerController : public ui::UINavigationController {
  OSKIT_CLASS(PhotoPickerController, ui::UINavigationController)

 public:
  using GridFactory = std::function<std::shared_ptr<PhotoPickerGridController>()>;
  using Completion = std::function<void(const std::vector<PHAsset>& assets)>;

  static std::shared_ptr<PhotoPickerController> initWithMaxImagesCount(size_t maxCount, GridFactory factory = {});

  size_t maxImagesCount() const { return maxCount_; }
  // "Done" unless the app names it otherwise.
  const std::optional<std::string>& doneBtnTitleStr() const { return doneTitle_; }
  void setDoneBtnTitleStr(std::optional<std::string> title) { doneTitle_ = std::move(title); }
  bool alwaysEnableDoneBtn() const { return alwaysEnableDone_; }
  void setAlwaysEnableDoneBtn(bool on) { alwaysEnableDone_ = on; }
  void setDidFinishPickingPhotos(Completion completion) { completion_ = std::move(completion); }
  void finishPicking(const std::vector<PHAsset>& assets);

  void setPickerDelegate(std::weak_ptr<PhotoPickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<PhotoPickerControllerDelegate> pickerDelegate() const { return delegate_.lock(); }
  // What the library shows: the fetch predicate's text and the album kinds in their order.
  const std::string& assetsFetchPredicate() const { return fetchPredicate_; }
  void setAssetsFetchPredicate(std::string predicate) { fetchPredicate_ = std::move(predicate); }
  const std::vector<int>& assetCollectionSubtypes() const { return collectionSubtypes_; }
  void setAssetCollectionSubtypes(std::vector<int> subtypes) { collectionSubtypes_ = std::move(subtypes); }
  // The grid's selection so far.
  std::vector<PHAsset> selectedAssets() const;

 private:
  size_t maxCount_ = 9;
  std::optional<std::string> doneTitle_;
  bool alwaysEnableDone_ = false;
  Completion completion_;
  std::weak_ptr<PhotoPickerControllerDelegate> delegate_;
  std::string fetchPredicate_;
  std::vector<int> collectionSubtypes_;
};

}  // namespace oskit::device
