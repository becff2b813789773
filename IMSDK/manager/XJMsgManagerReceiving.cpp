// Receiving: notices, fetches, storing and acknowledging, read receipts and read notices.

#include "IMSDK/command/XJRequestACK.h"
#include "IMSDK/command/XJRequestGACK.h"
#include "IMSDK/command/XJRequestGRM.h"
#include "IMSDK/command/XJRequestGSR.h"
#include "IMSDK/command/XJRequestOLF.h"
#include "IMSDK/command/XJRequestRCM.h"
#include "IMSDK/command/XJRequestSMR.h"
#include "IMSDK/command/XJResponseGRM.h"
#include "IMSDK/command/XJResponseNTE_GMSG.h"
#include "IMSDK/command/XJResponseNTE_MSG.h"
#include "IMSDK/command/XJResponseNTE_OPM.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_GOPM.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_OPM.h"
#include "IMSDK/command/XJResponseRCM.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/manager/XJMsgContentParser.h"
#include "IMSDK/manager/XJMsgManager.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJGroupMsgNte.h"
#include "IMSDK/model/XJNomalMsgNte.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/Logger.h"

namespace {

// Flag bit 2 and peer-to-peer file messages are signals of other devices, not chat messages.
bool isKeptMessage(const XJNormalMsg& msg)
{
    // The bit is tested alone: flags 2 and 3 are dropped, flags 1 and 4 are kept unless the type
    // is a peer-to-peer file.
    return (msg.flag() & 2) == 0 && msg.type() != XJMessage::MSGTYPE_P2PFILE();
}

} // namespace

// ---- Notices and fetches ---------------------------------------------------------------------

// A notice that names no message cannot be fetched nor kept.
void XJMsgManager::onNomalMsgNte(const std::shared_ptr<XJResponseNTE_MSG>& notice)
{
    const auto& record = notice->msgNte();
    if (!record || !hasID(record->msgID())) {
        OSKIT_LOG_WARN("NTE_MSG without a message id");
        return;
    }
    OSKIT_LOG_INFO("NTE_MSG:msgID:%s", record->msgID().value_or("").c_str());
    // Kept before the fetch starts, because the notice supplies the SSID, the read flag and the
    // acknowledgement once the message comes. A repeated notice replaces the earlier one and
    // starts a newer fetch.
    msgNtes_[*record->msgID()] = record;
    getMsgByNormalMsgNte(record);
}

void XJMsgManager::onGroupMsgNte(const std::shared_ptr<XJResponseNTE_GMSG>& notice)
{
    const auto& record = notice->msgNte();
    if (!record || !hasID(record->msgID())) {
        OSKIT_LOG_WARN("NTE_GMSG without a message id");
        return;
    }
    OSKIT_LOG_INFO("NTE_GMSG:msgID:%s", record->msgID().value_or("").c_str());
    // Shares the map with one-to-one notices; the code that takes a notice out tells the kinds
    // apart by dynamic cast.
    msgNtes_[*record->msgID()] = record;
    getMsgByGroupMsgNte(record);
}

void XJMsgManager::getMsgByNormalMsgNte(const std::shared_ptr<XJNomalMsgNte>& notice)
{
    // Null is a normal argument here: onGetMsgFailed passes it when nothing is to be asked again.
    if (!notice || !hasID(notice->msgID()))
        return;
    auto params = std::make_shared<XJParamsRCM>();
    params->setDataPath(notice->dataPath());
    params->setMsgID(notice->msgID());
    params->setSendDate(notice->senderDate());
    params->setFlag("0");
    auto request = XJRequest::make<XJRequestRCM>(params);
    // Written before sending and over any earlier entry, so a time-out can be matched against the
    // newest fetch of this message.
    latestFetches_[*notice->msgID()] = request->getCmdOrder();
    send(request);
    OSKIT_LOG_INFO("NTE_NORMALMSG_READ:msgID:%s", notice->msgID().value_or("").c_str());
}

void XJMsgManager::getMsgByGroupMsgNte(const std::shared_ptr<XJGroupMsgNte>& notice)
{
    if (!notice || !hasID(notice->msgID()))
        return;
    auto params = std::make_shared<XJParamsGRM>();
    // A group message is looked up by its group id, where a one-to-one fetch gives the data path.
    params->setGroupID(notice->groupID());
    params->setMsgID(notice->msgID());
    params->setSendDate(notice->senderDate());
    auto request = XJRequest::make<XJRequestGRM>(params);
    latestFetches_[*notice->msgID()] = request->getCmdOrder();
    send(request);
    OSKIT_LOG_INFO("NTE_GROUPMSG_READ:msgID:%s", notice->msgID().value_or("").c_str());
}

void XJMsgManager::onGetMsgFailed(const std::shared_ptr<XJRequestRCM>& request)
{
    const auto& params = request->params();
    // A request without parameters yields no id, which noticeToFetchAgain answers with null, and
    // the fetch below then does nothing.
    const auto notice = noticeToFetchAgain(*request, params ? params->msgID() : std::nullopt);
    getMsgByNormalMsgNte(std::dynamic_pointer_cast<XJNomalMsgNte>(notice));
}

void XJMsgManager::onGetGroupMsgFailed(const std::shared_ptr<XJRequestGRM>& request)
{
    const auto& params = request->params();
    const auto notice = noticeToFetchAgain(*request, params ? params->msgID() : std::nullopt);
    // The cast gives null for a notice of the other kind as well as for none, and either way
    // nothing is asked.
    getMsgByGroupMsgNte(std::dynamic_pointer_cast<XJGroupMsgNte>(notice));
}

// Only a message's latest fetch is asked again when it times out: one fetch at a time per message
// however often the server announces it, and never a notice given up. Signed out, the notice is
// kept and nothing asked: the next sign-in announces the message again.
std::shared_ptr<XJNewMsgNte> XJMsgManager::noticeToFetchAgain(const XJRequest& timedOut, const Text& msgID)
{
    if (!hasID(msgID))
        return nullptr;
    const auto latest = latestFetches_.find(*msgID);
    // If a message was fetched as command 41 and, after a second notice, as 57, the time-out of 41
    // is ignored and only that of 57 leads to a new fetch.
    if (latest == latestFetches_.end() || latest->second != timedOut.getCmdOrder())
        return nullptr;
    // The timed-out fetch is forgotten even if none follows; a new fetch writes its own order. The
    // notice itself stays in msgNtes_.
    latestFetches_.erase(latest);
    const auto found = msgNtes_.find(*msgID);
    if (found == msgNtes_.end() || !isSignedIn())
        return nullptr;
    return found->second;
}

// ---- Fetched messages ------------------------------------------------------------------------

// The acknowledgement goes out only once the message is stored (or is one not to be kept): the
// server forgets an acknowledged message, so one lost before it was stored would be lost for good.
// Messages fetched together are stored together (XJReceivedMsgBatch).
void XJMsgManager::onReceived(const std::shared_ptr<XJResponseRCM>& reply)
{
    const auto& msg = reply->msg();
    // An unusable reply is only logged. Nothing is acknowledged and the notice is not erased. Past
    // this check the message and its id are known to be present, and the steps below dereference
    // them unchecked.
    if (!reply->isCorrect() || !msg || !hasID(msg->id())) {
        OSKIT_LOG_ERROR("MSGERROR:errorCode:%s", reply->errorCode().value_or("").c_str());
        return;
    }
    OSKIT_LOG_INFO("MSGREAD:msgID:%s", msg->id().value_or("").c_str());
    // The notice the step takes: a message whose transaction fails is fetched again with it.
    auto noticeTaken = std::make_shared<std::shared_ptr<XJNewMsgNte>>();
    // Nothing is stored yet: the step waits in the batch. It does the database work and returns
    // what to do after the commit, or null if the message could not be stored; the second function
    // deals with a message that was not stored. Both hold the reply, so the message outlives this
    // call, but they hold this as a plain pointer and must not run after the manager is gone.
    receivedMsgs_->add([this, reply, noticeTaken]() -> XJReceivedMsgBatch::AfterCommit {
        auto& msg = *reply->msg();
        // Also saved outside the step, because finishReceiving erases the notice from msgNtes_
        // before the commit; if the commit then fails, keepUnstored could not look it up there.
        const auto notice = *noticeTaken = applyNoticeAndReadMark(msg, true);
        const Storing storing = storeNormalMsg(msg);
        if (storing == Storing::Failed)
            return nullptr;
        // Reached for NotKept too, so a duplicate or a signal message does not leave its notice
        // and read mark behind.
        finishReceiving(msg, notice);
        // Runs after the commit. A message that is NotKept is acknowledged but not reported; one
        // that came without a notice has nothing to acknowledge with.
        return [this, reply, notice, storing] {
            if (notice)
                acknowledge(notice->ack(), notice->ackParam());
            if (storing == Storing::Stored)
                if (const auto& listener = serviceListener())
                    listener->onReceived(reply);
            // True only if a row was really written: a duplicate or an unwanted message does not
            // show that storing works.
            onReceivedMsgKept(*reply->msg()->id(), storing == Storing::Stored);
        };
    }, [this, reply, noticeTaken] { keepUnstored(*reply->msg()->id(), *noticeTaken); });
}

void XJMsgManager::onReceivedGMsg(const std::shared_ptr<XJResponseGRM>& reply)
{
    const auto& msg = reply->msg();
    if (!reply->isCorrect() || !msg || !hasID(msg->id())) {
        OSKIT_LOG_ERROR("GMSGERROR:errorCode:%s", reply->errorCode().value_or("").c_str());
        return;
    }
    OSKIT_LOG_INFO("GMSGREAD:msgID:%s", msg->id().value_or("").c_str());
    auto noticeTaken = std::make_shared<std::shared_ptr<XJNewMsgNte>>();
    receivedMsgs_->add([this, reply, noticeTaken]() -> XJReceivedMsgBatch::AfterCommit {
        auto& msg = *reply->msg();
        // Here the notice's SSID is not copied to the message, unlike for a one-to-one message.
        const auto notice = *noticeTaken = applyNoticeAndReadMark(msg, false);
        const auto group = XJDataHelper::getGroupByID(msg.groupID());
        // The name is set from the stored group, replacing whatever the reply held; for an unknown
        // group it is cleared. This and the type must be set before the message is stored.
        msg.setGroupName(group ? group->name() : std::nullopt);
        msg.setType(XJMessage::MSGTYPE_GROUP());
        const Storing storing = storeGroupMsg(msg);
        if (storing == Storing::Failed)
            return nullptr;
        finishReceiving(msg, notice);
        return [this, reply, notice, storing] {
            // The group acknowledgement needs the group id, which only a group notice has. A
            // missing notice or one of the other kind casts to null and nothing is sent.
            if (auto groupNotice = std::dynamic_pointer_cast<XJGroupMsgNte>(notice))
                acknowledgeGroup(groupNotice->groupID(), groupNotice->ack(), groupNotice->ackParam());
            if (storing == Storing::Stored)
                if (const auto& listener = serviceListener())
                    listener->onGMsgReceived(reply);
            onReceivedMsgKept(*reply->msg()->id(), storing == Storing::Stored);
        };
    }, [this, reply, noticeTaken] { keepUnstored(*reply->msg()->id(), *noticeTaken); });
}

// Whatever else arrives may read or change what the fetched messages before it are to change
// (a read mark, a recall), so they are stored first.
void XJMsgManager::storeReceivedMsgsBefore(const XJBaseCommand& command)
{
    // The command code alone is not enough: a timed-out fetch request has the same code as its
    // reply. Only a response lets the batch go on collecting, so the time-out of a fetch also
    // stores what is waiting.
    const bool fetched = command.getCmdCode() == XJCmdCode::CMD_RCM() || command.getCmdCode() == XJCmdCode::CMD_GRM();
    if (!fetched || !dynamic_cast<const XJResponse*>(&command))
        receivedMsgs_->store();
}

std::shared_ptr<XJNewMsgNte> XJMsgManager::applyNoticeAndReadMark(XJMessage& msg, bool takeNoticeSsid)
{
    std::shared_ptr<XJNewMsgNte> notice;
    // The message's id must be present, which both callers have checked. A message without a
    // notice is normal and gives a null result.
    if (const auto found = msgNtes_.find(*msg.id()); found != msgNtes_.end()) {
        notice = found->second;
        if (takeNoticeSsid)
            msg.setSsid(notice->ssid());
        if (notice->isReaded())
            msg.setStatus(XJMessage::MSG_STATUS_RECEIVEACKED());
    }
    // The status is set before the insert, so the row is read from the start. The mark is not
    // erased here but in finishReceiving, so a message the store refuses still finds it at the
    // next try.
    if (msgBeReadedDict_.count(*msg.id()) > 0)
        msg.setStatus(XJMessage::MSG_STATUS_RECEIVEACKED());
    return notice;
}

// The rows and the message land together, so a message that cannot be stored leaves no rows,
// and a message stored before (a second delivery, also one earlier in the same batch) is neither
// parsed nor reported again.
XJMsgManager::Storing XJMsgManager::storeNormalMsg(XJNormalMsg& msg)
{
    if (!isKeptMessage(msg) || XJDataHelper::getNormalMsgByID(msg.id()))
        return Storing::NotKept;
    bool kept = true;
    // A savepoint undoes just this message's rows when the step returns false, leaving the other
    // messages of the batch in place.
    const bool stored = XJDataHelper::runInSavepoint([&] {
        // kept separates two reasons for returning false: the parser does not want the message, or
        // the insert failed. It is checked first below; otherwise an unwanted message would count
        // as Failed and be fetched again instead of acknowledged.
        kept = XJMsgContentParser::parseMsgContent(msg);
        return kept && XJDataHelper::insertNormalMsg(msg);
    });
    if (!kept)
        return Storing::NotKept;
    if (!stored) {
        OSKIT_LOG_ERROR("MSGSTORE_FAILED:msgID:%s", msg.id().value_or("").c_str());
        return Storing::Failed;
    }
    return Storing::Stored;
}

XJMsgManager::Storing XJMsgManager::storeGroupMsg(XJGroupMsg& msg)
{
    // Being stored already is the one case in which a group message is NotKept: there is no flag
    // check, and the parser's result is not used.
    if (XJDataHelper::getGMsgByID(msg.id()))
        return Storing::NotKept;
    const bool stored = XJDataHelper::runInSavepoint([&] {
        XJMsgContentParser::parseMsgContent(msg);
        return XJDataHelper::insertGMsg(msg);
    });
    if (!stored) {
        OSKIT_LOG_ERROR("GMSGSTORE_FAILED:msgID:%s", msg.id().value_or("").c_str());
        return Storing::Failed;
    }
    return Storing::Stored;
}

void XJMsgManager::finishReceiving(const XJMessage& msg, const std::shared_ptr<XJNewMsgNte>& notice)
{
    msgBeReadedDict_.erase(*msg.id());
    // Without a notice there is nothing of this message to forget in the two maps; the read mark
    // is dropped in either case.
    if (notice) {
        msgNtes_.erase(*msg.id());
        latestFetches_.erase(*msg.id());
    }
}

void XJMsgManager::acknowledge(const Text& ack, const Text& ackParam)
{
    // No context is kept for a reply. Read and meeting notices pass no parameter; fetched messages
    // pass the one from their notice.
    auto params = std::make_shared<XJParamsACK>();
    params->setAck(ack);
    params->setAckParam(ackParam);
    send(XJRequest::make<XJRequestACK>(params));
}

void XJMsgManager::acknowledgeGroup(const Text& groupID, const Text& ack, const Text& ackParam)
{
    auto params = std::make_shared<XJParamsGACK>();
    params->setGroupID(groupID);
    params->setAck(ack);
    params->setAckParam(ackParam);
    send(XJRequest::make<XJRequestGACK>(params));
}

// ---- Offline messages and read receipts --------------------------------------------------------

void XJMsgManager::getOfflineMsg()
{
    // Just asks; nothing is stored or changed by this call.
    send(XJRequest::make<XJRequestOLF>(std::make_shared<XJParamsOLF>()));
}

void XJMsgManager::setNomalMsgReaded(const std::shared_ptr<XJNormalMsg>& msg)
{
    // Only tells the server. The stored state changes in onReceiveAcked, once the server has
    // confirmed, so an unanswered request leaves the message as it was.
    auto params = std::make_shared<XJParamsSMR>();
    params->setMsgID(msg->id());
    params->setFlag("0");
    params->setSenderDate(msg->date());
    params->setSender(msg->fromID());
    params->setSubject(msg->subject());
    params->setMsgType(msg->type());
    send(XJRequest::make<XJRequestSMR>(params));
    OSKIT_LOG_INFO("SetMSGReaded:msgID:%s", msg->id().value_or("").c_str());
}

void XJMsgManager::setGMsgReaded(const std::shared_ptr<XJGroupMsg>& msg)
{
    // The group form names the group and sends neither date nor message type; the stored state
    // likewise waits for onGMsgReceiveAcked.
    auto params = std::make_shared<XJParamsGSR>();
    params->setMsgID(msg->id());
    params->setFlag("0");
    params->setSenderID(msg->fromID());
    params->setGroupID(msg->groupID());
    params->setSubject(msg->subject());
    send(XJRequest::make<XJRequestGSR>(params));
    OSKIT_LOG_INFO("SetGMSGReaded:msgID:%s", msg->id().value_or("").c_str());
}

void XJMsgManager::onReceiveAcked(const std::shared_ptr<XJResponseSMR>& reply)
{
    // Any other answer leaves the stored state alone, and the listener hears of it all the same.
    if (reply->ok() == XJResponseSMR::OK())
        XJDataHelper::updateNormalMsgState_withState(reply->msgID(), XJMessage::MSG_STATUS_RECEIVEACKED());
    if (const auto& listener = serviceListener())
        listener->onReceiveAcked(reply);
}

void XJMsgManager::onGMsgReceiveAcked(const std::shared_ptr<XJResponseGSR>& reply)
{
    // The group reply is compared with the same OK value as the one-to-one reply, but the state is
    // changed in the group table.
    if (reply->ok() == XJResponseSMR::OK())
        XJDataHelper::updateGroupMsgState_withState(reply->msgID(), XJMessage::MSG_STATUS_RECEIVEACKED());
    if (const auto& listener = serviceListener())
        listener->onGMsgReceiveAcked(reply);
}

// ---- Read notices ----------------------------------------------------------------------------

// A read mark for a message not stored yet waits for it; one without an id has nothing to mark.
void XJMsgManager::markRead(const Text& msgID, int64_t state, bool group)
{
    if (!hasID(msgID))
        return;
    // The group flag picks the table, and the state is written only if the message is there.
    // Otherwise just the id is remembered, not the state: applyNoticeAndReadMark gives the message
    // MSG_STATUS_RECEIVEACKED when it arrives.
    if (group && XJDataHelper::getGMsgByID(msgID))
        XJDataHelper::updateGroupMsgState_withState(msgID, state);
    else if (!group && XJDataHelper::getNormalMsgByID(msgID))
        XJDataHelper::updateNormalMsgState_withState(msgID, state);
    else
        msgBeReadedDict_.insert(*msgID);
}

void XJMsgManager::onNotifyOpenMsg(const std::shared_ptr<XJResponseNTE_OPM>& notice)
{
    // Acknowledged whether or not the notice names a message. This notice sets
    // MSG_STATUS_SENDACKED, while the two platform notices below set MSG_STATUS_RECEIVEACKED.
    acknowledge(notice->ack(), std::nullopt);
    markRead(notice->msgID(), XJMessage::MSG_STATUS_SENDACKED(), false);
    if (const auto& listener = serviceListener())
        listener->onNotifyOpenMsg(notice);
}

void XJMsgManager::onNotifyPlatformOpenMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_OPM>& notice)
{
    acknowledge(notice->ack(), std::nullopt);
    // The mark is applied before the listener is called, so a listener that reads the store sees
    // the state after it.
    markRead(notice->msgID(), XJMessage::MSG_STATUS_RECEIVEACKED(), false);
    if (const auto& listener = serviceListener())
        listener->onNotifyPlatformOpenMsg(notice);
}

void XJMsgManager::onNotifyPlatformOpenGMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_GOPM>& notice)
{
    // A group notice is acknowledged with its group id and parameter, so the one-to-one
    // acknowledge cannot stand in for this call.
    acknowledgeGroup(notice->groupID(), notice->ack(), notice->ackParam());
    markRead(notice->msgID(), XJMessage::MSG_STATUS_RECEIVEACKED(), true);
    if (const auto& listener = serviceListener())
        listener->onNotifyPlatformOpenGMsg(notice);
}
