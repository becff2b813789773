/*
 * Turns one chat message into the geometry of its row: frames for time, avatar, sender and bubble,
 * one piece for each run of text or other item, and the row's height. setMessage starts the
 * lay-out, which also asks for missing pictures and voice clips, so laying out has side effects.
 * Results of downloads, uploads and thumbnails come back later, are matched to this row and run
 * the whole lay-out again, after which DOWN_OK tells listeners about it. Rows that show a tip skip
 * all this and get their frame from setTip.
 */
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "IMSDK/filetransfer/XJFileDLManager.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJMessage.h"
#include "ZULPro/common/UserConfig.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/message/attach/AttachCell_iPhone.h"
#include "ZULPro/view/message/chat/model/ChatCellFrameDownloadRelay.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/input/NSStringEmojiReplace.h"
#include "ZULPro/view/message/input/TextAttachmentManager.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/board/FrameworkName.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/ui/UIRichLabel.h"
#include "oskit/ui/UIScreen.h"

using oskit::ui::CGRect;
using oskit::ui::CGRectMake;
using oskit::ui::CGSize;
using oskit::ui::UIFont;

namespace {

constexpr std::int64_t RESULT_DELAY_MILLIS = ChatCellFrameDownloadRelay::RESULT_DELAY_MILLIS;
constexpr double AVATAR_SIDE = 36;
constexpr double CARD_HEIGHT = 95;
constexpr double LINE_HEIGHT = 40;
constexpr double SENDER_NAME_HEIGHT = 15;
// Matches a bracketed name of letters, digits or characters from 4e00 to 9fa5, such as [微笑].
constexpr const char* EMOTICON_PATTERN = "\\[[a-zA-Z0-9\\x{4e00}-\\x{9fa5}]+\\]";

double screenWidth() { return oskit::ui::UIScreen::mainScreen().bounds().size.width; }

std::string localized(const std::string& key) { return oskit::Localization::localizedString(key); }

// "%@" in a localised pattern filled with the value.
std::string filled(const std::string& pattern, const std::string& value)
{
    // Only the first %@ is replaced: "%@ sent you a shake" with Ann gives "Ann sent you a shake".
    // A pattern without it comes back unchanged.
    std::string text = pattern;
    if (const auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// Styled like the labels that draw, so that measured and drawn text break alike. The callers then
// run followChatFont, which replaces pointSize whenever the chat font setting is a known one.
std::unique_ptr<oskit::ui::UIRichLabel> measuringLabel(double pointSize)
{
    auto label = std::make_unique<oskit::ui::UIRichLabel>();
    ChatCellFrame::styleMessageLabel(*label);
    label->setFont(UIFont::systemFontOfSize(pointSize));
    return label;
}

// The font follows the chat font setting; an unknown setting keeps the label's font.
void followChatFont(oskit::ui::UILabel& label)
{
    if (const auto size = ChatCellFrame::chatFontSize()) label.setFont(UIFont::systemFontOfSize(*size));
}

// The two kinds this class asks the download queue for, and so the two whose listeners
// unRegistNotification has to remove.
bool isPictureOrVoice(const XJAttach& item)
{
    return item.type() == XJAttach::TYPE_SCREENSHOT() || item.type() == XJAttach::TYPE_VOICE();
}

bool sameItem(const XJAttach& a, const XJAttach& b)
{
    // Compares ids, because downloads are reported on a copy and not on the row's own object. An
    // item without an id matches nothing, not even another without one.
    return a.id() && a.id() == b.id() && a.msgID() == b.msgID();
}

}  // namespace

// The running state of the walk over a message row's items: the text run being collected, the
// content height and width so far, and the pieces with their heights (y relative to the top of
// the bubble's content).
class ChatCellFrame::ItemWalk {
public:
    // The run is measured once, when it ends: measuring it at every text added made a message of
    // many items take time in the square of their number.
    void addText(std::size_t index, const std::string& text)
    {
        if (startsNewRun) {
            run.clear();
            startsNewRun = false;
        }
        run += text;
        // The run is filed under the last item that added to it: texts at 0 and 2 with a mention
        // at 1 give one piece with index 2.
        runEnd = index;
    }

    void addMention(std::size_t index, const std::string& name)
    {
        if (startsNewRun) {
            run.clear();
            startsNewRun = false;
        }
        // The space after the name parts it from text that follows: "hi ", Ann and "there" become
        // "hi @Ann there".
        run += "@" + name + " ";
        runEnd = index;
    }

    void closeRun()
    {
        // The piece is made while height still marks its top; only then is the run's height added.
        // With no text collected nothing is measured and runHeight stays 0, so two blocks in a row
        // stay adjacent.
        measureRun();
        run.clear();
        height += runHeight;
        runHeight = 0;
        startsNewRun = true;
    }

    void finish()
    {
        measureRun();
        height += runHeight;
        runHeight = 0;
    }

    void reserve(Piece::Kind kind, std::size_t index, double blockHeight, double blockWidth)
    {
        // The height reached so far becomes the block's top, and the block then moves it on: after
        // a 95 point card at 0 the next piece starts at 95.
        pieces.push_back({kind, index, {}, CGRectMake(0, height, blockWidth, blockHeight)});
        height += blockHeight;
    }

    std::string run;
    std::size_t runEnd = 0;
    bool startsNewRun = false;
    double runHeight = 0;
    double height = 0;
    double width = 0;
    std::vector<Piece> pieces;

private:
    void measureRun()
    {
        if (run.empty()) return;
        const auto size = sizeForEmojiText(run);
        // 30 and 20 points are the room around the text: 100 by 19 asks for a width of 130 and a
        // height of 39. The piece's own frame keeps the bare text width, and the widest run or
        // block sets the bubble.
        width = std::max(width, size.width + 30);
        runHeight = size.height + 20;
        pieces.push_back({Piece::Kind::text, runEnd, run, CGRectMake(0, height, size.width, runHeight)});
    }
};

std::shared_ptr<ChatCellFrame> ChatCellFrame::init()
{
    // A row has to be owned by a shared_ptr, since the callbacks use weak_from_this to find out
    // whether it still exists.
    return std::shared_ptr<ChatCellFrame>(new ChatCellFrame());
}

ChatCellFrame::ChatCellFrame() = default;

ChatCellFrame::~ChatCellFrame()
{
    unRegistNotification();
}

const std::string& ChatCellFrame::DOWN_OK()
{
    static const std::string name = oskit::board::FrameworkName::notify("ChatCellFrame", "DOWN_OK");
    return name;
}

std::optional<double> ChatCellFrame::chatFontSize()
{
    switch (UserConfig::sharedInstance()->chatFont()) {
    case 0: return 14;
    case 1: return 16;
    case 2: return 18;
    default: return std::nullopt;
    }
}

void ChatCellFrame::styleMessageLabel(oskit::ui::UIRichLabel& label)
{
    label.setNumberOfLines(0);
    label.setLineBreakMode(oskit::ui::NSLineBreakMode::byTruncatingTail);
    label.setTextInsets({});
    label.setAtEnabled(true);
    label.setSharpEnabled(true);
    label.setEmojiEnabled(true);
    label.setLineSpacing(3);
    label.setVerticalAlignment(oskit::ui::UIRichLabelVerticalAlignment::center);
    label.setCustomEmojiRegex(EMOTICON_PATTERN);
    label.setCustomEmojiImageMap(TextAttachmentManager::sharedManager().emojiRegularExpressionDict());
    // 16 points is the size that stays when chatFontSize has no answer, so it must be set before
    // followChatFont runs.
    label.setFont(UIFont::systemFontOfSize(16));
    followChatFont(label);
}

CGSize ChatCellFrame::sizeForEmojiText(const std::optional<std::string>& text)
{
    static const auto label = measuringLabel(14);
    followChatFont(*label);
    label->setText(NSStringEmojiReplace::faceReplace(text).value_or(""));
    return label->preferredSizeWithMaxWidth(MultimediaManager::maxBubbleWidth() - 20);
}

// The result is the height the text takes within maxWidth; layOutItems uses it for the height of
// the quote.
double ChatCellFrame::calculateReplyMessage_width(const std::string& text, double maxWidth)
{
    static const auto label = measuringLabel(12);
    followChatFont(*label);
    label->setText(NSStringEmojiReplace::faceReplace(text).value_or(""));
    return label->preferredSizeWithMaxWidth(maxWidth).height;
}

void ChatCellFrame::setMessage(std::shared_ptr<Message> message)
{
    message_ = std::move(message);
    // A thumbnail may be handed back while layOut still runs. The flag makes the callback in
    // requestThumbnail ignore it, or the lay-out would start again inside itself.
    layingOut_ = true;
    layOut();
    layingOut_ = false;
}

void ChatCellFrame::layOut()
{
    pieces_.clear();
    if (!message_) return;
    auto& model = *message_;
    const auto& record = model.msg();
    // Letter case is ignored, but the word must be the whole content. The text is replaced in the
    // message itself, so a second lay-out no longer finds the word and leaves the sentence alone.
    if (model.content() && !model.content()->empty() &&
        oskit::TextCase::equalsIgnoringAsciiCase(*model.content(), "::Shake")) {
        model.setContent(filled(localized("%@ sent you a shake"), record ? record->fromName().value_or("") : ""));
    }
    if (model.showType() == Message::SHOW_UNCONFIRMED_SIGN) {
        model.setContent(localized("You have a sealed message, click to view"));
    }
    const double width = screenWidth();
    if (showTime_) {
        const auto size =
            ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(model.time(), UIFont::systemFontOfSize(13), {width, 20});
        timeF_ = CGRectMake((width - size.width) * 0.5, 10, size.width + 15, size.height + 10);
    }
    // 46 is the avatar's 36 plus a margin of 10: on a screen 375 wide an outgoing avatar starts at
    // 329 and ends at 365.
    const double x = model.type() == 0 ? 10 : width - 46;
    iconF_ = CGRectMake(x, timeF_.maxY() + 10, AVATAR_SIDE, AVATAR_SIDE);
    const double top = timeF_.maxY() + 10;
    if (model.showType() == Message::SHOW_TEXT || model.showType() == Message::SHOW_UNCONFIRMED_SIGN) {
        layOutText(top);
    } else {
        layOutItems(top);
    }
    // Comes last, because it shifts what the lay-outs above have placed.
    layOutSender();
}

void ChatCellFrame::layOutText(double top)
{
    const auto& model = *message_;
    const auto size = sizeForEmojiText(model.content());
    // On a screen 375 wide, text 100 wide in an outgoing row gives x = 329 - 35 - 100 = 194; the
    // bubble of 130 ends at 324, 5 points before the avatar.
    const double x = model.type() == 1 ? iconF_.minX() - 35 - size.width : iconF_.maxX() + 5;
    contentF_ = CGRectMake(x, top, size.width + 30, size.height + 20);
    cellHeight_ = std::max(contentF_.maxY(), iconF_.maxY()) + 10;
}

void ChatCellFrame::layOutItems(double top)
{
    const auto& model = *message_;
    const double bubble = MultimediaManager::maxBubbleWidth();
    const bool mixed = model.showType() == Message::SHOW_MIXED;
    ItemWalk walk;
    const auto& items = model.fileArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const auto type = item->type();
        const std::string name = item->name().value_or("");
        if (type == XJAttach::TYPE_TEXT()) {
            walk.addText(i, name);
            continue;
        }
        if (type == XJAttach::TYPE_AT()) {
            // A mention that names nobody adds nothing.
            if (const auto mentioned = Message::mentionNameOf(name)) walk.addMention(i, *mentioned);
            continue;
        }
        // The text before a block is closed first, so that it keeps its place above the block.
        walk.closeRun();
        if (type == XJAttach::TYPE_SCREENSHOT()) {
            reservePicture(item, i, walk);
        } else if (type == XJAttach::TYPE_REPLY()) {
            rMsgString_ = replyQuoteOf(*item);
            const double height = std::max(calculateReplyMessage_width(rMsgString_, bubble - 33), 20.0) + 4;
            rMsgSize_ = {bubble - 20, height};
            walk.reserve(Piece::Kind::reply, i, height, bubble - 20);
            walk.width = std::max(walk.width, bubble + 10);
        } else if (mixed || type == XJAttach::TYPE_FILE() || type == XJAttach::TYPE_FOLDER() ||
                   type == XJAttach::TYPE_LOCATION() || type == XJAttach::TYPE_APP() ||
                   type == XJAttach::TYPE_APP5() || type == XJAttach::TYPE_CUSTOM()) {
            // Mixed rows show every other item as a file card: the card's height is the one
            // reserved, whatever the item's own cell would take.
            if (type == XJAttach::TYPE_VOICE()) reserveVoice(item);
            // Because mixed is tested ahead of the video, voice and call branches below, those
            // serve only rows that are not mixed.
            walk.reserve(Piece::Kind::card, i, CARD_HEIGHT, bubble - 1);
            walk.width = std::max(walk.width, bubble + 10);
        } else if (type == XJAttach::TYPE_VIDEO()) {
            // Keeps a 320 by 568 shape: a largest bubble of 200 gives a video 100 wide and 177.5
            // high.
            walk.reserve(Piece::Kind::video, i, bubble * 0.5 * 568 / 320, bubble * 0.5);
            walk.width = std::max(walk.width, bubble * 0.5 + 10);
        } else if (type == XJAttach::TYPE_VOICE()) {
            // Rounds to the nearest second: 4.5 becomes 5, 4.4 becomes 4. The width of the label
            // made from that number sets the width of the bubble.
            const double seconds = std::trunc(MultimediaManager::durationOfFilePath(item->getRealPath().value_or("")) + 0.5);
            const auto label = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(
                std::to_string(static_cast<long long>(seconds)) + "\"", UIFont::systemFontOfSize(14), {50, 30});
            walk.reserve(Piece::Kind::voice, i, LINE_HEIGHT, label.width + 65);
            walk.width = std::max(walk.width, label.width + 65);
            reserveVoice(item);
        } else if (type == XJAttach::TYPE_AV_AUDIO() || type == XJAttach::TYPE_AV_VIDEO()) {
            const auto label = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(
                name, UIFont::systemFontOfSize(15), {bubble, 30});
            const double callWidth = label.width + (type == XJAttach::TYPE_AV_AUDIO() ? 65 : 70);
            walk.reserve(Piece::Kind::call, i, LINE_HEIGHT, callWidth);
            walk.width = std::max(walk.width, callWidth);
        }
    }
    walk.finish();
    const double width = walk.width;
    const double x = model.type() == 1 ? iconF_.minX() - 5 - width : iconF_.maxX() + 5;
    contentF_ = CGRectMake(x, top, width, walk.height + 4);
    // The bubble starts 10 points below the time and is 4 higher than the walk, so the row ends 6
    // points below it: with timeF_ ending at 0 and one 95 point card, the bubble ends at 109 and
    // the row at 115. The avatar's bottom edge plus 20 is the least height.
    cellHeight_ = std::max(timeF_.maxY() + 20 + walk.height, iconF_.maxY() + 20);
    pieces_ = std::move(walk.pieces);
    // Needs pieces_ and contentF_ set, since it turns tops counted from the bubble into places in
    // the row.
    placePieces();
}

std::string ChatCellFrame::replyQuoteOf(const XJAttach& reply) const
{
    // The quoted message's own record is preferred; the fields in the reply item's name serve when
    // there is none.
    if (const auto& quoted = message_->replyMsg(); quoted && quoted->msg()) {
        const auto& record = *quoted->msg();
        return record.fromName().value_or("") + " " + quoted->time().value_or("") + "\n" + record.subject().value_or("");
    }
    const std::string name = reply.name().value_or("");
    const auto separator = name.find(';');
    if (separator == std::string::npos) return "";
    // A name of quoted;Gus;x gives quoted above Gus. With one separator only, second is npos and
    // substr runs to the end of the name.
    const auto second = name.find(';', separator + 1);
    return name.substr(0, separator) + "\n" + name.substr(separator + 1, second - separator - 1);
}

// Pieces get their place in the row: text and quotes where the labels begin, pictures and
// cards on their side of the bubble, 2 points below its top.
void ChatCellFrame::placePieces()
{
    const bool outgoing = message_->type() == 1;
    for (auto& piece : pieces_) {
        double inset = outgoing ? 10 : 20;
        if (piece.kind == Piece::Kind::picture) inset = outgoing ? 3 : 10;
        if (piece.kind == Piece::Kind::card) inset = outgoing ? 2 : 10;
        if (piece.kind == Piece::Kind::voice || piece.kind == Piece::Kind::video || piece.kind == Piece::Kind::call) inset = 0;
        // The piece's former top is added to, not replaced, so this may run only once for each set
        // of pieces.
        piece.frame.origin = {contentF_.minX() + inset, contentF_.minY() + 2 + piece.frame.minY()};
    }
}

void ChatCellFrame::layOutSender()
{
    // Incoming group rows alone get a frame for the sender's name. The avatar keeps its place;
    // bubble, pieces and row height all grow or move by the same 15 points, so they still agree.
    if (!message_->isGroupMessage() || message_->type() != 0) return;
    nameF_ = CGRectMake(iconF_.maxX() + 5, timeF_.maxY() + 10, 100, 12);
    contentF_.origin.y += SENDER_NAME_HEIGHT;
    for (auto& piece : pieces_) piece.frame.origin.y += SENDER_NAME_HEIGHT;
    cellHeight_ += SENDER_NAME_HEIGHT;
}

// Reserves room by thumbnail size and asks for the file where needed. It tells three states apart:
// an item with a path that is not marked 2, an item marked 2, which is what
// onDownloadFailed_andError sets, and an item without a path.
void ChatCellFrame::reservePicture(const std::shared_ptr<XJAttach>& item, std::size_t index, ItemWalk& walk)
{
    auto manager = MultimediaManager::sharedManager();
    auto reserve = [&](const std::optional<std::string>& thumbID) {
        const auto size = manager->getThumbSize(thumbID);
        walk.reserve(Piece::Kind::picture, index, size.height, size.width);
        walk.width = std::max(walk.width, size.width + 10);
    };
    const auto path = item->getRealPath();
    if (path && item->status() != 2) {
        if (!oskit::FileManager::exists(*path)) {
            // A file already at the new target may be another picture of the same name: the
            // thumbnail waits for this item's own download.
            item->setPath(std::nullopt);
            requestDownload(item);
            return reserve(item->id());
        }
        const auto current = item->getRealPath().value_or("");
        // A file whose size differs from the item's is not taken for the picture: the path is
        // dropped and the item fetched again.
        if (oskit::FileManager::fileSize(current) == std::optional<std::uint64_t>(item->size())) {
            requestThumbnail(item, current);
        } else {
            item->setPath(std::nullopt);
            requestDownload(item);
        }
        return reserve(item->id());
    }
    if (item->status() == 2) {
        reserve(std::nullopt);
        // An item this row has already seen fail is not asked for again. Each failure runs the
        // lay-out anew, so asking here would repeat for as long as the download fails.
        if (!hasFailed(item->id())) requestDownload(item);
        return;
    }
    requestDownload(item);
    const auto fetched = item->getRealPath();
    // requestDownload has just given the item a target path if it had none; the item's own
    // thumbnail size is used only if a file already stands there.
    reserve(fetched && oskit::FileManager::exists(*fetched) ? item->id() : std::nullopt);
}

void ChatCellFrame::reserveVoice(const std::shared_ptr<XJAttach>& item)
{
    const auto path = item->getRealPath();
    if (!path || path->empty() || item->status() == 0 || item->status() == 2) {
        if (!hasFailed(item->id())) requestDownload(item);
        return;
    }
    if (!oskit::FileManager::exists(*path)) {
        // An empty path makes requestDownload choose the target anew; otherwise it would keep the
        // old one.
        item->setPath(std::nullopt);
        requestDownload(item);
    }
}

// The download queue works on a copy of the item: its workers write the copy's state while the
// row's own item is read here. The copy's target is fixed before it is queued (the queue's own
// choice, the base of the item's name in the download folder), so the row knows it at once.
void ChatCellFrame::requestDownload(const std::shared_ptr<XJAttach>& item)
{
    registNotification();
    if (item->path().value_or("").empty()) item->setPath(XJFileDLManager::defaultTargetOf(*item));
    // One relay serves all items of the row, and unRegistNotification needs this same object to
    // take the row off the queue.
    if (!downloadRelay_) downloadRelay_ = std::make_shared<ChatCellFrameDownloadRelay>(weak_from_this());
    XJFileDLManager::getInstance().addDownloadFile_andListener(std::make_shared<XJAttach>(*item), downloadRelay_);
}

// Thumbnails are made off the main thread; one that was not ready lays the row out again once
// it is, so the row takes its size.
void ChatCellFrame::requestThumbnail(const std::shared_ptr<XJAttach>& item, const std::string& path)
{
    MultimediaManager::sharedManager()->getThumbWithFileID_andPath(
        item->id(), path, [record = weak_from_this()](const MultimediaManager::Image& thumb) {
            auto self = record.lock();
            // Nothing is laid out when the row is gone, when no thumbnail came, or when the
            // lay-out that asked is still running and reads the size itself.
            if (!self || !thumb || self->layingOut_) return;
            self->layOutAgainAndTell();
        });
}

bool ChatCellFrame::hasFailed(const std::optional<std::string>& attachID) const
{
    return attachID &&
           std::find(downloadFailedArray_.begin(), downloadFailedArray_.end(), *attachID) != downloadFailedArray_.end();
}

void ChatCellFrame::setTip(std::optional<std::string> tip)
{
    tip_ = std::move(tip);
    const auto size = ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(
        tip_, UIFont::systemFontOfSize(14), {MultimediaManager::maxBubbleWidth(), std::numeric_limits<float>::max()});
    tipF_ = CGRectMake((screenWidth() - size.width) * 0.5, 10, size.width + 15, size.height + 10);
    cellHeight_ = tipF_.maxY() + 10;
}

void ChatCellFrame::setConfirmMessageRead()
{
    if (!message_) return;
    message_->setConfirmMessageRead();
    layOutAgainAndTell();
}

void ChatCellFrame::layOutAgainAndTell()
{
    // The lay-out comes first, so that whoever hears DOWN_OK reads the new frames.
    setMessage(message_);
    oskit::NotificationCenter::defaultCenter().post(DOWN_OK());
}

std::shared_ptr<XJAttach> ChatCellFrame::itemMatching(const XJAttach& reported) const
{
    if (!message_) return nullptr;
    for (const auto& item : message_->fileArray())
        if (sameItem(*item, reported)) return item;
    return nullptr;
}

void ChatCellFrame::onDownloadFailed_andError(const std::shared_ptr<XJAttach>& attach, std::int64_t)
{
    const auto item = attach ? itemMatching(*attach) : nullptr;
    if (!item) return;
    // The id is present here, since itemMatching accepts only items whose id is set and equal. The
    // entry must be made before the lay-out below, which reads it through hasFailed.
    if (!hasFailed(attach->id())) downloadFailedArray_.push_back(*attach->id());
    item->setStatus(2);
    layOutAgainAndTell();
}

void ChatCellFrame::onDownloadOk(const std::shared_ptr<XJAttach>& attach)
{
    const auto item = attach ? itemMatching(*attach) : nullptr;
    if (!item) return;
    // As the queue stored it: fetched, unless it is one this user sent.
    item->setPath(attach->path());
    // 3 is the status that a successful upload sets; it stays, and any other becomes 1.
    if (item->status() != 3) item->setStatus(1);
    layOutAgainAndTell();
}

void ChatCellFrame::registUploadNotification()
{
    // Old observers go first, so calling this twice does not handle one result twice.
    unRegistUploadNotification();
    auto& center = oskit::NotificationCenter::defaultCenter();
    // Posted on the upload's thread, maybe under the upload queue's lock: only the hop to the
    // main thread happens there.
    const auto relay = [record = weak_from_this()](void (ChatCellFrame::*handler)(const oskit::Notification&)) {
        return [record, handler](const oskit::Notification& notification) {
            // The block holds a weak reference and its own copy of the notification, so the row
            // may go away during the delay; the handler is then not called.
            oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(RESULT_DELAY_MILLIS, [record, handler, notification] {
                if (auto self = record.lock()) ((*self).*handler)(notification);
            });
        };
    };
    center.addObserver(this, AttachCell_iPhone::UPLOAD_OK(), nullptr,
                       relay(&ChatCellFrame::handleNotification_AttachCell_iPhone_UPLOAD_OK));
    center.addObserver(this, AttachCell_iPhone::UPLOAD_FAILED(), nullptr,
                       relay(&ChatCellFrame::handleNotification_AttachCell_iPhone_UPLOAD_FAILED));
}

void ChatCellFrame::unRegistUploadNotification()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
}

void ChatCellFrame::handleNotification_AttachCell_iPhone_UPLOAD_OK(const oskit::Notification& notification)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so a foreign
    // payload is ignored.
    const auto* uploaded = std::any_cast<std::shared_ptr<XJAttach>>(&notification.object);
    if (uploaded && *uploaded) afterUploadResult(*uploaded, 3);
}

void ChatCellFrame::handleNotification_AttachCell_iPhone_UPLOAD_FAILED(const oskit::Notification& notification)
{
    const auto* report = std::any_cast<AttachCell_iPhone::Report>(&notification.object);
    if (!report) return;
    // A failure comes as a map with the item under the key attach, unlike a success, which carries
    // the item itself.
    const auto entry = report->find("attach");
    if (entry == report->end()) return;
    const auto* uploaded = std::any_cast<std::shared_ptr<XJAttach>>(&entry->second);
    if (uploaded && *uploaded) afterUploadResult(*uploaded, 4);
}

void ChatCellFrame::afterUploadResult(const std::shared_ptr<XJAttach>& uploaded, std::int64_t status)
{
    // An upload that belongs to another row finds no item here and changes nothing.
    const auto item = itemMatching(*uploaded);
    if (!item) return;
    item->setStatus(status);
    layOutAgainAndTell();
}

// A download ends the row's upload observation. The row stays the listener of its other items'
// downloads: the queue keeps one listener per item, and dropping them would lose the results of
// pictures asked for earlier in the same lay-out.
void ChatCellFrame::registNotification()
{
    unRegistUploadNotification();
}

void ChatCellFrame::unRegistNotification()
{
    // Without a relay this row asked the queue for nothing, so there is no listener to remove.
    if (message_ && downloadRelay_) {
        auto& queue = XJFileDLManager::getInstance();
        for (const auto& item : message_->fileArray())
            if (isPictureOrVoice(*item) && item->id()) queue.removeListener_andListener(*item->id(), downloadRelay_);
    }
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
}
