#pragma once
// The photo picker's grid with the app's addition: while exactly one photo is selected, an
// "Edit" button beside the done button opens that photo, loaded at its full pixel size, in the
// doodle screen on the picker's own stack.

#include <memory>
#include <vector>

#include "ZULPro/view/message/media/JPImagePainter.h"
#include "oskit/device/PhotoPickerController.h"

class HandwritingPhotoGridController : public oskit::device::PhotoPickerGridController, public JPImagePainterDelegate {
    OSKIT_CLASS(HandwritingPhotoGridController, oskit::device::PhotoPickerGridController)

public:
    // The grid factory a picker is made with.
    static std::shared_ptr<oskit::device::PhotoPickerGridController> makeGrid();

    void refreshNaviBarButtonsWithSelectedAssets(const std::vector<oskit::device::PHAsset>& selected) override;
    void handwritingImage();
    void imagePainterDidClickCancelButton(JPImagePainter& painter) override;
    void imagePainter_saveButtonClicked(JPImagePainter& painter) override;

private:
    void closePainter(JPImagePainter& painter);
};
