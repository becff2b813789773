/*
 * Implements construction, push settings, login, session and organisation requests by forwarding
 * to one XJMainService. The constructor gives the upload manager its messenger, starts observing
 * the organisation download and points the store at the last used database. A request such as
 * getAPPList then passes the online check and enters the service inside an XJFacadeCall wrapper,
 * which turns a standard exception into -5. When the organisation download is announced, GetOrg
 * reloads the signed-in user's record from the store.
 */
#include "IMSDK/service/XJIM.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/filetransfer/XJFileULManager.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJFacadeCall.h"
#include "IMSDK/service/XJIMAttachMessenger.h"
#include "IMSDK/service/XJMainService.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/UserDefaults.h"

using Call = XJFacadeCall;

XJIM& XJIM::getInstance()
{
    static XJIM* instance = new XJIM(); // lives to the end of the process
    return *instance;
}

XJIM::XJIM() : service_(std::make_shared<XJMainService>())
{
    XJFileULManager::getInstance().setMessenger(XJIMAttachMessenger::shared());
    registerBC();
    openLastDatabase();
}

std::shared_ptr<XJLoginInfo> XJIM::loginInfo() const
{
    return XJSignedInUser::loginInfo();
}

void XJIM::setLoginInfo(std::shared_ptr<XJLoginInfo> info)
{
    XJSignedInUser::setLoginInfo(std::move(info));
}

void XJIM::registerBC()
{
    // The lambda keeps a raw pointer to this object, which stays valid because getInstance never
    // deletes the instance. The same pointer is the observer key that unRegisterBC passes to
    // remove it.
    oskit::NotificationCenter::defaultCenter().addObserver(
        this, XJActions::ACITON_GET_ENTIRE_ORG_DONE(), nullptr,
        [this](const oskit::Notification& notification) { GetOrg(notification); });
}

void XJIM::unRegisterBC()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
}

void XJIM::exit()
{
    unRegisterBC();
}

void XJIM::GetOrg(const oskit::Notification&)
{
    auto info = loginInfo();
    // The notification's content is not used; the id comes from the current login information.
    // Without login information the lookup runs with no id, and its result still replaces the
    // previous record.
    mySelf_ = XJDataHelper::getUserByID(info ? info->userID() : std::nullopt);
}

// The last signed-in account's stored conversations are readable before any login.
void XJIM::openLastDatabase()
{
    const auto name = oskit::UserDefaults::standard()->stringForKey("IMSDK_DBNAME");
    // With no name in the settings, as on a first start, the store's database name is left as it
    // is.
    if (!name || name->empty())
        return;
    // The settings file may have been written by an older client from a server's answer.
    if (const auto path = oskit::FileManager::childPath(oskit::AppFolders::documents(), *name))
        XJDataHelper::setDbName(path->string());
}

// ---- Push registration -----------------------------------------------------------------------

void XJIM::registerPushMode_appID_andDeviceUUID_andVersion(int64_t mode, const Text& appID, const Text& deviceUUID,
                                                           const Text& version)
{
    auto defaults = oskit::UserDefaults::standard();
    auto setText = [&](const std::string& key, const Text& value) {
        // A missing value removes its key, so a value from an earlier registration does not
        // survive a later one that leaves it out.
        if (value)
            defaults->setString(key, *value);
        else
            defaults->removeObjectForKey(key);
    };
    defaults->setInteger("IMSDK_pushMode", mode);
    setText("IMSDK_appID", appID);
    setText("IMSDK_deviceUUID", deviceUUID);
    setText("IMSDK_clientVer", version);
    defaults->synchronize();
}

void XJIM::registerDeviceToken(const Text& token)
{
    auto defaults = oskit::UserDefaults::standard();
    if (token)
        defaults->setString("IMSDK_deviceToken", *token);
    else
        defaults->removeObjectForKey("IMSDK_deviceToken");
    defaults->synchronize();
}

// ---- State -----------------------------------------------------------------------------------

bool XJIM::isOnline() const
{
    return service_->isOnline();
}

bool XJIM::isLogined() const
{
    return service_->isLogined();
}

bool XJIM::isUpdatingOrg() const
{
    return service_->isUpdatingOrg();
}

// ---- Login and session -----------------------------------------------------------------------

int64_t XJIM::loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(const Text& domain, const Text& ip,
                                                                          int64_t port, const Text& account,
                                                                          const Text& pwd, const Text& verifyCode)
{
    // The domain and the verify code are not required here and are handed on as given, even when
    // missing.
    if (Call::isEmpty(account) || Call::isEmpty(pwd) || Call::isEmpty(ip) || port <= 0)
        return ERR_PARAM_ILLEGAL();
    // This test follows the argument check, so an empty password answers -3 even while online;
    // only a complete set of arguments gets -5 here.
    if (isOnline())
        return ERR_EXCEPTION();
    return service_->loginWithAccount_andPwd_andIP_andPort_andDomain_andVerifyCode(
        account, pwd, ip, static_cast<int32_t>(port), domain, verifyCode);
}

int64_t XJIM::loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode_andMsgCode(const Text& domain, const Text& ip,
                                                                                     int64_t port, const Text& account,
                                                                                     const Text& pwd,
                                                                                     const Text& verifyCode,
                                                                                     const Text& msgCode)
{
    return service_->loginWithAccount_andPwd_andIP_andPort_andDomain_andVerifyCode_andMsgCode(
        account, pwd, ip, static_cast<int32_t>(port), domain, verifyCode, msgCode);
}

int64_t XJIM::getSMSCode_andSaasName(const Text& mobile, const Text& saasName)
{
    if (Call::isEmpty(mobile) || Call::isEmpty(saasName))
        return ERR_PARAM_ILLEGAL();
    return service_->getSMSCode_andSaasName(mobile, saasName);
}

int64_t XJIM::getMssgageCodeWithMoileNumber_andSaasName_andLoginServer_andServerPort(const Text& mobile,
                                                                                     const Text& saasName,
                                                                                     const Text& loginServer,
                                                                                     int64_t serverPort)
{
    if (Call::isEmpty(mobile) || Call::isEmpty(saasName))
        return ERR_PARAM_ILLEGAL();
    return service_->getMssgageCodeWithMoileNumber_andSaasName_andLoginServer_andServerPort(mobile, saasName,
                                                                                            loginServer, serverPort);
}

int64_t XJIM::logout()
{
    // There is no online test, so a log-out requested after the connection dropped still reaches
    // the service.
    return Call::logged("-[XJIM logout]", [&] { return service_->logout(); });
}

int64_t XJIM::clientEnterBackground()
{
    // Going to the background while offline ends here with -4. clientEnterForeground has no such
    // test, so a client that lost its connection in the background still reaches the service when
    // it returns.
    if (!isOnline())
        return ERR_USER_OFFLINE();
    return Call::logged("-[XJIM clientEnterBackground]", [&] { return service_->clientEnterBackground(); });
}

int64_t XJIM::clientEnterForeground()
{
    return Call::logged("-[XJIM clientEnterForeground]", [&] { return service_->clientEnterForeground(); });
}

int64_t XJIM::editUserPassword_withNewPwd(const Text& oldPwd, const Text& newPwd)
{
    // Arguments are judged before the connection: an empty new password answers -3 whether or not
    // the client is online.
    if (Call::isEmpty(oldPwd) || Call::isEmpty(newPwd))
        return ERR_PARAM_ILLEGAL();
    if (!isOnline())
        return ERR_USER_OFFLINE();
    return Call::logged("-[XJIM editUserPassword:withNewPwd:]",
                        [&] { return service_->editUserPassword_withNewPwd(oldPwd, newPwd); });
}

// ---- Organisation, users and lists -----------------------------------------------------------

int64_t XJIM::getEntireOrg()
{
    if (!isOnline())
        return ERR_USER_OFFLINE();
    return Call::logged("-[XJIM getEntireOrg]", [&] { return service_->getEntireOrg(); });
}

int64_t XJIM::getOrgAllUserInfo()
{
    // The constant true fills the place of the argument check, so this entry answers -4, -5 or
    // whatever the service returns. The lambda runs before request() returns, which is why
    // capturing by reference is enough here and in the entries below.
    return Call::request(true, isOnline(), [&] { return service_->getOrgAllUserInfo("0"); });
}

int64_t XJIM::subscribeUser(const UserList& users)
{
    if (!isOnline())
        return ERR_USER_OFFLINE();
    IDList userIDs;
    // Null users and users without an id are skipped. For example, a user with id "a", a null
    // pointer and a user without an id give the list {"a"}. If nobody is left, the service is
    // still called, with an empty list.
    for (const auto& user : users)
        if (user && user->ID())
            userIDs.push_back(*user->ID());
    return Call::caught([&] { return service_->subscribeUser(userIDs); });
}

int64_t XJIM::getUserInfo(const Text& userID)
{
    // The id is not checked here; a missing one goes on to the service. The fields to fetch come
    // from XJUser::DETAILNAMES(), so that list decides what this request asks for.
    return Call::request(true, isOnline(),
                         [&] { return service_->getUserInfo_withParamNames(userID, XJUser::DETAILNAMES()); });
}

int64_t XJIM::setUserInfo(const std::shared_ptr<XJUser>& user)
{
    return Call::request(true, isOnline(), [&] { return service_->setUserInfo(user); });
}

int64_t XJIM::mobileUploadBadge(int64_t badge)
{
    return Call::request(true, isOnline(), [&] { return service_->mobileUploadBadge(badge); });
}

int64_t XJIM::getAPPList()
{
    return Call::request(true, isOnline(), [&] { return service_->getAPPList(); });
}

int64_t XJIM::getAllGroups()
{
    return Call::request(true, isOnline(), [&] { return service_->getAllGroups(); });
}
