#include "IMSDK/manager/XJLoginManager.h"

#include "IMSDK/command/XJRequestCCL.h"
#include "IMSDK/command/XJRequestLGN.h"
#include "IMSDK/command/XJRequestLGSC.h"
#include "IMSDK/command/XJRequestMLGN.h"
#include "IMSDK/command/XJRequestOUT.h"
#include "IMSDK/command/XJRequestPWD.h"
#include "IMSDK/command/XJRequestSLGN.h"
#include "IMSDK/command/XJResponseLGN.h"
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
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/Timer.h"
#include "oskit/foundation/UserDefaults.h"

namespace {

constexpr int64_t LOGOUT_CLOSE_DELAY_MILLIS = 1000;
const char* const LOGOUT_CLOSE = "logoutCloseSocket";
const char* const RECONNECT = "reConnect";
constexpr int64_t RECONNECT_DELAY_MILLIS = 15000;
constexpr int64_t KEEP_ALIVE_INTERVAL_MILLIS = 20000;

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

void XJLoginManager::connectServer(const std::shared_ptr<XJServerInfo>& server)
{
    if (!server || ((!server->ip() || server->ip()->empty()) && server->port() == 0))
        return;
    if (serviceListener())
        serviceListener()->onConnecting();
    if (auto sender = processCmd())
        sender->connectServer(server);
    loginInfo_->setLoginServer(server->ip());
    loginInfo_->setLoginPort(static_cast<int16_t>(server->port()));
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
    connectServer(
        XJServerInfo::initWithIP_andPort(loginInfo_->loginServer(), static_cast<uint16_t>(loginInfo_->loginPort())));
}

void XJLoginManager::login()
{
    oskit::MainQueue::cancelPerform(this, LOGOUT_CLOSE);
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
        case XJCmdCode::CMD_LGN(): {
            auto reply = ABSResponse::make<XJResponseLGN>(*response);
            if (reply->isCorrect())
                onLoginOK(reply);
            else
                onLoginFailed(reply);
            return true;
        }
        case XJCmdCode::CMD_OUT():
            oskit::MainQueue::cancelPerform(this, LOGOUT_CLOSE);
            logoutCloseSocket();
            return true;
        default: return false;
        }
    }
    if (auto request = std::dynamic_pointer_cast<XJRequest>(command)) {
        if (request->getCmdCode() != XJCmdCode::CMD_LGN())
            return false;
        auto reply = std::make_shared<XJResponseLGN>();
        reply->setErrorCode("-1"); // no answer in time
        onLoginFailed(reply);
        return true;
    }
    return false;
}

void XJLoginManager::onLoginOK(const std::shared_ptr<XJResponseLGN>& reply)
{
    auto info = reply->loginInfo() ? reply->loginInfo() : std::make_shared<XJLoginInfo>();
    info->setLoginPort(loginInfo_->loginPort());
    info->setLoginServer(loginInfo_->loginServer());
    info->setDomain(loginInfo_->domain());
    info->setPassword(loginInfo_->password());
    loginInfo_ = info;
    XJSignedInUser::setLoginInfo(info);
    isLogined_ = true;
    isDroped_ = false;

    // Both parts come from the server: the database stays one file inside Documents.
    const std::string dbName = oskit::FileManager::plainName(info->userName().value_or("")) + "@" +
                               oskit::FileManager::plainName(info->SSID().value_or("")) + ".db";
    XJDataHelper::setDbName((oskit::AppFolders::documents() / dbName).string());
    auto defaults = oskit::UserDefaults::standard();
    defaults->setString("IMSDK_DBNAME", dbName);
    defaults->synchronize();
    startKeepAlive();

    if (serviceListener())
        serviceListener()->onLoginOK(reply);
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
    closeSocket();
    connectServer(
        XJServerInfo::initWithIP_andPort(loginInfo_->loginServer(), static_cast<uint16_t>(loginInfo_->loginPort())));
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
    if (isOnline())
        send(XJRequest::make<XJRequestCCL>(std::any()));
}

// ---- Other requests --------------------------------------------------------------------------

void XJLoginManager::setUserPassword_withNewPwd(const Text& oldPwd, const Text& newPwd)
{
    auto params = std::make_shared<XJParamsPWD>();
    params->setEnType("2");
    params->setOldPwd(XJEncryptUtil::encryptPwd(oldPwd));
    params->setPwd(XJEncryptUtil::encryptPwd(newPwd));
    send(XJRequest::make<XJRequestPWD>(params));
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
