// The chat screen as owner of its input panel: what it does when the panel changes height, sends
// a text, a voice note or an animated picture, picks an item of the attachment grid or a place,
// and how it keeps the mention items, the caret and the draft in step with the text field.

#include <algorithm>
#include <cmath>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/filetransfer/XJFileULManager.h"
#include "IMSDK/model/XJAtSharpHelper.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/LocationManager.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/RealtimeVideo/RealtimeVideoViewController.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/ChatDraftStore.h"
#include "ZULPro/view/message/chat/ChatUploadRelay.h"
#include "ZULPro/view/message/input/ChatToolBar.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "ZULPro/view/message/input/ElasticTextView.h"
#include "ZULPro/view/message/location/LocationViewController.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/net/Reachability.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UINavigationBar.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"

using oskit::L;

namespace {

// The screen's view starts below the status and navigation bars, which take these points of a
// full-screen height.
constexpr double kBarsHeight = 64;

// Grid items of the attachment panel.
enum GridItem : unsigned long {
    // The values must match the index the panel reports in
    // chatToolView_attachmentItemPressedAtIndex. They start at 1, so 0 and numbers above 8 end in
    // the default case there.
    kCamera = 1,
    kPhotos = 2,
    kFiles = 3,
    kShortVideo = 4,
    kVoiceCall = 5,
    kVideoCall = 6,
    kLocation = 7,
    kVote = 8,
};

// Blanks and tabs at either end go; line breaks stay.
std::string trimBlanks(const std::string& text)
{
    // For "  hi\t" the first kept position is 2 and the last is 3, so substr(2, 2) gives "hi".
    // Text made of blanks alone gives an empty string.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::shared_ptr<XJLoginInfo> loginInfo() { return LoginModel::sharedInstance()->loginInfo(); }

bool filesRefused()
{
    // The lowest bit of msg_ace refuses files. Without login info nothing is refused.
    const auto info = loginInfo();
    return info && (info->msg_ace() & 0x1) != 0;
}

}  // namespace

// Picks the receiver of uploads. Ordinary chats give the user, groups and temporary talks the
// group, and the remaining kinds null, which makes queueUpload do nothing.
std::shared_ptr<XJMemberItem> ChatDetailBoard_iPhone::sendTarget() const
{
    const auto type = conversation_ ? conversation_->type().value_or("") : "";
    if (type == XJMessage::MSGTYPE_MSG()) return chatUser_;
    if (type == XJMessage::MSGTYPE_GROUP() || type == XJMessage::MSGTYPE_TEMP_TALK()) return chatGroup_;
    return nullptr;
}

void ChatDetailBoard_iPhone::appendSentRow(const std::shared_ptr<XJMessage>& record)
{
    // Passing false stores the record and its row at the end of the board's lists. The table
    // itself is not told, so each sender reloads or inserts afterwards.
    if (record) addMessage_isRefresh(record, false);
}

const std::shared_ptr<ChatUploadRelay>& ChatDetailBoard_iPhone::uploadListener()
{
    // One relay is made on first use and shared by the uploads of this board. Its callback holds
    // the board weakly, because the board owns the relay and a strong pointer would keep both
    // alive for good.
    if (!uploadRelay_) {
        auto self = weakSelf();
        uploadRelay_ = std::make_shared<ChatUploadRelay>([self](const std::string& messageID) {
            auto chat = self.lock();
            if (!chat) return;
            // A failed upload changes the state of its message in memory and redraws that one row.
            // A message without a row gives -1 and needs no redraw.
            const long row = chat->setMsg_withState(messageID, XJMessage::MSG_STATUS_SENDFAILED());
            if (row >= 0) chat->reloadRow(row);
        });
    }
    return uploadRelay_;
}

// Hands the file to the upload manager and adds its row at once, without waiting for the upload to
// end. Null means that nothing was queued for lack of a target, or that the manager gave no
// record.
std::shared_ptr<XJMessage> ChatDetailBoard_iPhone::queueUpload(const std::string& path, std::int32_t type)
{
    const auto target = sendTarget();
    if (!target) return nullptr;
    auto record = XJFileULManager::getInstance().addUploadFile_andPath_andType_withListner(target, path, type, uploadListener());
    appendSentRow(record);
    return record;
}

void ChatDetailBoard_iPhone::chatToolView_willChangeShowHeight_duration(DetailChatToolView& panel, double height,
                                                                        double duration)
{
    if (!tableView_) return;
    // The panel's top edge and the table's new height are the same number, so the two meet without
    // a gap. In a 600 point view, a shown height of 300 puts both at 300.
    const double y = view()->frame().size.height - height;
    auto panelFrame = panel.frame();
    auto tableFrame = tableView_->frame();
    // The block captures locals by reference, so it must have run by the time this method returns.
    oskit::ui::UIView::animateWithDuration_animations(duration, [&] {
        panel.setFrame({{panelFrame.origin.x, y}, panelFrame.size});
        // The offset is read before the table is resized, since the new offset is worked out from
        // the old one.
        const auto oldOffset = tableView_->contentOffset();
        const double oldHeight = tableFrame.size.height;
        tableView_->setFrame({tableFrame.origin, {tableFrame.size.width, y}});
        const double contentHeight = tableView_->contentSize().height;
        const double viewHeight = view()->bounds().size.height + kBarsHeight;
        double offsetY = 0;
        if (contentHeight < viewHeight - kBarsHeight - INPUT_PANEL_HEIGHT) {
            offsetY = contentHeight + height <= viewHeight ? 0 : contentHeight + height - viewHeight;
        } else {
            // With content that fills the table, the offset moves by as much as the table shrinks,
            // so the last visible line stays just above the panel. Shrinking from 550 to 300 turns
            // offset 1000 into 1250, and the visible bottom stays at 1550. When the table grows
            // the offset falls, but not below 0.
            offsetY = std::max(0.0, oldOffset.y - (y - oldHeight));
        }
        tableView_->setContentOffset({oldOffset.x, offsetY});
    });
}

// Clears the draft, collects the mentions, sends by kind of chat and scrolls to the new row. Kinds
// other than one-to-one, group and temporary talk send nothing here.
void ChatDetailBoard_iPhone::chatToolView_didSendText(DetailChatToolView& panel, const std::string& text)
{
    if (text.empty()) return;
    saveDraftWithContent("");
    // The helper is filled when the input holds mention items. In the group branch below, its
    // presence decides between a plain message and one with mentions.
    if (inputTextCache_.itemCount() > 0) {
        if (!atSharphelper_) atSharphelper_ = XJAtSharpHelper::init();
        // Every piece comes from the text itself, so the pieces always add up to the whole of it.
        for (const auto& piece : mentionTracker_.takePieces(text)) {
            if (piece.isMention) {
                atSharphelper_->addIMXTFAT(piece.text);
            } else {
                atSharphelper_->addIMXTFText(piece.text);
            }
        }
    }
    // Trimming comes after the pieces were taken, because the tracker works on the text as it
    // stood in the field. The pieces may therefore carry outer blanks that the content lacks.
    const std::string content = trimBlanks(text);
    auto& im = XJIM::getInstance();
    const auto type = conversation_ ? conversation_->type().value_or("") : "";
    if (type == XJMessage::MSGTYPE_MSG()) {
        // Sign mode is a state of the panel and matters in one-to-one chats; the group branch does
        // not look at it.
        appendSentRow(panel.mIsSignMode() ? im.sendSignMessage_to(content, chatUser_)
                                          : im.sendNomalMessage_to(content, chatUser_));
    } else if (type == XJMessage::MSGTYPE_GROUP() || type == XJMessage::MSGTYPE_TEMP_TALK()) {
        const auto& bar = panel.toolBar();
        const auto quoted = bar ? bar->replyMsg() : nullptr;
        // A quoted message takes precedence over the mention form. The reply call is handed the
        // helper too, which is null when the text has no mentions.
        if (quoted) {
            appendSentRow(im.sendGroupReplyMessage_forFun_replyMsgID_replyUserName_toGroup(
                content, atSharphelper_, quoted->id(), quoted->fromName(), chatGroup_));
            // The quote is dropped once used, or the next text would be sent as a reply as well.
            // The bar can't be null here, since a quote was read from it.
            bar->setReplyMsg(nullptr);
            atSharphelper_.reset();
        } else if (atSharphelper_) {
            appendSentRow(im.sendGroupMessageForFun_withContent_toGroup(atSharphelper_, content, chatGroup_));
            // A helper left in place would carry this message's pieces into the next one.
            atSharphelper_.reset();
        } else {
            appendSentRow(im.sendGroupMessage_toGroup(content, chatGroup_));
        }
    }
    reloadTableToBottom();
}

void ChatDetailBoard_iPhone::chatToolView_didSendSound_fileGuid(DetailChatToolView&, const std::string& fileName,
                                                                const std::string& guid)
{
    // The name must match the file already recorded: guid "G1" and file name "a.amr" give
    // "G1_a.amr" in the document folder.
    const std::string path = ArchiveManager::sharedManager()->absoluteDocPath() + "/" + guid + "_" + fileName;
    queueUpload(path, XJAttach::TYPE_VOICE());
    reloadTableToBottom();
}

void ChatDetailBoard_iPhone::didSelectAnimatedGif(const std::string& path)
{
    // Leaves early when nothing was queued, because then no row was added and the insert below
    // would announce a row that isn't there.
    if (!queueUpload(path, XJAttach::TYPE_SCREENSHOT())) return;
    if (tableView_) {
        // queueUpload has already appended the row, so its index is the new size less one: with 12
        // rows before, the insert names row 12.
        const long last = static_cast<long>(allMessagesFrame_.size()) - 1;
        tableView_->insertRowsAtIndexPaths_withRowAnimation({oskit::ui::NSIndexPath{0, last}},
                                                            oskit::ui::UITableViewRowAnimation::right);
    }
    scrollTableToLastRowAnimated_isForceScroll(true, true);
}

void ChatDetailBoard_iPhone::chatToolView_attachmentItemPressedAtIndex(DetailChatToolView& panel, unsigned long index)
{
    const auto info = loginInfo();
    // Missing login info reads as zero in both words, so no call is refused on that ground.
    const std::int64_t ace = info ? info->msg_ace() : 0;
    const std::int64_t cflag = info ? info->CFlag() : 0;
    switch (index) {
    case kShortVideo:
        if (filesRefused()) presentFailureTips(L("You have no permission to send files"));
        else showShortVideoBoard();
        return;
    case kVoiceCall:
    case kVideoCall: {
        const bool video = index == kVideoCall;
        // Either word can refuse a call. Video is barred by 0x8 in ace or 0x40 in cflag, voice by
        // 0x4 or 0x20. An ace of 0x4 alone stops voice calls and leaves video calls open.
        const bool refused = video ? ((ace & 0x8) || (cflag & 0x40)) : ((ace & 0x4) || (cflag & 0x20));
        if (refused) {
            presentFailureTips(L(video ? "You have no permission to start a video call"
                                       : "You have no permission to start a voice call"));
            return;
        }
        if (!oskit::Reachability::shared().isReachable()) {
            presentFailureTips(L("Please check your network"));
            return;
        }
        // Calls start in ordinary one-to-one chats with a loaded user. In other kinds the press
        // ends here without a tip.
        if (conversation_ && conversation_->type() == XJMessage::MSGTYPE_MSG() && chatUser_) {
            presentViewController_animated_completion(
                RealtimeVideoViewController::initWithMode_andUser_isCreate(
                    video ? RealtimeVideoViewController::MODE_VIDEO : RealtimeVideoViewController::MODE_AUDIO, chatUser_,
                    true),
                true, nullptr);
        }
        return;
    }
    case kLocation: {
        LocationManager::shareLocationManager()->locAction();
        auto picker = std::make_shared<LocationViewController>();
        // The board is the picker's delegate; a chosen place is sent by
        // sendLocationMessageWithLatitude_andLongitude_andLoctionInf_andLocName below.
        picker->setLocMsgDelegate(std::static_pointer_cast<ChatDetailBoard_iPhone>(shared_from_this()));
        if (auto* navigation = navigationController()) navigation->pushViewController_animated(picker, true);
        return;
    }
    case kVote: {
        // A vote belongs to a group and its page needs the group's ID, so other chats ignore the
        // press.
        if (!isGroupKind() || !chatGroup_) return;
        auto web = oskit::board::Board::board<WebBoard_iPhone>();
        web->setIsNeedToken(false);
        // Of the parameters, the group's ID is filled in here. The words in square brackets are
        // handed to the web board as they stand.
        web->setUrl("[webserver]/Addin/vote/m_plug_add.html?ssid=[ssid]&uid=[uid]&uname=[uname]&token=[token]&group_id=" +
                    chatGroup_->ID().value_or(""));
        if (auto* boards = stack()) boards->pushBoard_animated(web, true);
        return;
    }
    case kFiles: {
        using oskit::ui::UIAlertAction;
        auto sheet = oskit::ui::UIAlertController::alertControllerWithTitle_message_preferredStyle(
            std::nullopt, std::nullopt, oskit::ui::UIAlertControllerStyle::actionSheet);
        // The handlers run when the user picks a line, by which time the board may have closed, so
        // they hold it weakly.
        auto self = weakSelf();
        sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Local files"), oskit::ui::UIAlertActionStyle::defaultStyle,
                                                                      [self](UIAlertAction&) {
                                                                          if (auto chat = self.lock()) chat->showSandboxBoard();
                                                                      }));
        sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("iCloud Drive"), oskit::ui::UIAlertActionStyle::defaultStyle,
                                                                      [self](UIAlertAction&) {
                                                                          if (auto chat = self.lock()) chat->showFileFromICloudDrive();
                                                                      }));
        sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), oskit::ui::UIAlertActionStyle::cancel));
        presentViewController_animated_completion(sheet, true);
        return;
    }
    case kCamera:
        showCameraViewController();
        return;
    case kPhotos:
        showPhotoLibraryViewController();
        return;
    default:
        presentFailureTips(L("Coming soon..."));
        return;
    }
}

bool ChatDetailBoard_iPhone::chatToolViewEditing_shouldChangeTextInRange_replacementText_isEmoji(
    DetailChatToolView& panel, oskit::ui::NSRange range, const std::string& text, bool isEmoji)
{
    const auto& bar = panel.toolBar();
    if (!bar || !bar->inputTextView()) return true;
    // The tracker decides first and may refuse the edit. Pickers follow an allowed edit, so a
    // refused "@" opens none. Without an input field the edit is let through untracked.
    const bool allowed = mentionTracker_.shouldChangeText(*bar->inputTextView(), range, text, isEmoji);
    if (allowed) afterAllowedEdit(range, text, isEmoji);
    return allowed;
}

// Runs on caret moves as well as on typing. The tracker gets the field first, then the text is
// read and stored as the draft; empty text is stored too, which replaces an older draft.
void ChatDetailBoard_iPhone::chatToolViewEditing_elasticTextViewDidChangeSelection(DetailChatToolView& panel,
                                                                                   ElasticTextViewInternal&)
{
    const auto& bar = panel.toolBar();
    if (!bar || !bar->inputTextView()) return;
    auto& field = *bar->inputTextView();
    mentionTracker_.selectionChanged(field);
    const std::string text = field.text();
    saveDraftWithContent(text);
    // A chat enters the recent list once something is typed in it. The user is tried first, so the
    // group counts when no user is loaded.
    if (!text.empty()) {
        if (chatUser_) {
            XJDataHelper::createRecentByUser(*chatUser_);
        } else if (chatGroup_) {
            XJDataHelper::createRecentByGroup(*chatGroup_);
        }
    }
    draftContent_ = text;
}

void ChatDetailBoard_iPhone::forbidOtherOperation() { setOtherControlsEnabled(false); }

void ChatDetailBoard_iPhone::restoredOherOperation() { setOtherControlsEnabled(true); }

// Switches the navigation bar, its two buttons and the table together, leaving the input panel
// alone. A call with false needs a later call with true, or the user can't leave or scroll the
// chat.
void ChatDetailBoard_iPhone::setOtherControlsEnabled(bool on)
{
    if (auto* navigation = navigationController()) navigation->navigationBar()->setUserInteractionEnabled(on);
    if (auto item = navigationItem()) {
        if (auto left = item->leftBarButtonItem()) left->setEnabled(on);
        if (auto right = item->rightBarButtonItem()) right->setEnabled(on);
    }
    if (tableView_) tableView_->setUserInteractionEnabled(on);
}

// Follows the same split by kind as sending text. An unsupported kind sends nothing, though the
// table is still reloaded and scrolled.
void ChatDetailBoard_iPhone::sendLocationMessageWithLatitude_andLongitude_andLoctionInf_andLocName(
    double latitude, double longitude, const std::string& locationInfo, const std::string& locationName)
{
    auto& im = XJIM::getInstance();
    const auto type = conversation_ ? conversation_->type().value_or("") : "";
    if (type == XJMessage::MSGTYPE_MSG()) {
        appendSentRow(im.sendLocationMessageWithLatitude_andLongitude_andLocationInfo_andLocationName_to(
            latitude, longitude, locationInfo, locationName, chatUser_));
    } else if (type == XJMessage::MSGTYPE_GROUP() || type == XJMessage::MSGTYPE_TEMP_TALK()) {
        appendSentRow(im.sendGroupLocationMessageWithLatitude_andLongitude_andLocationInfo_andLocationName_to(
            latitude, longitude, locationInfo, locationName, chatGroup_));
    }
    // The reload must precede the scroll, which aims at the row just appended.
    if (tableView_) tableView_->reloadData();
    scrollTableToLastRowAnimated_isForceScroll(false, true);
}

void ChatDetailBoard_iPhone::saveDraftWithContent(const std::string& text) { ChatDraftStore::setDraft(draftKey(), text); }

void ChatDetailBoard_iPhone::statusBarFrameWillChange()
{
    if (!mChatToolView_ || !tableView_) return;
    const auto frame = view()->frame();
    // Uses the same division as the height change: everything above the panel's shown height goes
    // to the table. With a view of 600 and a shown height of 50 the table gets 550. The panel
    // takes the view's width but keeps its own full height.
    const double y = frame.size.height - mChatToolView_->showHeight();
    tableView_->setFrame({frame.origin, {frame.size.width, y}});
    mChatToolView_->setFrame({{frame.origin.x, y}, {frame.size.width, mChatToolView_->frame().size.height}});
}
