#pragma once
#include <vector>

#include "oskit/device/PhotoAlbum.h"

namespace oskit::device {

class PhotoPickerController;

// The app that presented a photo picker: it may refuse a selection, and it receives the picked
// assets when the user is done (and dismisses the picker itself).
class PhotoPickerControllerDelegate {
 public:
  virtual ~PhotoPickerControllerDelegate() = default;
  virtual bool assetsPickerController_shouldSelectAsset(PhotoPickerController& picker, const PHAsset& asset) {
    return true;
  }
  virtual void assetsPickerController_didFinishPickingAssets(PhotoPickerController& picker,
                                                             const std::vector<PHAsset>& assets) {}
};

}  // namespace oskit::device
