/*
 * Builds a mixed row by walking the pieces of its layout record and adding a view for each to the
 * content view. The piece's item index ties the steps together: it picks the item from the
 * message's file list, and 100 plus the index becomes the view's tag, from which a tap on a
 * picture finds the item again. Text labels, picture views and file cards are made anew on each
 * bind, while the one quote label is kept and reused. Taps leave the cell as signals.
 */
#include "ZULPro/view/message/chat/cells/MessageCell_iPhone.h"

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/view/message/attach/AttachCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/AttachChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/MessageCellMenu.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/input/NSStringEmojiReplace.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UITapGestureRecognizer.h"

using namespace oskit::ui;
using Piece = ChatCellFrame::Piece;

namespace {

// The divisor has to stay a double: 27 / 255 in whole numbers is 0, and the colour would come out
// black.
UIColor spinnerColor()
{
    return UIColor::colorWithDisplayP3Red_green_blue_alpha(27 / 255.0, 106 / 255.0, 205 / 255.0, 1);
}

}  // namespace

const std::string& MessageCell_iPhone::SIGNAL_IMAGE_CLICK()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::string name = UISignal::signalName("MessageCell_iPhone", "SIGNAL_IMAGE_CLICK");
    return name;
}

const std::string& MessageCell_iPhone::SIGNAL_REPLY_CLICK()
{
    static const std::string name = UISignal::signalName("MessageCell_iPhone", "SIGNAL_REPLY_CLICK");
    return name;
}

MessageCell_iPhone::MessageCell_iPhone(UITableViewCellStyle style, std::string reuseIdentifier)
    : BaseMessageCell_iPhone(style, std::move(reuseIdentifier))
{
    setBackgroundColor(UIColor::clearColor());
}

std::shared_ptr<UIRichLabel> MessageCell_iPhone::createEmojiLabel()
{
    auto label = std::make_shared<UIRichLabel>();
    ChatCellFrame::styleMessageLabel(*label);
    label->setOpaque(false);
    label->setDelegate(linkDelegate());
    return label;
}

std::shared_ptr<ReplayLabel_iPhone> MessageCell_iPhone::createReplyLabel()
{
    auto label = std::make_shared<ReplayLabel_iPhone>();
    label->setNumberOfLines(0);
    label->setLineBreakMode(NSLineBreakMode::byTruncatingTail);
    // With no chat font size given, the label keeps the font it was created with.
    if (const auto size = ChatCellFrame::chatFontSize()) label->setFont(UIFont::systemFontOfSize(*size));
    label->setOpaque(false);
    label->setUserInteractionEnabled(true);
    // The handler holds a bare pointer to the cell, so the label must not take taps once the cell
    // is gone.
    label->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { onClickReplyMsg(); }));
    return label;
}

void MessageCell_iPhone::setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame)
{
    // Cleared ahead of the early return, so currentlabel() is empty for a row without text;
    // otherwise it ends as the label of the last text piece.
    currentlabel_.reset();
    BaseMessageCell_iPhone::setMessageFrame(frame);
    if (!frame || !frame->message()) return;
    const auto& model = *frame->message();
    // Every run of text takes the row's colour, also a run of mentions after the last item.
    const UIColor color = model.type() == 1 ? UIColor::whiteColor() : UIColor::blackColor();
    const auto& items = model.fileArray();
    for (const auto& piece : frame->pieces()) {
        // Guards the lookups below: with three items, pieces with index 0 to 2 are drawn and one
        // with index 3 is skipped.
        if (piece.itemIndex >= items.size()) continue;
        switch (piece.kind) {
        case Piece::Kind::text:
            showText(piece, color);
            break;
        case Piece::Kind::reply:
            showReply(*frame, piece, color);
            break;
        case Piece::Kind::picture:
            showPicture(*items[piece.itemIndex], piece);
            break;
        default:
            // Files, and in mixed rows voice clips, videos, calls, locations and cards, as file
            // cards of the height reserved for them.
            contentView()->addSubview(AttachChatCell_iPhone::fileCard(items[piece.itemIndex], piece.frame,
                                                                      100 + long(piece.itemIndex), model.type()));
            break;
        }
    }
}

void MessageCell_iPhone::showText(const Piece& piece, const UIColor& color)
{
    currentlabel_ = createEmojiLabel();
    currentlabel_->setTag(100 + long(piece.itemIndex));
    currentlabel_->setText(NSStringEmojiReplace::faceReplace(piece.text).value_or(""));
    currentlabel_->setTextColor(color);
    currentlabel_->setFrame(piece.frame);
    contentView()->addSubview(currentlabel_);
}

// The quote label is made when first needed and then moved from row to row. It must be shown again
// at the end, because leaveFromTableView hides it.
void MessageCell_iPhone::showReply(const ChatCellFrame& frame, const Piece& piece, const UIColor& color)
{
    if (!rMsgLabel_) rMsgLabel_ = createReplyLabel();
    rMsgLabel_->setTextColor(color.colorWithAlphaComponent(0.5));
    // The left inset of 15 keeps the text clear of the quotation mark, which ReplayLabel_iPhone
    // draws in a box 15 wide; change the two together.
    rMsgLabel_->setTextInsets({0, 15, 0, 0});
    // Only the position comes from the piece; the size is the one the layout record holds for the
    // quote text.
    rMsgLabel_->setFrame(CGRectMake(piece.frame.minX(), piece.frame.minY(), frame.rMsgSize().width, frame.rMsgSize().height));
    rMsgLabel_->setText(frame.rMsgString());
    contentView()->addSubview(rMsgLabel_);
    rMsgLabel_->setHidden(false);
}

// Thumbnails come from the shared cache only (made off the main thread, within the decoder's
// pixel limit): the cell never decodes a picture file, a GIF included.
void MessageCell_iPhone::showPicture(const XJAttach& item, const Piece& piece)
{
    auto view = std::make_shared<oskit::board::BoardImageView>();
    view->layer().cornerRadius = 8;
    view->setTag(100 + long(piece.itemIndex));
    view->setContentMode(UIViewContentMode::scaleToFill);
    const auto path = item.getRealPath();
    const auto& reserved = piece.frame;
    // Status 2 is the failed state and wins even when a file is on disk. A file without a cached
    // thumbnail and a file not there yet both show the placeholder with a spinner.
    if (path && oskit::FileManager::exists(*path) && item.status() != 2) {
        const auto thumb = MultimediaManager::sharedManager()->getThumbWithFileID(item.id());
        // The tap is attached only here, so placeholders and failure pictures raise no signal.
        if (thumb) {
            view->stopIndicator();
            view->setUserInteractionEnabled(true);
            view->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer& tap) {
                if (tap.view()) onClickImage(tap.view()->tag());
            }));
            view->setImage(thumb);
            // A thumbnail with a single frame stays a still picture; two or more frames are
            // played.
            if (thumb->images().size() > 1) {
                view->setAnimationImages(thumb->images());
                view->startAnimating();
            }
        } else {
            view->setImage(UIImage::imageNamed("UndownloadImage"));
            view->setIndicatorColor(spinnerColor());
            view->startIndicator();
        }
        // Slightly smaller than the reserved frame: 100 by 80 gives a view of 98 by 78.
        view->setFrame(CGRectMake(reserved.minX(), reserved.minY(), reserved.size.width - 2, reserved.size.height - 2));
    } else if (item.status() == 2) {
        view->setImage(UIImage::imageNamed("downloadImageFailed"));
        view->setFrame(CGRectMake(reserved.minX(), reserved.minY(), reserved.size.width - 1, reserved.size.height - 2));
        view->stopIndicator();
    } else {
        view->setImage(UIImage::imageNamed("UndownloadImage"));
        view->setFrame(CGRectMake(reserved.minX(), reserved.minY(), reserved.size.width - 2, reserved.size.height - 2));
        view->setIndicatorColor(spinnerColor());
        view->startIndicator();
    }
    contentView()->addSubview(view);
}

bool MessageCell_iPhone::canPerformAction(const std::string& action) const
{
    // Shared by all rows, since it holds only what the kind allows; the row itself is passed to
    // offers, which asks it about Reply and Recall.
    static const MessageCellMenu menu{false, MessageCellMenu::Forward::no, true, true, true, true};
    return menu.offers(*this, action);
}

// Reverses the tag rule: tag 102 is item 2. A tag below 100 or past the last item finds nothing,
// and the signal then goes out without an object, so a receiver must cope with both forms.
void MessageCell_iPhone::onClickImage(long tag)
{
    std::shared_ptr<XJAttach> item;
    if (const auto& frame = messageFrame(); frame && tag >= 100) {
        const auto& items = frame->message()->fileArray();
        if (std::size_t(tag - 100) < items.size()) item = items[std::size_t(tag - 100)];
    }
    if (item) {
        sendUISignal("SIGNAL_IMAGE_CLICK", item);
    } else {
        sendUISignal("SIGNAL_IMAGE_CLICK");
    }
}

void MessageCell_iPhone::onClickReplyMsg()
{
    if (const auto& frame = messageFrame()) sendUISignal("SIGNAL_REPLY_CLICK", frame->message());
}

// The quote label is hidden rather than dropped, ready for the next row that has a reply.
void MessageCell_iPhone::leaveFromTableView()
{
    AttachChatCell_iPhone::stopFollowingTransfers(*contentView());
    if (rMsgLabel_) rMsgLabel_->setHidden(true);
}
