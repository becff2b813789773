/*
 * Loads a conversation's stored messages, turns them into table rows and keeps both in step while
 * the chat is open. Two lists carry the state: messageArray_ holds the records and sets the paging
 * offset, while allMessagesFrame_ holds what the table shows, including tips and leaving out
 * recalled messages, so an index in one is no index in the other. Users and group members must be
 * loaded before rows are built, because a row copies its sender's name and picture. Changes to the
 * lists don't redraw by themselves; a reload has to follow. Delayed work holds the board weakly.
 */
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"

#include <algorithm>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAtSharpHelper.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/UserStatusView_iPhone.h"
#include "ZULPro/view/message/chat/ChatCellFactory.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UISignal.h"
#include "oskit/ui/UITableViewCell.h"

using oskit::L;

using oskit::ui::NSIndexPath;

namespace {

constexpr std::int64_t kReadMarksDelayMs = 100;
// Counted from the moment the read marks are requested, not from the opening of the chat.
constexpr std::int64_t kBadgeDelayMs = 2000;
constexpr std::int64_t kReloadDebounceMs = 200;
constexpr double kStatusViewWidth = 160;
constexpr double kStatusViewHeight = 44;

// Gives an empty string when no user ID is known.
std::string signedInUserID() { return LoginModel::sharedInstance()->userid().value_or(""); }

template <class Record>
ChatDetailBoard_iPhone::Records oldestFirst(const std::vector<std::shared_ptr<Record>>& newestFirst)
{
    // Paged queries answer with the newest message first, while the table runs from oldest at the
    // top to newest at the bottom. Records 9, 8, 7 become 7, 8, 9.
    return {newestFirst.rbegin(), newestFirst.rend()};
}

template <class Record>
ChatDetailBoard_iPhone::Records inOrder(const std::vector<std::shared_ptr<Record>>& records)
{
    // The order is kept; the copy merely turns pointers to the concrete record type into pointers
    // to the common one.
    return {records.begin(), records.end()};
}

// An absent extData counts as unconfirmed too, since an empty optional differs from "1".
// updateAllMessageReadStatus leaves such messages unread.
bool isUnconfirmedSign(const XJMessage& record)
{
    return (record.flag() & Message::SIGN_MESSAGE_FLAG) != 0 && record.extData() != std::optional<std::string>("1");
}

}  // namespace

const std::string& ChatDetailBoard_iPhone::MESSAGE_CLEAR()
{
    // The name is built on the first call and kept, so the returned reference stays valid and does
    // not depend on the order in which static objects are set up.
    static const std::string name = oskit::ui::UISignal::makeName("notify", staticClassName(), "MESSAGE_CLEAR");
    return name;
}

ChatDetailBoard_iPhone::ChatDetailBoard_iPhone() = default;

ChatDetailBoard_iPhone::~ChatDetailBoard_iPhone()
{
    // onDeleteViews makes the same call, so unRegistNotification has to bear being run twice.
    unRegistNotification();
    pendingReload_.cancel();
}

// Needs a board already owned by a shared_ptr, so it can't be used in the constructor or the
// destructor.
std::weak_ptr<ChatDetailBoard_iPhone> ChatDetailBoard_iPhone::weakSelf()
{
    return std::static_pointer_cast<ChatDetailBoard_iPhone>(shared_from_this());
}

// The custom kind loads, pages and is marked read like an ordinary chat. Sending is narrower:
// sendTarget and the text and location senders accept MSGTYPE_MSG but not the custom kind.
bool ChatDetailBoard_iPhone::isOneToOneKind() const
{
    const auto type = conversation_ ? conversation_->type().value_or("") : "";
    return type == XJMessage::MSGTYPE_MSG() || type == XJMessage::MSGTYPE_CUSTOM();
}

bool ChatDetailBoard_iPhone::isCustomKind() const
{
    return conversation_ && conversation_->type() == XJMessage::MSGTYPE_CUSTOM();
}

// Temporary talks are stored and shown as groups. Without a conversation the answer is false.
bool ChatDetailBoard_iPhone::isGroupKind() const
{
    const auto type = conversation_ ? conversation_->type().value_or("") : "";
    return type == XJMessage::MSGTYPE_GROUP() || type == XJMessage::MSGTYPE_TEMP_TALK();
}

bool ChatDetailBoard_iPhone::isMassMessage() const
{
    return conversation_ && conversation_->type() == XJMessage::MSGTYPE_MSEND();
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void ChatDetailBoard_iPhone::onCreateViews()
{
    showNavigationBarAnimated(false);
    setTitleString(conversation_ ? conversation_->name().value_or("") : "");
    // A date opens the chat at that day's messages instead of the newest page. Data is loaded
    // before initView, so the rows exist when the table is set up.
    if (!date_.empty()) {
        initDataAfter(date_);
    } else {
        initData();
    }
    initView();
    // After a jump to a date the table is not scrolled to the end, as that would move away from
    // the messages asked for.
    if (date_.empty()) scrollTableToLastRowAnimated_isForceScroll(true, true);
    registNotification();
    registActionSignals();
    registOpeningSignals();
}

void ChatDetailBoard_iPhone::onDeleteViews()
{
    unRegistNotification();
    atSharphelper_.reset();
    // Both lists are emptied together, or rows would remain whose records no longer count.
    messageArray_.clear();
    allMessagesFrame_.clear();
}

// ---------------------------------------------------------------------------------------------
// Loading and paging

void ChatDetailBoard_iPhone::initData() { loadFirstRecords({}); }

void ChatDetailBoard_iPhone::initDataAfter(const std::string& date) { loadFirstRecords(date); }

// Starts the chat afresh: empties both lists, loads people and records by kind of chat, builds the
// rows, then shows the user and schedules the read marks. An empty date means the newest page;
// otherwise up to DATE_JUMP_LIMIT records after the date are loaded.
void ChatDetailBoard_iPhone::loadFirstRecords(const std::string& date)
{
    startNum_ = 0;
    allMessagesFrame_.clear();
    messageArray_.clear();
    const std::string id = conversation_ ? conversation_->ID().value_or("") : "";
    if (isOneToOneKind()) {
        // Both users have to be set before the rows are built below, since buildRow takes the
        // picture and name from one of them.
        chatUser_ = getUserByID_andName(id, conversation_->name().value_or(""));
        selfUser_ = XJDataHelper::getUserByID(signedInUserID());
        // Set before the query and the rows, as both depend on it.
        isChatToSelf_ = id == signedInUserID();
        messageArray_ = date.empty() ? oldestFirst(XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf(
                                           id, PAGE_SIZE, startNum_, isChatToSelf_))
                                     : inOrder(XJDataHelper::getNormalMsgsByUserID_afterDate_limit_isChatToSelf(
                                           id, date, DATE_JUMP_LIMIT, isChatToSelf_));
    } else if (isMassMessage()) {
        // A mass message shows the one record its conversation points to. If the store doesn't
        // have it, the chat opens empty.
        if (auto record = XJDataHelper::getNormalMsgByID(conversation_->messageID())) messageArray_.push_back(record);
        chatUser_ = getUserByID_andName(id, conversation_->name().value_or(""));
        selfUser_ = XJDataHelper::getUserByID(signedInUserID());
    } else if (isGroupKind()) {
        messageArray_ = date.empty()
                            ? oldestFirst(XJDataHelper::getGroupMsgsByGroupID_limit_offset(id, PAGE_SIZE, startNum_))
                            : inOrder(XJDataHelper::getGroupMsgsByGroupID_afterDate_limit(id, date, DATE_JUMP_LIMIT));
        // The group comes before getAllGroupMessageUser, which asks for the members by the group's
        // ID. That call in turn needs messageArray_ filled and must end before the rows look up
        // their senders.
        chatGroup_ = XJDataHelper::getGroupByID(id);
        getAllGroupMessageUser();
    }
    for (const auto& record : messageArray_) {
        // buildRow gives null for a recalled message, which then stays in messageArray_ but gets
        // no row.
        if (auto row = buildRow(record)) allMessagesFrame_.push_back(row);
    }
    showChatUser();
    markReadSoon();
}

void ChatDetailBoard_iPhone::showChatUser()
{
    // In group chats there is no chatUser_, so the title set in onCreateViews stays.
    if (!chatUser_) return;
    if (isChatToSelf_) {
        setTitleString(L("My Computer"));
        return;
    }
    // The status view is made once. A second load of the same board keeps it and does not
    // subscribe to the user's state again.
    if (statusView_) return;
    statusView_ = std::make_shared<UserStatusView_iPhone>(
        oskit::ui::CGRect{{0, 0}, {kStatusViewWidth, kStatusViewHeight}});
    statusView_->setData(chatUser_);
    navigationItem()->setTitleView(statusView_);
    getUserState();
}

void ChatDetailBoard_iPhone::markReadSoon()
{
    auto self = weakSelf();
    oskit::MainQueue::asyncAfter(kReadMarksDelayMs, [self] {
        if (auto board = self.lock()) board->updateAllMessageReadStatus();
    });
}

// Reads startNum_ as the offset, so the caller must set it first, as prependOlderMessages does. A
// mass message has no older pages and gives an empty list.
ChatDetailBoard_iPhone::Records ChatDetailBoard_iPhone::loadOlderPage(std::int64_t limit)
{
    const std::string id = conversation_ ? conversation_->ID().value_or("") : "";
    if (isOneToOneKind()) {
        return oldestFirst(
            XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf(id, limit, startNum_, isChatToSelf_));
    }
    if (isGroupKind()) return oldestFirst(XJDataHelper::getGroupMsgsByGroupID_limit_offset(id, limit, startNum_));
    return {};
}

ChatDetailBoard_iPhone::Rows ChatDetailBoard_iPhone::prependOlderMessages(std::int64_t limit)
{
    // The offset counts the stored messages held, so tip rows and recalled messages (which have no
    // row) neither skip nor repeat one.
    startNum_ = static_cast<std::int64_t>(messageArray_.size());
    // With 20 records held, 2 of them recalled, there are 18 rows, yet the next page starts at
    // offset 20.
    const auto page = loadOlderPage(limit);
    Rows rows;
    for (const auto& record : page) {
        if (auto row = buildRow(record)) rows.push_back(row);
    }
    // The page is already oldest first, so inserting it whole at the front keeps both lists in
    // time order. The rows returned can be fewer than the records loaded.
    messageArray_.insert(messageArray_.begin(), page.begin(), page.end());
    allMessagesFrame_.insert(allMessagesFrame_.begin(), rows.begin(), rows.end());
    return rows;
}

void ChatDetailBoard_iPhone::loadMoreData()
{
    prependOlderMessages(PAGE_SIZE);
    if (!tableView_) return;
    reloadKeepingPosition();
    // The header is released even when no older message was found, or it would go on showing a
    // refresh.
    if (const auto& header = tableView_->refreshHeader()) header->endRefreshing();
}

void ChatDetailBoard_iPhone::reloadKeepingPosition()
{
    if (!tableView_) return;
    // Height and offset must be read before the reload, as the difference gives the space added
    // above. Going from 1000 to 1600 points turns offset 0 into 600, so the message that was on
    // top stays in place.
    const double heightBefore = tableView_->contentSize().height;
    const double offsetBefore = tableView_->contentOffset().y;
    tableView_->reloadData();
    const double heightAfter = tableView_->contentSize().height;
    tableView_->setContentOffset({0, offsetBefore + heightAfter - heightBefore});
    tableView_->reloadData();
}

// ---------------------------------------------------------------------------------------------
// Rows

std::shared_ptr<ChatCellFrame> ChatDetailBoard_iPhone::buildRow(const std::shared_ptr<XJMessage>& record)
{
    // Null means that there is nothing to show: no record, a recalled message, or a record of
    // neither known type. Callers must test for it.
    if (!record || record->status() == XJMessage::MSG_STATUS_UNDO()) return nullptr;
    auto model = std::make_shared<Message>();
    std::shared_ptr<XJUser> sender;
    if (std::dynamic_pointer_cast<XJGroupMsg>(record)) {
        model->setMsg(record);
        // A sender missing from groupUserDict_ leaves the row without name and picture;
        // updateGroupMemberNicks can't fill it later either, because the row has no chatUserID to
        // look up.
        const auto known = groupUserDict_.find(record->fromID().value_or(""));
        sender = known == groupUserDict_.end() ? nullptr : known->second;
        if (sender) {
            model->setChatUserID(sender->ID());
            model->setIcon(sender->pic());
            model->setChatName(sender->name());
            // extData1 holds the member's nick here; an absent or empty one gives way to the
            // user's name.
            const auto nick = sender->extData1().value_or("");
            model->setUserNick(nick.empty() ? sender->name() : nick);
        }
    } else if (std::dynamic_pointer_cast<XJNormalMsg>(record)) {
        model->setMsg(record);
        model->setIsChatToSelf(isChatToSelf_);
        // Type 1 takes the signed-in user's picture and name, other types those of the chat
        // partner. The model has to be given its message before it is asked for its type.
        sender = model->type() == 1 ? selfUser_ : chatUser_;
        if (sender) {
            model->setIcon(sender->pic());
            model->setChatName(sender->name());
            model->setChatUserID(sender->ID());
        }
    } else {
        return nullptr;
    }
    auto row = ChatCellFrame::init();
    const std::string time = model->time().value_or("");
    // The time is shown when it differs from that of the row built just before. Times 10:01,
    // 10:01, 10:02 give shown, hidden, shown. The comparison follows the order of building, not
    // the place in the table.
    row->setShowTime(previousTime_ != time);
    row->setMessage(model);
    previousTime_ = time;
    return row;
}

// With refresh true the row is built and returned but put in neither list, which leaves its
// placing to the caller. With false the record and its row are appended. Either way a built row
// moves previousTime_ on, and the table is not reloaded.
std::shared_ptr<ChatCellFrame> ChatDetailBoard_iPhone::addMessage_isRefresh(const std::shared_ptr<XJMessage>& record,
                                                                           bool refresh)
{
    auto row = buildRow(record);
    if (!refresh && record) {
        // A stored message of this chat, shown or recalled: it counts for the paging offset.
        messageArray_.push_back(record);
        if (row) allMessagesFrame_.push_back(row);
    }
    return row;
}

// A tip has a row but no record in messageArray_, so it does not shift the paging offset.
std::shared_ptr<ChatCellFrame> ChatDetailBoard_iPhone::addTipRow(const std::string& tip)
{
    auto row = ChatCellFrame::init();
    row->setTip(tip);
    allMessagesFrame_.push_back(row);
    return row;
}

// Drops those named records that neither store knows any more, so the paging offset shrinks along
// with the store. It must run after the deletion, since a record still stored is kept. Rows are
// left as they are.
void ChatDetailBoard_iPhone::forgetUnstoredMessages(const std::vector<std::string>& messageIDs)
{
    std::erase_if(messageArray_, [&](const std::shared_ptr<XJMessage>& record) {
        const auto id = record->id();
        if (std::find(messageIDs.begin(), messageIDs.end(), id.value_or("")) == messageIDs.end()) return false;
        return !XJDataHelper::getNormalMsgByID(id) && !XJDataHelper::getGMsgByID(id);
    });
}

// Returns an index into allMessagesFrame_, which is also the table's row, or -1. Rows without a
// message, such as tips, are passed over.
long ChatDetailBoard_iPhone::rowOfMessage(const std::string& messageID) const
{
    for (std::size_t i = 0; i < allMessagesFrame_.size(); ++i) {
        const auto& model = allMessagesFrame_[i]->message();
        if (model && model->msg() && model->msg()->id() == messageID) return static_cast<long>(i);
    }
    return -1;
}

// Changes the record held in memory and does not write to the store. It returns the row so that
// the caller can redraw it, or -1 when the message isn't shown.
long ChatDetailBoard_iPhone::setMsg_withState(const std::string& messageID, std::int64_t state)
{
    const long index = rowOfMessage(messageID);
    if (index < 0) return -1;
    const auto& model = allMessagesFrame_[static_cast<std::size_t>(index)]->message();
    // Neither pointer can be null here, as rowOfMessage matches rows that have both a model and a
    // message.
    auto& record = *model->msg();
    record.setStatus(state);
    // Group rows take their stored date too, so that their time text follows the change.
    std::shared_ptr<XJMessage> stored = XJDataHelper::getNormalMsgByID(messageID);
    // The ID alone doesn't tell the kind of message, so the store of one-to-one messages is asked
    // first and that of group messages second.
    if (!stored) stored = XJDataHelper::getGMsgByID(messageID);
    if (stored && stored->date()) {
        record.setDate(stored->date());
        model->setTime(ZODUtility::dateDetailWithTimeStampUsString(*stored->date()));
    }
    if (state == XJMessage::MSG_STATUS_SENDOK()) {
        // Once the message is sent, the state of its attachments is changed with it.
        for (const auto& item : model->fileArray()) item->setStatus(3);
    }
    return index;
}

// ---------------------------------------------------------------------------------------------
// Group members and presence

void ChatDetailBoard_iPhone::getAllGroupMessageUser()
{
    // Collects each sender once: messages from A, B and A give A and B, which are then fetched
    // with a single query.
    std::vector<std::string> missing;
    for (const auto& record : messageArray_) {
        const std::string id = record->fromID().value_or("");
        if (groupUserDict_.count(id)) continue;
        // The placeholder takes its name from the message itself, so a sender the store doesn't
        // have still gets a name on the row.
        auto placeholder = std::make_shared<XJUser>();
        placeholder->setID(id);
        placeholder->setName(record->fromName());
        placeholder->setSsid(record->ssid());
        groupUserDict_[id] = placeholder;
        missing.push_back(id);
    }
    for (const auto& user : XJDataHelper::getUserByUserIDList(missing)) {
        // Stored users replace their placeholders. IDs the store doesn't return keep theirs.
        groupUserDict_[user->ID().value_or("")] = user;
    }
    // Asks the service for the member list without using an answer here, so the rows built next
    // rely on what the dictionary holds now.
    if (chatGroup_) XJIM::getInstance().getGroupMembers(chatGroup_->ID());
}

// True means that at least one user was missing and has been asked for, so the data is not
// complete yet.
bool ChatDetailBoard_iPhone::getGroupUsers()
{
    const auto missing = XJDataHelper::getMissedUsersByGroupId(chatGroup_ ? chatGroup_->ID() : std::nullopt);
    for (const auto& id : missing) XJIM::getInstance().getUserInfo(id);
    return !missing.empty();
}

void ChatDetailBoard_iPhone::updateGroupMemberNicks()
{
    for (const auto& row : allMessagesFrame_) {
        const auto& model = row->message();
        if (!model) continue;
        // Existing rows copied their sender's data when built, so a change in groupUserDict_
        // reaches them through this pass. The same fallback from nick to name applies as in
        // buildRow.
        const auto known = groupUserDict_.find(model->chatUserID().value_or(""));
        if (known == groupUserDict_.end()) continue;
        const auto& member = known->second;
        const auto nick = member->extData1().value_or("");
        model->setUserNick(nick.empty() ? member->name() : nick);
        model->setChatName(member->name());
        model->setIcon(member->pic());
    }
    if (tableView_) tableView_->reloadData();
}

void ChatDetailBoard_iPhone::getUserState()
{
    if (!chatUser_) return;
    XJIM::getInstance().subscribeUser({chatUser_});
}

// ---------------------------------------------------------------------------------------------
// Read marks and the badge

void ChatDetailBoard_iPhone::updateAllMessageReadStatus()
{
    auto& im = XJIM::getInstance();
    const auto id = conversation_ ? conversation_->ID() : std::nullopt;
    if (isOneToOneKind()) {
        // The custom kind is marked read too, so that its unread count does not stick.
        for (const auto& record : XJDataHelper::getUnReadNormalMsgsByUserID(id)) {
            // A sign message still awaiting confirmation stays unread, although the chat is open.
            if (!isUnconfirmedSign(*record)) im.setNomalMsgReaded(record);
        }
    } else if (isMassMessage()) {
        auto record = XJDataHelper::getNormalMsgByID(conversation_->messageID());
        // The status is checked so that a mass message in another state, such as one already read,
        // is not marked again.
        if (record && record->status() == XJMessage::MSG_STATUS_RECEIVED()) im.setNomalMsgReaded(record);
    } else if (isGroupKind()) {
        for (const auto& record : XJDataHelper::getUnReadGroupMsgsByGroupID(id)) im.setGMsgReaded(record);
    }
    // The block captures nothing of the board, so the badge is still brought up to date if the
    // chat closes within the delay. One count serves both the icon and the messaging service,
    // which keeps them equal.
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(kBadgeDelayMs, [] {
        auto& messaging = XJIM::getInstance();
        const auto badge = messaging.getConversationsUnReadCount();
        oskit::ui::UIApplication::sharedApplication().setApplicationIconBadgeNumber(static_cast<long>(badge));
        messaging.mobileUploadBadge(badge);
        oskit::board::Board::postNotification(AppRootBoard::BADGE_CHANGE());
    });
}

// ---------------------------------------------------------------------------------------------
// Table

void ChatDetailBoard_iPhone::scrollTableToLastRowAnimated_isForceScroll(bool animated, bool force)
{
    // Without force the call does nothing. An empty list is excluded because the last row would be
    // -1.
    if (!tableView_ || allMessagesFrame_.empty() || !force) return;
    tableView_->scrollToRowAtIndexPath_atScrollPosition_animated(
        NSIndexPath::indexPathForRow_inSection(static_cast<long>(allMessagesFrame_.size()) - 1, 0),
        oskit::ui::UITableViewScrollPosition::bottom, animated);
}

void ChatDetailBoard_iPhone::reloadTableToBottom()
{
    if (!tableView_) return;
    // The table must learn of new rows before it can scroll to the last of them.
    tableView_->reloadData();
    scrollTableToLastRowAnimated_isForceScroll(true, true);
}

// Reloads while holding the distance to the end of the content, but not beyond the last full page.
// With a table of 500, content growing from 1000 to 1200 turns offset 500 into 700, which is again
// the bottom. Content shorter than the table leaves the offset alone.
void ChatDetailBoard_iPhone::reloadView()
{
    if (!tableView_) return;
    const double heightBefore = tableView_->contentSize().height;
    const double offsetBefore = tableView_->contentOffset().y;
    tableView_->reloadData();
    const double heightAfter = tableView_->contentSize().height;
    const double tableHeight = tableView_->frame().size.height;
    if (heightAfter < tableHeight) return;
    tableView_->setContentOffset({0, std::min(offsetBefore + heightAfter - heightBefore, heightAfter - tableHeight)});
}

void ChatDetailBoard_iPhone::scheduleReloadView()
{
    // Each call cancels the one waiting, so a burst ends in a single reload. Calls at 0, 100 and
    // 150 ms give one at 350 ms.
    pendingReload_.cancel();
    auto self = weakSelf();
    pendingReload_ = oskit::MainQueue::asyncAfter(kReloadDebounceMs, [self] {
        if (auto board = self.lock()) board->reloadView();
    });
}

void ChatDetailBoard_iPhone::reloadRow(long row)
{
    // Negative rows are ignored, so the -1 of rowOfMessage can be passed straight in.
    if (!tableView_ || row < 0) return;
    tableView_->reloadRowsAtIndexPaths_withRowAnimation({NSIndexPath::indexPathForRow_inSection(row, 0)},
                                                        oskit::ui::UITableViewRowAnimation::none);
}

long ChatDetailBoard_iPhone::tableView_numberOfRowsInSection(oskit::ui::UITableView&, long)
{
    return static_cast<long>(allMessagesFrame_.size());
}

oskit::ui::CGFloat ChatDetailBoard_iPhone::tableView_heightForRowAtIndexPath(oskit::ui::UITableView&,
                                                                             NSIndexPath indexPath)
{
    // A negative row becomes a huge unsigned number, so the one comparison with the size rejects
    // it as well as a row past the end.
    const auto index = static_cast<std::size_t>(indexPath.row);
    return index < allMessagesFrame_.size() ? allMessagesFrame_[index]->cellHeight() : 0;
}

std::shared_ptr<oskit::ui::UITableViewCell> ChatDetailBoard_iPhone::tableView_cellForRowAtIndexPath(
    oskit::ui::UITableView& tableView, NSIndexPath indexPath)
{
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= allMessagesFrame_.size()) return nullptr;
    return ChatCellFactory::cellForRow(tableView, allMessagesFrame_[index], isSelectMode_);
}

void ChatDetailBoard_iPhone::tableView_didSelectRowAtIndexPath(oskit::ui::UITableView&, NSIndexPath indexPath)
{
    const auto index = static_cast<std::size_t>(indexPath.row);
    // Taps on a row matter in select mode alone. Tip rows have no model and can't be selected.
    if (!isSelectMode_ || index >= allMessagesFrame_.size()) return;
    const auto& model = allMessagesFrame_[index]->message();
    if (!model) return;
    // The choice is kept in the model rather than the cell, so it lasts when the row scrolls out
    // of view.
    model->setIsSelected(!model->isSelected());
    reloadRow(indexPath.row);
}

void ChatDetailBoard_iPhone::tableView_didEndDisplayingCell_forRowAtIndexPath(oskit::ui::UITableView&,
                                                                              oskit::ui::UITableViewCell& cell,
                                                                              NSIndexPath)
{
    ChatCellFactory::cellLeftTable(cell);
}

// Returns a usable user in either case: the stored one, or a new record with the ID and the
// conversation's name. The new record is not saved here.
std::shared_ptr<XJUser> ChatDetailBoard_iPhone::getUserByID_andName(const std::string& userID, const std::string& name)
{
    // The store answers an empty record for a user it does not know.
    auto stored = XJDataHelper::getUserByID(userID);
    if (stored && stored->ID()) return stored;
    auto user = std::make_shared<XJUser>();
    user->setID(userID);
    user->setName(name);
    return user;
}
