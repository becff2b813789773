/*
 * Shows a picture favourite in one image view that is built on the first setCellFrame and kept for
 * later favourites. Each call clears the old item and image, then picks image, size and indicator
 * from the item's download status, path and thumbnail. The chosen item is remembered in attach_,
 * which the tap handler reads at the moment of the tap, so a single recognizer serves every
 * favourite the row shows.
 */
#include "ZULPro/view/Collection/CollectPicCell.h"

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/view/Collection/CollectCellFrame.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/ui/UIMenuController.h"
#include "oskit/ui/UITapGestureRecognizer.h"

using namespace oskit::ui;

void CollectPicCell::setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame)
{
    BaseCollectCell::setCellFrame(std::move(cellFrame));
    if (!imageView_) {
        imageView_ = makeMediaView();
        auto tap = std::make_shared<UITapGestureRecognizer>();
        std::weak_ptr<CollectPicCell> weak = std::static_pointer_cast<CollectPicCell>(shared_from_this());
        tap->addTarget_action([weak](UIGestureRecognizer&) {
            if (auto cell = weak.lock()) cell->onClickImage();
        });
        imageView_->addGestureRecognizer(tap);
        contentView()->addSubview(imageView_);
    }
    // A reused row taps through to its new favourite's picture, or to none.
    attach_.reset();
    // Clearing comes before the check for a missing layout record, so a row given none does not
    // keep the earlier picture.
    showThumbnail(*imageView_, nullptr);
    if (!this->cellFrame()) return;
    auto manager = MultimediaManager::sharedManager();
    const auto blue = UIColor::colorWithDisplayP3Red_green_blue_alpha(27 / 255.0, 106 / 255.0, 205 / 255.0, 1);
    for (const auto& item : this->cellFrame()->fileArray()) {
        // With several items each pass overwrites the one before, so the last item decides both
        // the image and what a tap sends.
        attach_ = item;
        const auto path = item->getRealPath();
        if (item->status() == 2) {
            showThumbnail(*imageView_, UIImage::imageNamed("downloadImageFailed"));
            const auto size = manager->getThumbSize(std::nullopt);
            // The failure picture is centred in the screen width less 20: at a width of 320 and a
            // thumbnail width of 101, x is (320 - 20 - 101 - 1) / 2 = 99.
            imageView_->setFrame(CGRectMake((screenWidth() - 20 - size.width - 1) / 2, 95, size.width - 1, size.height - 2));
            imageView_->stopIndicator();
        } else if (path && !path->empty()) {
            const auto thumb = manager->getThumbWithFileID(item->id());
            showThumbnail(*imageView_, thumb ? thumb : UIImage::imageNamed("UndownloadImage"));
            if (thumb) {
                imageView_->stopIndicator();
            } else {
                imageView_->setIndicatorColor(blue);
                imageView_->startIndicator();
            }
            const auto size = manager->getThumbSize(item->id());
            imageView_->setFrame(CGRectMake(9, 95, size.width - 1, size.height - 2));
        } else {
            showThumbnail(*imageView_, UIImage::imageNamed("UndownloadImage"));
            const auto size = manager->getThumbSize(std::nullopt);
            imageView_->setFrame(CGRectMake(9, 95, size.width - 1, size.height - 2));
            imageView_->startIndicator();
        }
    }
    // Read from the frame set above, so the source line follows the height of the current image.
    showModeWithSourceAt(imageView_->frame().maxY() + 5, screenWidth() - 20);
}

void CollectPicCell::onClickImage()
{
    UIMenuController::sharedMenuController().setMenuVisible_animated(false, true);
    sendUISignal(SIGNAL_IMAGE_CLICK, attach_);
}
