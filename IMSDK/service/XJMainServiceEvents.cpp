// The listener side of XJMainService: each manager event becomes one notification.

#include "IMSDK/command/XJRequestAUR.h"
#include "IMSDK/command/XJRequestAV.h"
#include "IMSDK/command/XJRequestAV_MEETING.h"
#include "IMSDK/command/XJRequestAV_SREQ.h"
#include "IMSDK/command/XJRequestAV_SRET.h"
#include "IMSDK/command/XJRequestCGR.h"
#include "IMSDK/command/XJRequestCMSG.h"
#include "IMSDK/command/XJRequestDLG.h"
#include "IMSDK/command/XJRequestFAIU.h"
#include "IMSDK/command/XJRequestFIU.h"
#include "IMSDK/command/XJRequestFRMU.h"
#include "IMSDK/command/XJRequestGCT.h"
#include "IMSDK/command/XJRequestGDT.h"
#include "IMSDK/command/XJRequestGET.h"
#include "IMSDK/command/XJRequestGGI.h"
#include "IMSDK/command/XJRequestGGM.h"
#include "IMSDK/command/XJRequestGGMF.h"
#include "IMSDK/command/XJRequestGGN.h"
#include "IMSDK/command/XJRequestGIU.h"
#include "IMSDK/command/XJRequestGMF.h"
#include "IMSDK/command/XJRequestGOI.h"
#include "IMSDK/command/XJRequestGRU.h"
#include "IMSDK/command/XJRequestGSM.h"
#include "IMSDK/command/XJRequestGSMF.h"
#include "IMSDK/command/XJRequestGSMN.h"
#include "IMSDK/command/XJRequestGSN.h"
#include "IMSDK/command/XJRequestGSR.h"
#include "IMSDK/command/XJRequestGST.h"
#include "IMSDK/command/XJRequestGUO.h"
#include "IMSDK/command/XJRequestGUT.h"
#include "IMSDK/command/XJRequestLGSC.h"
#include "IMSDK/command/XJRequestMLGN.h"
#include "IMSDK/command/XJRequestMSG.h"
#include "IMSDK/command/XJRequestMUBI.h"
#include "IMSDK/command/XJRequestMVU.h"
#include "IMSDK/command/XJRequestOLF.h"
#include "IMSDK/command/XJRequestPWD.h"
#include "IMSDK/command/XJRequestRCMSG.h"
#include "IMSDK/command/XJRequestRMU.h"
#include "IMSDK/command/XJRequestRNG.h"
#include "IMSDK/command/XJRequestSMR.h"
#include "IMSDK/command/XJRequestUDM.h"
#include "IMSDK/command/XJResponseGAL.h"
#include "IMSDK/command/XJResponseGCMSG.h"
#include "IMSDK/command/XJResponseGLT.h"
#include "IMSDK/command/XJResponseGLU.h"
#include "IMSDK/command/XJResponseGRM.h"
#include "IMSDK/command/XJResponseGUI.h"
#include "IMSDK/command/XJResponseGUL.h"
#include "IMSDK/command/XJResponseLGN.h"
#include "IMSDK/command/XJResponseNTE_AV.h"
#include "IMSDK/command/XJResponseNTE_AV_MEETING.h"
#include "IMSDK/command/XJResponseNTE_AV_PLATFORM_RET.h"
#include "IMSDK/command/XJResponseNTE_AV_SREQ.h"
#include "IMSDK/command/XJResponseNTE_AV_SRET.h"
#include "IMSDK/command/XJResponseNTE_EXTS.h"
#include "IMSDK/command/XJResponseNTE_FAUI.h"
#include "IMSDK/command/XJResponseNTE_FNEG.h"
#include "IMSDK/command/XJResponseNTE_FNIVR.h"
#include "IMSDK/command/XJResponseNTE_FNIVU.h"
#include "IMSDK/command/XJResponseNTE_FNREM.h"
#include "IMSDK/command/XJResponseNTE_FPIVR.h"
#include "IMSDK/command/XJResponseNTE_FPIVU.h"
#include "IMSDK/command/XJResponseNTE_FREG.h"
#include "IMSDK/command/XJResponseNTE_FREM.h"
#include "IMSDK/command/XJResponseNTE_GAO.h"
#include "IMSDK/command/XJResponseNTE_GEGC.h"
#include "IMSDK/command/XJResponseNTE_GEGF.h"
#include "IMSDK/command/XJResponseNTE_GEGM.h"
#include "IMSDK/command/XJResponseNTE_GEGT.h"
#include "IMSDK/command/XJResponseNTE_GERA.h"
#include "IMSDK/command/XJResponseNTE_GEUA.h"
#include "IMSDK/command/XJResponseNTE_GNNN.h"
#include "IMSDK/command/XJResponseNTE_GNRA.h"
#include "IMSDK/command/XJResponseNTE_GNRO.h"
#include "IMSDK/command/XJResponseNTE_GNUA.h"
#include "IMSDK/command/XJResponseNTE_GOUI.h"
#include "IMSDK/command/XJResponseNTE_NUSS.h"
#include "IMSDK/command/XJResponseNTE_OPM.h"
#include "IMSDK/command/XJResponseNTE_OUT.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_GOPM.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_GSMF.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_OPM.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_RCMSG.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_SCMSG.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_USERINFO.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_USERPWD.h"
#include "IMSDK/command/XJResponseNTE_UDM.h"
#include "IMSDK/command/XJResponseRCM.h"
#include "IMSDK/command/XJResponseSUI.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/command/XJResponseGUL.h"
#include "IMSDK/service/XJFriendResult.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/service/XJMainService.h"
#include "IMSDK/service/XJNotificationDictionary.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NumberText.h"

namespace {

// Hands a name and one object to the default centre, on whichever thread the handler was called.
// Handlers with nothing to pass leave the object out; the centre then gets an empty std::any,
// which an observer can tell from a real value with has_value().
void post(const std::string& name, std::any object = {})
{
    oskit::NotificationCenter::defaultCenter().post(name, std::move(object));
}

// Friend replies use this form: the details travel in the userInfo that the result builds, so the
// object stays free for a record or stays empty. The result may be a temporary built in the call,
// since userInfo() is read before the full expression ends.
void post(const std::string& name, std::any object, const XJFriendResult& result)
{
    oskit::NotificationCenter::defaultCenter().post(name, std::move(object), result.userInfo());
}

// Passes a reply's friend group ID through the same conversion that XJResponseGUL offers, so that
// add, remove and move results name a group in that form. Rename and delete results do not come
// through here and carry the reply's ID as it is.
std::optional<std::string> storedFriendGroup(const std::optional<std::string>& groupID)
{
    return XJResponseGUL::friendGroupID(groupID);
}

// Screens observe on the main thread; the code requests report from a background queue.
void postOnMainQueue(const std::string& name, std::any object)
{
    // A caller already on the main thread gets its notification posted before this returns; going
    // through the queue would put it off until after the caller's remaining work.
    if (oskit::MainQueue::isMainThread()) {
        post(name, std::move(object));
        return;
    }
    // The lambda owns copies of both the name and the object, because the caller's name reference
    // and this function's parameter may be gone by the time the main queue runs it. It is not
    // mutable, so the captured object is const and is copied into post rather than moved.
    oskit::MainQueue::async([name, object = std::move(object)] { post(name, object); });
}

// A notification's object: the value itself, or none when it is absent.
template <class Value>
std::any objectOf(const Value& value)
{
    // The fallback for plain values. Overload resolution prefers the optional and shared_ptr
    // versions below when they match, because they are more specialised.
    return value;
}

// Unwraps the optional, so an observer casts to the inner type and not to std::optional. A group
// ID of "g1" arrives as a std::string holding "g1", an absent one as an empty std::any, and a
// present but empty text still arrives as a std::string.
template <class Value>
std::any objectOf(const std::optional<Value>& value)
{
    return value ? std::any(*value) : std::any();
}

// A null pointer becomes an empty std::any. Stored as it is, it would give an object whose
// has_value() is true but which holds no record. A non-null record is shared with the observers,
// not copied.
template <class Record>
std::any objectOf(const std::shared_ptr<Record>& record)
{
    return record ? std::any(record) : std::any();
}

} // namespace

// ---- Connection and login --------------------------------------------------------------------

void XJMainService::onConnect(bool connected)
{
    // Both outcomes are written to the log and no notification is posted from here; screens hear
    // of a failed connection through onLostConnection and of the sign-in through the login
    // handlers.
    XJLog::i_andInfo("-[XJMainService onConnect:]", connected ? "success" : "failed");
}

void XJMainService::onLostConnection()
{
    XJLog::i_andInfo("-[XJMainService onLostConnection]", "connection lost");
    // A connection that drops is announced under the connect-failed name, with no object, so an
    // observer cannot tell from the notification itself whether a connection had existed before.
    post(XJActions::ACTION_CONNECT_FAILED());
}

void XJMainService::onConnecting()
{
    post(XJActions::ACTION_CONNECTING());
}

void XJMainService::onLoginOK(const std::shared_ptr<XJResponseLGN>&)
{
    XJLog::i_andInfo("-[XJMainService onLoginOK:]", "登录成功。");
    // Before the screens hear of the sign-in, so that none shows such a message as still on its way.
    failSendsCutOff();
    // The object is the service itself. shared_from_this needs the service to be owned by a
    // shared_ptr already and throws std::bad_weak_ptr otherwise, so it must not be a plain stack
    // or raw-pointer object when this event arrives.
    post(XJActions::ACTION_LOGIN_OK(), shared_from_this());
}

// The reply is dereferenced straight away, so the caller must pass a non-null one; the same holds
// for the other handlers that read their reply.
void XJMainService::onLoginFailed(const std::shared_ptr<XJResponseLGN>& reply)
{
    XJLog::i_andInfo("-[XJMainService onLoginFailed:]", "登录失败。");
    XJNotificationDictionary dict;
    dict.setText("IMSDK_ERRORCODE", reply->errorCode());
    dict.setText("IMSDK_MOBILE", reply->mobile());
    // values() returns a reference, but std::any stores its own copy of the map, so the
    // notification does not depend on the local dictionary. Observers cast the object to
    // XJNotificationDictionary::Values and must allow for a missing key, since absent texts are
    // left out.
    post(XJActions::ACTION_LOGIN_FAILED(), dict.values());
}

void XJMainService::onLogoutOk()
{
    // The login info is cleared before the notification goes out, so an observer that asks XJIM
    // for it while handling the logout no longer finds the old account.
    XJIM::getInstance().setLoginInfo(nullptr);
    post(XJActions::ACTION_LOGOUT_OK_DONE());
}

void XJMainService::onSetUserPassword(const std::shared_ptr<XJResponsePWD>& reply)
{
    // The object is the reply's error code text, or empty when the reply has none, so an observer
    // has to look at the object and not just at the name to learn how the change went.
    post(XJActions::ACTION_SET_USERPASSWORD_DONE(), objectOf(reply->errorCode()));
}

void XJMainService::onNotifyUserOut(const std::shared_ptr<XJResponseNTE_OUT>& reply)
{
    // The object is the description text that came with the event, or empty if it brought none.
    post(XJActions::ACTION_NOTIFY_USEROUT_DONE(), objectOf(reply->desc()));
}

void XJMainService::onNotifyPlatformUpdateUserPwd(const std::shared_ptr<XJResponseNTE_PLATFORM_USERPWD>&)
{
    post(XJActions::ACTION_NOTIFY_PLATFORM_USERPWD());
}

void XJMainService::onGetSMSCode(const std::shared_ptr<XJResponseLGSC>& reply)
{
    XJNotificationDictionary dict;
    // An empty error code is treated like an absent one, so an observer can test for the key
    // alone. A reply with error code "" and a mobile number gives a map whose sole key is
    // IMSDK_MOBILE.
    dict.setNonEmptyText("IMSDK_ERRORCODE", reply->errorCode());
    dict.setText("IMSDK_MOBILE", reply->mobile());
    // The map is copied into the object before the hop to the main queue, so nothing in the queued
    // work refers to this handler's locals or to the reply.
    postOnMainQueue(XJActions::ACTION_GET_SMSCODE_DONE(), dict.values());
}

void XJMainService::onGetMsgCode(const std::shared_ptr<XJResponseMLGN>& reply)
{
    XJNotificationDictionary dict;
    // Same rule as for the SMS code: the key is present just when there is a non-empty error text.
    dict.setNonEmptyText("IMSDK_ERRORCODE", reply->errorCode());
    dict.setText("IMSDK_NUMBER", reply->msgCode());
    // Goes through the main queue for the same reason as the SMS code reply, so observers of
    // either code request may touch the screen directly.
    postOnMainQueue(XJActions::ACTION_GET_MSGNUMBER_DONE(), dict.values());
}

// Takes refused commands as well as accepted ones, despite its name. The head's status picks the
// branch: non-zero fills in the error code, zero fills in the parts of the answer, and both end in
// the same notification.
void XJMainService::onSendCustomCMDOK(const std::shared_ptr<XJResponse>& reply)
{
    XJNotificationDictionary dict;
    if (reply->getHead()->cmdStatus() != 0) {
        // On a refusal the first parameter of the reply is taken as the error code. The params,
        // props and body keys are then not set, so the presence of IMSDK_ERRORCODE tells a refusal
        // from an answer.
        dict.setText("IMSDK_ERRORCODE", reply->getParam(0));
    } else {
        // The parameters are copied out of the reply, and the key is left out when the reply has
        // no parameter list.
        if (auto params = reply->getAllParams())
            dict.set("IMSDK_CMDPARAMS", *params);
        // An empty property map leaves its key out as well, so an observer should look the key up
        // rather than assume it is there.
        if (!reply->getPropDict().empty())
            dict.set("IMSDK_CMDPROPS", reply->getPropDict());
        dict.setText("IMSDK_CMDBODY", reply->getContent());
    }
    // Set in both branches, so an observer waiting for one of several custom commands can match
    // the reply to its request. The cast fixes the stored type as int64_t, because std::any_cast
    // succeeds just on the exact type and not on another integer type.
    dict.set("IMSDK_CMDCODE", static_cast<int64_t>(reply->getCmdCode()));
    post(XJActions::ACTION_SENDCUSTOMCMD_DONE(), dict.values());
}

// ---- One-to-one messages, calls and favourites -----------------------------------------------

void XJMainService::onReceived(const std::shared_ptr<XJResponseRCM>& reply)
{
    // The object is the message record itself, shared with the reply when it is held by a
    // shared_ptr, and empty if the reply holds no message.
    post(XJActions::ACTION_MSG_RECEIVED(), objectOf(reply->msg()));
}

void XJMainService::onReceiveAcked(const std::shared_ptr<XJResponseSMR>&)
{
    // The same name and the same lack of an object as for group messages in onGMsgReceiveAcked, so
    // an observer cannot tell from the notification which kind of message was acknowledged.
    post(XJActions::ACTION_OPENMSG_DONE());
}

void XJMainService::onSendOK(const std::shared_ptr<XJResponseMSG>& reply)
{
    // Success carries just the message ID, so an observer finds its own message by it.
    post(XJActions::ACTION_MSG_SENDOK(), objectOf(reply->msgID()));
}

void XJMainService::onSendFailed(const std::shared_ptr<XJMessage>& msg)
{
    // Unlike a successful send, a failed one carries the whole message and not its ID. The two
    // notifications therefore need different casts.
    post(XJActions::ACTION_MSG_SENDFAILED(), objectOf(msg));
}

void XJMainService::onGetOfflineMsg(const std::shared_ptr<XJResponseOLF>&)
{
    // A bare signal: the reply's contents are not passed on, so an observer learns that the
    // offline fetch is done but not what it brought.
    post(XJActions::ACTION_GET_OFFLINEMSG_DONE());
}

void XJMainService::onNotifyOpenMsg(const std::shared_ptr<XJResponseNTE_OPM>& reply)
{
    XJNotificationDictionary dict;
    dict.setText("recvID", reply->recvID());
    dict.setText("msgID", reply->msgID());
    // Either key may be missing, as absent texts are left out, and the notification is posted even
    // with an empty map.
    post(XJActions::ACTION_NOTIFY_OPENMSG_DONE(), dict.values());
}

void XJMainService::onNotifyPlatformOpenMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_OPM>&)
{
    post(XJActions::ACTION_NOTIFY_PLATFORM_OPENMSG_DONE());
}

void XJMainService::onAVSendRequest(const std::shared_ptr<XJResponseAV_SREQ>&)
{
    post(XJActions::ACTION_AV_SENDREQUEST_DONE());
}

void XJMainService::onAVSendReturn(const std::shared_ptr<XJResponseAV_SRET>&)
{
    post(XJActions::ACTION_AV_SENDRETURN_DONE());
}

void XJMainService::onNotifyAVSendRequest(const std::shared_ptr<XJResponseNTE_AV_SREQ>& reply)
{
    // The three call notifications from the other side, request, return and platform return, share
    // one shape: the reply's AVCmd as object, under a different name for each.
    post(XJActions::ACTION_NTE_AV_SENDREQUEST_DONE(), objectOf(reply->AVCmd()));
}

void XJMainService::onNotifyAVSendReturn(const std::shared_ptr<XJResponseNTE_AV_SRET>& reply)
{
    post(XJActions::ACTION_NTE_AV_SENDRETURN_DONE(), objectOf(reply->AVCmd()));
}

void XJMainService::onNotifyAVPlatformReturn(const std::shared_ptr<XJResponseNTE_AV_PLATFORM_RET>& reply)
{
    post(XJActions::ACTION_NTE_AV_PLATFORM_RETURN_DONE(), objectOf(reply->AVCmd()));
}

void XJMainService::onSendAVMeeting(const std::shared_ptr<XJResponseAV_MEETING>&)
{
    post(XJActions::ACTION_AV_MEETING_DONE());
}

void XJMainService::onNotiftyAVMeeting(const std::shared_ptr<XJResponseNTE_AV_MEETING>& reply)
{
    const auto& cmd = reply->meetCmd();
    // A missing command, or one without a name, counts as not a broadcast, because an empty
    // optional never equals one that holds text. The check of cmd comes first, so a null command
    // is not dereferenced.
    const bool broadcast = cmd && cmd->cmdName() == std::optional<std::string>("LiveMeetReq");
    // A command named "LiveMeetReq" goes out as the broadcast notification and any other as the
    // meeting one. A missing command is still announced, as a meeting with an empty object.
    post(broadcast ? XJActions::ACTION_NTE_AV_BRADCAST_DONE() : XJActions::ACTION_NTE_AV_MEETING_DONE(),
         objectOf(cmd));
}

void XJMainService::onUndoMessage(const std::shared_ptr<XJResponseUDM>& reply)
{
    XJNotificationDictionary dict;
    // The error code and the message ID travel together, so an observer can tell which message the
    // outcome is about. The error key is missing when the reply has no code, but present with
    // empty text if the code is an empty string.
    dict.setText("IMSDK_ERRORCODE", reply->errorCode());
    dict.setText("IMSDK_MSGID", reply->msgID());
    post(XJActions::ACTION_UNDO_MESSAGE_DONE(), dict.values());
}

void XJMainService::onNotifyUndoMessage(const std::shared_ptr<XJResponseNTE_UDM>& reply)
{
    // An undo made elsewhere carries the bare message ID, whereas the answer to one's own undo
    // carries a map; the two names need different casts.
    post(XJActions::ACTION_NTE_UNDOMESSAGE_DONE(), objectOf(reply->msgID()));
}

void XJMainService::onSaveCollectMsg(const std::shared_ptr<XJResponseCMSG>& reply)
{
    // Saving and removing a favourite both report its collect ID, as does the platform's removal;
    // the platform's save and the fetch of the list are signals without an object.
    post(XJActions::ACTION_SAVE_COLLECTMSG_DONE(), objectOf(reply->collectID()));
}

void XJMainService::onGetCollectMsg(const std::shared_ptr<XJResponseGCMSG>&)
{
    post(XJActions::ACTION_GET_COLLECTMSG_DONE());
}

void XJMainService::onRemoveCollectMsg(const std::shared_ptr<XJResponseRCMSG>& reply)
{
    post(XJActions::ACTION_REMOVE_COLLECTMSG_DONE(), objectOf(reply->collectID()));
}

void XJMainService::onNotifyPlatformSaveCollectMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_SCMSG>&)
{
    post(XJActions::ACTION_NTE_PLATFORM_SAVECOLLECTMSG_DONE());
}

void XJMainService::onNotifyPlatformRemoveCollectMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_RCMSG>& reply)
{
    post(XJActions::ACTION_NTE_PLATFORM_REMOVECOLLECTMSG_DONE(), objectOf(reply->collectID()));
}

void XJMainService::onSendAVCMD(const std::shared_ptr<XJResponseAV>&)
{
    post(XJActions::ACTION_SENDAVCMD_DONE());
}

void XJMainService::onNotifyAVCMD(const std::shared_ptr<XJResponseNTE_AV>& reply)
{
    XJNotificationDictionary dict;
    dict.setText("userID", reply->user());
    dict.setText("ssid", reply->ssid());
    dict.setText("platform", reply->platform());
    dict.setText("body", reply->body());
    // The call command is taken apart into texts, so observers need not know the reply type. A
    // part that is absent from the reply has no key in the map.
    post(XJActions::ACTION_NOTIFY_AVCMD_DONE(), dict.values());
}

// ---- Organisation and users ------------------------------------------------------------------

void XJMainService::onGetEntireOrg(const std::shared_ptr<XJResponseNTE_GAO>&)
{
    // As after a sign-in, the object is the service itself and not the organisation data, and the
    // same need for shared_ptr ownership applies.
    post(XJActions::ACITON_GET_ENTIRE_ORG_DONE(), shared_from_this());
}

void XJMainService::onGetAllOrgUsers(const std::shared_ptr<XJResponseNTE_GOUI>&)
{
    post(XJActions::ACTION_GET_ALL_USERSINFO_DONE());
}

void XJMainService::onNotifyUserStatus(const std::shared_ptr<XJResponseNTE_NUSS>& reply)
{
    // Starting from objectValue gives observers an empty JSON object, not a JSON null, when none
    // of the three fields is present.
    Json::Value userInfo(Json::objectValue);
    if (reply->userID())
        userInfo["userID"] = *reply->userID();
    if (reply->status())
        userInfo["status"] = *reply->status();
    if (reply->platform())
        userInfo["platform"] = *reply->platform();
    // Posted straight to the centre because the helpers above take no JSON. The details are in the
    // userInfo and the object is empty, so an observer that reads the object learns nothing.
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_NOTIFY_USERSTATUS_DONE(), {}, userInfo);
}

void XJMainService::onGetUserInfo(const std::shared_ptr<XJResponseGUI>& reply)
{
    post(XJActions::ACTION_GET_USERINFO_DONE(), objectOf(reply->user()));
}

// One name covers both outcomes, and the type of the object tells them apart: the user record on
// success, an int64_t error code on failure. Observers have to test the type before they use the
// object.
void XJMainService::onSetUserInfo(const std::shared_ptr<XJResponseSUI>& reply)
{
    if (reply->isCorrect()) {
        post(XJActions::ACTION_SET_USERINFO_DONE(), objectOf(reply->user()));
        return;
    }
    // The error code arrives as text and is turned into a number, with an absent code read as
    // empty text. The cast to int64_t keeps the object at the type the notification dictionaries
    // use for numbers.
    const auto code = static_cast<int64_t>(oskit::NumberText::intValue(reply->errorCode().value_or("")));
    post(XJActions::ACTION_SET_USERINFO_DONE(), code);
}

void XJMainService::onMobileUploadBadge(const std::shared_ptr<XJResponseMUBI>&)
{
    post(XJActions::ACTION_MOBILEUPLOADBADGE_OK_DONE());
}

void XJMainService::onNotifyPlatformUpdateUserInfo(const std::shared_ptr<XJResponseNTE_PLATFORM_USERINFO>& reply)
{
    post(XJActions::ACTION_NOTIFY_UPDATEUSERINFO(), objectOf(reply->user()));
}

void XJMainService::onNotifyExtendService(const std::shared_ptr<XJResponseNTE_EXTS>&)
{
    post(XJActions::ACTION_NOTIFY_EXTENDSERVICE_DONE());
}

void XJMainService::onGetAPPList(const std::shared_ptr<XJResponseGAL>&)
{
    post(XJActions::ACTION_GETAPPLIST_DONE());
}

// ---- Groups ----------------------------------------------------------------------------------

void XJMainService::onGetAllGroups(const std::shared_ptr<XJResponseGLT>& reply)
{
    post(XJActions::ACTION_GET_ALL_GROUPS_DONE(), objectOf(reply->groupList()));
}

void XJMainService::onCreateGroup(const std::shared_ptr<XJResponseGCT>& reply)
{
    post(XJActions::ACTION_CREATE_GROUP_DONE(), objectOf(reply->group()));
}

void XJMainService::onGetGroupInfo(const std::shared_ptr<XJResponseGGI>& reply)
{
    post(XJActions::ACTION_GET_GROUPINFO_DONE(), objectOf(reply->group()));
}

void XJMainService::onExitGroup(const std::shared_ptr<XJResponseGET>& reply)
{
    // For exit, rename and delete the object is the group's ID alone; the group record is not
    // passed along.
    post(XJActions::ACTION_EXIT_GROUP_DONE(), objectOf(reply->groupID()));
}

void XJMainService::onRenameGroup(const std::shared_ptr<XJResponseGMF>& reply)
{
    post(XJActions::ACTION_RENAME_GROUP_DONE(), objectOf(reply->groupID()));
}

void XJMainService::onDeleteGroup(const std::shared_ptr<XJResponseGDT>& reply)
{
    post(XJActions::ACTION_DELETE_GROUP_DONE(), objectOf(reply->groupID()));
}

void XJMainService::onChangeOwner(const std::shared_ptr<XJResponseGUO>& reply)
{
    XJNotificationDictionary dict;
    dict.setText("groupID", reply->groupID());
    dict.setText("ownID", reply->ownID());
    // A success carries a map with the group and its new owner. A refusal arrives under the same
    // name from onGroupChangeFailed with an empty map, so observers must check for the keys.
    post(XJActions::ACTION_CHANGE_GROUPOWNER_DONE(), dict.values());
}

void XJMainService::onSetGroupNotice(const std::shared_ptr<XJResponseGSN>& reply)
{
    post(XJActions::ACTION_SET_GROUPNOTICE_DONE(), objectOf(reply->groupID()));
}

void XJMainService::onGetGroupNotice(const std::shared_ptr<XJResponseGGN>& reply)
{
    post(XJActions::ACTION_GET_GROUPNOTICE_DONE(), objectOf(reply->notice()));
}

void XJMainService::onGetGroupMembers(const std::shared_ptr<XJResponseGLU>& reply)
{
    // The object names the group whose members arrived; the members themselves are not passed on.
    post(XJActions::ACTION_GET_GROUPMEMBERS_DONE(), objectOf(reply->groupID()));
}

void XJMainService::onAddUsersToGroup(const std::shared_ptr<XJResponseGIU>& reply)
{
    post(XJActions::ACTION_ADD_GROUPMEMBERS_DONE(), objectOf(reply->groupID()));
}

void XJMainService::onRemoveUsersFromGroup(const std::shared_ptr<XJResponseGRU>& reply)
{
    post(XJActions::ACTION_DEL_GROUPMEMBERS_DONE(), objectOf(reply->groupID()));
}

void XJMainService::onUpdateGroupPic(const std::shared_ptr<XJResponseGUT>& reply)
{
    post(XJActions::ACTION_UPDATE_GROUPPIC_DONE(), objectOf(reply->groupID()));
}

void XJMainService::onUpdateGroupInfo(const std::shared_ptr<XJResponseGST>& reply)
{
    post(XJActions::ACTION_UPDATE_GROUPINFO_DONE(), objectOf(reply->groupID()));
}

void XJMainService::onGetGroupManager(const std::shared_ptr<XJResponseGGM>& reply)
{
    XJNotificationDictionary dict;
    dict.setText("groupID", reply->groupID());
    dict.setList("userIDList", reply->userIDList());
    post(XJActions::ACTION_GET_GROUPMANAGER_DONE(), dict.values());
}

void XJMainService::onSetGroupManger(const std::shared_ptr<XJResponseGSM>& reply)
{
    XJNotificationDictionary dict;
    dict.setText("groupID", reply->groupID());
    // The flag is stored unconditionally, unlike the two keys around it, which are left out when
    // their value is an absent optional.
    dict.set("bManager", reply->bGroupRole());
    dict.setList("userIDList", reply->userIDList());
    post(XJActions::ACTION_SET_GROUPMANAGER_DONE(), dict.values());
}

// Turns a refused group change into the notification that its success would use. The table is
// keyed by command code and gives the function that returns the name, plus a flag for names whose
// success carries a map. It is built once, on the first failure, and the name is fetched at the
// time of posting.
void XJMainService::onGroupChangeFailed(int16_t cmdCode, const Text& groupID, const Text& groupName,
                                        const Text& errorCode)
{
    // Posted under the change's own name, without the object a success carries (an empty map
    // where a success carries one), so that a screen waiting for it learns that it failed and
    // for which group.
    static const std::map<int16_t, std::pair<std::string (*)(), bool>> names = {
        {XJCmdCode::CMD_GCT(), {&XJActions::ACTION_CREATE_GROUP_DONE, false}},
        {XJCmdCode::CMD_GMF(), {&XJActions::ACTION_RENAME_GROUP_DONE, false}},
        {XJCmdCode::CMD_GST(), {&XJActions::ACTION_UPDATE_GROUPINFO_DONE, false}},
        {XJCmdCode::CMD_GSMN(), {&XJActions::ACTION_SET_GROUPMEMBERNICK_DONE, false}},
        {XJCmdCode::CMD_GIU(), {&XJActions::ACTION_ADD_GROUPMEMBERS_DONE, false}},
        {XJCmdCode::CMD_GRU(), {&XJActions::ACTION_DEL_GROUPMEMBERS_DONE, false}},
        {XJCmdCode::CMD_GUO(), {&XJActions::ACTION_CHANGE_GROUPOWNER_DONE, true}},
        {XJCmdCode::CMD_GSM(), {&XJActions::ACTION_SET_GROUPMANAGER_DONE, true}},
    };
    const auto found = names.find(cmdCode);
    // A command code that is not in the table posts nothing, so a new group change needs a row
    // here before its failure can reach a screen.
    if (found == names.end())
        return;
    Json::Value userInfo(Json::objectValue);
    // Present in every failure posted here, with empty text when the server gave no code. The
    // matching success handlers pass no userInfo, so this key is the sure sign of failure, while
    // an empty object alone could also be a success whose reply lacked a group ID.
    userInfo["IMSDK_ERRORCODE"] = errorCode.value_or("");
    // The group ID and name are added when known and their keys are left out otherwise, rather
    // than set to empty text.
    if (groupID)
        userInfo["groupID"] = *groupID;
    if (groupName)
        userInfo["groupName"] = *groupName;
    const auto& [name, carriesMap] = found->second;
    // A refused owner change (CMD_GUO) gets an object that holds an empty map, so an observer's
    // cast to Values still works and it finds no keys. A refused creation (CMD_GCT) gets an object
    // without a value, so has_value() is false.
    std::any object = carriesMap ? std::any(XJNotificationDictionary::Values()) : std::any();
    oskit::NotificationCenter::defaultCenter().post(name(), std::move(object), userInfo);
}

void XJMainService::onSetGroupMemberNick(const std::shared_ptr<XJResponseGSMN>& reply)
{
    post(XJActions::ACTION_SET_GROUPMEMBERNICK_DONE(), objectOf(reply->groupID()));
}

void XJMainService::onSetGroupMsgHideFlag(const std::shared_ptr<XJResponseGSMF>& reply)
{
    // The flag that was asked for travels with its confirmation, so that the mute flags take it
    // rather than guess it; a refusal carries its error code instead.
    Json::Value userInfo(Json::objectValue);
    // Just one of the two keys is set, so an observer can decide by which one it finds. The error
    // key is set even when the refusal has no code, with empty text.
    if (reply->isCorrect())
        userInfo["hideFlag"] = Json::Int64(reply->hideFlag());
    else
        userInfo["IMSDK_ERRORCODE"] = reply->errorCode().value_or("");
    // The group ID is the object for both outcomes, so a screen can match the answer to its group
    // before it looks at the userInfo.
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_SET_GROUPMSGHIDEFLAG_DONE(),
                                                    objectOf(reply->groupID()), userInfo);
}

void XJMainService::onGetGroupMsgHideFlag(const std::shared_ptr<XJResponseGGMF>& reply)
{
    // The object is the reply's whole dictionary of hide flags and not a single group's flag. The
    // platform notification below carries the same kind of dictionary under its own name.
    post(XJActions::ACTION_GET_GROUPMSGHIDEFLAG_DONE(), objectOf(reply->groupHideFlagDict()));
}

void XJMainService::onNotifyPlatformSetGroupMsgFlag(const std::shared_ptr<XJResponseNTE_PLATFORM_GSMF>& reply)
{
    post(XJActions::ACTION_NTE_PLATFORM_SETGGROUPMSGFLAG_DONE(), objectOf(reply->groupHideFlagDict()));
}

void XJMainService::onNotifyCreateGroup(const std::shared_ptr<XJResponseNTE_GEGC>& reply)
{
    post(XJActions::ACTION_NOTIFY_GROUP_CREATE(), objectOf(reply->group()));
}

void XJMainService::onNotifyGroupExistUserAdd(const std::shared_ptr<XJResponseNTE_GEUA>& reply)
{
    XJNotificationDictionary dict;
    dict.setText("groupID", reply->groupID());
    dict.setList("userArray", reply->userArray());
    // The members already in the group get its ID and the list of users, in the same two keys that
    // the removal of users from an existing group uses.
    post(XJActions::ACTION_NOTIFY_GROUP_EXISTUSERADD(), dict.values());
}

void XJMainService::onNotifyGroupUserAdd(const std::shared_ptr<XJResponseNTE_GNUA>& reply)
{
    // Here the object is the group record, where the notification for existing members carries a
    // map; the two are not interchangeable for an observer.
    post(XJActions::ACTION_NOTIFY_GROUP_USERADD(), objectOf(reply->group()));
}

void XJMainService::onNotifyGroupRemoveExistUser(const std::shared_ptr<XJResponseNTE_GERA>& reply)
{
    XJNotificationDictionary dict;
    dict.setText("groupID", reply->groupID());
    dict.setList("userArray", reply->userArray());
    post(XJActions::ACTION_NOTIFY_GROUP_EXISTREMOVEUSER(), dict.values());
}

void XJMainService::onNotifyGroupRemoveUser(const std::shared_ptr<XJResponseNTE_GNRA>& reply)
{
    // After this removal the object is the group ID alone, without a list of users.
    post(XJActions::ACTION_NOTIFY_GROUP_REMOVEUSER(), objectOf(reply->groupID()));
}

void XJMainService::onNotifyGroupPropertyModify(const std::shared_ptr<XJResponseNTE_GEGM>& reply)
{
    post(XJActions::ACTION_NOTIFY_GROUP_PROPERTYMODIFY(), objectOf(reply->group()));
}

void XJMainService::onNotifyGroupTransfer(const std::shared_ptr<XJResponseNTE_GEGT>& reply)
{
    post(XJActions::ACTION_NOTIFY_GROUP_TRANSFER(), objectOf(reply->group()));
}

void XJMainService::onNotifyGroupDismiss(const std::shared_ptr<XJResponseNTE_GEGF>& reply)
{
    post(XJActions::ACTION_NOTIFY_GROUP_DISMISS(), objectOf(reply->groupID()));
}

void XJMainService::onNotifyGroupSetManager(const std::shared_ptr<XJResponseNTE_GNRO>& reply)
{
    XJNotificationDictionary dict;
    dict.setText("groupID", reply->groupID());
    dict.set("bManager", reply->bGroupRole());
    // The reply's userArray is stored under "userIDList", so this map has the same three keys as
    // the one from onSetGroupManger and an observer can look them up the same way for both.
    dict.setList("userIDList", reply->userArray());
    post(XJActions::ACTION_NOTIFY_GROUP_SETMANAGER(), dict.values());
}

void XJMainService::onNotifyGroupNickNameEdit(const std::shared_ptr<XJResponseNTE_GNNN>& reply)
{
    // A new relation record is made to carry the change: the group as parent, the member as user,
    // and the new nickname in ExtData1. It is built for this notification and not looked up, so
    // fields that are not set here keep their defaults.
    auto relation = std::make_shared<XJRelation>();
    relation->setParentID(reply->groupID());
    relation->setUserID(reply->memberID());
    relation->setExtData1(reply->memberNickName());
    // The type marks the parent ID as a group's, which an observer needs in order to read the
    // record rightly.
    relation->setType(XJRelation::TYPE_GROUP());
    // The pointer comes from make_shared and cannot be null, so it is passed directly without
    // objectOf.
    post(XJActions::ACTION_NOTIFY_GROUP_NICKNAMEEDIT(), relation);
}

// ---- Group messages --------------------------------------------------------------------------

void XJMainService::onGMsgReceived(const std::shared_ptr<XJResponseGRM>& reply)
{
    post(XJActions::ACTION_GMSG_RECEIVED(), objectOf(reply->msg()));
}

void XJMainService::onGMsgReceiveAcked(const std::shared_ptr<XJResponseGSR>&)
{
    // Shares its name with the one-to-one acknowledgement, so observers of either kind are told of
    // both.
    post(XJActions::ACTION_OPENMSG_DONE());
}

void XJMainService::onNotifyPlatformOpenGMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_GOPM>&)
{
    post(XJActions::ACTION_NOTIFY_PLATFORM_OPENGMSG_DONE());
}

// ---- Friends ---------------------------------------------------------------------------------

void XJMainService::onGetUserList(const std::shared_ptr<XJResponseGUL>& reply)
{
    // The object is the relation list from the reply, or empty when it has none.
    post(XJActions::ACTION_GET_USERLIST_DONE(), objectOf(reply->relationList()));
}

void XJMainService::onAddUser(const std::shared_ptr<XJResponseAUR>& reply)
{
    // The object is empty and the outcome is in the userInfo: what the result takes from the reply
    // itself, then the user IDs, then the group ID in its converted form.
    post(XJActions::ACTION_ADD_USER_DONE(), {},
         XJFriendResult::of(*reply).setUserIDs(reply->userIDList()).setText(XJFriendResult::GROUPID,
                                                                             storedFriendGroup(reply->groupID())));
}

void XJMainService::onRemoveUser(const std::shared_ptr<XJResponseRMU>& reply)
{
    // Built like the add result, so the users and the group are found under the same keys for
    // both.
    post(XJActions::ACTION_REMOVE_USER_DONE(), {},
         XJFriendResult::of(*reply).setUserIDs(reply->userIDList()).setText(XJFriendResult::GROUPID,
                                                                             storedFriendGroup(reply->groupID())));
}

void XJMainService::onCreateFriendGroup(const std::shared_ptr<XJResponseCGR>& reply)
{
    // The one friend result here that also carries an object: the new group. If the reply has no
    // group the object is empty, but the userInfo is still sent, so the outcome is not lost.
    post(XJActions::ACTION_CREATE_FRIENDGROUP_DONE(), objectOf(reply->friendGroup()), XJFriendResult::of(*reply));
}

void XJMainService::onRenameFriendGroup(const std::shared_ptr<XJResponseRNG>& reply)
{
    // The group ID is passed on unconverted, here and for a deletion, unlike in the add, remove
    // and move results.
    post(XJActions::ACTION_RENAME_FRIENDGROUP_DONE(), {},
         XJFriendResult::of(*reply).setText(XJFriendResult::GROUPID, reply->groupID()));
}

void XJMainService::onDeleteFriendGroup(const std::shared_ptr<XJResponseDLG>& reply)
{
    post(XJActions::ACTION_DELETE_FRIENDGROUP_DONE(), {},
         XJFriendResult::of(*reply).setText(XJFriendResult::GROUPID, reply->groupID()));
}

void XJMainService::onMoveFriendGroup(const std::shared_ptr<XJResponseMVU>& reply)
{
    // Both groups go through the same conversion, so an observer can compare the ID under GROUPID
    // with the one under NEWGROUPID. Leaving it off one of them would break that comparison.
    post(XJActions::ACTION_MOVE_FRIENDGROUP_DONE(), {},
         XJFriendResult::of(*reply)
             .setUserIDs(reply->userIDList())
             .setText(XJFriendResult::GROUPID, storedFriendGroup(reply->groupID()))
             .setText(XJFriendResult::NEWGROUPID, storedFriendGroup(reply->theNewGroupID())));
}

void XJMainService::onFriendInviteUser(const std::shared_ptr<XJResponseFIU>& reply)
{
    // An invitation concerns one user, so setUserID is used and not the list form. The invite ID
    // goes with it, under the same key as in the answer to an invitation below.
    post(XJActions::ACTION_FRIEND_INVITEUSER_DONE(), {},
         XJFriendResult::of(*reply).setUserID(reply->inviteUserID()).setText(XJFriendResult::INVITEID, reply->inviteID()));
}

void XJMainService::onFriendAgreeOrRejectInviteUser(const std::shared_ptr<XJResponseFAIU>& reply)
{
    post(XJActions::ACTION_FRIEND_AGREEORREJECTINVITEUSER_DONE(), {},
         XJFriendResult::of(*reply).setUserID(reply->userID()).setText(XJFriendResult::INVITEID, reply->inviteID()));
}

void XJMainService::onFriendRemoveInvitedUser(const std::shared_ptr<XJResponseFRMU>& reply)
{
    // Removing an invited user is announced under the same name as removing friends in
    // onRemoveUser, but this handler adds one user and no GROUPID. Observers of that name must
    // cope with both forms.
    post(XJActions::ACTION_REMOVE_USER_DONE(), {}, XJFriendResult::of(*reply).setUserID(reply->invitedUserID()));
}

void XJMainService::onNotifyFriendAddUser(const std::shared_ptr<XJResponseNTE_FAUI>&)
{
    // This and the friend events after it are bare signals: the reply is ignored and the object is
    // empty, so an observer learns what kind of change happened but not whom it concerns.
    post(XJActions::ACTION_NOTIFY_FRIEND_ADDUSER_DONE());
}

void XJMainService::onNotifyPlatformFriendRemoveUser(const std::shared_ptr<XJResponseNTE_FREM>&)
{
    // Platform events have names of their own, so an observer that wants both this removal and the
    // one in onNotifyFriendRemoveUser has to register for each.
    post(XJActions::ACTION_NOTIFY_PLATFORM_FRIEND_REMOVEUSER_DONE());
}

void XJMainService::onNotifyFriendCreateGroup(const std::shared_ptr<XJResponseNTE_FNEG>&)
{
    post(XJActions::ACTION_NOTIFY_FRIEND_CREATEGROUP_DONE());
}

void XJMainService::onNotifyFriendInviteUser(const std::shared_ptr<XJResponseNTE_FNIVU>&)
{
    post(XJActions::ACTION_NOTIFY_FRIEND_INVITEUSER_DONE());
}

void XJMainService::onNotifyPlatformFriendInviteUser(const std::shared_ptr<XJResponseNTE_FPIVU>&)
{
    post(XJActions::ACTION_NOTIFY_PLATFORM_FRIEND_INVITEUSER_DONE());
}

void XJMainService::onNotifyFriendAgreeOrRejectInviteUser(const std::shared_ptr<XJResponseNTE_FNIVR>&)
{
    post(XJActions::ACTION_NOTIFY_FRIEND_AGREEORREJECTINVITEUSER_DONE());
}

void XJMainService::onNotifyPlatformFriendAgreeOrRejectInviteUser(const std::shared_ptr<XJResponseNTE_FPIVR>&)
{
    post(XJActions::ACTION_NOTIFY_PLATFORM_FRIEND_AGREEORREJECTINVITEUSER_DONE());
}

void XJMainService::onNotifyFriendRemoveUser(const std::shared_ptr<XJResponseNTE_FNREM>&)
{
    post(XJActions::ACTION_NOTIFY_FRIEND_REMOVEUSER_DONE());
}
