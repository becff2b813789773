#pragma once

#include <memory>

class XJResponse;
class XJResponseGAL;
class XJResponseGOI;
class XJResponseGUI;
class XJResponseMUBI;
class XJResponseNTE_EXTS;
class XJResponseNTE_GAO;
class XJResponseNTE_GOUI;
class XJResponseNTE_NUSS;
class XJResponseNTE_PLATFORM_USERINFO;
class XJResponseSUI;

// Told of the organisation, user details and presence by the organisation manager.
// Every operation has an empty default, so a listener overrides only what it handles; the
// argument is the parsed reply or notice.
class XIOrganization {
public:
    virtual ~XIOrganization() = default;

    virtual void onGetEntireOrg(const std::shared_ptr<XJResponseNTE_GAO>& reply) {}
    virtual void onGetChildren(const std::shared_ptr<XJResponse>& reply) {}
    virtual void onGetOrgByID(const std::shared_ptr<XJResponseGOI>& reply) {}
    virtual void onGetAllOrgUsers(const std::shared_ptr<XJResponseNTE_GOUI>& reply) {}
    virtual void onSubscribeUser(const std::shared_ptr<XJResponse>& reply) {}
    virtual void onNotifyUserStatus(const std::shared_ptr<XJResponseNTE_NUSS>& reply) {}
    virtual void onGetUserInfo(const std::shared_ptr<XJResponseGUI>& reply) {}
    virtual void onSetUserInfo(const std::shared_ptr<XJResponseSUI>& reply) {}
    virtual void onMobileUploadBadge(const std::shared_ptr<XJResponseMUBI>& reply) {}
    virtual void onNotifyPlatformUpdateUserInfo(const std::shared_ptr<XJResponseNTE_PLATFORM_USERINFO>& reply) {}
    virtual void onNotifyExtendService(const std::shared_ptr<XJResponseNTE_EXTS>& reply) {}
    virtual void onGetAPPList(const std::shared_ptr<XJResponseGAL>& reply) {}
};
