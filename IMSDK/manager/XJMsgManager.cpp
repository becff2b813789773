/*
 * Sends messages and routes what comes back: replies and notices go to their handlers, and a
 * request handed to process counts as timed out. A message goes out only while the login manager
 * reports the session online, and its request waits in requestMap_ under its command order until
 * the reply or the time-out removes it. The outcome of a send is written through XJDataHelper
 * before the service listener hears of it, so a listener that reads the store finds the new state.
 */
#include "IMSDK/manager/XJMsgManager.h"

#include "IMSDK/command/XJRequestAV.h"
#include "IMSDK/command/XJRequestAV_MEETING.h"
#include "IMSDK/command/XJRequestAV_SREQ.h"
#include "IMSDK/command/XJRequestAV_SRET.h"
#include "IMSDK/command/XJRequestCMSG.h"
#include "IMSDK/command/XJRequestGMSG.h"
#include "IMSDK/command/XJRequestGRM.h"
#include "IMSDK/command/XJRequestGSR.h"
#include "IMSDK/command/XJRequestMSG.h"
#include "IMSDK/command/XJRequestOLF.h"
#include "IMSDK/command/XJRequestRCM.h"
#include "IMSDK/command/XJRequestRCMSG.h"
#include "IMSDK/command/XJRequestSMR.h"
#include "IMSDK/command/XJRequestUDM.h"
#include "IMSDK/command/XJResponseGCMSG.h"
#include "IMSDK/command/XJResponseGRM.h"
#include "IMSDK/command/XJResponseNTE_AV.h"
#include "IMSDK/command/XJResponseNTE_AV_MEETING.h"
#include "IMSDK/command/XJResponseNTE_AV_PLATFORM_RET.h"
#include "IMSDK/command/XJResponseNTE_AV_SREQ.h"
#include "IMSDK/command/XJResponseNTE_AV_SRET.h"
#include "IMSDK/command/XJResponseNTE_GMSG.h"
#include "IMSDK/command/XJResponseNTE_MSG.h"
#include "IMSDK/command/XJResponseNTE_OPM.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_GOPM.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_OPM.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_RCMSG.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_SCMSG.h"
#include "IMSDK/command/XJResponseNTE_UDM.h"
#include "IMSDK/command/XJResponseRCM.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/manager/XJLoginManager.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/XJLog.h"
#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/Logger.h"

// Passes the request on only while processCmd gives a sender; otherwise nothing is sent and the
// caller is not told.
void XJMsgManager::send(const std::shared_ptr<XJRequest>& request)
{
    if (auto sender = processCmd())
        sender->sendRequest(request);
}

// The login manager is held weakly, so once it is gone the session counts as offline.
bool XJMsgManager::isOnline() const
{
    const auto login = loginManager_.lock();
    return login && login->isOnline();
}

// Weaker than isOnline: it does not ask whether the connection has dropped since the login.
bool XJMsgManager::isSignedIn() const
{
    const auto login = loginManager_.lock();
    return login && login->isLogined();
}

// The context must be stored as the very shared_ptr type that takeKeptForReply will ask for,
// because any_cast does not convert between related types. An entry already held under the same
// order is replaced.
void XJMsgManager::keepForReply(const std::shared_ptr<XJRequest>& request, std::any context)
{
    requestMap_[request->getCmdOrder()] = std::move(context);
}

// A reply carrying the command order of a request of another kind leaves that request waiting.
template <class Value>
std::shared_ptr<Value> XJMsgManager::takeKeptForReply(int32_t cmdOrder)
{
    const auto found = requestMap_.find(cmdOrder);
    if (found == requestMap_.end())
        return nullptr;
    // The pointer form of any_cast answers null on a type mismatch instead of throwing, which is
    // what lets the entry stay for its own reply.
    const auto* value = std::any_cast<std::shared_ptr<Value>>(&found->second);
    if (!value)
        return nullptr;
    // Copied out before the erase, since value points into the entry that is about to be
    // destroyed.
    auto kept = *value;
    requestMap_.erase(found);
    return kept;
}

// The id of the message a send request carried; none without the request.
template <class Request>
std::optional<XJMsgManager::Text> XJMsgManager::sentMsgID(const std::shared_ptr<Request>& request)
{
    // A request without params counts as no request. The inner optional is the message's own id
    // and can be none even when the request was found.
    if (!request || !request->params())
        return std::nullopt;
    return request->params()->msgID();
}

// Collects the ids of one-to-one and group messages whose send has had neither reply nor time-out.
// Entries kept for other commands, such as undo params, fail both casts and are passed over.
std::set<std::string> XJMsgManager::awaitedSendIDs() const
{
    std::set<std::string> ids;
    for (const auto& entry : requestMap_) {
        const auto& context = entry.second;
        std::optional<Text> id;
        if (const auto* one = std::any_cast<std::shared_ptr<XJRequestMSG>>(&context))
            id = sentMsgID(*one);
        else if (const auto* group = std::any_cast<std::shared_ptr<XJRequestGMSG>>(&context))
            id = sentMsgID(*group);
        // Both levels are tested: a request must have been found, and its message must have an id.
        if (id && *id)
            ids.insert(**id);
    }
    return ids;
}

// ---- Routing ---------------------------------------------------------------------------------

bool XJMsgManager::process(const std::shared_ptr<XJBaseCommand>& command)
{
    // Runs ahead of the routing for each command, even one that this manager then declines by
    // answering false.
    storeReceivedMsgsBefore(*command);
    if (auto response = std::dynamic_pointer_cast<XJResponse>(command))
        return processReply(response);
    if (auto request = std::dynamic_pointer_cast<XJRequest>(command))
        return processTimeout(request);
    return false;
}

// Each case builds the typed reply from the raw command and answers true, which marks the command
// as handled even when no listener is set. Only an unlisted code answers false.
bool XJMsgManager::processReply(const std::shared_ptr<XJResponse>& response)
{
    const auto& command = *response;
    const int32_t order = command.getCmdOrder();
    switch (command.getCmdCode()) {
    case XJCmdCode::CMD_MSG(): onSendReply(command, false); return true;
    case XJCmdCode::CMD_GMSG(): onSendReply(command, true); return true;
    case XJCmdCode::CMD_NTE_MSG(): onNomalMsgNte(ABSResponse::make<XJResponseNTE_MSG>(command)); return true;
    case XJCmdCode::CMD_RCM(): onReceived(ABSResponse::make<XJResponseRCM>(command)); return true;
    case XJCmdCode::CMD_SMR(): onReceiveAcked(ABSResponse::make<XJResponseSMR>(command)); return true;
    case XJCmdCode::CMD_GSR(): onGMsgReceiveAcked(ABSResponse::make<XJResponseGSR>(command)); return true;
    case XJCmdCode::CMD_NTE_GMSG(): onGroupMsgNte(ABSResponse::make<XJResponseNTE_GMSG>(command)); return true;
    case XJCmdCode::CMD_GRM(): onReceivedGMsg(ABSResponse::make<XJResponseGRM>(command)); return true;
    case XJCmdCode::CMD_OLF():
        if (const auto& listener = serviceListener())
            listener->onGetOfflineMsg(ABSResponse::make<XJResponseOLF>(command));
        return true;
    case XJCmdCode::CMD_NTE_OPM(): onNotifyOpenMsg(ABSResponse::make<XJResponseNTE_OPM>(command)); return true;
    case XJCmdCode::CMD_NTE_PLATFORM_OPM():
        onNotifyPlatformOpenMsg(ABSResponse::make<XJResponseNTE_PLATFORM_OPM>(command));
        return true;
    case XJCmdCode::CMD_NTE_PLATFORM_GOPM():
        onNotifyPlatformOpenGMsg(ABSResponse::make<XJResponseNTE_PLATFORM_GOPM>(command));
        return true;
    case XJCmdCode::CMD_AV_SREQ():
        if (const auto& listener = serviceListener())
            listener->onAVSendRequest(ABSResponse::make<XJResponseAV_SREQ>(command));
        return true;
    case XJCmdCode::CMD_AV_SRET():
        if (const auto& listener = serviceListener())
            listener->onAVSendReturn(ABSResponse::make<XJResponseAV_SRET>(command));
        return true;
    case XJCmdCode::CMD_AV_MEETING():
        if (const auto& listener = serviceListener())
            listener->onSendAVMeeting(ABSResponse::make<XJResponseAV_MEETING>(command));
        return true;
    case XJCmdCode::CMD_NTE_AV_SREQ(): {
        auto notice = ABSResponse::make<XJResponseNTE_AV_SREQ>(command);
        // Acknowledged before the listener is looked up, so the acknowledgement does not depend on
        // a listener being there. The other call notices below follow the same order.
        acknowledge(notice->ack(), std::nullopt);
        if (const auto& listener = serviceListener())
            listener->onNotifyAVSendRequest(notice);
        return true;
    }
    case XJCmdCode::CMD_NTE_AV_SRET(): {
        auto notice = ABSResponse::make<XJResponseNTE_AV_SRET>(command);
        acknowledge(notice->ack(), std::nullopt);
        if (const auto& listener = serviceListener())
            listener->onNotifyAVSendReturn(notice);
        return true;
    }
    case XJCmdCode::CMD_NTE_AV_PLATFORM_RET(): {
        auto notice = ABSResponse::make<XJResponseNTE_AV_PLATFORM_RET>(command);
        acknowledge(notice->ack(), std::nullopt);
        if (const auto& listener = serviceListener())
            listener->onNotifyAVPlatformReturn(notice);
        return true;
    }
    case XJCmdCode::CMD_NTE_AV_MEETING():
        onNotiftyAVMeeting(ABSResponse::make<XJResponseNTE_AV_MEETING>(command));
        return true;
    case XJCmdCode::CMD_UDM(): {
        auto reply = ABSResponse::make<XJResponseUDM>(command);
        // The message and group ids come from the params kept under this command order. If none
        // are waiting, the reply goes on with what it carried itself.
        if (const auto params = takeKeptForReply<XJParamsUDM>(order)) {
            reply->setMsgID(params->msgID());
            reply->setGroupID(params->groupID());
        }
        onUndoMessage(reply);
        return true;
    }
    case XJCmdCode::CMD_NTE_UDM(): onNotifyUndoMessage(ABSResponse::make<XJResponseNTE_UDM>(command)); return true;
    case XJCmdCode::CMD_CMSG():
        // The second argument is null when no params are waiting under this order, so the handler
        // has to allow for that.
        onSaveCollectMsg_withParams(ABSResponse::make<XJResponseCMSG>(command), takeKeptForReply<XJParamsCMSG>(order));
        return true;
    case XJCmdCode::CMD_GCMSG(): onGetCollectMsg(ABSResponse::make<XJResponseGCMSG>(command)); return true;
    case XJCmdCode::CMD_RCMSG(): {
        auto reply = ABSResponse::make<XJResponseRCMSG>(command);
        // As with undo, the favourite's id is filled in from the kept params before the handler
        // runs.
        if (const auto params = takeKeptForReply<XJParamsRCMSG>(order))
            reply->setCollectID(params->collectID());
        onRemoveCollectMsg(reply);
        return true;
    }
    case XJCmdCode::CMD_NTE_PLATFORM_SCMSG():
        onNotifyPlatformSaveCollectMsg(ABSResponse::make<XJResponseNTE_PLATFORM_SCMSG>(command));
        return true;
    case XJCmdCode::CMD_NTE_PLATFORM_RCMSG():
        onNotifyPlatformRemoveCollectMsg(ABSResponse::make<XJResponseNTE_PLATFORM_RCMSG>(command));
        return true;
    case XJCmdCode::CMD_AV():
        if (const auto& listener = serviceListener())
            listener->onSendAVCMD(ABSResponse::make<XJResponseAV>(command));
        return true;
    case XJCmdCode::CMD_NTE_AV():
        if (const auto& listener = serviceListener())
            listener->onNotifyAVCMD(ABSResponse::make<XJResponseNTE_AV>(command));
        return true;
    default:
        XJLog::i_andInfo("-[XJMsgManager process:]", XJUtil::getCmdName(command.getHead()->cmdCode()));
        return false;
    }
}

// The request itself carries what its time-out needs; its entry leaves the map either way.
bool XJMsgManager::processTimeout(const std::shared_ptr<XJRequest>& request)
{
    // The static casts below rely on the command code matching the request's class, so a new case
    // must pair the two correctly.
    switch (request->getCmdCode()) {
    case XJCmdCode::CMD_MSG(): {
        // Once the entry is gone, a reply that still arrives finds no request and is handled by
        // onLateSendReply.
        requestMap_.erase(request->getCmdOrder());
        const auto msgID = sentMsgID(std::static_pointer_cast<XJRequestMSG>(request));
        // The message is loaded again by its id. Without an id, null is passed on and the listener
        // still hears of a failure.
        onSendFailed(msgID ? storedSentMsg(*msgID, false) : nullptr);
        return true;
    }
    case XJCmdCode::CMD_GMSG(): {
        requestMap_.erase(request->getCmdOrder());
        const auto msgID = sentMsgID(std::static_pointer_cast<XJRequestGMSG>(request));
        onSendFailed(msgID ? storedSentMsg(*msgID, true) : nullptr);
        return true;
    }
    case XJCmdCode::CMD_RCM(): onGetMsgFailed(std::static_pointer_cast<XJRequestRCM>(request)); return true;
    case XJCmdCode::CMD_GRM(): onGetGroupMsgFailed(std::static_pointer_cast<XJRequestGRM>(request)); return true;
    case XJCmdCode::CMD_SMR():
        // Nothing is changed in the store here; the listener alone learns that the acknowledgement
        // failed.
        if (const auto& listener = serviceListener())
            listener->onReceiveAckFailed(request);
        return true;
    case XJCmdCode::CMD_UDM():
    case XJCmdCode::CMD_CMSG():
    case XJCmdCode::CMD_RCMSG():
        // Dropping the kept params is all that happens: the listener is not told of these
        // time-outs.
        requestMap_.erase(request->getCmdOrder());
        return true;
    default: XJLog::warningWithTag_andInfo(TAG(), "unknown request command on process"); return false;
    }
}

// ---- Sending ---------------------------------------------------------------------------------

void XJMsgManager::sendMsg(const std::shared_ptr<XJNormalMsg>& msg)
{
    auto params = std::make_shared<XJParamsMSG>();
    // Receiver u7 with ssid s1 becomes "u7@s1". A missing part is left empty, but the @ stays.
    params->setRecvID(msg->receivers().value_or("") + "@" + msg->ssid().value_or(""));
    params->setRecvName(msg->recNames());
    params->setSubject(msg->subject());
    params->setMsgID(msg->id());
    params->setMsgFlag(std::to_string(msg->flag()));
    params->setMsgType(msg->type());
    params->setSourceMsgid(msg->sourceMsgID());
    params->setExtData(msg->extData());
    params->setContent(msg->body());
    params->setAttachments(msg->attachments());
    params->setContentType(msg->contentType());
    // Offline, the message fails at once through the same path as a time-out, with the caller's
    // own object instead of one loaded from the store.
    if (isOnline()) {
        auto request = XJRequest::make<XJRequestMSG>(params);
        send(request);
        // The whole request is kept, not just its params, because onSendReply and awaitedSendIDs
        // look for this type.
        keepForReply(request, request);
    } else {
        onSendFailed(msg);
    }
    OSKIT_LOG_INFO("send_MSG:msgID:%s", msg->id().value_or("").c_str());
}

void XJMsgManager::sendGroupMsg(const std::shared_ptr<XJGroupMsg>& msg)
{
    auto params = std::make_shared<XJParamsGMSG>();
    params->setAttachments(msg->attachments());
    params->setContent(msg->body());
    params->setContentType(msg->contentType());
    params->setExtData(msg->extData());
    // The group id takes the place of receiver id and name; unlike sendMsg, no message type or
    // source message id is passed.
    params->setGroupID(msg->groupID());
    params->setMsgFlag(std::to_string(msg->flag()));
    params->setMsgID(msg->id());
    params->setSubject(msg->subject());
    if (isOnline()) {
        auto request = XJRequest::make<XJRequestGMSG>(params);
        // Kept as a group request, so that a one-to-one reply with the same order cannot take it.
        send(request);
        keepForReply(request, request);
    } else {
        onSendFailed(msg);
    }
    OSKIT_LOG_INFO("send_GMSG:msgID:%s", msg->id().value_or("").c_str());
}

// A reply with a non-zero status is a failure whatever its first param says. A reply that finds no
// waiting request came after its time-out: a refusal changes nothing, a confirmation confirms.
void XJMsgManager::onSendReply(const XJResponse& response, bool group)
{
    const int32_t order = response.getCmdOrder();
    // Taking the request also removes it, so a second reply with this order is treated as a late
    // one.
    const auto msgID = group ? sentMsgID(takeKeptForReply<XJRequestGMSG>(order))
                             : sentMsgID(takeKeptForReply<XJRequestMSG>(order));
    if (!msgID) {
        onLateSendReply(response, group);
        return;
    }
    // Tested before the typed reply is built: a status of 5, say, marks the stored message as
    // failed and ends here.
    if (response.getHead()->cmdStatus() != 0) {
        onSendFailed(storedSentMsg(*msgID, group));
        return;
    }
    auto reply = ABSResponse::make<XJResponseMSG>(response);
    // The store is updated by the id in the reply, so a reply without one borrows the id its
    // request carried.
    if (!reply->msgID())
        reply->setMsgID(*msgID);
    if (group)
        onGroupMsgSendOK(reply);
    else
        onSendOK(reply);
}

// The message was delivered after all: it is confirmed, when it is one the user sent.
void XJMsgManager::onLateSendReply(const XJResponse& response, bool group)
{
    auto reply = ABSResponse::make<XJResponseMSG>(response);
    // The reply's own id is all there is to go by here, as the request has gone. A reply that is
    // not correct is not even looked up.
    const auto msg = reply->isCorrect() ? storedSentMsg(reply->msgID(), group) : nullptr;
    // A message that is not stored, or that the user received, must not be marked as sent, so the
    // reply is logged and dropped. A message marked failed by its time-out passes and becomes sent
    // through the usual confirmation.
    if (!msg || msg->comingType() != XJMessage::MSGCOMING_OUT()) {
        XJLog::warningWithTag_andInfo(TAG(), "send reply without a waiting request");
        return;
    }
    if (group)
        onGroupMsgSendOK(reply);
    else
        onSendOK(reply);
}

// One-to-one and group messages are looked up by separate calls, so the caller must know the kind.
// The direction is not checked here, which is why onLateSendReply checks it.
std::shared_ptr<XJMessage> XJMsgManager::storedSentMsg(const Text& msgID, bool group)
{
    if (group)
        return XJDataHelper::getGMsgByID(msgID);
    return XJDataHelper::getNormalMsgByID(msgID);
}

void XJMsgManager::onSendOK(const std::shared_ptr<XJResponseMSG>& reply)
{
    // Stores the state together with the send date from the reply, which replaces the state left
    // by an earlier time-out when the confirmation is late.
    XJDataHelper::updateNormalMsgState_withState_andDate(reply->msgID(), XJMessage::MSG_STATUS_SENDOK(),
                                                         reply->sendDate());
    // Read after the update, so that the recent entry is made from the row with its new state and
    // date. If the message is not stored this step is skipped, but the listener is still told.
    if (auto msg = XJDataHelper::getNormalMsgByID(reply->msgID()))
        XJDataHelper::updateRecentByNomalMsg_needCheckTime(*msg, false);
    if (const auto& listener = serviceListener())
        listener->onSendOK(reply);
    OSKIT_LOG_INFO("send_MSG_ok:msgID:%s", reply->msgID().value_or("").c_str());
}

// The group counterpart of onSendOK, with the same order of steps: state, recent entry, listener.
// Both report through the listener's onSendOK, so the listener gets no separate signal for groups.
void XJMsgManager::onGroupMsgSendOK(const std::shared_ptr<XJResponseMSG>& reply)
{
    XJDataHelper::updateGroupMsgState_withState_andDate(reply->msgID(), XJMessage::MSG_STATUS_SENDOK(),
                                                        reply->sendDate());
    if (auto msg = XJDataHelper::getGMsgByID(reply->msgID()))
        XJDataHelper::updateRecentByGroupMsg_needCheckTime(*msg, false);
    if (const auto& listener = serviceListener())
        listener->onSendOK(reply);
    OSKIT_LOG_INFO("send_GMSG_ok:msgID:%s", reply->msgID().value_or("").c_str());
}

// Accepts null, for a failed send whose message has no id or is not found; then the store stays as
// it is and the listener receives the null.
void XJMsgManager::onSendFailed(const std::shared_ptr<XJMessage>& msg)
{
    if (msg) {
        // Set on the object as well as in the store, because the listener is handed this same
        // object.
        msg->setStatus(XJMessage::MSG_STATUS_SENDFAILED());
        // The class decides which store call is used. A message of neither class changes only in
        // memory.
        if (std::dynamic_pointer_cast<XJGroupMsg>(msg)) {
            XJDataHelper::updateGroupMsgState_withState(msg->id(), XJMessage::MSG_STATUS_SENDFAILED());
            OSKIT_LOG_INFO("send_GMSG_failed:msgID:%s", msg->id().value_or("").c_str());
        } else if (std::dynamic_pointer_cast<XJNormalMsg>(msg)) {
            XJDataHelper::updateNormalMsgState_withState(msg->id(), XJMessage::MSG_STATUS_SENDFAILED());
            OSKIT_LOG_INFO("send_MSG_failed:msgID:%s", msg->id().value_or("").c_str());
        }
    }
    if (const auto& listener = serviceListener())
        listener->onSendFailed(msg);
}
