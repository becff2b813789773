/*
 * Fills a reused video row and keeps its picture in step with the stored file. Binding a favourite
 * resets what the last one left, then each item goes to showPreview, which draws a cached frame at
 * once or shows a placeholder and asks the shared preview cache for one. The answer may come after
 * the row has moved on, so it is checked against attach_ before it is drawn. attach_ is also what
 * a tap on the play button sends.
 */
#include "ZULPro/view/Collection/CollectVideoCell.h"

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/view/Collection/CollectCellFrame.h"
#include "ZULPro/view/message/chat/cells/VideoPreviewCache.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"

using namespace oskit::ui;

void CollectVideoCell::setCellFrame(std::shared_ptr<CollectCellFrame> cellFrame)
{
    // The argument is moved from here, so the code below reads the stored frame through
    // this->cellFrame(); the bare name would be the emptied parameter.
    BaseCollectCell::setCellFrame(std::move(cellFrame));
    if (!imageView_) {
        imageView_ = makeMediaView();
        playBtn_ = std::make_shared<UIButton>(CGRectMake(0, 0, 50, 50));
        playBtn_->setImage_forState(UIImage::imageNamed("video_play"), UIControlStateNormal);
        playBtn_->setAlpha(0.7);
        playBtn_->setHidden(true);
        // The button lives inside the cell, so its handler holds the cell weakly; a strong pointer
        // would form a cycle and keep both alive.
        std::weak_ptr<CollectVideoCell> weak = std::static_pointer_cast<CollectVideoCell>(shared_from_this());
        playBtn_->addTarget_action_forControlEvents(
            [weak](UIControl&) {
                if (auto cell = weak.lock()) cell->onClickImage();
            },
            UIControlEventTouchUpInside);
        contentView()->addSubview(imageView_);
        contentView()->addSubview(playBtn_);
    }
    // A reused row plays its new favourite's video, or none.
    attach_.reset();
    imageView_->setImage(nullptr);
    imageView_->stopIndicator();
    if (!this->cellFrame()) return;
    // The picture spans y 95 to 95 + 133 = 228, so the source line starts at 233.
    imageView_->setFrame(CGRectMake(10, 95, MultimediaManager::maxBubbleWidth() - 1, 133));
    playBtn_->setCenter(imageView_->center());
    playBtn_->setHidden(true);
    for (const auto& item : this->cellFrame()->fileArray()) {
        // With several items the last one wins: it is the one played.
        attach_ = item;
        showPreview(*item, item->status() == 2);
    }
    showModeWithSourceAt(imageView_->frame().maxY() + 5, screenWidth() - 20);
}

// The first frame of a stored file; the placeholder while it is made or fetched.
void CollectVideoCell::showPreview(const XJAttach& item, bool failed)
{
    const auto path = item.getRealPath();
    const auto id = item.id().value_or("");
    const auto preview = VideoPreviewCache::shared().cachedPreview(id);
    if (preview) {
        imageView_->setImage(preview);
        imageView_->stopIndicator();
        playBtn_->setHidden(false);
        return;
    }
    imageView_->setImage(UIImage::imageNamed(failed ? "downloadImageFailed" : "UndownloadImage"));
    if (failed) {
        imageView_->stopIndicator();
    } else {
        imageView_->setIndicatorColor(UIColor::colorWithDisplayP3Red_green_blue_alpha(27 / 255.0, 106 / 255.0, 205 / 255.0, 1));
        imageView_->startIndicator();
    }
    if (!path || path->empty() || item.status() == 0) return;
    std::weak_ptr<CollectVideoCell> weak = std::static_pointer_cast<CollectVideoCell>(shared_from_this());
    VideoPreviewCache::shared().previewOf(id, *path, [weak, id](const VideoPreviewCache::Image& made) {
        auto cell = weak.lock();
        // The answer is dropped when the cell is gone, no frame was made, or the row now shows
        // another item.
        if (!cell || !made || !cell->attach_ || cell->attach_->id() != id) return;
        cell->imageView_->setImage(made);
        cell->imageView_->stopIndicator();
        cell->playBtn_->setHidden(false);
    });
}

void CollectVideoCell::onClickImage() { sendUISignal(SIGNAL_IMAGE_CLICK, attach_); }
