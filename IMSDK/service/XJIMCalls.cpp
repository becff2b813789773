// XJIM: read marks, recall, favourites, calls, meetings, custom commands and QR login.

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJFacadeCall.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/service/XJMainService.h"
#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/NotificationCenter.h"

using Call = XJFacadeCall;

namespace {

// Calls are audio (0) or video (1).
constexpr uint64_t LAST_CALL_TYPE = 1;

} // namespace

int64_t XJIM::setNomalMsgReaded(const std::shared_ptr<XJNormalMsg>& msg)
{
    return Call::request(msg != nullptr, isOnline(), [&] { return service_->setNomalMsgReaded(msg); });
}

int64_t XJIM::setGMsgReaded(const std::shared_ptr<XJGroupMsg>& msg)
{
    return Call::request(msg != nullptr, isOnline(), [&] { return service_->setGMsgReaded(msg); });
}

int64_t XJIM::undoMessage(const std::shared_ptr<XJMessage>& msg)
{
    return Call::request(msg != nullptr, isOnline(), [&] { return service_->undoMessage(msg); });
}

int64_t XJIM::saveCollectMsg(const std::shared_ptr<XJMessage>& msg)
{
    return Call::request(msg != nullptr, isOnline(), [&] { return service_->saveCollectMsg(msg); });
}

int64_t XJIM::getCollectMsg()
{
    return Call::request(true, isOnline(), [&] { return service_->getCollectMsg(); });
}

int64_t XJIM::removeCollectMsg(const Text& collectID)
{
    return Call::request(!Call::isEmpty(collectID), isOnline(), [&] { return service_->removeCollectMsg(collectID); });
}

std::shared_ptr<XJAVCmd> XJIM::startAVChat_andSubject_andType_andBody(const std::shared_ptr<XJUser>& user,
                                                                      const Text& subject, uint64_t type,
                                                                      const Text& body)
{
    if (!user || type > LAST_CALL_TYPE || !isOnline())
        return nullptr;
    try {
        return service_->startAVChat_andSubject_andType_andBody(user, subject, type, body);
    } catch (const std::exception&) {
        return nullptr;
    }
}

int64_t XJIM::stopAVChat_withCmdGuid_andSubject_andType_andBody(const std::shared_ptr<XJUser>& user,
                                                                const Text& cmdGuid, const Text& subject, uint64_t type,
                                                                const Text& body)
{
    return Call::request(user != nullptr && type <= LAST_CALL_TYPE, isOnline(), [&] {
        return service_->stopAVChat_withCmdGuid_andSubject_andType_andBody(user, cmdGuid, subject, type, body);
    });
}

int64_t XJIM::acceptAVChat_andSubject_andReason_andType(const std::shared_ptr<XJAVCmd>& cmd, const Text& subject,
                                                        const Text& reason, uint64_t type)
{
    return Call::request(cmd != nullptr && type <= LAST_CALL_TYPE, isOnline(), [&] {
        return service_->acceptAVChat_andSubject_andReason_andType(cmd, subject, reason, type);
    });
}

int64_t XJIM::rejectAVChat_andSubject_andReason_andType_isBusy(const std::shared_ptr<XJAVCmd>& cmd, const Text& subject,
                                                               const Text& reason, uint64_t type, bool isBusy)
{
    return Call::request(cmd != nullptr && type <= LAST_CALL_TYPE, isOnline(), [&] {
        return service_->rejectAVChat_andSubject_andReason_andType_isBusy(cmd, subject, reason, type, isBusy);
    });
}

std::shared_ptr<XJAVCmd> XJIM::startAVMeeting_andSubject_andMeetingDate_andDeviceType_andBody_andCmdName(
    const std::optional<UserList>& users, const Text& subject, const Text& meetingDate, uint64_t deviceType,
    const Text& body, const Text& cmdName)
{
    if (!users || Call::isEmpty(body) || !isOnline())
        return nullptr;
    try {
        return service_->startAVMeeting_andSubject_andMeetingDate_andDeviceType_andBody_andCmdName(
            *users, subject, meetingDate, deviceType, body, cmdName);
    } catch (const std::exception&) {
        return nullptr;
    }
}

int64_t XJIM::sendAVCMD_withPlatfrom_andBody(const std::shared_ptr<XJUser>& user, const Text& platform,
                                             const Text& body)
{
    return Call::request(user != nullptr && !Call::isEmpty(body), isOnline(),
                         [&] { return service_->sendAVCMD_withPlatfrom_andBody(user, platform, body); });
}

int64_t XJIM::sendCustomCMD_andParams_andProp_andBody(int16_t cmdCode, const IDList& params, const PropMap& props,
                                                      const Text& body)
{
    return Call::request(cmdCode > 0, isOnline(), [&] {
        return service_->sendCustomCMD_andParams_andProp_andBody(cmdCode, params, props, body);
    });
}

int64_t XJIM::sendScanQRCodeToLoginWithGuid(const Text& guid)
{
    return Call::request(true, isOnline(), [&] { return service_->sendScanQRCodeWithGuid(guid); });
}

// A finished call shows in the chat as a message of its own with one call item.
void XJIM::insertAVMessage_withUser_andCmdGuid_andMode_isCreate(const Text& content,
                                                                const std::shared_ptr<XJUser>& user,
                                                                const Text& cmdGuid, int64_t mode, bool isCreate)
{
    if (!user)
        return;
    auto msg = std::make_shared<XJNormalMsg>();
    msg->setContent(content);
    msg->setId(cmdGuid ? *cmdGuid : XJUtil::newGuid());
    if (isCreate) {
        msg->setComingType(XJMessage::MSGCOMING_OUT());
        if (mySelf_) {
            msg->setFromID(mySelf_->ID());
            msg->setFromName(mySelf_->name());
        }
        msg->setStatus(XJMessage::MSG_STATUS_SENDACKED());
    } else {
        msg->setComingType(XJMessage::MSGCOMING_IN());
        msg->setFromID(user->ID());
        msg->setFromName(user->name());
        msg->setStatus(XJMessage::MSG_STATUS_RECEIVEACKED());
    }
    msg->setSsid(user->ssid());
    msg->setContentType(XJMessage::CONTENT_TYPE_TEXT());
    msg->setDate(std::to_string(oskit::Clock::current()->wallMicros() / 1000000 * 1000000));
    msg->setReceivers(user->ID());
    msg->setRecNames(user->name());
    msg->setType(XJMessage::MSGTYPE_MSG());
    msg->setFlag(XJMessage::MSGFLAG_NOMAL());
    msg->setSubject(oskit::Localization::localizedString(mode == 0 ? "[Audio chat]" : "[Video chat]"));
    // The caller chooses the call's id: a stored message that holds it is this call's record, made
    // before, or another message, which the call's item would join.
    if (XJDataHelper::getNormalMsgByID(msg->id()) || XJDataHelper::getGMsgByID(msg->id()))
        return;
    XJDataHelper::insertNormalMsg(*msg);

    auto attach = std::make_shared<XJAttach>();
    attach->setMsgID(msg->id());
    attach->setMsgType(msg->type());
    attach->setType(mode == 0 ? XJAttach::TYPE_AV_AUDIO() : XJAttach::TYPE_AV_VIDEO());
    attach->setName(msg->content());
    XJDataHelper::insertAttach(*attach);
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_MSG_RECEIVED(), msg);
}
