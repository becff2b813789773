/*
 * Shows the centred square of a picture and passes the same square on when the user chooses it.
 * Preview and result both come from croppedImage, so they cannot differ. The controller does not
 * close itself: both buttons only tell the delegate, which has to dismiss it.
 */
#include "ZULPro/view/me/ImageCropViewController.h"

#include <algorithm>

#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIGraphics.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

ImageCropViewController::ImageCropViewController(std::shared_ptr<UIImage> image,
                                                 std::weak_ptr<ImageCropViewControllerDelegate> delegate)
    : image_(std::move(image)), delegate_(std::move(delegate))
{
    setModalPresentationStyle(UIModalPresentationStyle::fullScreen);
}

void ImageCropViewController::loadView()
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(screen);
    root->setBackgroundColor(UIColor::blackColor());
    const double side = screen.size.width;
    // On a 375 by 667 screen the frame is 375 wide and starts at (667 - 375) / 2 = 146.
    const CGRect frame = CGRectMake(0, (screen.size.height - side) / 2, side, side);
    auto picture = std::make_shared<UIImageView>(frame);
    picture->setImage(croppedImage());
    root->addSubview(picture);
    auto guide = std::make_shared<UIView>(frame);
    // Half the side as corner radius turns the square outline into a circle. It is only a guide:
    // the result keeps its corners.
    guide->layer().cornerRadius = side / 2;
    guide->layer().borderWidth = 1;
    guide->layer().borderColor = UIColor::whiteColor();
    guide->setUserInteractionEnabled(false);
    root->addSubview(guide);
    const auto addButton = [&](const std::string& titleKey, double x, bool choose) {
        auto button = UIButton::buttonWithType(UIButtonType::custom);
        button->setFrame(CGRectMake(x, screen.size.height - 60, 100, 44));
        button->setTitle_forState(SettingsBoardLook::localized(titleKey), UIControlStateNormal);
        button->setTitleColor_forState(UIColor::whiteColor(), UIControlStateNormal);
        button->addTarget_action_forControlEvents(
            [this, choose](UIControl&) {
                // The delegate is held weakly; once it is gone, a tap on either button does
                // nothing.
                auto delegate = delegate_.lock();
                if (!delegate) return;
                if (choose) delegate->imageCropViewController_didCropImage(*this, croppedImage());
                else delegate->imageCropViewControllerDidCancelCrop(*this);
            },
            UIControlEventTouchUpInside);
        root->addSubview(button);
    };
    addButton("Cancel", 10, false);
    addButton("Choose", screen.size.width - 110, true);
    setView(root);
}

std::shared_ptr<UIImage> ImageCropViewController::croppedImage() const
{
    if (!image_) return nullptr;
    const double width = image_->size().width, height = image_->size().height;
    const double side = std::min(width, height);
    UIGraphicsBeginImageContextWithOptions({side, side}, true, image_->scale());
    // The whole picture is drawn shifted, and what falls outside the square context is cut off. A
    // 4000 by 3000 picture gives a side of 3000 and is drawn at x = -500, y = 0, losing 500 on the
    // left and on the right.
    UIGraphicsGetCurrentContext()->drawImage_inRect(*image_, CGRectMake(-(width - side) / 2, -(height - side) / 2, width, height));
    auto square = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return square;
}
