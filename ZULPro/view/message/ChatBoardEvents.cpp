// The conversation list's part in the messaging events: received messages with their sound,
// vibration and local notification, call requests and call ends, meeting invitations, the
// connection banner and the end of the session.
#include <optional>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/Meeting/MeetingModel.h"
#include "ZULPro/view/RealtimeVideo/RealtimeVideoViewController.h"
#include "ZULPro/view/message/ChatBoard_iPhone.h"
#include "ZULPro/common/GroupMsgHideFlagManager.h"
#include "ZULPro/view/message/NetWorkStatusView_iPhone.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/device/LocalNotifications.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIPopupMenu.h"

using oskit::L;

namespace {

// This wait comes on top of the delay given to onEvent: a received message reaches reloadView or
// recivedMsgAction after at least 10 + 500 = 510 ms.
constexpr std::int64_t kReactionDelayMs = 500;
constexpr std::int64_t kShortDelayMs = 10;
constexpr std::int64_t kLongDelayMs = 20;
constexpr std::int64_t kSessionEndedDelayMs = 100;
// A call request is answered only within this distance of the server's clock.
constexpr std::int64_t kCallWindowMs = 30000;
constexpr std::int64_t kLocalNotificationSpacingMs = 1000;
constexpr const char* kBusyText = "The subscriber you dialed is busy now";

std::int64_t nowMillis() { return oskit::Clock::current()->wallMillis(); }

// When the last local notification of a received message was scheduled; none yet at start.
std::optional<std::int64_t>& lastMessageNotificationMillis()
{
    // A function-local static, so one time is shared by all boards and outlives them. The empty
    // optional marks the start without reserving a clock value for it.
    static std::optional<std::int64_t> millis;
    return millis;
}

// any_cast matches the exact stored type, so a shared_ptr to a normal or group message is not
// found by asking for one to XJMessage; each form is tried by itself. Anything else gives null,
// which onRecivedMsg answers with a plain reload.
std::shared_ptr<XJMessage> messageOf(const std::any& object)
{
    if (const auto* normal = std::any_cast<std::shared_ptr<XJNormalMsg>>(&object)) return *normal;
    if (const auto* group = std::any_cast<std::shared_ptr<XJGroupMsg>>(&object)) return *group;
    if (const auto* message = std::any_cast<std::shared_ptr<XJMessage>>(&object)) return *message;
    return nullptr;
}

std::shared_ptr<XJAVCmd> commandOf(const std::any& object)
{
    const auto* cmd = std::any_cast<std::shared_ptr<XJAVCmd>>(&object);
    return cmd ? *cmd : nullptr;
}

bool isCallRequest(const std::string& cmdName) { return cmdName == "VideoReq" || cmdName == "AudioReq"; }

// 1 for a video call, 0 for an audio call.
std::int64_t modeOfRequest(const XJAVCmd& cmd) { return cmd.cmdName() == std::optional<std::string>("VideoReq") ? 1 : 0; }

// Describes the sender from the command alone, without a database lookup, so it also works for
// unknown callers. It carries no picture; openCallScreen adds one from the stored user.
std::shared_ptr<XJUser> peerOf(const XJAVCmd& cmd)
{
    auto peer = std::make_shared<XJUser>();
    peer->setSsid(cmd.ssid());
    peer->setID(cmd.sendID());
    peer->setName(cmd.sendName());
    return peer;
}

// Server clock minus device clock in milliseconds, as the root board took it at login.
std::int64_t timeDifference()
{
    const auto root = AppRootBoard::shared();
    return root ? root->timeDifference() : 0;
}

bool callInProgress()
{
    const auto root = AppRootBoard::shared();
    return root && root->isMultiMediaChat();
}

// "u1;x@s1|u2@s2|bad": the invitees' ids "u1;u2" and server ids "s1;s2".
std::pair<std::string, std::string> inviteesOf(const std::string& receivers)
{
    std::string ids;
    std::string ssids;
    for (const std::string& element : oskit::TextPieces::split(receivers, "|")) {
        const auto parts = oskit::TextPieces::split(element, "@");
        // "bad" has one piece and is skipped, as "a@b@c" with three would be. Both texts grow in
        // the same pass, so the n-th id belongs to the n-th server id.
        if (parts.size() != 2) continue;
        ids += oskit::TextPieces::split(parts[0], ";").front() + ";";
        ssids += parts[1] + ";";
    }
    if (!ids.empty()) ids.pop_back();
    if (!ssids.empty()) ssids.pop_back();
    return {ids, ssids};
}

}  // namespace

// Runs step later from the foreground queue rather than during delivery. Both lambdas hold a weak
// pointer: a strong one kept by the notification center would stop the destructor, which
// unregisters, from ever running. The inner lambda copies the note because the reference is good
// only during delivery, and it locks late because the board may be gone when the delay ends.
void ChatBoard_iPhone::onEvent(const std::string& name, std::int64_t delayMs,
                               std::function<void(ChatBoard_iPhone&, const oskit::Notification&)> step)
{
    auto self = weakSelf();
    oskit::NotificationCenter::defaultCenter().addObserver(
        this, name, nullptr, [self, delayMs, step](const oskit::Notification& note) {
            oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(delayMs, [self, step, note] {
                if (auto board = self.lock()) step(*board, note);
            });
        });
}

// The perform is queued under this, which is what cancelAllPerforms in the destructor goes by;
// name labels the step for the main queue.
void ChatBoard_iPhone::scheduleOnce(const char* name, void (ChatBoard_iPhone::*step)())
{
    auto self = weakSelf();
    oskit::MainQueue::performAfter(this, name, kReactionDelayMs, [self, step] {
        if (auto board = self.lock()) (board.get()->*step)();
    });
}

// Called by onCreateViews after buildTableView, since handlers here reload tableView_. These
// observers stay while the board is hidden, unlike those of observeWhileShown, so sounds, badges
// and calls go on working behind other boards.
void ChatBoard_iPhone::registNotification()
{
    const auto reloadSoon = [](ChatBoard_iPhone& board, const oskit::Notification&) {
        board.scheduleOnce("reloadView", &ChatBoard_iPhone::reloadView);
    };
    for (const std::string& name : {XJActions::ACTION_MSG_RECEIVED(), XJActions::ACTION_GMSG_RECEIVED()}) {
        onEvent(name, kShortDelayMs, [](ChatBoard_iPhone& board, const oskit::Notification& note) {
            board.onRecivedMsg(messageOf(note.object));
        });
    }
    for (const std::string& name : {XJActions::ACTION_UNDO_MESSAGE_DONE(), XJActions::ACTION_NTE_UNDOMESSAGE_DONE()}) {
        onEvent(name, kShortDelayMs, reloadSoon);
    }
    for (const std::string& name : {XJActions::ACTION_NOTIFY_FRIEND_INVITEUSER_DONE(),
                                    XJActions::ACTION_NOTIFY_FRIEND_AGREEORREJECTINVITEUSER_DONE(),
                                    XJActions::ACTION_NOTIFY_PLATFORM_FRIEND_AGREEORREJECTINVITEUSER_DONE()}) {
        onEvent(name, kLongDelayMs, [](ChatBoard_iPhone& board, const oskit::Notification&) {
            board.scheduleOnce("recivedMsgAction", &ChatBoard_iPhone::recivedMsgAction);
        });
    }
    // Observed without onEvent, so that a request enters avCmdArray_, or an end removes one from
    // it, with no foreground queue or delay in between. Only the startAVTalk that follows is
    // deferred.
    auto self = weakSelf();
    oskit::NotificationCenter::defaultCenter().addObserver(
        this, XJActions::ACTION_NTE_AV_SENDREQUEST_DONE(), nullptr, [self](const oskit::Notification& note) {
            if (auto board = self.lock()) board->onRecivedAVRequestCmd(commandOf(note.object));
        });
    for (const std::string& name : {XJActions::ACTION_NTE_AV_MEETING_DONE(), XJActions::ACTION_NTE_AV_BRADCAST_DONE()}) {
        onEvent(name, kLongDelayMs, [](ChatBoard_iPhone& board, const oskit::Notification& note) {
            board.onRecivedMeetingCmd(commandOf(note.object));
        });
    }
    onEvent(XJActions::ACTION_GET_ALL_USERSINFO_DONE(), kLongDelayMs, [](ChatBoard_iPhone& board, const oskit::Notification&) {
        board.netStatusView_->setData(NetWorkStatusView_iPhone::MESSAGE);
        board.scheduleOnce("reloadView", &ChatBoard_iPhone::reloadView);
    });
    onEvent(XJActions::ACTION_CONNECTING(), kShortDelayMs, [](ChatBoard_iPhone& board, const oskit::Notification&) {
        board.installBanner(NetWorkStatusView_iPhone::CONNECTING);
    });
    onEvent(XJActions::ACTION_CONNECT_FAILED(), kShortDelayMs, [](ChatBoard_iPhone& board, const oskit::Notification&) {
        board.installBanner(NetWorkStatusView_iPhone::NOT_CONNECTED);
    });
    onEvent(LOGIN_OK(), kShortDelayMs, [](ChatBoard_iPhone& board, const oskit::Notification&) {
        board.installBanner(NetWorkStatusView_iPhone::GETTING_MESSAGE);
        board.tableView_->reloadData();
    });
    for (const std::string& name : {XJActions::ACTION_NOTIFY_USEROUT_DONE(), XJActions::ACTION_NOTIFY_PLATFORM_USERPWD(),
                                    XJActions::ACTION_LOGIN_FAILED()}) {
        onEvent(name, kSessionEndedDelayMs,
                [](ChatBoard_iPhone& board, const oskit::Notification&) { board.popToFirstBoard(); });
    }
}

// Called by onWillAppear and undone by name in onWillDisappear. A name added here must be added
// there too, or it stays observed while the board is hidden.
void ChatBoard_iPhone::observeWhileShown()
{
    auto self = weakSelf();
    oskit::NotificationCenter::defaultCenter().addObserver(
        this, XJActions::ACTION_CREATE_GROUP_DONE(), nullptr, [self](const oskit::Notification& note) {
            if (auto board = self.lock()) board->onCreateGroupDone(note);
        });
    for (const std::string& name : {XJActions::ACTION_NOTIFY_PLATFORM_OPENMSG_DONE(),
                                    XJActions::ACTION_NOTIFY_PLATFORM_OPENGMSG_DONE(), XJActions::ACTION_OPENMSG_DONE()}) {
        onEvent(name, kShortDelayMs, [](ChatBoard_iPhone& board, const oskit::Notification&) {
            board.scheduleOnce("reloadView", &ChatBoard_iPhone::reloadView);
        });
    }
}

void ChatBoard_iPhone::onWillDisappear()
{
    auto& center = oskit::NotificationCenter::defaultCenter();
    // Removal goes by name, so none of these four may also be used in registNotification: the
    // lasting observer would be lost the first time the board is hidden.
    for (const std::string& name : {XJActions::ACTION_CREATE_GROUP_DONE(), XJActions::ACTION_NOTIFY_PLATFORM_OPENMSG_DONE(),
                                    XJActions::ACTION_NOTIFY_PLATFORM_OPENGMSG_DONE(), XJActions::ACTION_OPENMSG_DONE()}) {
        center.removeObserver(this, name);
    }
    if (auto menu = oskit::ui::UIPopupMenu::menuInView(*view())) menu->dismiss();
}

void ChatBoard_iPhone::unRegistNotification()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
}

void ChatBoard_iPhone::popToFirstBoard()
{
    if (auto* boards = stack()) boards->popToFirstBoardAnimated(false);
}

void ChatBoard_iPhone::recivedMsgAction()
{
    reloadView();
    MultimediaManager::sharedManager()->messageNotifyBySound();
    MultimediaManager::sharedManager()->messageNotifyByVibrate();
}

// Chooses between a silent reload and the full alert. Null, outgoing and already acknowledged
// messages only reload the list, without sound, vibration or local notification.
void ChatBoard_iPhone::onRecivedMsg(const std::shared_ptr<XJMessage>& message)
{
    if (!message || message->comingType() != XJMessage::MSGCOMING_IN() ||
        message->status() == XJMessage::MSG_STATUS_RECEIVEACKED()) {
        scheduleOnce("reloadView", &ChatBoard_iPhone::reloadView);
        return;
    }
    // A muted group stays silent unless isAtMe holds for the message. Normal messages fail the
    // cast, give a null group and go on to the alert.
    if (const auto* group = dynamic_cast<const XJGroupMsg*>(message.get());
        group && !group->isAtMe() &&
        GroupMsgHideFlagManager::sharedInstance().isGroupMsgMuteNotification(group->groupID().value_or(""))) {
        scheduleOnce("reloadView", &ChatBoard_iPhone::reloadView);
        return;
    }
    scheduleOnce("recivedMsgAction", &ChatBoard_iPhone::recivedMsgAction);
    const std::string fromName = message->fromName().value_or("");
    // The spacing applies to local notifications only; sound and list refresh are scheduled
    // regardless. With the last at 10000, a message at 10999 adds none, while one at 11000 calls
    // addLocalNotif.
    auto& last = lastMessageNotificationMillis();
    const std::int64_t now = nowMillis();
    if (!fromName.empty() && (!last || now - *last >= kLocalNotificationSpacingMs)) {
        last = now;
        addLocalNotif(fromName + ":" + message->subject().value_or(""));
    }
}

void ChatBoard_iPhone::addLocalNotif(const std::string& text)
{
    if (oskit::ui::UIApplication::sharedApplication().applicationState() == oskit::ui::UIApplicationState::active) return;
    oskit::device::UILocalNotification notification;
    notification.alertBody = text;
    notification.soundName = oskit::device::UILocalNotification::UILocalNotificationDefaultSoundName;
    oskit::device::LocalNotifications::shared().scheduleLocalNotification(notification);
}

// Requests are queued for startAVTalk. Any other command takes the second branch, where an end may
// withdraw a queued request and a record is written unless the command belongs to the running
// call.
void ChatBoard_iPhone::onRecivedAVRequestCmd(const std::shared_ptr<XJAVCmd>& cmd)
{
    if (!cmd) return;
    const std::string cmdName = cmd->cmdName().value_or("");
    if (isCallRequest(cmdName)) {
        const std::string guid = cmd->cmdGuid().value_or("");
        // insert reports false for a guid seen before, so a request delivered twice is queued
        // once. The guid stays in the set after the request leaves avCmdArray_. Requests without a
        // guid cannot be told apart and are all queued.
        if (!guid.empty() && !requestedCallGuids_.insert(guid).second) return;
        avCmdArray_.push_back(cmd);
    } else {
        if (cmdName == "AudioEnd" || cmdName == "VideoEnd") {
            const auto pending = std::find_if(avCmdArray_.begin(), avCmdArray_.end(),
                                              [&cmd](const auto& request) { return request->cmdGuid() == cmd->cmdGuid(); });
            if (pending != avCmdArray_.end()) {
                // The guid is the caller's own choice: only the caller ends the call it names.
                const auto& caller = (*pending)->sendID();
                // A missing id on either side, or differing ids, drops the command before any
                // record is written; letter case makes no difference.
                if (!caller || !cmd->sendID() || !oskit::TextCase::equalsIgnoringAsciiCase(*caller, *cmd->sendID()))
                    return;
                avCmdArray_.erase(pending);
            }
        }
        const auto root = AppRootBoard::shared();
        const bool thisCallRuns = root && root->isMultiMediaChat() && root->chatCmdGuig() == cmd->cmdGuid().value_or("");
        // The call in progress records its own end.
        if (!thisCallRuns) {
            XJIM::getInstance().insertAVMessage_withUser_andCmdGuid_andMode_isCreate(
                L("Be canceled"), peerOf(*cmd), cmd->cmdGuid(), cmdName == "VideoEnd" ? 1 : 0, false);
        }
    }
    // A request waits at least 20 + 500 = 520 ms, and an end arriving in that time withdraws it
    // before a call screen opens. The queue is looked at again after an end as well.
    auto self = weakSelf();
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(kLongDelayMs, [self] {
        if (auto board = self.lock()) board->scheduleOnce("startAVTalk", &ChatBoard_iPhone::startAVTalk);
    });
}

// operDate is divided by 1000 to get milliseconds. Sent at 1700000000000000, it becomes
// 1700000000000; with the device at 1700000010000 and a difference of 5000 the distance is 15000,
// inside the window. Both bounds count, so exactly 30000 is still fresh.
bool ChatBoard_iPhone::isFresh(const XJAVCmd& cmd, std::int64_t nowMillis) const
{
    const std::int64_t sent = oskit::NumberText::longLongValue(cmd.operDate().value_or("")) / 1000;
    const std::int64_t distance = nowMillis + timeDifference() - sent;
    return distance >= -kCallWindowMs && distance <= kCallWindowMs;
}

bool ChatBoard_iPhone::isStale(const XJAVCmd& cmd, std::int64_t nowMillis) const
{
    const std::int64_t sent = oskit::NumberText::longLongValue(cmd.operDate().value_or("")) / 1000;
    return nowMillis + timeDifference() - sent > kCallWindowMs;
}

// The answer goes back to the caller, so the receiver is overwritten with the sender. This changes
// the shared command itself; call it only when the request's own receiver is no longer needed.
void ChatBoard_iPhone::refuseAsBusy(const std::shared_ptr<XJAVCmd>& cmd, std::int64_t mode)
{
    cmd->setReceivedID(cmd->sendID());
    XJIM::getInstance().rejectAVChat_andSubject_andReason_andType_isBusy(cmd, L(kBusyText), L(kBusyText),
                                                                        static_cast<std::uint64_t>(mode), true);
}

// Goes through the queue in order: the first fresh request is chosen, further fresh ones are
// refused, stale ones dropped and those ahead of the clock kept. With distances 40000, 5000, 2000
// and -40000, the second is chosen, the third refused and only the fourth stays.
void ChatBoard_iPhone::startAVTalk()
{
    const std::int64_t now = nowMillis();
    std::shared_ptr<XJAVCmd> chosen;
    std::vector<std::shared_ptr<XJAVCmd>> waiting;
    for (const auto& request : avCmdArray_) {
        if (!isFresh(*request, now)) {
            // A request past the window can never be answered; one ahead of it may still be.
            if (!isStale(*request, now)) waiting.push_back(request);
            continue;
        }
        if (!chosen) {
            chosen = request;
        } else {
            // Refused once and for all, with the call type it asked for.
            refuseAsBusy(request, modeOfRequest(*request));
        }
    }
    // The queue is replaced before the chosen request is answered or shown, so a later run cannot
    // pick it again.
    avCmdArray_ = std::move(waiting);
    if (!chosen) return;

    const std::int64_t mode = modeOfRequest(*chosen);
    addLocalNotif(chosen->sendName().value_or("") + ":" +
                  L(mode == 1 ? "invite you to video chat" : "invite you to join audio chat"));
    if (callInProgress()) {
        refuseAsBusy(chosen, mode);
        return;
    }
    openCallScreen(chosen);
}

void ChatBoard_iPhone::openCallScreen(const std::shared_ptr<XJAVCmd>& cmd)
{
    auto caller = peerOf(*cmd);
    // Only the picture comes from the stored user; name and ids stay as the command gave them,
    // also when no such user is stored.
    if (const auto stored = XJDataHelper::getUserByID(cmd->sendID())) caller->setPic(stored->pic());
    auto screen = RealtimeVideoViewController::initWithMode_andUser_isCreate(static_cast<int>(modeOfRequest(*cmd)),
                                                                            caller, false);
    screen->setAvCmd(cmd);
    presentViewController_animated_completion(screen, true);
    avCmdArray_.clear();
}

void ChatBoard_iPhone::onRecivedMeetingCmd(const std::shared_ptr<XJAVCmd>& cmd)
{
    if (!cmd || !cmd->receivedID() || cmd->sendID().value_or("").empty()) return;
    // Only a colleague's invitation naming a meeting id and password is kept: it is joined from the list.
    if (XJDataHelper::getAllOrgsByUserID(cmd->sendID()).empty()) return;
    if (!MeetingModel::isMeetingBody(cmd->body().value_or(""))) return;
    // The receivers must be rewritten before createModelByAVCmd reads the command. The step cannot
    // be repeated on the same command: "u1;u2" has no "@", so a second pass would give two empty
    // texts.
    const auto [ids, ssids] = inviteesOf(*cmd->receivedID());
    cmd->setReceivedID(ids);
    cmd->setReceivedSSIDs(ssids);
    // The database has to be open before insert; if it cannot be opened, the invitation is dropped
    // without sound or reload.
    if (!LoginModel::sharedInstance()->openUserLocalDatabase()) return;
    MeetingModel invitation = MeetingModel::createModelByAVCmd(*cmd);
    invitation.insert();
    scheduleOnce("recivedMsgAction", &ChatBoard_iPhone::recivedMsgAction);
}
