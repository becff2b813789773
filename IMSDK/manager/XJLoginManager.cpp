#include "IMSDK/manager/XJLoginManager.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/command/XJRequestCCL.h"
#include "IMSDK/command/XJRequestLGN.h"
#include "IMSDK/command/XJRequestLGSC.h"
#include "IMSDK/command/XJRequestMLGN.h"
#include "IMSDK/command/XJRequestOUT.h"
#include "IMSDK/command/XJRequestPWD.h"
#include "IMSDK/command/XJRequestSLGN.h"
#include "IMSDK/command/XJResponseLGN.h"
#include "IMSDK/command/XJResponseNTE_OUT.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_USERPWD.h"
#include "IMSDK/manager/XJJsonField.h"
#include "IMSDK/manager/XJOrgManager.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJServerInfo.h"
#include "IMSDK/network/XISendCmd.h"
#include "IMSDK/network/XJEncryptUtil.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/network/XJRequest.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/network/XJSocketExManager.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/DES3Util.h"
#include "IMSDK/utilites/XJConst.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/net/AsyncSocket.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/Timer.h"
#include "oskit/foundation/UserDefaults.h"

namespace {

constexpr int64_t LOGOUT_CLOSE_DELAY_MILLIS = 1000;
const char* const LOGOUT_CLOSE = "logoutCloseSocket";
const char* const RECONNECT = "reConnect";
constexpr int64_t RECONNECT_DELAY_MILLIS = 15000;
constexpr int64_t KEEP_ALIVE_INTERVAL_MILLIS = 20000;
constexpr int64_t FIRST_FETCH_DELAY_MILLIS = 100;
constexpr int64_t SECOND_FETCH_DELAY_MILLIS = 500;
// The error code of an accepting login reply that names no user: the server could not be used.
const char* const UNUSABLE_REPLY_CODE = "-2";
// Platforms of a sign-in elsewhere that end this session: the two phone platforms.
constexpr int64_t PLATFORM_IOS = 4;
constexpr int64_t PLATFORM_ANDROID = 5;

// One request and its reply over a connection of its own; none when either fails.
std::shared_ptr<XJResponse> requestOnOwnLink(const std::shared_ptr<XJServerInfo>& server,
                                             const std::shared_ptr<XJRequest>& request)
{
    XJSocketExManager link;
    if (!link.connectServerEx(server))
        return nullptr;
    auto response = link.getSingleResponse(request);
    link.closeSocketEx();
    return response;
}

} // namespace

XJLoginManager::XJLoginManager(std::shared_ptr<XIServiceListener> listener)
    : XJBaseManager(std::move(listener)), loginInfo_(std::make_shared<XJLoginInfo>())
{
}

XJLoginManager::~XJLoginManager()
{
    oskit::MainQueue::cancelAllPerforms(this);
}

void XJLoginManager::send(const std::shared_ptr<XJRequest>& request)
{
    if (auto sender = processCmd())
        sender->sendRequest(request);
}

void XJLoginManager::closeSocket()
{
    if (auto sender = processCmd())
        sender->closeSocket();
}

// ---- Connection ------------------------------------------------------------------------------

// A new sign-in: a close the manager made before it (a log-out without a connection) is no
// longer awaited, so that the first loss of this session is reported and retried.
void XJLoginManager::connectServer(const std::shared_ptr<XJServerInfo>& server)
{
    isManualClose_ = false;
    if (!server)
        return;
    connectToServer(server);
    loginInfo_->setLoginServer(server->ip());
    loginInfo_->setLoginPort(static_cast<int16_t>(server->port()));
}

void XJLoginManager::connectToServer(const std::shared_ptr<XJServerInfo>& server)
{
    if ((!server->ip() || server->ip()->empty()) && server->port() == 0)
        return;
    // The session keeps the address it reached; a name that does not resolve is left to the
    // socket, which reports the failed connection.
    if (auto address = getIPWithHostName(server->ip().value_or("")))
        server->setIp(address);
    if (serviceListener())
        serviceListener()->onConnecting();
    if (auto sender = processCmd())
        sender->connectServer(server);
}

void XJLoginManager::onConnect(bool connected)
{
    if (connected)
        login();
    if (serviceListener())
        serviceListener()->onConnect(connected);
}

void XJLoginManager::onLostConnection()
{
    if (isLogined_) {
        isDroped_ = true;
        if (!isManualClose_)
            oskit::MainQueue::performAfter(this, RECONNECT, RECONNECT_DELAY_MILLIS, [this] { reConnect(); });
    }
    if (isManualClose_) {
        isManualClose_ = false;
        return;
    }
    if (serviceListener())
        serviceListener()->onLostConnection();
}

void XJLoginManager::reConnect()
{
    closeSocket();
    connectToServer(
        XJServerInfo::initWithIP_andPort(loginInfo_->loginServer(), static_cast<uint16_t>(loginInfo_->loginPort())));
}

void XJLoginManager::login()
{
    // This sign-in replaces a close or a retry still waiting: either would cut it.
    oskit::MainQueue::cancelPerform(this, LOGOUT_CLOSE);
    oskit::MainQueue::cancelPerform(this, RECONNECT);
    const auto defaults = oskit::UserDefaults::standard();
    auto params = std::make_shared<XJParamsLGN>();
    params->setAccount(loginInfo_->account());
    params->setSsid(loginInfo_->domain());
    params->setPlatForm(std::to_string(XJConst::PLATFORM_IOS()));
    params->setUpdatePlatForm("10");
    params->setPassword(XJEncryptUtil::encryptPwd(loginInfo_->password()));
    params->setPwdType("2");
    params->setLoginFlag("4096");
    params->setMacAddr("");
    params->setSmsCode(verifyCode_.value_or(""));
    params->setMsgCode(msgCode_.value_or(""));
    if (auto device = defaults->stringForKey("IMSDK_deviceUUID"); device && !device->empty())
        params->setUserDevice(device);
    params->setIPushID(defaults->stringForKey("IMSDK_deviceToken"));
    params->setIBundleID(defaults->stringForKey("IMSDK_appID"));
    params->setClientVer(defaults->stringForKey("IMSDK_clientVer"));
    params->setIDevPush(defaults->integerForKey("IMSDK_pushMode"));
    isLoginPending_ = true;
    send(XJRequest::make<XJRequestLGN>(params));
}

// ---- Replies ---------------------------------------------------------------------------------

bool XJLoginManager::process(const std::shared_ptr<XJBaseCommand>& command)
{
    if (auto response = std::dynamic_pointer_cast<XJResponse>(command)) {
        if (customRequests_.erase(response->getCmdOrder()) > 0) {
            if (serviceListener())
                serviceListener()->onSendCustomCMDOK(response);
            return true;
        }
        switch (response->getCmdCode()) {
        case XJCmdCode::CMD_LGN():
            onLoginReply(ABSResponse::make<XJResponseLGN>(*response));
            return true;
        case XJCmdCode::CMD_OUT():
            // A reply to no log-out of ours ends nothing.
            if (oskit::MainQueue::cancelPerform(this, LOGOUT_CLOSE))
                logoutCloseSocket();
            return true;
        case XJCmdCode::CMD_PWD(): {
            auto reply = ABSResponse::make<XJResponsePWD>(*response);
            const auto newPassword = newPasswords_.extract(response->getCmdOrder());
            if (reply->isCorrect() && newPassword && loginInfo_)
                loginInfo_->setPassword(newPassword.mapped());
            if (serviceListener())
                serviceListener()->onSetUserPassword(reply);
            return true;
        }
        case XJCmdCode::CMD_NTE_OUT():
            onNotifyUserOut(ABSResponse::make<XJResponseNTE_OUT>(*response));
            return true;
        case XJCmdCode::CMD_NTE_PLATFORM_USERPWD():
            if (serviceListener())
                serviceListener()->onNotifyPlatformUpdateUserPwd(
                    ABSResponse::make<XJResponseNTE_PLATFORM_USERPWD>(*response));
            return true;
        default: return false;
        }
    }
    if (auto request = std::dynamic_pointer_cast<XJRequest>(command))
        return processTimedOut(*request);
    return false;
}

// A reply to no login of ours changes nothing; an accepting reply without the user it signs in
// is no sign-in.
void XJLoginManager::onLoginReply(const std::shared_ptr<XJResponseLGN>& reply)
{
    if (!isLoginPending_) {
        OSKIT_LOG_WARN("LGN reply without a login waiting: ignored");
        return;
    }
    isLoginPending_ = false;
    if (!reply->isCorrect()) {
        onLoginFailed(reply);
        return;
    }
    if (!namesTheUser(reply->loginInfo())) {
        OSKIT_LOG_WARN("LGN reply without the user's id, server id or name: sign-in failed");
        auto failure = std::make_shared<XJResponseLGN>();
        failure->setErrorCode(UNUSABLE_REPLY_CODE);
        onLoginFailed(failure);
        return;
    }
    onLoginOK(reply);
}

bool XJLoginManager::namesTheUser(const std::shared_ptr<XJLoginInfo>& info)
{
    const auto named = [](const Text& text) { return text && !text->empty(); };
    return info && named(info->userID()) && named(info->SSID()) && named(info->userName());
}

bool XJLoginManager::processTimedOut(const XJRequest& request)
{
    // A custom command without an answer is not waited for any longer.
    customRequests_.erase(request.getCmdOrder());
    newPasswords_.erase(request.getCmdOrder());
    switch (request.getCmdCode()) {
    case XJCmdCode::CMD_LGN(): {
        isLoginPending_ = false;
        auto reply = std::make_shared<XJResponseLGN>();
        reply->setErrorCode("-1"); // no answer in time
        onLoginFailed(reply);
        return true;
    }
    case XJCmdCode::CMD_CCL():
    case XJCmdCode::CMD_SCL(): return true;
    default: return false;
    }
}

void XJLoginManager::onLoginOK(const std::shared_ptr<XJResponseLGN>& reply)
{
    XJLog::i_andInfo("-[XJLoginManager onLoginOK:]", "login okay");
    auto info = reply->loginInfo() ? reply->loginInfo() : std::make_shared<XJLoginInfo>();
    info->setLoginPort(loginInfo_->loginPort());
    info->setLoginServer(loginInfo_->loginServer());
    info->setDomain(loginInfo_->domain());
    info->setPassword(loginInfo_->password());
    applyServerMap(*info);
    loginInfo_ = info;
    XJSignedInUser::setLoginInfo(info);
    isLogined_ = true;
    isDroped_ = false;

    openAccountDatabase(*info);
    if (!keepAlive_)
        startKeepAlive();

    if (serviceListener())
        serviceListener()->onLoginOK(reply);
    getServerData();
}

std::optional<std::string> XJLoginManager::getIPWithHostName(const std::string& host)
{
    if (host.empty())
        return std::nullopt;
    std::string error;
    const auto addresses = oskit::AsyncSocket::lookupHost_port(host, 0, &error);
    std::optional<std::string> ipv6;
    for (const auto& address : addresses) {
        if (!oskit::AsyncSocket::isIPv6Address(address))
            return oskit::AsyncSocket::hostFromAddress(address);
        if (!ipv6)
            ipv6 = oskit::AsyncSocket::hostFromAddress(address);
    }
    return ipv6;
}

// Every entry naming the server of this session applies, a later one over an earlier one.
void XJLoginManager::applyServerMap(XJLoginInfo& info) const
{
    const auto& mapText = info.serverMapInfo();
    if (!mapText || mapText->empty())
        return;
    const auto map = oskit::JsonText::parse(*mapText);
    if (!map || !map->isArray())
        return;
    const std::string connectedTo = loginInfo_->loginServer().value_or("");
    for (const auto& entry : *map) {
        if (!entry.isObject())
            continue;
        const auto loginServer = XJJsonField::textOf(entry, "login_server");
        if (!loginServer || connectedTo.empty())
            continue;
        if (*loginServer != connectedTo && getIPWithHostName(*loginServer) != connectedTo)
            continue;
        info.setServerNetType(XJJsonField::integerOf(entry["server_type"]));
        if (auto web = XJJsonField::textOf(entry, "web_server"))
            info.setWebserver(web);
        if (auto file = XJJsonField::textOf(entry, "file_server")) {
            const auto parts = oskit::TextPieces::split(*file, ":");
            if (parts.size() == 2)
                info.setFileServerArray({XJServerInfo::initWithIP_andPort(
                    parts[0], static_cast<uint64_t>(std::max<int64_t>(0, XJCommandText::intValue(parts[1]))))});
        }
        if (auto media = XJJsonField::textOf(entry, "media_server")) {
            const auto parts = oskit::TextPieces::split(*media, ";");
            if (parts.size() >= 4)
                info.setMediaServer(parts[3]);
            if (parts.size() >= 3) {
                info.setVideo_tq_key(parts[1]);
                info.setVideo_tq_pwd(parts[2]);
            }
        }
        if (auto media = XJJsonField::textOf(entry, "zorv_media_server"))
            info.setMediaServer(media);
    }
}

// The account's database is named after the user and the company. A database of an older
// client, named after the user alone, is taken over; its organisation is then synced whole.
void XJLoginManager::openAccountDatabase(const XJLoginInfo& info)
{
    // Both parts come from the server: the database stays one file inside Documents.
    const std::string userName = oskit::FileManager::plainName(info.userName().value_or(""));
    const std::string dbName = userName + "@" + oskit::FileManager::plainName(info.SSID().value_or("")) + ".db";
    const auto documents = oskit::AppFolders::documents();
    const auto dbPath = documents / dbName;
    const auto olderPath = documents / (userName + ".db");
    auto defaults = oskit::UserDefaults::standard();
    if (!userName.empty() && oskit::FileManager::exists(olderPath)) {
        if (!oskit::FileManager::exists(dbPath) && oskit::FileManager::moveItem(olderPath, dbPath)) {
            XJOrgManager::removeSyncIDs(info.userID(), info.SSID());
            defaults->synchronize();
        } else {
            XJLog::d_andInfo("-[XJLoginManager onLoginOK:]", "moveFileError");
        }
    }
    // A store that cannot be opened is reported by the store itself, naming the file.
    const bool storeOpen = XJDataHelper::setDbName(dbPath.string());
    // A store made anew (none was there, or a damaged one was kept aside) has no organisation to
    // bring up to date: it comes whole, as on a new install. One that could not be opened says
    // nothing of what the file holds.
    if (storeOpen && !XJDataHelper::holdsOrganisation())
        XJOrgManager::removeSyncIDs(info.userID(), info.SSID());
    XJLog::d_andInfo("-[XJLoginManager onLoginOK:]", dbPath.string());
    defaults->setString("IMSDK_DBNAME", dbName);
    defaults->synchronize();
}

// The session's data, asked for once the screens have had the login: the organisation, the
// groups and the applications first, the friends and the messages kept offline a little later.
void XJLoginManager::getServerData()
{
    std::weak_ptr<XIFacadeRequests> facade = facadeRequests();
    oskit::MainQueue::asyncAfter(FIRST_FETCH_DELAY_MILLIS, [facade] {
        if (auto requests = facade.lock()) {
            requests->getEntireOrg();
            requests->getAllGroups();
            requests->getAPPList();
        }
    });
    oskit::MainQueue::asyncAfter(SECOND_FETCH_DELAY_MILLIS, [facade] {
        if (auto requests = facade.lock()) {
            requests->getUserList();
            requests->getOfflineMsg();
        }
    });
}

void XJLoginManager::onNotifyUserOut(const std::shared_ptr<XJResponseNTE_OUT>& notice)
{
    // A sign-in on a desktop or the web leaves this session alone.
    if (notice->platform() != PLATFORM_IOS && notice->platform() != PLATFORM_ANDROID)
        return;
    closeSocket();
    reset();
    if (serviceListener())
        serviceListener()->onNotifyUserOut(notice);
}

void XJLoginManager::onLoginFailed(const std::shared_ptr<XJResponseLGN>& reply)
{
    isLogined_ = false;
    stopKeepAlive();
    if (processCmd()) {
        isManualClose_ = true;
        closeSocket();
    }
    if (serviceListener())
        serviceListener()->onLoginFailed(reply);
}

// ---- Log-out, background, foreground ---------------------------------------------------------

void XJLoginManager::logout()
{
    send(XJRequest::make<XJRequestOUT>(std::make_shared<XJParamsOUT>()));
    isManualClose_ = true;
    oskit::MainQueue::performAfter(this, LOGOUT_CLOSE, LOGOUT_CLOSE_DELAY_MILLIS, [this] { logoutCloseSocket(); });
}

void XJLoginManager::logoutCloseSocket()
{
    closeSocket();
    if (serviceListener())
        serviceListener()->onLogoutOk();
    reset();
}

void XJLoginManager::reset()
{
    stopKeepAlive();
    oskit::MainQueue::cancelPerform(this, RECONNECT);
    loginInfo_ = std::make_shared<XJLoginInfo>();
    isLogined_ = false;
    isDroped_ = false;
    isLoginPending_ = false;
}

void XJLoginManager::clientEnterBackground()
{
    stopKeepAlive();
    oskit::MainQueue::cancelPerform(this, RECONNECT);
    isLogined_ = false;
    isDroped_ = true;
    isManualClose_ = true;
    closeSocket();
}

void XJLoginManager::clientEnterForeground()
{
    if (isLogined_ && !isDroped_)
        return;
    reConnect();
}

// ---- Keep-alive -----------------------------------------------------------------------------

void XJLoginManager::startKeepAlive()
{
    keepAlive_ = oskit::Timer::scheduled(KEEP_ALIVE_INTERVAL_MILLIS, true, [this] { sendKeepAlive(); });
}

void XJLoginManager::stopKeepAlive()
{
    keepAlive_.reset();
}

// Nothing to keep alive while the connection is down; the reconnection signs in again.
void XJLoginManager::sendKeepAlive()
{
    XJLog::i_andInfo("-[XJLoginManager doCCL]", "doing the ccl");
    if (!isOnline()) {
        XJLog::w_andInfo("-[XJLoginManager doCCL]", "offline while doing the ccl");
        return;
    }
    send(XJRequest::make<XJRequestCCL>(std::any()));
}

// ---- Other requests --------------------------------------------------------------------------

void XJLoginManager::setUserPassword_withNewPwd(const Text& oldPwd, const Text& newPwd)
{
    auto params = std::make_shared<XJParamsPWD>();
    params->setEnType("2");
    params->setOldPwd(XJEncryptUtil::encryptPwd(oldPwd));
    params->setPwd(XJEncryptUtil::encryptPwd(newPwd));
    auto request = XJRequest::make<XJRequestPWD>(params);
    newPasswords_[request->getCmdOrder()] = newPwd;
    send(request);
}

void XJLoginManager::sendCustomCMD_andParams_andProp_andBody(int16_t cmdCode, const std::vector<std::string>& params,
                                                             const std::map<std::string, std::string>& props,
                                                             const Text& body)
{
    auto request = std::make_shared<XJRequest>();
    request->setCmdOrder(XJRequest::createCmdOrder());
    request->setCmdCode(cmdCode);
    for (const auto& param : params)
        request->setParamString(param);
    for (const auto& [key, value] : props)
        request->setProp_withString(key, value);
    if (body && !body->empty())
        request->setContent(body);
    customRequests_.insert(request->getCmdOrder());
    send(request);
}

void XJLoginManager::sendScanQRCodeWithGuid(const Text& guid)
{
    auto params = std::make_shared<XJParamsSLGN>();
    params->setGuid(guid);
    params->setSassName(loginInfo_->domain());
    params->setPassword(XJEncryptUtil::encryptPwd(loginInfo_->password()));
    send(XJRequest::make<XJRequestSLGN>(params));
}

// The code requests run on a background queue over a link of their own, so that the screen
// asking for a code never waits on the network.
void XJLoginManager::getSMSCode_andSaasName(const Text& mobile, const Text& saasName)
{
    auto server = XJServerInfo::initWithIP_andPort(loginInfo_->loginServer(),
                                                   static_cast<uint16_t>(loginInfo_->loginPort()));
    auto listener = serviceListener();
    oskit::GlobalQueue::async([server, mobile, saasName, listener] {
        auto params = std::make_shared<XJParamsLGSC>();
        params->setMobile(mobile);
        params->setSaasName(saasName);
        auto response = requestOnOwnLink(server, XJRequest::make<XJRequestLGSC>(params));
        std::shared_ptr<XJResponseLGSC> reply;
        if (response) {
            reply = ABSResponse::make<XJResponseLGSC>(*response);
            if (reply->smsCode() && !reply->smsCode()->empty())
                reply->setSmsCode(DES3Util::AES256Decrypt(reply->smsCode()));
        } else {
            reply = std::make_shared<XJResponseLGSC>();
            reply->setErrorCode("-2");  // no link to the server, or no answer on it
        }
        if (listener)
            listener->onGetSMSCode(reply);
    });
}

void XJLoginManager::getMssgageCodeWithMoileNumber_andSaasName_andLoginServer_andServerPort(const Text& mobile,
    const Text& saasName, const Text& loginServer, int64_t port)
{
    auto server = XJServerInfo::initWithIP_andPort(loginServer, static_cast<uint64_t>(port));
    auto listener = serviceListener();
    oskit::GlobalQueue::async([server, mobile, saasName, loginServer, port, listener] {
        auto params = std::make_shared<XJParamMLGN>();
        params->setMobileNumber(mobile);
        params->setSaasName(saasName);
        params->setIp(loginServer);
        params->setPort(static_cast<int16_t>(port));
        auto response = requestOnOwnLink(server, XJRequest::make<XJRequestMLGN>(params));
        if (response && listener)
            listener->onGetMsgCode(ABSResponse::make<XJResponseMLGN>(*response));
    });
}
