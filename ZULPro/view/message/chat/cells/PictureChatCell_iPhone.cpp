/*
 * Shows a picture message in one image view that lives as long as the cell and is set up again for
 * each row. Binding places the view relative to the bubble the base cell has laid out, then picks
 * one of three states from the item's file, its status and the thumbnail cache. Because the view
 * is reused, each state must set both the picture and the spinner, and a still picture must also
 * clear the animation left by an earlier row.
 */
#include "ZULPro/view/message/chat/cells/PictureChatCell_iPhone.h"

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/view/message/chat/cells/MessageCellMenu.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/ui/UIMenuController.h"
#include "oskit/ui/UITapGestureRecognizer.h"

using namespace oskit::ui;

const std::string& PictureChatCell_iPhone::SIGNAL_IMAGE_CLICK()
{
    static const std::string name = UISignal::signalName("PictureChatCell_iPhone", "SIGNAL_IMAGE_CLICK");
    return name;
}

PictureChatCell_iPhone::PictureChatCell_iPhone(UITableViewCellStyle style, std::string reuseIdentifier)
    : BaseMessageCell_iPhone(style, std::move(reuseIdentifier)), imageView_(std::make_shared<oskit::board::BoardImageView>())
{
    imageView_->layer().cornerRadius = 8;
    imageView_->setClipsToBounds(true);
    imageView_->setContentMode(UIViewContentMode::scaleAspectFill);
    imageView_->setUserInteractionEnabled(true);
    imageView_->setOpaque(false);
    imageView_->setIndicatorColor(UIColor::whiteColor());
    // The handler holds a bare pointer to the cell, so the view must not take taps after the cell
    // is gone.
    imageView_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { onClickImage(); }));
    contentView()->addSubview(imageView_);
}

void PictureChatCell_iPhone::setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame)
{
    // Has to come first: the bubble frame read below belongs to the base cell.
    BaseMessageCell_iPhone::setMessageFrame(frame);
    if (!frame || !frame->message()) return;
    const auto& model = *frame->message();
    const auto bubble = contentBtn()->frame();
    // With the bubble's left edge at 50, an outgoing picture starts at 52 and an incoming one at
    // 59.
    const double x = bubble.minX() + (model.type() == 1 ? 2 : 9);
    const double y = bubble.minY() + 2;
    auto manager = MultimediaManager::sharedManager();
    // The items share the one view, so with several of them the last decides what is shown.
    for (const auto& item : model.fileArray()) {
        const auto path = item->getRealPath();
        if (path && oskit::FileManager::exists(*path) && item->status() != 2) {
            const auto thumb = manager->getThumbWithFileID(item->id());
            if (thumb) {
                imageView_->stopIndicator();
            } else {
                imageView_->startIndicator();
            }
            // Asked for even when the thumbnail is missing, so the placeholder takes the size the
            // manager gives for this item.
            const auto size = manager->getThumbSize(item->id());
            imageView_->setFrame(CGRectMake(x, y, size.width - 1, size.height));
            // A small GIF keeps its frames in the cache: it is shown animated from there.
            if (thumb && thumb->images().size() > 1) {
                imageView_->setImage(thumb);
                imageView_->setAnimationImages(thumb->images());
                imageView_->startAnimating();
            } else {
                showStill(thumb ? thumb : UIImage::imageNamed("UndownloadImage"));
            }
        } else if (item->status() == 2) {
            showStill(UIImage::imageNamed("downloadImageFailed"));
            // A fixed box, as there is no thumbnail to take a size from.
            imageView_->setFrame(CGRectMake(x, y, 67, 50));
            imageView_->stopIndicator();
        } else {
            showStill(UIImage::imageNamed("UndownloadImage"));
            imageView_->setFrame(CGRectMake(x, y, 67, 50));
            imageView_->startIndicator();
        }
    }
}

// The order matters little, but the old frames must go: an image view that still has animation
// images could go on showing the earlier row's GIF.
void PictureChatCell_iPhone::showStill(std::shared_ptr<UIImage> image)
{
    imageView_->stopAnimating();
    imageView_->setAnimationImages({});
    imageView_->setImage(std::move(image));
}

bool PictureChatCell_iPhone::canPerformAction(const std::string& action) const
{
    // Forward depends on the account here: it is refused while filesForbidden() is true, and that
    // is looked up on each call, not stored in the menu.
    static const MessageCellMenu menu{false, MessageCellMenu::Forward::whenFilesAllowed, true, true, true, true};
    return menu.offers(*this, action);
}

void PictureChatCell_iPhone::onClickImage()
{
    // Closes an open long-press menu before the receiver reacts to the tap.
    UIMenuController::sharedMenuController().setMenuVisible_animated(false, true);
    sendUISignal("SIGNAL_IMAGE_CLICK");
}
