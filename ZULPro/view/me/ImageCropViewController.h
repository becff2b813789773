#pragma once
// The avatar cropper: the picture under a round guide inside a square frame the width of the
// screen; "Choose" hands the square under the frame to its delegate, "Cancel" gives up.
#include <memory>

#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIViewController.h"

class ImageCropViewController;

class ImageCropViewControllerDelegate {
public:
    virtual ~ImageCropViewControllerDelegate() = default;
    virtual void imageCropViewControllerDidCancelCrop(ImageCropViewController& controller) = 0;
    virtual void imageCropViewController_didCropImage(ImageCropViewController& controller,
                                                      std::shared_ptr<oskit::ui::UIImage> croppedImage) = 0;
};

class ImageCropViewController : public oskit::ui::UIViewController {
    OSKIT_CLASS(ImageCropViewController, oskit::ui::UIViewController)

public:
    ImageCropViewController(std::shared_ptr<oskit::ui::UIImage> image, std::weak_ptr<ImageCropViewControllerDelegate> delegate);

    void loadView() override;
    // The largest centred square of the picture, at its own scale.
    std::shared_ptr<oskit::ui::UIImage> croppedImage() const;

private:
    std::shared_ptr<oskit::ui::UIImage> image_;
    std::weak_ptr<ImageCropViewControllerDelegate> delegate_;
};
