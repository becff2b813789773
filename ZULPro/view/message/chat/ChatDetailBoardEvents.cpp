// The chat screen's part in the messaging events: its own send results and forwards, messages
// arriving for this chat, read receipts, group events as tip rows, recalls, and the application
// moving to and from the background. Each messaging event is handled 20 ms after it arrived.
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/service/XJNotificationDictionary.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/CompanyDetailController.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "ZULPro/view/message/media/JPImagePainterView.h"
#include "oskit/board/BoardStack.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"

using oskit::L;

namespace {

constexpr std::int64_t kEventDelayMs = 20;
constexpr std::int64_t kLoginDelayMs = 500;
// The server refuses to recall a message older than two minutes.
constexpr std::int64_t kRecallTooLate = 912;

using Dictionary = XJNotificationDictionary::Values;
using UserArray = std::vector<std::shared_ptr<XJUser>>;

// An empty string stands for no signed-in user, so callers can compare IDs without unwrapping an
// optional.
std::string signedInUserID() { return LoginModel::sharedInstance()->userid().value_or(""); }

// The pointer form of any_cast gives null instead of throwing, so an empty payload or one of
// another type reads as "". The match is exact: a payload stored as a char pointer would also read
// as "".
std::string textOf(const std::any& object)
{
    const auto* text = std::any_cast<std::string>(&object);
    return text ? *text : std::string();
}

Dictionary dictionaryOf(const std::any& object)
{
    const auto* values = std::any_cast<Dictionary>(&object);
    return values ? *values : Dictionary();
}

// A missing key and a value that is not a std::string both come back as "", so callers cannot tell
// them apart.
std::string textAt(const Dictionary& values, const std::string& key)
{
    const auto found = values.find(key);
    return found == values.end() ? std::string() : textOf(found->second);
}

// Falls back to a value-initialised Value when the key is missing or holds another type: false for
// bool, an empty list for a vector. The group event handler relies on this to loop over nothing
// when a list is absent.
template <class Value>
Value valueAt(const Dictionary& values, const std::string& key)
{
    const auto found = values.find(key);
    if (found == values.end()) return {};
    const auto* value = std::any_cast<Value>(&found->second);
    return value ? *value : Value();
}

// Matches the exact shared_ptr type put into the any. A shared_ptr<XJNormalMsg> is not found when
// asked for as shared_ptr<XJMessage>, because std::any knows nothing of base classes.
template <class Record>
std::shared_ptr<Record> recordOf(const std::any& object)
{
    const auto* record = std::any_cast<std::shared_ptr<Record>>(&object);
    return record ? *record : nullptr;
}

// Tries each concrete pointer type before the base one, since recordOf does not convert between
// them. A new message class posted under its own pointer type needs its own line here, or its
// events arrive as null and are dropped by the handlers.
std::shared_ptr<XJMessage> messageOf(const std::any& object)
{
    if (auto normal = recordOf<XJNormalMsg>(object)) return normal;
    if (auto group = recordOf<XJGroupMsg>(object)) return group;
    return recordOf<XJMessage>(object);
}

// The localised text with each "%@" replaced by the next value.
std::string filled(const std::string& key, const std::vector<std::string>& values)
{
    std::string text = L(key);
    std::size_t from = 0;
    for (const auto& value : values) {
        const auto at = text.find("%@", from);
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        // The search resumes after the inserted text, so a "%@" inside a user's name is not taken
        // for a placeholder. With the values "A%@" and "Bo", "%@ transferred the group ownership
        // to %@" gives "A%@ transferred the group ownership to Bo". Surplus values are ignored and
        // surplus placeholders stay.
        from = at + value.size();
    }
    return text;
}

}  // namespace

// Registers under this, which lets unRegistNotification remove the observer, but captures just a
// weak handle, so neither the registration nor a queued step keeps the board alive. The
// notification is copied into the queued step because the reference is only good during the post.
// A step already queued still runs after unregistering if the board exists by then.
void ChatDetailBoard_iPhone::onEvent(const std::string& name, std::int64_t delayMs,
                                     std::function<void(ChatDetailBoard_iPhone&, const oskit::Notification&)> step)
{
    auto self = weakSelf();
    oskit::NotificationCenter::defaultCenter().addObserver(
        this, name, nullptr, [self, delayMs, step](const oskit::Notification& note) {
            oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(delayMs, [self, step, note] {
                if (auto board = self.lock()) step(*board, note);
            });
        });
}

// Fixes the payload type expected for each event and unpacks it, so the handlers take plain IDs
// and records. A payload of another type arrives there as an empty string or a null pointer.
void ChatDetailBoard_iPhone::registNotification()
{
    using Note = const oskit::Notification&;
    using Board = ChatDetailBoard_iPhone&;
    // A delay of 0 still goes through the foreground queue, unlike the observers added directly
    // further down, which act during the post itself.
    onEvent(ChatCellFrame::DOWN_OK(), 0, [](Board board, Note) { board.scheduleReloadView(); });
    onEvent(MESSAGE_CLEAR(), 0, [](Board board, Note) {
        board.initData();
        if (board.tableView_) board.tableView_->reloadData();
    });
    onEvent(XJActions::ACTION_MSG_SENDOK(), kEventDelayMs,
            [](Board board, Note note) { board.onMsgSendOk(textOf(note.object)); });
    onEvent(XJActions::ACTION_MSG_SENDFAILED(), kEventDelayMs,
            [](Board board, Note note) { board.onMsgSendFailed(messageOf(note.object)); });
    onEvent(XJActions::ACTION_MSG_RECEIVED(), kEventDelayMs,
            [](Board board, Note note) { board.onRecivedMsg(messageOf(note.object)); });
    onEvent(XJActions::ACTION_NOTIFY_OPENMSG_DONE(), kEventDelayMs, [](Board board, Note note) {
        const auto values = dictionaryOf(note.object);
        board.onNotifyOpenMsg(textAt(values, "recvID"), textAt(values, "msgID"));
    });
    onEvent(XJActions::ACTION_GMSG_RECEIVED(), kEventDelayMs,
            [](Board board, Note note) { board.onReceicedGroupMsg(messageOf(note.object)); });
    onEvent(XJActions::ACTION_GET_GROUPMEMBERS_DONE(), kEventDelayMs,
            [](Board board, Note note) { board.onGetGroupMembers(textOf(note.object)); });
    // These six events share one handler that tells them apart by the notification's name, so a
    // name added here also needs a branch in addGroupEventTips.
    for (const auto& name : {XJActions::ACTION_NOTIFY_GROUP_EXISTUSERADD(), XJActions::ACTION_NOTIFY_GROUP_EXISTREMOVEUSER(),
                             XJActions::ACTION_NOTIFY_GROUP_TRANSFER(), XJActions::ACTION_NOTIFY_GROUP_SETMANAGER(),
                             XJActions::ACTION_NOTIFY_GROUP_REMOVEUSER(), XJActions::ACTION_NOTIFY_GROUP_DISMISS()}) {
        onEvent(name, kEventDelayMs, [](Board board, Note note) { board.addGroupEventTips(note.name, note.object); });
    }
    onEvent(JPImagePainterView::kSendNotification, 0, [](Board board, Note note) { board.sendFinalHandWritingImage(note); });
    onEvent(CompanyDetailController::SEND_NOTIFICATION, 0,
            [](Board board, Note note) { board.sendCompanyDetailImage(note.object); });
    auto self = weakSelf();
    // The wait runs on the main queue instead of the foreground queue. Only the weak handle
    // crosses the 500 ms, and it is locked at the end, so a board closed meanwhile is skipped.
    oskit::NotificationCenter::defaultCenter().addObserver(this, XJActions::ACTION_LOGIN_OK(), nullptr, [self](Note) {
        oskit::MainQueue::asyncAfter(kLoginDelayMs, [self] {
            if (auto board = self.lock()) board->getUserState();
        });
    });
    onEvent(XJActions::ACTION_UNDO_MESSAGE_DONE(), kEventDelayMs, [](Board board, Note note) {
        const auto values = dictionaryOf(note.object);
        const auto code = textAt(values, "IMSDK_ERRORCODE");
        // A missing or empty code becomes nullopt, which onRevokeMessage treats as success, just
        // like 0. The text "912" becomes the number 912 and leads to the two-minute message.
        board.onRevokeMessage(code.empty() ? std::nullopt : std::optional(oskit::NumberText::longLongValue(code)),
                              textAt(values, "IMSDK_MSGID"));
    });
    onEvent(XJActions::ACTION_NTE_UNDOMESSAGE_DONE(), kEventDelayMs,
            [](Board board, Note note) { board.onNotifyRevokeMessage(textOf(note.object)); });
    oskit::NotificationCenter::defaultCenter().addObserver(
        this, XJActions::ACTION_SAVE_COLLECTMSG_DONE(), nullptr, [self](Note note) {
            // Only the presence of a payload matters here: any object means the favourite was
            // saved, an empty one that it failed.
            if (auto board = self.lock()) board->collectMessageSucceed(note.object.has_value());
        });
    onEvent(XJActions::ACTION_GET_GROUPINFO_DONE(), kEventDelayMs,
            [](Board board, Note note) { board.onGetGroupInfo(recordOf<XJGroup>(note.object)); });
    // Observed directly, without the queue, so isBackground_ changes during the post and message
    // handlers that run afterwards already see the new state.
    oskit::NotificationCenter::defaultCenter().addObserver(
        this, oskit::ui::UIApplication::UIApplicationDidEnterBackgroundNotification, nullptr, [self](Note) {
            if (auto board = self.lock()) board->appEnterBackground();
        });
    oskit::NotificationCenter::defaultCenter().addObserver(
        this, oskit::ui::UIApplication::UIApplicationWillEnterForegroundNotification, nullptr, [self](Note) {
            if (auto board = self.lock()) board->applicationBecomeActive();
        });
}

void ChatDetailBoard_iPhone::unRegistNotification() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

// Notes that this message ID is a forward, so that its send result can be announced. A second call
// with the same ID replaces the earlier target.
void ChatDetailBoard_iPhone::rememberForward(const std::string& messageID, std::shared_ptr<XJUser> user,
                                             std::shared_ptr<XJGroup> group)
{
    transMessageDict_[messageID] = {std::move(user), std::move(group)};
}

// ---------------------------------------------------------------------------------------------
// Send results

void ChatDetailBoard_iPhone::onMsgSendOk(const std::string& messageID)
{
    // erase returns how many entries it removed, so one call both tests whether this was a forward
    // and forgets it. A repeated result for the same ID therefore shows no second tip.
    if (transMessageDict_.erase(messageID)) presentSuccessTips(L("Forward successfully"));
    tranUser_.reset();
    tranGroup_.reset();
    // -1 means that no row here has this message, for example a forward into another chat, and the
    // table is then left alone.
    if (setMsg_withState(messageID, XJMessage::MSG_STATUS_SENDOK()) != -1 && tableView_) tableView_->reloadData();
}

void ChatDetailBoard_iPhone::onMsgSendFailed(const std::shared_ptr<XJMessage>& record)
{
    if (!record) return;
    const std::string id = record->id().value_or("");
    // A failed forward shows as failed: its row, when this chat shows it, takes the failed state
    // like any other send, and the user is told.
    if (transMessageDict_.erase(id)) presentFailureTips(L("Failed to forward"));
    reloadRow(setMsg_withState(id, XJMessage::MSG_STATUS_SENDFAILED()));
}

// ---------------------------------------------------------------------------------------------
// Received messages and receipts

void ChatDetailBoard_iPhone::onRecivedMsg(const std::shared_ptr<XJMessage>& record)
{
    if (!record || !chatUser_ || isMassMessage() || isGroupKind()) return;
    const auto type = record->type().value_or("");
    // Messages of these two types get no row in a one-to-one chat, even when the partner sent
    // them.
    if (type == XJMessage::MSGTYPE_MSEND() || type == XJMessage::MSGTYPE_AFFICHE()) return;
    const std::string partner = chatUser_->ID().value_or("");
    const std::string from = record->fromID().value_or("");
    auto normal = std::dynamic_pointer_cast<XJNormalMsg>(record);
    if (!normal) return;
    const std::string to = normal->receivers().value_or("");
    // Only the partner's messages, or the user's own ones to the partner (sent from another
    // device), belong to this chat; a message to the partner from anyone else does not.
    const bool belongs = isChatToSelf_ ? (from == partner && to == partner)
                                       : (from == partner || (from == signedInUserID() && to == partner));
    // With partner 7 and signed-in user 3, messages 7 to 3 and 3 to 7 belong, while 9 to 7 does
    // not. In the chat with oneself the sender is also the partner in messages written to other
    // people, so there the receiver must match as well.
    if (!belongs) return;
    appendReceivedRow(record);
    // A message that arrives in the background is shown but not marked as read, since the user has
    // not seen it. applicationBecomeActive catches up on the read status.
    if (!isBackground_) XJIM::getInstance().setNomalMsgReaded(normal);
}

// Adds the message to the model first and then inserts the matching table row, because the table
// checks its row count against the model. It depends on addMessage_isRefresh appending exactly one
// frame at the end: with 5 frames before, there are 6 after and the inserted row is 5.
void ChatDetailBoard_iPhone::appendReceivedRow(const std::shared_ptr<XJMessage>& record)
{
    addMessage_isRefresh(record, false);
    if (!tableView_) return;
    const long last = static_cast<long>(allMessagesFrame_.size()) - 1;
    tableView_->insertRowsAtIndexPaths_withRowAnimation(
        {oskit::ui::NSIndexPath::indexPathForRow_inSection(last, 0)},
        isChatToSelf_ ? oskit::ui::UITableViewRowAnimation::fade : oskit::ui::UITableViewRowAnimation::none);
    scrollTableToLastRowAnimated_isForceScroll(true, true);
}

// A read receipt counts only when the reader is this chat's partner, so receipts from other
// conversations leave the rows untouched.
void ChatDetailBoard_iPhone::onNotifyOpenMsg(const std::string& receiverID, const std::string& messageID)
{
    if (!chatUser_ || receiverID != chatUser_->ID().value_or("")) return;
    reloadRow(setMsg_withState(messageID, XJMessage::MSG_STATUS_SENDACKED()));
    if (tableView_) tableView_->reloadData();
}

void ChatDetailBoard_iPhone::onReceicedGroupMsg(const std::shared_ptr<XJMessage>& record)
{
    auto message = std::dynamic_pointer_cast<XJGroupMsg>(record);
    if (!message || !chatGroup_ || message->groupID() != chatGroup_->ID()) return;
    const std::string from = message->fromID().value_or("");
    // A sender missing from the member list, such as someone who joined after it was loaded, gets
    // an entry made from the ID and name in the message. This happens before the row is added.
    if (!groupUserDict_.count(from)) {
        auto user = getUserByID_andName(from, message->fromName().value_or(""));
        groupUserDict_[user->ID().value_or("")] = user;
    }
    addMessage_isRefresh(message, false);
    reloadTableToBottom();
    // Only a message still in the received state is reported as read, and only while the
    // application is in front.
    if (message->status() == XJMessage::MSG_STATUS_RECEIVED() && !isBackground_) {
        XJIM::getInstance().setGMsgReaded(message);
    }
}

// ---------------------------------------------------------------------------------------------
// Group events

void ChatDetailBoard_iPhone::onGetGroupMembers(const std::string& groupID)
{
    if (!chatGroup_ || chatGroup_->ID() != groupID) return;
    getGroupUsers();
    // Stored users replace the entries with the same ID and new ones are added; this loop removes
    // nobody. The nicknames are refreshed afterwards, when the dictionary is up to date.
    for (const auto& user : XJDataHelper::getUsersByGroupID(groupID)) groupUserDict_[user->ID().value_or("")] = user;
    updateGroupMemberNicks();
}

void ChatDetailBoard_iPhone::onGetGroupInfo(const std::shared_ptr<XJGroup>& group)
{
    if (!group || !chatGroup_ || group->ID() != chatGroup_->ID()) return;
    // The event's group serves only to match the ID. The object kept is read again from the
    // database and replaces the old one as a whole.
    chatGroup_ = XJDataHelper::getGroupByID(group->ID());
}

// The payload's form depends on the event: a plain group ID for removal and dismissal, an XJGroup
// for a transfer, and a dictionary for the rest. Each form has its own check that the event
// concerns this group, and a mismatch returns before anything changes.
void ChatDetailBoard_iPhone::addGroupEventTips(const std::string& name, const std::any& object)
{
    if (!chatGroup_) return;
    const std::string groupID = chatGroup_->ID().value_or("");
    const bool discussion = chatGroup_->type() == XJGroup::TYPE_TALK();
    const auto values = dictionaryOf(object);
    if (name == XJActions::ACTION_NOTIFY_GROUP_REMOVEUSER() || name == XJActions::ACTION_NOTIFY_GROUP_DISMISS()) {
        if (textOf(object) != groupID) return;
        leaveAfterGroupEnded(name == XJActions::ACTION_NOTIFY_GROUP_DISMISS() ? "The group has disbanded"
                                                                              : "You have left the group");
    } else if (name == XJActions::ACTION_NOTIFY_GROUP_TRANSFER()) {
        auto group = recordOf<XJGroup>(object);
        if (!group || group->ID() != groupID) return;
        // The tip must be built before the owner is overwritten below, because the former owner's
        // name is known only from chatGroup_.
        addTipRow(filled("%@ transferred the group ownership to %@",
                         {chatGroup_->ownerName().value_or(""), group->ownerName().value_or("")}));
        chatGroup_->setOwnerName(group->ownerName());
        chatGroup_->setOwnerID(group->ownerID());
    } else if (textAt(values, "groupID") != groupID) {
        // This check covers the dictionary events in the branches below. It has to stay after the
        // removal, dismissal and transfer branches, whose payloads hold no "groupID" key and would
        // be rejected here.
        return;
    } else if (name == XJActions::ACTION_NOTIFY_GROUP_EXISTUSERADD()) {
        for (const auto& user : valueAt<UserArray>(values, "userArray")) {
            auto stored = XJDataHelper::getUserByID(user->ID());
            // The stored record is preferred when it exists and has an ID; otherwise the user sent
            // with the event is kept.
            groupUserDict_[user->ID().value_or("")] = stored && stored->ID() ? stored : user;
            addTipRow(filled(discussion ? "%@ joined the discussion" : "%@ joined the group", {user->name().value_or("")}));
        }
    } else if (name == XJActions::ACTION_NOTIFY_GROUP_EXISTREMOVEUSER()) {
        for (const auto& user : valueAt<UserArray>(values, "userArray")) {
            addTipRow(filled(discussion ? "%@ leave the discussion" : "%@ leave the group", {user->name().value_or("")}));
        }
    } else if (name == XJActions::ACTION_NOTIFY_GROUP_SETMANAGER()) {
        const bool manager = valueAt<bool>(values, "bManager");
        for (const auto& id : valueAt<std::vector<std::string>>(values, "userIDList")) {
            // Indexing creates an empty entry for an unknown ID. The reference lets the next line
            // fill that same entry, so no null user is left behind; the ID doubles as the name.
            auto& member = groupUserDict_[id];
            if (!member) member = getUserByID_andName(id, id);
            // The nickname held in extData1 wins over the user's name: nickname "Al" and name
            // "Alan" give "Al is set as administrator".
            const auto nick = member->extData1().value_or("");
            addTipRow(filled(manager ? "%@ is set as administrator" : "%@ was canceled administrator privileges",
                             {nick.empty() ? member->name().value_or("") : nick}));
        }
    }
    reloadTableToBottom();
}

// Takes a localisation key, not finished text. The board is left only once the user presses OK,
// and the action holds it weakly because it may have been closed by then.
void ChatDetailBoard_iPhone::leaveAfterGroupEnded(const std::string& message)
{
    auto self = weakSelf();
    auto alert = oskit::ui::UIAlertController::alertControllerWithTitle_message_preferredStyle(
        L("Prompt"), L(message), oskit::ui::UIAlertControllerStyle::alert);
    alert->addAction(oskit::ui::UIAlertAction::actionWithTitle_style_handler(
        L("OK"), oskit::ui::UIAlertActionStyle::defaultStyle, [self](oskit::ui::UIAlertAction&) {
            auto board = self.lock();
            if (!board || !board->stack()) return;
            const auto boards = board->stack()->boards();
            // Starts at 1 because the bottom board has nothing beneath it to return to. With
            // boards A, B, this chat and D, the match is at index 2 and the stack pops to B, even
            // though the chat is not on top.
            for (std::size_t i = 1; i < boards.size(); ++i) {
                if (boards[i].get() != board.get()) continue;
                board->stack()->popToBoard_animated(boards[i - 1].get(), true);
                return;
            }
        }));
    presentViewController_animated_completion(alert, true);
}

// ---------------------------------------------------------------------------------------------
// Recalls and favourites

void ChatDetailBoard_iPhone::onRevokeMessage(const std::optional<std::int64_t>& errorCode, const std::string& messageID)
{
    if (errorCode && *errorCode != 0) {
        presentFailureTips(*errorCode == kRecallTooLate ? L("You cannot recall a message sent 2 minutes ago")
                                                        : ZODUtility::getErrorMsgByCode(*errorCode));
        return;
    }
    const long row = rowOfMessage(messageID);
    // Must come before the cast below, which would turn a negative row into a huge index.
    if (row < 0) return;
    const auto& frame = allMessagesFrame_[static_cast<std::size_t>(row)];
    frame->message()->msg()->setStatus(XJMessage::MSG_STATUS_UNDO());
    frame->setTip(L("You've recalled a message"));
    forgetUnstoredMessages({messageID});
    if (tableView_) tableView_->reloadData();
}

// Handles a recall announced by the server. Unlike the reply to the user's own request, it
// continues when the message has no row here, because the paging offset may still need adjusting.
void ChatDetailBoard_iPhone::onNotifyRevokeMessage(const std::string& messageID)
{
    const long row = rowOfMessage(messageID);
    if (row >= 0) {
        const auto& frame = allMessagesFrame_[static_cast<std::size_t>(row)];
        const auto& record = frame->message()->msg();
        record->setStatus(XJMessage::MSG_STATUS_UNDO());
        // The notice can concern the user's own message, so the sender is compared with the
        // signed-in user to choose the wording.
        frame->setTip(record->fromID() == signedInUserID()
                          ? L("You've recalled a message")
                          : filled("%@ recalled a message", {record->fromName().value_or("")}));
    }
    // The messaging layer deletes a recalled message: the paging offset follows the store.
    forgetUnstoredMessages({messageID});
    if (tableView_) tableView_->reloadData();
}

void ChatDetailBoard_iPhone::collectMessageSucceed(bool saved)
{
    if (saved) {
        presentSuccessTips(L("Favorite successfully"));
    } else {
        presentFailureTips(L("Failed to Favorite"));
    }
}

// ---------------------------------------------------------------------------------------------
// Background and foreground

void ChatDetailBoard_iPhone::appEnterBackground()
{
    // Ends a voice recording in progress without sending it, before the application loses the
    // screen.
    if (mChatToolView_) mChatToolView_->_stopRecordButtonPressedWithNeedSend(false);
    isBackground_ = true;
}

void ChatDetailBoard_iPhone::applicationBecomeActive()
{
    // From here on, arriving messages are marked as read at once again; the call below deals with
    // those that came in while the flag was set.
    isBackground_ = false;
    updateAllMessageReadStatus();
}
