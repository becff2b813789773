#include "IMSDK/manager/XJMsgManager.h"

#include "IMSDK/command/XJRequestAV.h"
#include "IMSDK/command/XJRequestAV_MEETING.h"
#include "IMSDK/command/XJRequestAV_SREQ.h"
#include "IMSDK/command/XJRequestAV_SRET.h"
#include "IMSDK/command/XJRequestCMSG.h"
#include "IMSDK/command/XJRequestGCMSG.h"
#include "IMSDK/command/XJRequestGMSG.h"
#include "IMSDK/command/XJRequestGSR.h"
#include "IMSDK/command/XJRequestMSG.h"
#include "IMSDK/command/XJRequestOLF.h"
#include "IMSDK/command/XJRequestRCMSG.h"
#include "IMSDK/command/XJRequestSMR.h"
#include "IMSDK/command/XJRequestUDM.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/manager/XJLoginManager.h"
#include "IMSDK/model/IMXTFManager.h"
#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/XIServiceListener.h"
#include "oskit/foundation/TextPieces.h"

void XJMsgManager::send(const std::shared_ptr<XJRequest>& request)
{
    if (auto sender = processCmd())
        sender->sendRequest(request);
}

bool XJMsgManager::isOnline() const
{
    const auto login = loginManager_.lock();
    return login && login->isOnline();
}

void XJMsgManager::sendMsg(const std::shared_ptr<XJNormalMsg>& msg)
{
    if (!isOnline()) {
        XJDataHelper::updateNormalMsgState_withState(msg->id(), XJMessage::MSG_STATUS_SENDFAILED());
        msg->setStatus(XJMessage::MSG_STATUS_SENDFAILED());
        if (serviceListener())
            serviceListener()->onSendFailed(msg);
        return;
    }
    // Each receiver travels as "<id>@<server id>".
    std::vector<std::string> receivers;
    for (const auto& id : oskit::TextPieces::split(msg->receivers().value_or(""), ";"))
        receivers.push_back(id + "@" + msg->ssid().value_or(""));
    auto params = std::make_shared<XJParamsMSG>();
    params->setRecvID(oskit::TextPieces::join(receivers, ";"));
    params->setRecvName(msg->recNames());
    params->setSubject(msg->subject());
    params->setMsgID(msg->id());
    params->setMsgFlag(std::to_string(msg->flag()));
    params->setMsgType(msg->type());
    params->setSourceMsgid(msg->sourceMsgID());
    params->setExtData(msg->extData());
    params->setAttachCount(std::to_string(msg->attachCount()));
    params->setContentType(msg->contentType());
    params->setContent(msg->body());
    params->setAttachments(msg->attachments());
    send(XJRequest::make<XJRequestMSG>(params));
}

void XJMsgManager::sendGroupMsg(const std::shared_ptr<XJGroupMsg>& msg)
{
    if (!isOnline()) {
        XJDataHelper::updateGroupMsgState_withState(msg->id(), XJMessage::MSG_STATUS_SENDFAILED());
        msg->setStatus(XJMessage::MSG_STATUS_SENDFAILED());
        if (serviceListener())
            serviceListener()->onSendFailed(msg);
        return;
    }
    auto params = std::make_shared<XJParamsGMSG>();
    params->setGroupID(msg->groupID());
    params->setMsgID(msg->id());
    params->setExtData(msg->extData());
    params->setMsgFlag(std::to_string(msg->flag()));
    params->setContentType(msg->contentType());
    params->setAttachments(msg->attachments());
    params->setSubject(msg->subject());
    params->setMsgType(msg->type());
    params->setContent(msg->body());
    send(XJRequest::make<XJRequestGMSG>(params));
}

void XJMsgManager::getOfflineMsg()
{
    send(XJRequest::make<XJRequestOLF>());
}

void XJMsgManager::setNomalMsgReaded(const std::shared_ptr<XJNormalMsg>& msg)
{
    auto params = std::make_shared<XJParamsSMR>();
    params->setMsgID(msg->id());
    params->setFlag("0");
    params->setSenderDate(msg->date());
    params->setSender(msg->fromID());
    params->setSubject(msg->subject());
    params->setMsgType(msg->type());
    send(XJRequest::make<XJRequestSMR>(params));
}

void XJMsgManager::setGMsgReaded(const std::shared_ptr<XJGroupMsg>& msg)
{
    auto params = std::make_shared<XJParamsGSR>();
    params->setMsgID(msg->id());
    params->setFlag("0");
    params->setSenderID(msg->fromID());
    params->setGroupID(msg->groupID());
    params->setSubject(msg->subject());
    send(XJRequest::make<XJRequestGSR>(params));
}

void XJMsgManager::undoMessage(const std::shared_ptr<XJMessage>& msg)
{
    std::vector<std::string> attachIDs;
    for (const auto& attach : XJDataHelper::getAttachs(msg->id()))
        if (attach->id())
            attachIDs.push_back(*attach->id());
    auto params = std::make_shared<XJParamsUDM>();
    params->setFguid(oskit::TextPieces::join(attachIDs, ","));
    if (auto group = std::dynamic_pointer_cast<XJGroupMsg>(msg))
        params->setGroupID(group->groupID());
    params->setMsgID(msg->id());
    params->setDatapath(msg->dataPath());
    params->setSenddate(msg->date());
    send(XJRequest::make<XJRequestUDM>(params));
}

void XJMsgManager::saveCollectMsg(const std::shared_ptr<XJMessage>& msg)
{
    auto params = std::make_shared<XJParamsCMSG>();
    params->setSenderID(msg->fromID());
    params->setSenderName(msg->fromName());
    if (auto group = std::dynamic_pointer_cast<XJGroupMsg>(msg))
        params->setSourceName(group->groupName().value_or("") + "-" + msg->fromName().value_or(""));
    else
        params->setSourceName(msg->fromName());
    params->setContentType(msg->contentType());
    // A favourite keeps the message itself, not the message it quoted.
    auto content = IMXTFManager::initWithString(msg->body());
    content->removeReplyXML();
    params->setContent(content->toXTFXml());
    send(XJRequest::make<XJRequestCMSG>(params));
}

void XJMsgManager::getCollectMsg()
{
    send(XJRequest::make<XJRequestGCMSG>());
}

void XJMsgManager::removeCollectMsg(const Text& collectID)
{
    auto params = std::make_shared<XJParamsRCMSG>();
    params->setCollectID(collectID);
    send(XJRequest::make<XJRequestRCMSG>(params));
}

void XJMsgManager::sendAVRequestCmd(const std::shared_ptr<XJAVCmd>& cmd)
{
    auto params = std::make_shared<XJParamsAV_SREQ>();
    params->setCmdName(cmd->cmdName());
    params->setCmdGuid(cmd->cmdGuid());
    params->setSsid(cmd->ssid());
    params->setReceivedID(cmd->receivedID());
    params->setSubject(cmd->subject());
    params->setBody(cmd->body());
    send(XJRequest::make<XJRequestAV_SREQ>(params));
}

void XJMsgManager::sendAVReturnCmd(const std::shared_ptr<XJAVCmd>& cmd)
{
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
    auto params = std::make_shared<XJParamsAV>();
    params->setUser(user->ID());
    params->setSsid(user->ssid());
    params->setPlatform(platform);
    params->setBody(body);
    send(XJRequest::make<XJRequestAV>(params));
}
