/*
 * Draws a row's video from three facts: the item's status, whether its file is on disk, and
 * whether its preview is cached. setMessageFrame lets the base cell handle the row first, then
 * showItem places the picture over the bubble and chooses what it shows. With a file but no
 * preview, askForPreview turns to the shared VideoPreviewCache, whose answer leads back into
 * showItem, which then finds the picture cached.
 */
#include "ZULPro/view/message/chat/cells/VideoChatCell_iPhone.h"

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/view/message/chat/cells/MessageCellMenu.h"
#include "ZULPro/view/message/chat/cells/VideoPreviewCache.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/foundation/FileManager.h"

using namespace oskit::ui;

namespace {

UIColor indicatorColor()
{
    // The divisors are floating point on purpose: 27 / 255 in integers would be 0 and the colour
    // black.
    return UIColor::colorWithDisplayP3Red_green_blue_alpha(27 / 255.0, 106 / 255.0, 205 / 255.0, 1);
}

std::optional<std::string> localFile(const XJAttach& item)
{
    // A recorded path counts only while its file exists, so a video removed from disk is treated
    // like one without a path.
    auto path = item.getRealPath();
    if (path && !oskit::FileManager::exists(*path)) path.reset();
    return path;
}

}  // namespace

const std::string& VideoChatCell_iPhone::SIGNAL_IMAGE_CLICK()
{
    static const std::string name = UISignal::signalName("VideoChatCell_iPhone", "SIGNAL_IMAGE_CLICK");
    return name;
}

VideoChatCell_iPhone::VideoChatCell_iPhone(UITableViewCellStyle style, std::string reuseIdentifier)
    : BaseMessageCell_iPhone(style, std::move(reuseIdentifier)),
      imageView_(std::make_shared<oskit::board::BoardImageView>()),
      playBtn_(std::make_shared<UIButton>(CGRectMake(0, 0, 50, 50)))
{
    imageView_->layer().cornerRadius = 8;
    imageView_->setContentMode(UIViewContentMode::scaleAspectFill);
    imageView_->setUserInteractionEnabled(true);
    imageView_->setOpaque(false);
    playBtn_->setImage_forState(UIImage::imageNamed("video_play"), UIControlStateNormal);
    playBtn_->setAlpha(0.7);
    // The handler holds a plain this, since a shared_ptr to the cell would make a cycle through
    // playBtn_.
    playBtn_->addTarget_action_forControlEvents([this](UIControl&) { onClickImage(); }, UIControlEventTouchUpInside);
    contentView()->addSubview(imageView_);
    contentView()->addSubview(playBtn_);
}

void VideoChatCell_iPhone::setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame)
{
    // Must come first: showItem reads the row from messageFrame() and the bubble's place from
    // contentBtn().
    BaseMessageCell_iPhone::setMessageFrame(frame);
    if (!frame || !frame->message()) return;
    for (const auto& item : frame->message()->fileArray()) showItem(*item);
}

void VideoChatCell_iPhone::showItem(const XJAttach& item)
{
    const auto bubble = contentBtn()->frame();
    const double width = MultimediaManager::maxBubbleWidth();
    const double x = bubble.minX() + (messageFrame()->message()->type() == 1 ? 2 : 9);
    // Portrait 320 to 568 on half the bubble width: a width of 200 gives a picture 99 wide and
    // 177.5 high.
    imageView_->setFrame(CGRectMake(x, bubble.minY() + 2, width * 0.5 - 1, width * 0.5 * 568 / 320));
    playBtn_->setCenter(imageView_->center());
    const auto path = localFile(item);
    const auto preview = VideoPreviewCache::shared().cachedPreview(item.id().value_or(""));
    if (path && item.status() != 2) {
        if (preview) {
            imageView_->stopIndicator();
            playBtn_->setHidden(false);
            imageView_->setImage(preview);
        } else {
            showWaiting();
            askForPreview(item, *path);
        }
    } else if (item.status() == 2) {
        // Status 2 shows the failure picture unless both file and preview are there. A file
        // without a preview shows it only until askForPreview brings the picture and showItem runs
        // again.
        playBtn_->setHidden(!(path && preview));
        imageView_->setImage(path && preview ? preview : UIImage::imageNamed("downloadImageFailed"));
        if (path && !preview) askForPreview(item, *path);
        imageView_->stopIndicator();
    } else {
        imageView_->setImage(UIImage::imageNamed("UndownloadImage"));
    }
}

void VideoChatCell_iPhone::showWaiting()
{
    imageView_->setImage(UIImage::imageNamed("UndownloadImage"));
    imageView_->setIndicatorColor(indicatorColor());
    imageView_->startIndicator();
}

// The row is shown again once the picture is made, if the cell still shows that video.
void VideoChatCell_iPhone::askForPreview(const XJAttach& item, const std::string& path)
{
    const std::string id = item.id().value_or("");
    // Without an id the previews of different videos would share one cache entry.
    if (id.empty()) return;
    std::weak_ptr<UIResponder> weak = weak_from_this();
    VideoPreviewCache::shared().previewOf(id, path, [weak, id](const VideoPreviewCache::Image& preview) {
        auto self = std::static_pointer_cast<VideoChatCell_iPhone>(weak.lock());
        // A missing preview must end here: showItem would find nothing cached and ask again
        // without end.
        if (!self || !preview || !self->messageFrame()) return;
        for (const auto& shown : self->messageFrame()->message()->fileArray()) {
            // The cell may have been given another row meanwhile, so the id is matched against
            // what it shows now.
            if (shown->id() == id) self->showItem(*shown);
        }
    });
}

bool VideoChatCell_iPhone::canPerformAction(const std::string& action) const
{
    // One menu serves all cells of this kind, so the cell asked about is passed to offers.
    static const MessageCellMenu menu{false, MessageCellMenu::Forward::whenFilesAllowed, true, true, true, true};
    return menu.offers(*this, action);
}

void VideoChatCell_iPhone::onClickImage()
{
    sendUISignal("SIGNAL_IMAGE_CLICK");
}

void VideoChatCell_iPhone::showdownloadinghud()
{
    playBtn_->setHidden(true);
    imageView_->setIndicatorColor(indicatorColor());
    imageView_->startIndicator();
}
