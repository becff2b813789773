#pragma once

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "IMSDK/network/XJBaseManager.h"

class XJResponse;
class XJResponseGAL;
class XJResponseNTE_GAO;
class XJResponseNTE_GOUI;
class XJJsonScanner;
class XJUser;

namespace oskit {
struct HttpResponse;
}

// The organisation manager: syncs the organisation from the company web server (or, when that
// cannot serve it, over the messaging connection) and turns the organisation, user, presence and
// application replies and notices into stored data and service events.
class XJOrgManager : public XJBaseManager, public std::enable_shared_from_this<XJOrgManager> {
public:
    using XJBaseManager::XJBaseManager;
    using Text = std::optional<std::string>;

    static std::string TAG() { return "XJOrgManager"; }

    // The sync positions of an account (user id and server id) in the settings; without them the
    // next sync downloads the whole organisation.
    static Text orgSyncID(const Text& userID, const Text& ssid);
    static Text userSyncID(const Text& userID, const Text& ssid);
    static void removeSyncIDs(const Text& userID, const Text& ssid);
    // Stores the organisation sync id, or removes it when there is none.
    static void setOrgSyncID(const Text& userID, const Text& ssid, const Text& syncID);

    bool process(const std::shared_ptr<XJBaseCommand>& command) override;

    // An organisation download is in progress.
    bool isUpdatingOrg() const { return isUpdatingOrg_; }

    // The changes since the stored sync position, or the whole organisation when none is stored.
    // A request while a download over HTTP runs joins it.
    void getEntireOrg();
    void getEntireOrg_HTTP();
    void syncOrg_HTTP(const std::string& syncID);
    // The command road, for a web server that cannot serve the organisation.
    void getEntireOrg_Old();

    void getChildrenByGroupID_andSSID(const Text& groupID, const Text& ssid);
    void getOrgByID_andSSID(const Text& orgID, const Text& ssid);
    void getOrgAllUserInfo(const Text& orgType);
    void subscribeUser(const std::vector<std::string>& userIDs);
    void getUserInfo_withParamNames(const Text& userID, const Text& paramNames);
    void setUserInfo(const std::shared_ptr<XJUser>& user);
    void mobileUploadBadge(int64_t badge);
    void getAPPList();

    // True for an answer of a web server that cannot give the organisation: status 404, or a
    // JSON object whose "error_code" is not 0.
    static bool canNotAccessed_responseObject(const oskit::HttpResponse& response, const Json::Value& reply);
    // Replaces the stored organisation with the whole tree of the reply, read where it stands in
    // the document: a large company's tree would cost many times its text as one parsed tree.
    // `reply` holds the reply's other members, `tree` its "data". False when a part of the tree
    // cannot be read: the stored organisation is then left as it was.
    bool parseEntireOrgResponse(XJJsonScanner& document, const Json::Value& reply,
                                std::optional<std::string_view> tree);
    bool parseDeptsInfos_parentID(XJJsonScanner& document, std::string_view dept, const std::string& parentID);
    void parseDeptOpsResponse(const Json::Value& reply);
    void parseDeptOps(const Json::Value& data);

private:
    void send(const std::shared_ptr<XJRequest>& request);
    bool processTimedOut(const XJRequest& request);
    void onGetEntireOrg(const std::shared_ptr<XJResponseNTE_GAO>& notice);
    void onGetAllOrgUsers(const std::shared_ptr<XJResponseNTE_GOUI>& notice);
    void onGetAPPList(const std::shared_ptr<XJResponseGAL>& reply);
    // Ends the web road: listener told, user list asked for.
    void _onGetEntireOrg();
    void askForUsersLater();
    void storeOrgSyncID(const Json::Value& reply);
    Text signedInUserID() const;
    Text signedInSSID() const;

    bool isUpdatingOrg_ = false;
    // A sync post is on its way to the web server.
    bool isPosting_ = false;
};
