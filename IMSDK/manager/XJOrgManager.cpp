#include "IMSDK/manager/XJOrgManager.h"

#include "IMSDK/command/XJRequestGAL.h"
#include "IMSDK/command/XJRequestGOUI.h"
#include "IMSDK/command/XJRequestGUI.h"
#include "IMSDK/command/XJRequestMUBI.h"
#include "IMSDK/command/XJRequestSSB.h"
#include "IMSDK/command/XJRequestSUI.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/XISendCmd.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/foundation/UserDefaults.h"

void XJOrgManager::send(const std::shared_ptr<XJRequest>& request)
{
    if (auto sender = processCmd())
        sender->sendRequest(request);
}

void XJOrgManager::getEntireOrg() {}

std::string XJOrgManager::userSyncID() const
{
    auto info = XJSignedInUser::loginInfo();
    if (!info)
        return "0";
    const std::string key = "imsdk_orgUsersyncId_" + info->userID().value_or("") + "_" + info->SSID().value_or("");
    const auto stored = oskit::UserDefaults::standard()->stringForKey(key);
    return stored && !stored->empty() ? *stored : "0";
}

void XJOrgManager::getOrgAllUserInfo(const Text& orgType)
{
    auto params = std::make_shared<XJParamsGOUI>();
    params->setOrgType(orgType);
    params->setFlag("0");
    params->setSyncid(userSyncID());
    send(XJRequest::make<XJRequestGOUI>(params));
}

void XJOrgManager::subscribeUser(const std::vector<std::string>& userIDs)
{
    auto params = std::make_shared<XJParamsSSB>();
    params->setContent(oskit::TextPieces::join(userIDs, ";"));
    send(XJRequest::make<XJRequestSSB>(params));
}

void XJOrgManager::getUserInfo_withParamNames(const Text& userID, const Text& paramNames)
{
    auto params = std::make_shared<XJParamsGUI>();
    params->setUserID(userID);
    params->setValueNames(paramNames);
    params->setFlag("1");
    params->setSyncID("0");
    send(XJRequest::make<XJRequestGUI>(params));
}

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
