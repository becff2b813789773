/*
 * Fits the picker's bar buttons to the number of selected photos and carries a single photo into
 * the drawing screen. The edit button leads to handwritingImage, which asks the album for the
 * picture and, once it arrives, pushes a painter on the grid's navigation stack. The grid is also
 * the painter's delegate, so a cancel there comes back here and closes the painter.
 */
#include "ZULPro/view/message/media/HandwritingPhotoGridController.h"

#include "oskit/foundation/Localization.h"

using namespace oskit::device;
using namespace oskit::ui;

std::shared_ptr<PhotoPickerGridController> HandwritingPhotoGridController::makeGrid()
{
    return std::make_shared<HandwritingPhotoGridController>();
}

void HandwritingPhotoGridController::refreshNaviBarButtonsWithSelectedAssets(const std::vector<PHAsset>& selected)
{
    auto done = makeDoneButton();
    // No selection and two or more both get the done button alone. Setting the whole list also
    // removes an edit button left from a single selection.
    if (selected.size() != 1) {
        navigationItem()->setRightBarButtonItems({done});
        return;
    }
    // The grid's own navigation item holds this button, so a strong capture would form a cycle and
    // keep the grid alive.
    std::weak_ptr<HandwritingPhotoGridController> weak =
        std::static_pointer_cast<HandwritingPhotoGridController>(shared_from_this());
    auto edit = std::make_shared<UIBarButtonItem>(oskit::Localization::localizedString("Edit"),
                                                  UIBarButtonItemStyle::done, [weak](UIBarButtonItem&) {
                                                      if (auto grid = weak.lock()) grid->handwritingImage();
                                                  });
    navigationItem()->setRightBarButtonItems({done, edit});
}

void HandwritingPhotoGridController::handwritingImage()
{
    if (selectedModels().empty()) return;
    const PHAsset asset = selectedModels().front();
    PHImageRequestOptions options;
    options.resizeMode = PHImageRequestOptionsResizeMode::exact;
    options.deliveryMode = PHImageRequestOptionsDeliveryMode::highQualityFormat;
    std::weak_ptr<HandwritingPhotoGridController> weak =
        std::static_pointer_cast<HandwritingPhotoGridController>(shared_from_this());
    PhotoAlbum::shared().requestImageForAsset_targetSize_contentMode_options_resultHandler(
        asset, {static_cast<CGFloat>(asset.pixelWidth), static_cast<CGFloat>(asset.pixelHeight)},
        PHImageContentMode::aspectFill, options, [weak](std::shared_ptr<UIImage> picture) {
            auto grid = weak.lock();
            // The answer may come after the grid has gone or left its stack, or bring no picture;
            // each case ends here.
            if (!grid || !picture || !grid->navigationController()) return;
            // Title and picture go in before the push, because the painter reads them once, when
            // its view loads.
            auto painter = std::make_shared<JPImagePainter>();
            painter->setPainterTitle(oskit::Localization::localizedString("Edit"));
            painter->setOriginalImage(std::move(picture));
            painter->setDelegate(grid);
            grid->navigationController()->pushViewController_animated(painter, true);
        });
}

void HandwritingPhotoGridController::imagePainterDidClickCancelButton(JPImagePainter& painter) { closePainter(painter); }

void HandwritingPhotoGridController::imagePainter_saveButtonClicked(JPImagePainter& painter) { closePainter(painter); }

void HandwritingPhotoGridController::closePainter(JPImagePainter& painter)
{
    auto* navigation = painter.navigationController();
    if (navigation && navigation->navigationBar()) navigation->popViewControllerAnimated(true);
    else painter.dismissViewControllerAnimated_completion(true);
}
