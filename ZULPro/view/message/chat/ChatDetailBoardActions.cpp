// The chat screen's answers to what its cells raise: resend, @-mention from an avatar, profile,
// delete, favourite, forward, recall, reply, and the multi-select mode with its Delete bar.

#include <algorithm>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/filetransfer/XJFileULManager.h"
#include "IMSDK/model/XJAtSharpHelper.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/message/chat/ChatBottomMenu_iPhone.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/ChatUploadRelay.h"
#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/input/ChatToolBar.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "ZULPro/view/message/input/ElasticTextView.h"
#include "ZULPro/view/message/input/InputAttachItem.h"
#include "ZULPro/view/message/input/NSAttributedStringEmojiExtension.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UISignal.h"

using oskit::L;

namespace {

constexpr const char* kCell = "BaseMessageCell_iPhone";

// Attachments in status 4 or 2 may go back into the upload queue. With any other status resendRow
// sends the message record itself.
bool canBeQueuedAgain(const XJAttach& item) { return item.status() == 4 || item.status() == 2; }

}  // namespace

// Ties the cells' signals to the methods below. Most act on the row of the cell that raised them
// and go through onRow; recall and reply carry their message record in the signal's object
// instead. The Delete bar's signal comes from a view of its own and is registered under that
// view's name.
void ChatDetailBoard_iPhone::registActionSignals()
{
    using Cell = BaseMessageCell_iPhone;
    // The row is read from the cell when the signal arrives, not when the handler is registered,
    // because a reused cell shows different rows over time. A signal from another kind of source,
    // or from a cell with no row, is dropped.
    const auto onRow = [this](const char* name, void (ChatDetailBoard_iPhone::*step)(const std::shared_ptr<ChatCellFrame>&)) {
        handleUISignal(kCell, name, [this, step](oskit::ui::UISignal& signal) {
            auto* cell = dynamic_cast<Cell*>(signal.source());
            if (cell && cell->messageFrame()) (this->*step)(cell->messageFrame());
        });
    };
    onRow(Cell::SIGNAL_STATUSCLICK, &ChatDetailBoard_iPhone::resendRow);
    onRow(Cell::SIGNAL_ATUSER, &ChatDetailBoard_iPhone::mentionSenderOf);
    onRow(Cell::SIGNAL_ICONCLICK, &ChatDetailBoard_iPhone::showSenderOf);
    onRow(Cell::SIGNAL_DELETEMENU, &ChatDetailBoard_iPhone::askToDeleteRow);
    onRow(Cell::SIGNAL_COLLECT, &ChatDetailBoard_iPhone::collectRow);
    onRow(Cell::SIGNAL_TRANSMENU, &ChatDetailBoard_iPhone::askForForwardTarget);
    handleUISignal(kCell, Cell::SIGNAL_MOREMENU, [this](oskit::ui::UISignal&) { enterSelectMode(); });
    handleUISignal(kCell, Cell::SIGNAL_UNDOMENU, [](oskit::ui::UISignal& signal) {
        // The pointer form of any_cast gives null for another type instead of throwing. The type
        // must match exactly: a shared_ptr to a class derived from XJMessage would be ignored.
        if (const auto* record = std::any_cast<std::shared_ptr<XJMessage>>(&signal.object()); record && *record) {
            XJIM::getInstance().undoMessage(*record);
        }
    });
    handleUISignal(kCell, Cell::SIGNAL_REPLY, [this](oskit::ui::UISignal& signal) {
        const auto* record = std::any_cast<std::shared_ptr<XJMessage>>(&signal.object());
        if (!record || !*record || !mChatToolView_) return;
        mChatToolView_->toolBar()->setReplyMsg(*record);
        mChatToolView_->toolBar()->inputTextView()->becomeFirstResponder();
    });
    handleUISignal("ChatBottomMenu_iPhone", ChatBottomMenu_iPhone::SIGNAL_DELETE, [this](oskit::ui::UISignal&) {
        // The ticked ids are gathered when the user confirms, not when the bar is tapped.
        askToDelete([this] { deleteMessages(getSelectMessageIdList()); });
    });
}

// Sends a failed message again by one of two routes. A message with a single attachment that can
// be queued again goes back to the upload queue; everything else is sent again by the id of its
// record.
void ChatDetailBoard_iPhone::resendRow(const std::shared_ptr<ChatCellFrame>& row)
{
    const auto& model = row->message();
    if (!model || !model->msg()) return;
    const auto& items = model->fileArray();
    if (items.size() == 1 && items.front() && canBeQueuedAgain(*items.front())) {
        if (XJFileULManager::getInstance().reUploadAttach_withListner(items.front(), uploadListener())) {
            // The status is reset after the queue has accepted the file, so a refused upload keeps
            // showing its old state. The row then starts following the new upload.
            model->msg()->setStatus(XJMessage::MSG_STATUS_DEFAULT());
            row->registUploadNotification();
        }
        // Returns even when the queue refused, so the message is not sent without its upload.
        return;
    }
    auto& im = XJIM::getInstance();
    // The class of the record picks the call, not the kind of the open chat. A record of neither
    // class is left as it is.
    if (std::dynamic_pointer_cast<XJNormalMsg>(model->msg())) {
        im.sendNomalMessage(model->msg()->id());
    } else if (std::dynamic_pointer_cast<XJGroupMsg>(model->msg())) {
        im.sendGroupMessage(model->msg()->id());
    }
}

// Mentions exist in group chats alone, so a signal from any other chat does nothing. A member
// found without an ID is skipped as well, since the mention is built from the ID.
void ChatDetailBoard_iPhone::mentionSenderOf(const std::shared_ptr<ChatCellFrame>& row)
{
    if (!isGroupKind() || !row->message()) return;
    const auto& model = *row->message();
    const auto member = getUserByID_andName(model.chatUserID().value_or(""), model.chatName().value_or(""));
    if (member && member->ID()) getAtUserWithUserID(*member->ID());
}

// Appends a mention of one member to the end of the input text. The name comes from the group's
// own member map if possible, else from the database; if neither knows the ID, the input stays
// untouched.
void ChatDetailBoard_iPhone::getAtUserWithUserID(const std::string& userID)
{
    if (!mChatToolView_) return;
    if (!atSharphelper_) atSharphelper_ = XJAtSharpHelper::init();
    std::shared_ptr<XJUser> member;
    // An entry that is present but null also falls through to the database lookup.
    if (const auto known = groupUserDict_.find(userID); known != groupUserDict_.end()) member = known->second;
    if (!member) member = XJDataHelper::getUserByID(userID);
    if (!member) return;
    const std::string name = member->name().value_or("");

    auto& field = *mChatToolView_->toolBar()->inputTextView();
    field.setPlaceholder(std::string());
    field.becomeFirstResponder();
    // The text before the change is kept for two uses: its length is where the "@" will stand, and
    // it is put back if the mention fails. For "Hi " the length is 3 UTF-16 units, so the "@"
    // lands at offset 3.
    const std::string real = field.text();
    const std::size_t at = oskit::Utf16Text::length(real);
    field.setText(real + "@");
    // The "@" now stands at the end; the tracker puts the name behind it and makes one mention of them.
    const auto shown = field.internalTextView()->content();
    // Offsets in the plain text and in the shown content can differ when emoji are drawn, so the
    // position is converted before the tracker gets it. Passing the plain offset could place the
    // name at the wrong spot.
    const std::size_t shownAt = NSAttributedStringEmojiExtension::getFakeRange(shown, {at, 0}).location;
    // When the tracker refuses, the old text returns, so no lone "@" is left behind.
    if (!mentionTracker_.insertMention(field, shownAt, name, userID)) field.setText(real);
}

// Opens the sender's profile for messages whose type() is 0; others are ignored. Without a board
// stack the profile is built but not shown.
void ChatDetailBoard_iPhone::showSenderOf(const std::shared_ptr<ChatCellFrame>& row)
{
    if (!row->message() || row->message()->type() != 0) return;
    const auto& model = *row->message();
    auto profile = oskit::board::Board::board<UserDetailBoard_iPhone>();
    profile->setUser(getUserByID_andName(model.chatUserID().value_or(""), model.chatName().value_or("")));
    if (auto* boards = stack()) boards->pushBoard_animated(profile, true);
}

// The common question before a delete, used for one row and for the ticked rows. onDelete runs if
// the user picks Delete; Cancel has no handler, so nothing changes.
void ChatDetailBoard_iPhone::askToDelete(std::function<void()> onDelete)
{
    using oskit::ui::UIAlertAction;
    using oskit::ui::UIAlertActionStyle;
    auto sheet = oskit::ui::UIAlertController::alertControllerWithTitle_message_preferredStyle(
        std::nullopt, L("Once deleted it won't be shown in chat history"), oskit::ui::UIAlertControllerStyle::actionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(
        L("Delete"), UIAlertActionStyle::destructive, [onDelete = std::move(onDelete)](UIAlertAction&) { onDelete(); }));
    presentViewController_animated_completion(sheet, true);
}

// Asks before deleting one row. The message id is copied before the sheet opens, so the confirmed
// delete hits the same message even if rows are added or moved while the sheet is up.
void ChatDetailBoard_iPhone::askToDeleteRow(const std::shared_ptr<ChatCellFrame>& row)
{
    const auto found = std::find(allMessagesFrame_.begin(), allMessagesFrame_.end(), row);
    if (found == allMessagesFrame_.end() || !row->message() || !row->message()->msg()) return;
    currentRow_ = found - allMessagesFrame_.begin();
    const std::string id = row->message()->msg()->id().value_or("");
    askToDelete([this, id] { deleteMessages({id}); });
}

// Deletes in the store first, then on screen. The kind of chat picks the message table and the
// matching update of the recent entry, which follows the delete so that it works on what is left.
// A chat of none of the three kinds deletes nothing from the store.
void ChatDetailBoard_iPhone::deleteMessages(const std::vector<std::string>& ids)
{
    const auto chatID = conversation_ ? conversation_->ID() : std::nullopt;
    if (isMassMessage()) {
        XJDataHelper::deleteNormalMsgsByIdList(ids);
        XJDataHelper::updateRecenctMassMsg();
    } else if (isGroupKind()) {
        XJDataHelper::deleteGroupMsgsByIdList(ids);
        XJDataHelper::updateRecenctGroupMsgByGroupID(chatID);
    } else if (isOneToOneKind()) {
        XJDataHelper::deleteNormalMsgsByIdList(ids);
        XJDataHelper::updateRecenctMsgByUserID(chatID);
    }
    // Only rows whose message the store no longer holds go; one it kept stays on screen.
    const auto stillStored = [](const std::string& id) {
        return XJDataHelper::getNormalMsgByID(id) != nullptr || XJDataHelper::getGMsgByID(id) != nullptr;
    };
    // With ids "a" and "b" where the store still has "b", the row of "a" goes and the row of "b"
    // stays. Rows without a message or record are kept, as there is no id to compare.
    std::erase_if(allMessagesFrame_, [&](const std::shared_ptr<ChatCellFrame>& row) {
        if (!row->message() || !row->message()->msg()) return false;
        const std::string id = row->message()->msg()->id().value_or("");
        return std::find(ids.begin(), ids.end(), id) != ids.end() && !stillStored(id);
    });
    forgetUnstoredMessages(ids);
    // Deleting the ticked rows also ends select mode; outside it, the table is reloaded here.
    if (isSelectMode_) {
        leaveSelectModel();
    } else if (tableView_) {
        tableView_->reloadData();
    }
}

void ChatDetailBoard_iPhone::collectRow(const std::shared_ptr<ChatCellFrame>& row)
{
    if (row->message() && row->message()->msg()) XJIM::getInstance().saveCollectMsg(row->message()->msg());
}

// First step of a forward. The row's index is kept in currentRow_, the user picks a contact or a
// group, confirmForward asks once more, and forwardCurrentMessage reads the index and the target
// back from the board. A row no longer in the list stops it here.
void ChatDetailBoard_iPhone::askForForwardTarget(const std::shared_ptr<ChatCellFrame>& row)
{
    using oskit::ui::UIAlertAction;
    using oskit::ui::UIAlertActionStyle;
    const auto found = std::find(allMessagesFrame_.begin(), allMessagesFrame_.end(), row);
    if (found == allMessagesFrame_.end()) return;
    currentRow_ = found - allMessagesFrame_.begin();
    auto sheet = oskit::ui::UIAlertController::alertControllerWithTitle_message_preferredStyle(
        std::nullopt, L("Forward to"), oskit::ui::UIAlertControllerStyle::actionSheet);
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    // The sheet and the contact picker may outlive the chat screen, so their handlers hold it
    // weakly and do nothing once it is gone.
    auto self = weakSelf();
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(
        L("All Contacts"), UIAlertActionStyle::defaultStyle, [self](UIAlertAction&) {
            auto picker = oskit::board::Board::board<XJOrganizationsBoard_iPhone>();
            picker->setIsSelectMode(false);
            picker->setIsSingleMode(true);
            // The picker is in single mode, so the first ID is the choice; an empty list counts as
            // no choice.
            picker->setSureBlock([self](const std::vector<std::string>& userIDs) {
                auto board = self.lock();
                if (!board || userIDs.empty()) return;
                auto user = getUserByID_andName(userIDs.front(), userIDs.front());
                // The group of an earlier forward is cleared so that one target at most is set
                // when the message is sent.
                board->setTranGroup(nullptr);
                board->setTranUser(user);
                board->confirmForward(user->name().value_or(userIDs.front()));
            });
            if (auto board = self.lock()) {
                if (auto* boards = board->stack()) boards->pushBoard_animated(picker, true);
            }
        }));
    sheet->addAction(UIAlertAction::actionWithTitle_style_handler(L("Groups"), UIAlertActionStyle::defaultStyle,
                                                                  [self](UIAlertAction&) {
                                                                      if (auto board = self.lock()) board->pickForwardGroup();
                                                                  }));
    presentViewController_animated_completion(sheet, true);
}

// targetName is just text for the question. The real target is already in tranUser_ or tranGroup_
// and must be set before this is called.
void ChatDetailBoard_iPhone::confirmForward(const std::string& targetName)
{
    using oskit::ui::UIAlertAction;
    using oskit::ui::UIAlertActionStyle;
    auto alert = oskit::ui::UIAlertController::alertControllerWithTitle_message_preferredStyle(
        L("Prompt"), L("Are you sure to forward this message to ") + targetName + "?",
        oskit::ui::UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel));
    auto self = weakSelf();
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("OK"), UIAlertActionStyle::defaultStyle,
                                                                  [self](UIAlertAction&) {
                                                                      if (auto board = self.lock()) board->forwardCurrentMessage();
                                                                  }));
    presentViewController_animated_completion(alert, true);
}

// Sends a copy of the remembered row to the chosen user or group. If the copy could be made, it is
// noted through rememberForward and, when its target is the chat on screen, added as a new row. A
// user takes precedence if both targets are set.
void ChatDetailBoard_iPhone::forwardCurrentMessage()
{
    // The list may have shrunk since the row was picked. With 4 rows, index 4 is already out of
    // range and nothing is sent.
    if (currentRow_ < 0 || currentRow_ >= static_cast<long>(allMessagesFrame_.size())) return;
    const auto& model = allMessagesFrame_[static_cast<std::size_t>(currentRow_)]->message();
    if (!model || !model->msg()) return;
    auto& im = XJIM::getInstance();
    if (tranUser_) {
        auto copy = im.tranMessage_toUser(model->msg(), tranUser_);
        // No copy means there is nothing to remember or to show.
        if (!copy) return;
        rememberForward(copy->id().value_or(""), tranUser_, nullptr);
        addTransMsgToChatBoard_andUserID(copy, tranUser_->ID().value_or(""));
    } else if (tranGroup_) {
        auto copy = im.tranMessage_toGroup(model->msg(), tranGroup_);
        if (!copy) return;
        rememberForward(copy->id().value_or(""), nullptr, tranGroup_);
        addTransMsgToChatBoard_andGroupID(copy, tranGroup_->ID().value_or(""));
    }
}

void ChatDetailBoard_iPhone::addTransMsgToChatBoard_andUserID(const std::shared_ptr<XJMessage>& record,
                                                              const std::string& userID)
{
    // The copy appears here if it went to the person of this very chat. A chatUser_ without an ID
    // never equals the given one, and the mass-message screen is left out altogether.
    if (isMassMessage() || !chatUser_ || chatUser_->ID() != userID) return;
    addMessage_isRefresh(record, false);
    reloadTableToBottom();
}

void ChatDetailBoard_iPhone::addTransMsgToChatBoard_andGroupID(const std::shared_ptr<XJMessage>& record,
                                                               const std::string& groupID)
{
    if (!chatGroup_ || chatGroup_->ID() != groupID) return;
    addMessage_isRefresh(record, false);
    reloadTableToBottom();
}

void ChatDetailBoard_iPhone::enterSelectMode()
{
    // A second signal would otherwise put another bar on top of the first.
    if (isSelectMode_) return;
    // Set before the navigation bar and the table are redone, so that code they run sees the mode
    // as on.
    isSelectMode_ = true;
    setupNavigationBar();
    const auto bounds = view()->bounds();
    // The bar sits on the bottom edge over the full width: in a view 800 points high it starts at
    // 752.
    bottomMenu_ = std::make_shared<ChatBottomMenu_iPhone>(oskit::ui::CGRect{
        {0, bounds.size.height - ChatBottomMenu_iPhone::HEIGHT}, {bounds.size.width, ChatBottomMenu_iPhone::HEIGHT}});
    bottomMenu_->layoutIfNeeded();
    view()->addSubview(bottomMenu_);
    view()->bringSubviewToFront(bottomMenu_.get());
    if (tableView_) tableView_->reloadData();
}

// Takes the bar off the screen and forgets it; with no bar up it does nothing, so it can be called
// more than once.
void ChatDetailBoard_iPhone::dropBottomMenu()
{
    if (bottomMenu_) bottomMenu_->removeFromSuperview();
    bottomMenu_.reset();
}

// Gives the ids of the ticked messages in the order of the rows. A ticked record without an id
// adds an empty string, and rows without a record are passed over.
std::vector<std::string> ChatDetailBoard_iPhone::getSelectMessageIdList() const
{
    std::vector<std::string> ids;
    for (const auto& row : allMessagesFrame_) {
        if (row->message() && row->message()->isSelected() && row->message()->msg()) {
            ids.push_back(row->message()->msg()->id().value_or(""));
        }
    }
    return ids;
}
