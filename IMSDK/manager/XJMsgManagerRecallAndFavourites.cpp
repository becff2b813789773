// Recall, favourites kept on the server, and the call and meeting commands.

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/command/XJRequestAV.h"
#include "IMSDK/command/XJRequestAV_MEETING.h"
#include "IMSDK/command/XJRequestAV_SREQ.h"
#include "IMSDK/command/XJRequestAV_SRET.h"
#include "IMSDK/command/XJRequestCMSG.h"
#include "IMSDK/command/XJRequestGCMSG.h"
#include "IMSDK/command/XJRequestRCMSG.h"
#include "IMSDK/command/XJRequestUDM.h"
#include "IMSDK/command/XJResponseGCMSG.h"
#include "IMSDK/command/XJResponseNTE_AV_MEETING.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_RCMSG.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_SCMSG.h"
#include "IMSDK/command/XJResponseNTE_UDM.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/manager/XJMsgContentParser.h"
#include "IMSDK/manager/XJMsgManager.h"
#include "IMSDK/model/IMXTFManager.h"
#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "oskit/foundation/TextPieces.h"

namespace {

// A favourite without an id could never be found again, nor removed.
void storeFavourite(XJColloect& collect)
{
    if (!collect.ID() || collect.ID()->empty())
        return;
    // The parser gets the favourite by reference and runs before the insert, so whatever it
    // changes in the object is what the insert then sees. Both run in one transaction.
    XJDataHelper::runInTransaction([&] {
        XJMsgContentParser::parseCollectContent(collect);
        XJDataHelper::insertCollect(collect);
        return true;
    });
}

} // namespace

// ---- Recall ----------------------------------------------------------------------------------

void XJMsgManager::undoMessage(const std::shared_ptr<XJMessage>& msg)
{
    // Only asks the server for the recall: the stored message stays until onUndoMessage gets a
    // reply that allows it. msg is dereferenced unchecked, so it must not be null.
    auto params = std::make_shared<XJParamsUDM>();
    std::vector<std::string> fileIDs;
    // Attachments without an id are passed over. Ids "a" and "b" are sent as "a,b"; with no ids
    // the joined text is empty and the field stays unset.
    for (const auto& attach : XJDataHelper::getAttachs(msg->id()))
        if (attach->id())
            fileIDs.push_back(*attach->id());
    if (const auto fguid = oskit::TextPieces::join(fileIDs, ","); !fguid.empty())
        params->setFguid(fguid);
    // The cast is what tells a group message from a one-to-one one; for the latter it yields null
    // and no group id is sent.
    if (auto group = std::dynamic_pointer_cast<XJGroupMsg>(msg))
        params->setGroupID(group->groupID());
    params->setMsgID(msg->id());
    params->setDatapath(msg->dataPath());
    params->setSenddate(msg->date());
    auto request = XJRequest::make<XJRequestUDM>(params);
    send(request);
    // Kept under the request's command order, which is how the reply finds its parameters again.
    keepForReply(request, params);
}

void XJMsgManager::onUndoMessage(const std::shared_ptr<XJResponseUDM>& reply)
{
    // Two things must hold before the message goes: the reply is correct and its status reads as
    // 0. With status "1", for example, the message stays, and the listener is still told.
    if (reply->isCorrect() && XJCommandText::intValue(reply->status()) == 0)
        removeRecalledMessage(reply->msgID(), reply->groupID());
    if (const auto& listener = serviceListener())
        listener->onUndoMessage(reply);
}

void XJMsgManager::onNotifyUndoMessage(const std::shared_ptr<XJResponseNTE_UDM>& notice)
{
    // There is no status to check here, unlike in the reply to the user's own recall. The removal
    // comes before the listener call, so a listener that reads the store sees the state after it.
    removeRecalledMessage(notice->msgID(), notice->groupID());
    if (const auto& listener = serviceListener())
        listener->onNotifyUndoMessage(notice);
}

// The conversation row is worked out again from what is left: a one-to-one message the user
// sent belongs to its receiver's row, one the user received to its sender's.
void XJMsgManager::removeRecalledMessage(const Text& msgID, const Text& groupID)
{
    // The id is dereferenced below, so this check has to come first.
    if (!hasID(msgID))
        return;
    // The group id picks the table. The group's conversation row is found by that id alone, so the
    // message need not be read before it is deleted.
    if (hasID(groupID)) {
        XJDataHelper::deleteGroupMsgsByIdList({*msgID});
        XJDataHelper::updateRecenctGroupMsgByGroupID(groupID);
        return;
    }
    // Read before the delete, because its sender and receivers are needed afterwards to choose the
    // conversation row. If it is not stored, no row is touched.
    const auto msg = XJDataHelper::getNormalMsgByID(msgID);
    if (!msg)
        return;
    XJDataHelper::deleteNormalMsgsByIdList({*msgID});
    // With user "7" signed in, a message from "7" to "9" refreshes row "9" through the receivers,
    // and one from "9" to "7" refreshes row "9" through the sender.
    const bool sentByUser = XJMsgContentParser::sameID(msg->fromID(), XJSignedInUser::userID());
    XJDataHelper::updateRecenctMsgByUserID(sentByUser ? msg->receivers() : msg->fromID());
}

// ---- Favourites ------------------------------------------------------------------------------

void XJMsgManager::saveCollectMsg(const std::shared_ptr<XJMessage>& msg)
{
    auto params = std::make_shared<XJParamsCMSG>();
    params->setSenderID(msg->fromID());
    params->setSenderName(msg->fromName());
    // The source is the sender's name for a one-to-one message; a group message overwrites it just
    // below.
    params->setSourceName(msg->fromName());
    if (auto groupMsg = std::dynamic_pointer_cast<XJGroupMsg>(msg)) {
        const auto group = XJDataHelper::getGroupByID(groupMsg->groupID());
        // The stored group's name wins, and the name carried by the message serves only when the
        // group is not stored. A missing name counts as empty: group "Sales" and sender "Ann" give
        // "Sales-Ann", and no group name gives "-Ann".
        const auto groupName = group ? group->name() : groupMsg->groupName();
        params->setSourceName(groupName.value_or("") + "-" + msg->fromName().value_or(""));
    }
    params->setContentType(msg->contentType());
    // A favourite keeps the message itself, not the message it quoted.
    if (msg->body() && msg->body()->find("<original>") != std::string::npos) {
        // Only a body with the quote marker is parsed and written out again; any other body, even
        // an absent one, is passed on as it is. The result goes into the parameters and is not set
        // on the message.
        auto content = IMXTFManager::initWithString(msg->body());
        content->removeReplyXML();
        params->setContent(content->toXTFXml());
    } else {
        params->setContent(msg->body());
    }
    auto request = XJRequest::make<XJRequestCMSG>(params);
    send(request);
    // These parameters are needed again: the local row is built from them in
    // onSaveCollectMsg_withParams, which takes just the id and the creation date from the reply.
    keepForReply(request, params);
}

// A refused save stores nothing; the listener hears of it either way.
void XJMsgManager::onSaveCollectMsg_withParams(const std::shared_ptr<XJResponseCMSG>& reply,
                                               const std::shared_ptr<XJParamsCMSG>& params)
{
    // params is null when no matching context was kept for the reply. Without it there is no
    // content to store, so only the listener is told.
    if (reply->isCorrect() && params) {
        XJColloect collect;
        collect.setID(reply->collectID());
        collect.setCreateDate(reply->createDate());
        collect.setContent(params->content());
        collect.setContentType(params->contentType());
        collect.setSendName(params->senderName());
        collect.setSendID(params->senderID());
        collect.setSource(params->sourceName());
        storeFavourite(collect);
    }
    if (const auto& listener = serviceListener())
        listener->onSaveCollectMsg(reply);
}

void XJMsgManager::getCollectMsg()
{
    // No context is kept, since the reply carries the whole list itself.
    send(XJRequest::make<XJRequestGCMSG>(std::make_shared<XJParamsGCMSG>()));
}

// The stored list is replaced whole, in one transaction, and only by a list the server gave.
void XJMsgManager::onGetCollectMsg(const std::shared_ptr<XJResponseGCMSG>& reply)
{
    // An empty list still counts as a list and empties the store. A refused reply, or one without
    // a list, leaves the stored favourites as they were.
    if (reply->isCorrect() && reply->collectArray()) {
        XJDataHelper::runInTransaction([&] {
            XJDataHelper::clearCollects();
            // Null entries and entries without an id are skipped. storeFavourite is not used here
            // because it opens a transaction of its own for each favourite, while clearing and
            // refilling must share one.
            for (const auto& collect : *reply->collectArray())
                if (collect && hasID(collect->ID())) {
                    XJMsgContentParser::parseCollectContent(*collect);
                    XJDataHelper::insertCollect(*collect);
                }
            return true;
        });
    }
    if (const auto& listener = serviceListener())
        listener->onGetCollectMsg(reply);
}

void XJMsgManager::removeCollectMsg(const Text& collectID)
{
    auto params = std::make_shared<XJParamsRCMSG>();
    params->setCollectID(collectID);
    auto request = XJRequest::make<XJRequestRCMSG>(params);
    send(request);
    // The local row is not touched yet; onRemoveCollectMsg deletes it once the server has agreed.
    keepForReply(request, params);
}

// A refused removal keeps the favourite: the server still has it.
void XJMsgManager::onRemoveCollectMsg(const std::shared_ptr<XJResponseRCMSG>& reply)
{
    // The id is taken from the reply, so a correct reply that names no favourite deletes nothing.
    if (reply->isCorrect() && hasID(reply->collectID()))
        XJDataHelper::deleteCollectByID(reply->collectID());
    if (const auto& listener = serviceListener())
        listener->onRemoveCollectMsg(reply);
}

void XJMsgManager::onNotifyPlatformSaveCollectMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_SCMSG>& notice)
{
    // The notice carries the whole favourite, so no kept parameters are needed, unlike when the
    // user saves one here.
    XJColloect collect;
    collect.setID(notice->collectID());
    collect.setCreateDate(notice->createDate());
    collect.setContent(notice->content());
    collect.setContentType(notice->contentType());
    collect.setSendName(notice->sendName());
    collect.setSendID(notice->sendID());
    collect.setSource(notice->source());
    storeFavourite(collect);
    if (const auto& listener = serviceListener())
        listener->onNotifyPlatformSaveCollectMsg(notice);
}

void XJMsgManager::onNotifyPlatformRemoveCollectMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_RCMSG>& notice)
{
    // A notice without an id deletes nothing but still reaches the listener.
    if (hasID(notice->collectID()))
        XJDataHelper::deleteCollectByID(notice->collectID());
    if (const auto& listener = serviceListener())
        listener->onNotifyPlatformRemoveCollectMsg(notice);
}

// ---- Calls and meetings ----------------------------------------------------------------------

void XJMsgManager::sendAVRequestCmd(const std::shared_ptr<XJAVCmd>& cmd)
{
    auto params = std::make_shared<XJParamsAV_SREQ>();
    params->setCmdName(cmd->cmdName());
    params->setCmdGuid(cmd->cmdGuid());
    params->setSsid(cmd->ssid());
    params->setReceivedID(cmd->receivedID());
    params->setSubject(cmd->subject());
    params->setBody(cmd->body());
    // Sent without keeping a context, as are the other call and meeting commands below.
    send(XJRequest::make<XJRequestAV_SREQ>(params));
}

void XJMsgManager::sendAVReturnCmd(const std::shared_ptr<XJAVCmd>& cmd)
{
    // Carries the fields of a call request and adds the platform, the return code and the reason.
    auto params = std::make_shared<XJParamsAV_SRET>();
    params->setCmdName(cmd->cmdName());
    params->setCmdGuid(cmd->cmdGuid());
    params->setSsid(cmd->ssid());
    params->setReceivedID(cmd->receivedID());
    params->setPlatform(cmd->platform());
    params->setReturnCode(cmd->returnCode());
    params->setSubject(cmd->subject());
    params->setReason(cmd->reason());
    params->setBody(cmd->body());
    send(XJRequest::make<XJRequestAV_SRET>(params));
}

void XJMsgManager::sendAVMeeting(const std::shared_ptr<XJAVCmd>& cmd)
{
    auto params = std::make_shared<XJParamsAV_MEETING>();
    params->setCmdName(cmd->cmdName());
    params->setCmdGuid(cmd->cmdGuid());
    // The receiver ids come from receivedID(), the field the call commands use too, while the
    // SSIDs and names have fields of their own. cmd->ssid() is not sent for a meeting.
    params->setReceiveIDs(cmd->receivedID());
    params->setReceiveSsids(cmd->receivedSSIDs());
    params->setReceiveNames(cmd->receivedNames());
    params->setDeviceType(cmd->deviceType());
    params->setSubject(cmd->subject());
    params->setExtData(cmd->extData());
    params->setBody(cmd->body());
    send(XJRequest::make<XJRequestAV_MEETING>(params));
}

void XJMsgManager::sendAVCMD_withPlatfrom_andBody(const std::shared_ptr<XJUser>& user, const Text& platform,
                                                  const Text& body)
{
    // The addressee comes from a user record instead of an XJAVCmd, so user must not be null.
    // Platform and body are passed on unchanged.
    auto params = std::make_shared<XJParamsAV>();
    params->setUser(user->ID());
    params->setSsid(user->ssid());
    params->setPlatform(platform);
    params->setBody(body);
    send(XJRequest::make<XJRequestAV>(params));
}

void XJMsgManager::onNotiftyAVMeeting(const std::shared_ptr<XJResponseNTE_AV_MEETING>& notice)
{
    // The acknowledgement goes out first and does not depend on whether the notice carries a
    // meeting command.
    acknowledge(notice->ack(), std::nullopt);
    if (notice->meetCmd())
        XJDataHelper::updateRecentByMeetCmd(*notice->meetCmd());
    if (const auto& listener = serviceListener())
        listener->onNotiftyAVMeeting(notice);
}
