// The chat screen opening what a message holds, on a tap of its cell: a file's screen, a place on
// the map, pictures in the image browser (or a large one in the file preview), a quoted message,
// a video in the player, a sealed message once the password is given, a custom card's page.

#include <algorithm>

#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/UIImageScaleImage.h"
#include "ZULPro/common/UIImageViewXJIM.h"
#include "ZULPro/view/message/attach/AttachCell_iPhone.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "ZULPro/view/message/attach/AttachPreviewController.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/MessageCardXml.h"
#include "ZULPro/view/message/chat/cells/VideoChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/VideoPreviewCache.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/location/LocationViewController.h"
#include "ZULPro/view/message/location/ReceivedLocation.h"
#include "ZULPro/view/message/media/MP_ImageBrowser.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/media/AVPlayerViewController.h"
#include "oskit/security/Keychain.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UISignal.h"
#include "oskit/ui/UIWindow.h"

using oskit::L;

using oskit::ui::CGRect;
using oskit::ui::UISignal;

namespace {

// Climbs from the view that raised the signal through its next responders and returns the first
// one of type Cell. A handler gets null when no holder has that type, and must check for it.
template <class Cell>
Cell* sourceOf(const UISignal& signal)
{
    // A template's button raises its cell's signals: the cell is the button's nearest holder.
    for (auto* responder = signal.source(); responder; responder = responder->nextResponder()) {
        if (auto* cell = dynamic_cast<Cell*>(responder)) return cell;
    }
    return nullptr;
}

// Gives null when the signal carries nothing or a value of another type. The match is exact: a
// signal sent with a shared_ptr<Message> is not found by asking for Message. The pointer refers
// into the signal, so it must not outlive it.
template <class Value>
const Value* objectOf(const UISignal& signal)
{
    return std::any_cast<Value>(&signal.object());
}

bool isPicture(const XJAttach& item) { return item.type() == XJAttach::TYPE_SCREENSHOT(); }

std::string messageIDOf(const ChatCellFrame& row)
{
    const auto& model = row.message();
    return model && model->msg() ? model->msg()->id().value_or("") : std::string();
}

// Zero stands both for an empty file and for one that is not on the device, so a picture not yet
// downloaded passes any upper size limit.
std::uint64_t localFileSize(const XJAttach& item)
{
    const auto path = item.getRealPath();
    return path ? oskit::FileManager::fileSize(*path).value_or(0) : 0;
}

// A picture of a mixed row, decoded off the main thread: the decoder refuses pictures above its
// pixel limit before decoding, and the picture is kept at most as large as the screen's pixels,
// which is how the browser shows it.
struct MixedPicture {
    std::string path;
    // Marks the picture the browser should open at.
    bool selects = false;
};

struct DecodedPictures {
    std::vector<std::shared_ptr<oskit::ui::UIImage>> images;
    // An index into images, not into the list that was asked for; the two differ once a picture
    // fails to decode.
    std::int64_t selected = 0;
};

// Works on its arguments alone and touches no board state, which lets it run off the main thread.
// A picture that can't be read or scaled is left out, and the order of the others is kept.
DecodedPictures decodePictures(const std::vector<MixedPicture>& pictures, oskit::ui::CGSize boxPixels)
{
    DecodedPictures decoded;
    for (const auto& picture : pictures) {
        if (auto image = oskit::ui::UIImage::imageWithContentsOfFile(picture.path)) {
            if (auto fitted = UIImageScaleImage::compressImageWithPixelSize(image, boxPixels)) {
                decoded.images.push_back(std::move(fitted));
            }
        }
        // Points at the last picture decoded so far. For A, a broken B and a selected C, images
        // holds A and C and selected is 1. Were B the selected one, the result would be 0, its
        // neighbour A. The lower bound of 0 covers a selected picture that fails before any other
        // has been decoded.
        if (picture.selects) decoded.selected = std::max<std::int64_t>(0, std::int64_t(decoded.images.size()) - 1);
    }
    return decoded;
}

}  // namespace

// Ties each cell class and signal name to a member function. The class name is needed because
// picture, mixed and video cells all raise SIGNAL_IMAGE_CLICK, each with its own handler.
void ChatDetailBoard_iPhone::registOpeningSignals()
{
    const auto on = [this](const char* cell, const char* name, void (ChatDetailBoard_iPhone::*handler)(UISignal&)) {
        handleUISignal(cell, name, [this, handler](UISignal& signal) { (this->*handler)(signal); });
    };
    on("AttachCell_iPhone", AttachCell_iPhone::MASK, &ChatDetailBoard_iPhone::handleUISignal_AttachCell_iPhone_mask);
    on("LocationChatCell_iPhone", "SIGNAL_LOCATION_CLICK",
       &ChatDetailBoard_iPhone::handleUISignal_LocationChatCell_iPhone_SIGNAL_LOCATION_CLICK);
    on("PictureChatCell_iPhone", "SIGNAL_IMAGE_CLICK",
       &ChatDetailBoard_iPhone::handleUISignal_PictureChatCell_iPhone_SIGNAL_IMAGE_CLICK);
    on("MessageCell_iPhone", "SIGNAL_IMAGE_CLICK", &ChatDetailBoard_iPhone::handleUISignal_MessageCell_iPhone_SIGNAL_IMAGE_CLICK);
    on("MessageCell_iPhone", "SIGNAL_REPLY_CLICK", &ChatDetailBoard_iPhone::handleUISignal_MessageCell_iPhone_SIGNAL_REPLY_CLICK);
    on("VideoChatCell_iPhone", "SIGNAL_IMAGE_CLICK",
       &ChatDetailBoard_iPhone::handleUISignal_VideoChatCell_iPhone_SIGNAL_IMAGE_CLICK);
    on("ConfirmChatCell_iPhone", "SIGNAL_TEXT_CLICK",
       &ChatDetailBoard_iPhone::handleUISignal_ConfirmChatCell_iPhone_SIGNAL_TEXT_CLICK);
    on("ExtAppChatCell_iPhone", "SIGNAL_URLCLICK", &ChatDetailBoard_iPhone::handleUISignal_ExtAppChatCell_iPhone_SIGNAL_URLCLICK);
}

// ---------------------------------------------------------------------------------------------
// Files and places

void ChatDetailBoard_iPhone::handleUISignal_AttachCell_iPhone_mask(UISignal& signal)
{
    // While file protection is on, the tap is ignored and no file screen opens.
    if (AttachDetailBoard_iPhone::fileProtect()) return;
    auto* cell = sourceOf<AttachCell_iPhone>(signal);
    if (!cell || !cell->attach()) return;
    auto screen = oskit::board::Board::board<AttachDetailBoard_iPhone>();
    screen->setDelegate(std::static_pointer_cast<ChatDetailBoard_iPhone>(shared_from_this()));
    screen->setAttach(cell->attach());
    navigationItem()->setBackBarButtonItem(
        std::make_shared<oskit::ui::UIBarButtonItem>(L("Message"), oskit::ui::UIBarButtonItemStyle::plain));
    if (auto* boards = stack()) boards->pushBoard_animated(screen, true);
}

void ChatDetailBoard_iPhone::handleUISignal_LocationChatCell_iPhone_SIGNAL_LOCATION_CLICK(UISignal& signal)
{
    const auto* model = objectOf<std::shared_ptr<Message>>(signal);
    if (!model || !*model) return;
    const std::string text = (*model)->content().value_or("");
    // Text with fewer than four parts is ignored: "a;b;c" gives three and opens nothing, while
    // "a;b;c;d" goes on to the map.
    if (oskit::TextPieces::split(text, ";").size() < 4) return;
    // The sender's text: coordinates are read whole, as doubles, and only when they are numbers.
    auto viewer = std::make_shared<LocationViewController>();
    viewer->setReceivedLocation(ReceivedLocation::fromText(text));
    if (auto* navigation = navigationController()) navigation->pushViewController_animated(viewer, true);
}

// ---------------------------------------------------------------------------------------------
// Pictures

CGRect ChatDetailBoard_iPhone::imageBrowserFrame()
{
    const auto size = oskit::ui::UIScreen::mainScreen().bounds().size;
    // Screens with a home indicator keep its strip free.
    const auto is = [&](double width, double height) {
        return (size.width == width && size.height == height) || (size.width == height && size.height == width);
    };
    const bool homeIndicator = is(375, 812) || is(414, 896);
    return {{0, 0}, {size.width, homeIndicator ? size.height - 34 : size.height}};
}

// The browser is a window of its own, so it is kept in imageBrower_; without that owner it could
// be destroyed as soon as the call returns. Opening another one replaces the one held.
void ChatDetailBoard_iPhone::openPictureBrowser(std::shared_ptr<MP_ImageBrowser> browser)
{
    browser->setWindowLevel(oskit::ui::UIWindowLevelAlert);
    imageBrower_ = std::move(browser);
    imageBrower_->makeKeyAndVisible();
}

// Gathers the pictures of all rows, so the user can move through the whole chat, and opens at the
// first picture found at or after the tapped message. If an earlier row holds two pictures and the
// tapped row one, the index is 2.
void ChatDetailBoard_iPhone::handleUISignal_PictureChatCell_iPhone_SIGNAL_IMAGE_CLICK(UISignal& signal)
{
    auto* cell = sourceOf<BaseMessageCell_iPhone>(signal);
    if (!cell || !cell->messageFrame()) return;
    const std::string tapped = messageIDOf(*cell->messageFrame());
    std::vector<std::shared_ptr<XJAttach>> pictures;
    std::optional<std::size_t> selected;
    bool reachedTapped = false;
    for (const auto& row : allMessagesFrame_) {
        if (!row->message()) continue;
        // Stays true once the tapped row is reached, so if that message has no picture of its own,
        // the next picture further down is chosen.
        reachedTapped = reachedTapped || messageIDOf(*row) == tapped;
        for (const auto& item : row->message()->fileArray()) {
            if (!item || !isPicture(*item)) continue;
            pictures.push_back(item);
            if (reachedTapped && !selected) selected = pictures.size() - 1;
        }
    }
    if (pictures.empty()) return;
    // The empty list has to be ruled out before this, because size() - 1 would wrap round to a
    // huge number. With nothing selected the first picture is used.
    const std::size_t index = std::min(selected.value_or(0), pictures.size() - 1);
    const auto& picture = pictures[index];
    // Only the selected picture is measured. If it is above the limit, it alone is opened in the
    // preview and the others can't be reached from there.
    if (localFileSize(*picture) <= MP_ImageBrowser::kLargestFileShown) {
        auto browser = MP_ImageBrowser::initWithFrame_attachs(imageBrowserFrame(), pictures);
        browser->setSelectedIndex(static_cast<std::int64_t>(index));
        openPictureBrowser(std::move(browser));
        return;
    }
    auto preview = std::make_shared<AttachPreviewController>();
    preview->setUrl(picture->getRealPath().value_or(""));
    preview->setTitle(picture->name().value_or(""));
    if (auto* navigation = navigationController()) navigation->pushViewController_animated(preview, true);
}

// Finds the tapped attachment by the item sent with the signal, not by the cell, because a mixed
// message can hold several. The paths are collected here and decoded in the background, and the
// browser opens back on the main queue.
void ChatDetailBoard_iPhone::handleUISignal_MessageCell_iPhone_SIGNAL_IMAGE_CLICK(UISignal& signal)
{
    const auto* tappedItem = objectOf<std::shared_ptr<XJAttach>>(signal);
    const auto tappedID = tappedItem && *tappedItem ? (*tappedItem)->id() : std::nullopt;
    std::vector<MixedPicture> pictures;
    // A tapped item that is no picture selects the next picture.
    bool matchPending = false;
    for (const auto& row : allMessagesFrame_) {
        if (!row->message()) continue;
        for (const auto& item : row->message()->fileArray()) {
            if (!item) continue;
            // The test of tappedID comes first, since two missing IDs would compare equal and
            // select an item that was not tapped.
            const bool matches = tappedID && item->id() == tappedID;
            if (!isPicture(*item)) {
                // Declared outside both loops, the pending match carries over into later rows. For
                // a picture P1, a tapped file F and a picture P2, F sets it, P2 is added with
                // selects true, and the flag is cleared. If no picture follows F, nothing is
                // marked and the browser opens at the first.
                matchPending = matchPending || matches;
                continue;
            }
            pictures.push_back({item->getRealPath().value_or(""), matches || matchPending});
            matchPending = false;
        }
    }
    if (pictures.empty()) return;
    const auto& screen = oskit::ui::UIScreen::mainScreen();
    // Screen bounds are in points, so they are multiplied by the scale to get pixels: 375 by 812
    // at scale 3 makes a box of 1125 by 2436.
    const oskit::ui::CGSize box{screen.bounds().size.width * screen.scale(), screen.bounds().size.height * screen.scale()};
    auto self = weakSelf();
    // The block takes a weak board and its own list of paths, so the screen can be closed or its
    // rows changed while the decoding goes on.
    oskit::GlobalQueue::async([self, pictures = std::move(pictures), box] {
        auto decoded = decodePictures(pictures, box);
        // Windows must be made on the main thread. The lambda is mutable so that the decoded
        // images can be moved into the browser instead of copied.
        oskit::MainQueue::async([self, decoded = std::move(decoded)]() mutable {
            auto board = self.lock();
            // Also keeps the index below valid, since an empty list would turn it into -1.
            if (!board || decoded.images.empty()) return;
            const auto index = std::min<std::int64_t>(decoded.selected, std::int64_t(decoded.images.size()) - 1);
            auto browser = MP_ImageBrowser::initWithFrame_images(imageBrowserFrame(), std::move(decoded.images));
            browser->setSelectedIndex(index);
            board->openPictureBrowser(std::move(browser));
        });
    });
}

// ---------------------------------------------------------------------------------------------
// Quoted messages

void ChatDetailBoard_iPhone::handleUISignal_MessageCell_iPhone_SIGNAL_REPLY_CLICK(UISignal& signal)
{
    const auto* model = objectOf<std::shared_ptr<Message>>(signal);
    if (!model || !*model || !(*model)->replyMsg()) return;
    loadDataForReplyMessage((*model)->replyMsg()->msg());
}

// Shows the quoted message in the table, loading older pages until it is found. Works in group
// chats alone; elsewhere a tap on a quote does nothing.
void ChatDetailBoard_iPhone::loadDataForReplyMessage(const std::shared_ptr<XJMessage>& quoted)
{
    if (!quoted || !isGroupKind()) return;
    const std::string id = quoted->id().value_or("");
    // Negative means that the message is not among the loaded rows.
    long row = rowOfMessage(id);
    // Pages are counted in stored messages, as the screen's own paging counts them.
    for (int pass = 0; row < 0 && pass < REPLY_PASSES; ++pass) {
        const auto held = messageArray_.size();
        prependOlderMessages(REPLY_PAGE_SIZE);
        // A page that added nothing means there are no older messages left to search.
        if (messageArray_.size() == held) break;
        // Looked up again after each page, because messages put in at the front move the row
        // numbers.
        row = rowOfMessage(id);
    }
    if (!tableView_) return;
    // The table has to learn of the new rows before it is told to scroll to one of them. It is
    // reloaded even if the quote was not found, since pages may have been added; the reading
    // position is then kept and no scrolling follows.
    reloadKeepingPosition();
    if (row < 0) return;
    tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(oskit::ui::NSIndexPath::indexPathForRow_inSection(row, 0),
                                                                 oskit::ui::UITableViewScrollPosition::top, true);
}

// ---------------------------------------------------------------------------------------------
// Videos

void ChatDetailBoard_iPhone::handleUISignal_VideoChatCell_iPhone_SIGNAL_IMAGE_CLICK(UISignal& signal)
{
    auto* cell = sourceOf<VideoChatCell_iPhone>(signal);
    if (!cell || !cell->messageFrame()) return;
    playVideoOf(cell->messageFrame(), cell);
}

// Plays the first attachment of the row, or starts its download when the file isn't usable.
// Playback doesn't follow a download by itself here: the user taps again. The cell is needed just
// for the progress display and may be null.
void ChatDetailBoard_iPhone::playVideoOf(const std::shared_ptr<ChatCellFrame>& row, VideoChatCell_iPhone* cell)
{
    // As one branch is a temporary, the expression yields a vector of its own, and the reference
    // keeps it alive to the end of the method.
    const auto& items = row->message() ? row->message()->fileArray() : std::vector<std::shared_ptr<XJAttach>>{};
    if (items.empty() || !items.front()) return;
    const auto video = items.front();
    const auto path = video->getRealPath();
    // The stored path is cleared before the download is requested, as is done below for a file
    // without a first frame.
    if (!path || path->empty()) {
        if (cell) cell->showdownloadinghud();
        video->setPath(std::nullopt);
        row->requestDownload(video);
        return;
    }
    // A file that gives no first frame is missing or broken: it is fetched again.
    auto self = weakSelf();
    // The callback may come after the screen has closed, so the board is held weakly, while the
    // row and the attachment are held strongly for a new download. The raw cell pointer is left
    // out on purpose: table cells are reused and could by then show another message.
    VideoPreviewCache::shared().previewOf(
        video->id().value_or(""), *path, [self, row, video, path = *path](const VideoPreviewCache::Image& frame) {
            auto board = self.lock();
            if (!board) return;
            if (!frame) {
                video->setPath(std::nullopt);
                row->requestDownload(video);
                return;
            }
            auto player = std::make_shared<oskit::media::AVPlayerViewController>();
            player->setPlayer(oskit::media::AVPlayer::playerWithURL(path));
            player->setVideoGravity(oskit::media::AVLayerVideoGravity::resizeAspect);
            board->presentViewController_animated_completion(player, true);
            // The player is set before the controller is presented, and playback starts after
            // that.
            player->player()->play();
        });
}

// ---------------------------------------------------------------------------------------------
// Sealed messages

void ChatDetailBoard_iPhone::handleUISignal_ConfirmChatCell_iPhone_SIGNAL_TEXT_CLICK(UISignal& signal)
{
    const auto* row = objectOf<std::shared_ptr<ChatCellFrame>>(signal);
    if (row && *row) showConfirmAlertview(*row);
}

// Asks for the login password and opens the row once it matches the stored one. Cancel, a wrong
// password or a closed screen leaves the message sealed.
void ChatDetailBoard_iPhone::showConfirmAlertview(const std::shared_ptr<ChatCellFrame>& row)
{
    using oskit::ui::UIAlertAction;
    using oskit::ui::UIAlertActionStyle;
    auto alert = oskit::ui::UIAlertController::alertControllerWithTitle_message_preferredStyle(
        L("Confirm password"), L("Please enter your login password to view this sealed message"),
        oskit::ui::UIAlertControllerStyle::alert);
    alert->addTextFieldWithConfigurationHandler([](oskit::ui::UITextField& field) {
        field.setSecureTextEntry(true);
        field.setPlaceholder(L("Enter password"));
    });
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    auto self = weakSelf();
    // The alert owns its actions and each action owns its handler, so a strong capture of the
    // alert would keep it alive for ever.
    std::weak_ptr<oskit::ui::UIAlertController> weakAlert = alert;
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(
        L("OK"), UIAlertActionStyle::defaultStyle, [self, weakAlert, row](UIAlertAction&) {
            auto board = self.lock();
            auto shown = weakAlert.lock();
            if (!board || !shown || shown->textFields().empty()) return;
            // The password is read where it is kept, the keychain, for this check alone.
            const auto model = LoginModel::sharedInstance();
            const auto saved = oskit::Keychain::passwordForService_account(LoginModel::passwordKeychainService(),
                                                                           model->userName().value_or(""));
            // With no stored password the check fails for any input, an empty one included,
            // because saved is tested before the texts are compared.
            if (!saved || shown->textFields().front()->text() != *saved) {
                board->presentFailureTips(L("Password error"));
                return;
            }
            // The row is marked first, for whatever kind of message it holds. The record goes to
            // XJIM only if it is an XJNormalMsg, as the cast gives null for other kinds, and only
            // while the board is not in the background.
            row->setConfirmMessageRead();
            const auto record = row->message() ? std::dynamic_pointer_cast<XJNormalMsg>(row->message()->msg()) : nullptr;
            if (record && !board->isBackground()) XJIM::getInstance().setNomalMsgReaded(record);
        }));
    presentViewController_animated_completion(alert, true);
}

// ---------------------------------------------------------------------------------------------
// Custom cards

void ChatDetailBoard_iPhone::handleUISignal_ExtAppChatCell_iPhone_SIGNAL_URLCLICK(UISignal& signal)
{
    // The object check matters because looking up a key in a JSON value that is an array, a number
    // or text is an error in JsonCpp.
    if (const auto* card = objectOf<Json::Value>(signal); card && card->isObject()) openCustomCard(*card);
}

// The page opens inside the app; the web board gives it the user's identity only when it lies on
// the company's own web server.
void ChatDetailBoard_iPhone::openCustomCard(const Json::Value& card)
{
    // A key the card lacks reads as empty text, so a partly filled card still opens.
    const auto text = [&](const char* key) { return MessageCardXml::textOf(card, key).value_or(""); };
    const std::string webserver = LoginModel::sharedInstance()->webserver().value_or("");
    // Splitting at the marker and joining with the server's name replaces each occurrence: with W
    // as the server, "a[webserver]b" becomes "aWb". Escaping comes last, so it covers the inserted
    // part as well.
    const std::string icon = UIImageViewXJIM::percentEscaped(
        oskit::TextPieces::join(oskit::TextPieces::split(text("icon"), "[webserver]"), webserver));
    auto web = oskit::board::Board::board<WebBoard_iPhone>();
    web->setIsNeedToken(false);
    web->setUrl(text("target"));
    navigationItem()->setBackBarButtonItem(
        std::make_shared<oskit::ui::UIBarButtonItem>(L("Back"), oskit::ui::UIBarButtonItemStyle::plain));
    // The marker may stand anywhere in app_code, not just at its start. Only cards that have it
    // hand the board their article details and icon; the others open with the target address
    // alone.
    if (text("app_code").find("gzh:") != std::string::npos) {
        web->setAppcode(text("app_code"));
        web->setAppname(text("app_name"));
        web->setArticleTitle(text("title"));
        web->setDesc(text("desc"));
        web->setIcon(icon);
    }
    if (auto* boards = stack()) boards->pushBoard_animated(web, true);
}
