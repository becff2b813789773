/*
 * Sends organisation, user, presence and application requests as commands and turns their answers
 * into stored data and listener events. A request method fills a parameter object and hands it to
 * send(); it returns nothing, and the answer arrives later in process(), which picks a branch by
 * command code. When an organisation notice is in, its sync position is stored, the listener is
 * told and, after a short delay, the user list is asked for. The user list keeps a position of its
 * own, stored once its users are written. Both positions lie in the user defaults under keys made
 * of user id and server id, so accounts do not mix.
 */
#include "IMSDK/manager/XJOrgManager.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/command/XJRequestGAL.h"
#include "IMSDK/command/XJRequestGOI.h"
#include "IMSDK/command/XJRequestGOM.h"
#include "IMSDK/command/XJRequestGOUI.h"
#include "IMSDK/command/XJRequestGUI.h"
#include "IMSDK/command/XJRequestMUBI.h"
#include "IMSDK/command/XJRequestSSB.h"
#include "IMSDK/command/XJRequestSUI.h"
#include "IMSDK/command/XJResponseGAL.h"
#include "IMSDK/command/XJResponseGUI.h"
#include "IMSDK/command/XJResponseNTE_EXTS.h"
#include "IMSDK/command/XJResponseNTE_GAO.h"
#include "IMSDK/command/XJResponseNTE_GOUI.h"
#include "IMSDK/command/XJResponseNTE_NUSS.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_USERINFO.h"
#include "IMSDK/command/XJResponseSUI.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJApp.h"
#include "IMSDK/model/XJExtend.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/XISendCmd.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/foundation/UserDefaults.h"

namespace {

// The pause between the end of an organisation sync and the request for the user list, used by
// askForUsersLater().
constexpr int64_t USER_LIST_DELAY_MILLIS = 650;

// User "u1" on server "s1" gives "imsdk_orgsyncId_u1_s1"; a missing part counts as empty text. The
// keys outlive the process, so a changed format would lose the stored positions and make the next
// sync start from the beginning.
std::string syncKey(const char* word, const std::optional<std::string>& userID, const std::optional<std::string>& ssid)
{
    return std::string(word) + "_" + userID.value_or("") + "_" + ssid.value_or("");
}

std::string orgSyncKey(const std::optional<std::string>& userID, const std::optional<std::string>& ssid)
{
    return syncKey("imsdk_orgsyncId", userID, ssid);
}

std::string userSyncKey(const std::optional<std::string>& userID, const std::optional<std::string>& ssid)
{
    return syncKey("imsdk_orgUsersyncId", userID, ssid);
}

// Stores the id, or removes the stored one when there is none.
void storeOrRemove(const std::string& key, const std::optional<std::string>& value)
{
    auto defaults = oskit::UserDefaults::standard();
    if (value)
        defaults->setString(key, *value);
    else
        defaults->removeObjectForKey(key);
}

} // namespace

// ---- Sync positions --------------------------------------------------------------------------

XJOrgManager::Text XJOrgManager::orgSyncID(const Text& userID, const Text& ssid)
{
    return oskit::UserDefaults::standard()->stringForKey(orgSyncKey(userID, ssid));
}

XJOrgManager::Text XJOrgManager::userSyncID(const Text& userID, const Text& ssid)
{
    return oskit::UserDefaults::standard()->stringForKey(userSyncKey(userID, ssid));
}

// An organisation notice without a sync id removes the position, so the next getEntireOrg()
// downloads the whole tree.
void XJOrgManager::setOrgSyncID(const Text& userID, const Text& ssid, const Text& syncID)
{
    storeOrRemove(orgSyncKey(userID, ssid), syncID);
}

// Both positions go together: the next organisation sync and the next user list then start from
// the beginning.
void XJOrgManager::removeSyncIDs(const Text& userID, const Text& ssid)
{
    auto defaults = oskit::UserDefaults::standard();
    defaults->removeObjectForKey(orgSyncKey(userID, ssid));
    defaults->removeObjectForKey(userSyncKey(userID, ssid));
}

XJOrgManager::Text XJOrgManager::signedInUserID() const
{
    return XJSignedInUser::userID();
}

XJOrgManager::Text XJOrgManager::signedInSSID() const
{
    return XJSignedInUser::SSID();
}

// ---- Requests --------------------------------------------------------------------------------

void XJOrgManager::send(const std::shared_ptr<XJRequest>& request)
{
    // With no command sender at hand nothing is sent, and the caller gets no sign of it.
    if (auto sender = processCmd())
        sender->sendRequest(request);
}

void XJOrgManager::getChildrenByGroupID_andSSID(const Text& groupID, const Text& ssid)
{
    auto params = std::make_shared<XJParamsGOM>();
    params->setParentID(groupID);
    params->setFlag("0");
    params->setSsid(ssid);
    send(XJRequest::make<XJRequestGOM>(params));
}

void XJOrgManager::getOrgByID_andSSID(const Text& orgID, const Text& ssid)
{
    auto params = std::make_shared<XJParamsGOI>();
    params->setOrgID(orgID);
    params->setSsid(ssid);
    send(XJRequest::make<XJRequestGOI>(params));
}

// Asks for the users changed since the stored position. With nothing stored, or an empty text, the
// position sent is "0"; with "37" stored it is "37". The users come in CMD_NTE_GOUI notices, and
// onGetAllOrgUsers() then stores the new position.
void XJOrgManager::getOrgAllUserInfo(const Text& orgType)
{
    const auto stored = userSyncID(signedInUserID(), signedInSSID());
    auto params = std::make_shared<XJParamsGOUI>();
    params->setOrgType(orgType);
    params->setFlag("0");
    params->setSyncid(stored && !stored->empty() ? *stored : "0");
    send(XJRequest::make<XJRequestGOUI>(params));
}

// The ids travel as one text, {"a", "b"} as "a;b", so an id must not contain a semicolon itself.
void XJOrgManager::subscribeUser(const std::vector<std::string>& userIDs)
{
    auto params = std::make_shared<XJParamsSSB>();
    params->setContent(oskit::TextPieces::join(userIDs, ";"));
    send(XJRequest::make<XJRequestSSB>(params));
}

// The reply reaches the CMD_GUI branch of process(), which stores the user. onGetAllOrgUsers()
// also uses this to fill in the login user.
void XJOrgManager::getUserInfo_withParamNames(const Text& userID, const Text& paramNames)
{
    auto params = std::make_shared<XJParamsGUI>();
    params->setUserID(userID);
    params->setValueNames(paramNames);
    params->setFlag("1");
    params->setSyncID("0");
    send(XJRequest::make<XJRequestGUI>(params));
}

// The user must not be null. Nothing is stored here: the CMD_SUI branch updates the stored user
// once the server has accepted the change.
void XJOrgManager::setUserInfo(const std::shared_ptr<XJUser>& user)
{
    auto params = std::make_shared<XJParamsSUI>();
    params->setUserID(user->ID());
    params->setInfos(user->getUpdateInfos());
    send(XJRequest::make<XJRequestSUI>(params));
}

void XJOrgManager::mobileUploadBadge(int64_t badge)
{
    auto params = std::make_shared<XJParamsMUBI>();
    params->setBadge(badge);
    send(XJRequest::make<XJRequestMUBI>(params));
}

void XJOrgManager::getAPPList()
{
    send(XJRequest::make<XJRequestGAL>());
}

// ---- Replies and notices ---------------------------------------------------------------------

bool XJOrgManager::process(const std::shared_ptr<XJBaseCommand>& command)
{
    // A command that is no response is a request handed back without an answer. The result says
    // whether this manager handled the command; false means that nothing was done with it.
    auto response = std::dynamic_pointer_cast<XJResponse>(command);
    if (!response) {
        auto request = std::dynamic_pointer_cast<XJRequest>(command);
        return request && processTimedOut(*request);
    }
    const auto listener = serviceListener();
    switch (response->getCmdCode()) {
    case XJCmdCode::CMD_GAO():
    case XJCmdCode::CMD_GOUI(): return true; // the data comes as notices
    case XJCmdCode::CMD_NTE_GAO(): onGetEntireOrg(ABSResponse::make<XJResponseNTE_GAO>(*response)); return true;
    case XJCmdCode::CMD_NTE_GOUI(): onGetAllOrgUsers(ABSResponse::make<XJResponseNTE_GOUI>(*response)); return true;
    case XJCmdCode::CMD_GOM():
        if (listener)
            listener->onGetChildren(response);
        return true;
    case XJCmdCode::CMD_GOI(): {
        auto reply = ABSResponse::make<XJResponseGOI>(*response);
        if (listener)
            listener->onGetOrgByID(reply);
        return true;
    }
    case XJCmdCode::CMD_SSB(): return true; // nothing to store or tell
    case XJCmdCode::CMD_NTE_NUSS(): {
        auto notice = ABSResponse::make<XJResponseNTE_NUSS>(*response);
        // A notice that names no user counts as handled, but nothing is stored and the listener is
        // not told.
        if (XJCommandText::isEmpty(notice->userID()))
            return true;
        XJDataHelper::updateUserStatus_withStatus(notice->userID(), notice->status());
        if (listener)
            listener->onNotifyUserStatus(notice);
        return true;
    }
    case XJCmdCode::CMD_GUI(): {
        auto reply = ABSResponse::make<XJResponseGUI>(*response);
        // A user in the reply is enough to store it; the user is added first and then updated with
        // the details. The listener gets the reply with or without one.
        if (reply->user()) {
            XJDataHelper::addUser(*reply->user());
            XJDataHelper::updateUserInfo(*reply->user());
        }
        if (listener)
            listener->onGetUserInfo(reply);
        return true;
    }
    case XJCmdCode::CMD_SUI(): {
        auto reply = ABSResponse::make<XJResponseSUI>(*response);
        // Both conditions are needed: a refused change must not reach the stored user, though the
        // listener still hears of the refusal.
        if (reply->isCorrect() && reply->user())
            XJDataHelper::updateUserInfo(*reply->user());
        if (listener)
            listener->onSetUserInfo(reply);
        return true;
    }
    case XJCmdCode::CMD_MUBI(): {
        auto reply = ABSResponse::make<XJResponseMUBI>(*response);
        if (listener)
            listener->onMobileUploadBadge(reply);
        return true;
    }
    case XJCmdCode::CMD_NTE_PLATFORM_USERINFO(): {
        auto notice = ABSResponse::make<XJResponseNTE_PLATFORM_USERINFO>(*response);
        if (notice->user())
            XJDataHelper::updateUserInfo(*notice->user());
        if (listener)
            listener->onNotifyPlatformUpdateUserInfo(notice);
        return true;
    }
    case XJCmdCode::CMD_NTE_EXTS(): {
        auto notice = ABSResponse::make<XJResponseNTE_EXTS>(*response);
        if (notice->extend())
            XJDataHelper::insertExtend(*notice->extend());
        if (listener)
            listener->onNotifyExtendService(notice);
        return true;
    }
    case XJCmdCode::CMD_GAL(): onGetAPPList(ABSResponse::make<XJResponseGAL>(*response)); return true;
    default: return false;
    }
}

// No retry and no event; a download that will not come back no longer counts as running.
bool XJOrgManager::processTimedOut(const XJRequest& request)
{
    switch (request.getCmdCode()) {
    case XJCmdCode::CMD_GAO(): isUpdatingOrg_ = false; return true;
    // These requests set no running flag, so there is nothing to reset for them.
    case XJCmdCode::CMD_GOM():
    case XJCmdCode::CMD_GOI():
    case XJCmdCode::CMD_GOUI(): return true;
    default: return false;
    }
}

// The notice's parser has already stored the organisation.
void XJOrgManager::onGetEntireOrg(const std::shared_ptr<XJResponseNTE_GAO>& notice)
{
    const auto userID = signedInUserID();
    const auto ssid = signedInSSID();
    // The position is filed under the account signed in now, read once above so that both keys
    // belong to the same account.
    setOrgSyncID(userID, ssid, notice->syncID());
    // Flag 1 also drops the user position. The request that askForUsersLater() starts then finds
    // nothing stored and sends "0", so the user list is fetched from the beginning.
    if (XJCommandText::intValue(notice->flag()) == 1)
        oskit::UserDefaults::standard()->removeObjectForKey(userSyncKey(userID, ssid));
    oskit::UserDefaults::standard()->synchronize();
    if (serviceListener())
        serviceListener()->onGetEntireOrg(notice);
    askForUsersLater();
    // Cleared last: a listener that calls isUpdatingOrg() inside its event still sees the flag as
    // it was during the download.
    isUpdatingOrg_ = false;
}

void XJOrgManager::onGetAllOrgUsers(const std::shared_ptr<XJResponseNTE_GOUI>& notice)
{
    static const std::vector<std::shared_ptr<XJUser>> none;
    const auto& users = notice->userList() ? *notice->userList() : none;
    if (XJCommandText::intValue(notice->flag()) == 1)
        XJLog::infoWithTag_andInfo(TAG(), "ALLUSERCOUNT:" + std::to_string(users.size()));

    const auto loginUserID = signedInUserID().value_or("");
    bool loginUserListed = false;
    // One transaction covers the whole list. If none could be started, the updates below still
    // run, each by itself, and the commit is left out.
    const bool inTransaction = XJDataHelper::beginTransaction();
    for (const auto& user : users) {
        if (!user)
            continue;
        XJDataHelper::updateUser(*user);
        // Stored ids are lower-cased: the login user is found whatever case either side has.
        if (user->ID() && oskit::TextCase::equalsIgnoringAsciiCase(*user->ID(), loginUserID))
            loginUserListed = true;
    }
    if (inTransaction)
        XJDataHelper::commit();

    // When the notice does not list the login user, which includes an empty list, a short entry is
    // made from the login data and the full details are requested. The reply to that request
    // completes the entry in the CMD_GUI branch.
    if (!loginUserListed) {
        auto info = XJSignedInUser::loginInfo();
        XJUser self;
        self.setID(signedInUserID());
        self.setName(info ? info->userName() : std::nullopt);
        self.setIndex(0);
        self.setSsid(signedInSSID());
        XJDataHelper::addUser(self);
        getUserInfo_withParamNames(signedInUserID(), XJUser::DETAILNAMES());
    }
    // Stored after the users, so that an interruption before this line leaves the old position and
    // the same users are asked for again. A notice without a sync id removes the position.
    storeOrRemove(userSyncKey(signedInUserID(), signedInSSID()), notice->syncId());
    oskit::UserDefaults::standard()->synchronize();
    if (serviceListener())
        serviceListener()->onGetAllOrgUsers(notice);
}

// A refused reply carries no list: the stored applications stay. A list replaces the stored
// one in one transaction.
void XJOrgManager::onGetAPPList(const std::shared_ptr<XJResponseGAL>& reply)
{
    if (reply->isCorrect()) {
        // Clearing happens only inside a transaction; without one, an interruption after
        // clearAPP() could leave the list empty or half filled. An accepted reply without a list
        // empties the stored applications.
        if (XJDataHelper::beginTransaction()) {
            XJDataHelper::clearAPP();
            if (reply->appList())
                for (const auto& app : *reply->appList())
                    if (app)
                        XJDataHelper::insertApp(*app);
            XJDataHelper::commit();
        } else {
            XJLog::warningWithTag_andInfo(TAG(), "the applications are not stored: no transaction");
        }
    }
    // The listener is told in each case, also when the reply was refused or the list was not
    // stored.
    if (serviceListener())
        serviceListener()->onGetAPPList(reply);
}

void XJOrgManager::askForUsersLater()
{
    // The timer holds the facade weakly and does not hold this manager at all, so a pending
    // request keeps neither alive. If the facade is gone after the delay, nothing is asked.
    std::weak_ptr<XIFacadeRequests> facade = facadeRequests();
    oskit::MainQueue::asyncAfter(USER_LIST_DELAY_MILLIS, [facade] {
        if (auto requests = facade.lock())
            requests->getOrgAllUserInfo();
    });
}
