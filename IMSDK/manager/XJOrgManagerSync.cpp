// The organisation sync of the organisation manager: the whole tree or its changes from the
// company web server, and the command road when the web server cannot serve them.

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/command/XJRequestGAO.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/manager/XJHTTPManager.h"
#include "IMSDK/manager/XJJsonField.h"
#include "IMSDK/manager/XJJsonScanner.h"
#include "IMSDK/manager/XJOrgManager.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/net/HttpResponse.h"

namespace {

constexpr long HTTP_NOT_FOUND = 404;
// The one error code that makes syncOrg_HTTP() download the whole tree; other codes except 0 lead
// to the command road.
constexpr int64_t ERROR_NO_CHANGES = 1;

// The ids read from the web server's replies pass through here, so "D01" in one reply and "d01" in
// another name the same stored unit.
std::optional<std::string> idOf(const Json::Value& object, const char* key)
{
    return XJCommandText::lowercase(XJJsonField::textOf(object, key));
}

// A reply that is no object counts as free of errors. A whole-tree reply of that kind therefore
// passes the access test and ends in parseEntireOrgResponse() as one without data.
int64_t errorCodeOf(const Json::Value& reply)
{
    return reply.isObject() ? XJJsonField::integerOf(reply["error_code"]) : 0;
}

// Gives an array in each case, so callers can loop without testing: a missing or wrongly typed
// member yields the shared empty one. The reference may point into `object`, which must outlive
// the loop.
const Json::Value& listOf(const Json::Value& object, const char* key)
{
    static const Json::Value empty(Json::arrayValue);
    const Json::Value& value = object.isObject() ? object[key] : empty;
    return value.isArray() ? value : empty;
}

XJRelation orgRelation(const XJUser& user, const std::optional<std::string>& unitID)
{
    XJRelation relation;
    relation.setParentID(unitID);
    relation.setType(XJRelation::TYPE_ORG());
    relation.setUserID(user.ID());
    relation.setIndex(user.index());
    return relation;
}

// The members of a whole-tree reply that are read as values ("error_code", "sync_id") and where its
// tree stands; false when the reply is not JSON.
bool readReplyHead(XJJsonScanner& document, Json::Value& reply, std::optional<std::string_view>& tree)
{
    // A root that is valid JSON but no object leaves `reply` null and `tree` unset, and still
    // counts as read.
    const auto root = document.root();
    if (!root)
        return false;
    reply = Json::Value(XJJsonScanner::isObject(*root) ? Json::objectValue : Json::nullValue);
    return !reply.isObject() || document.forEachMember(*root, [&](const std::string& key, std::string_view value) {
        if (key == "data") {
            // Only the place of the tree is noted, not its content. The view points into the
            // document's text, so that text must stay alive until the tree has been stored.
            tree = value;
        } else if (key == "error_code" || key == "sync_id") {
            auto member = XJJsonScanner::read(value);
            if (!member)
                return false;
            reply[key] = std::move(*member);
        }
        return true;
    });
}

// A member of a unit and its tie to the unit.
void storeMember(const Json::Value& member, const std::string& unitID, const std::optional<std::string>& ssid)
{
    // Called once for each listing: a person who appears in two units passes through twice and
    // gets a relation for each unit.
    XJUser user;
    user.setID(idOf(member, "userid"));
    user.setName(XJJsonField::textOf(member, "name"));
    user.setIndex(XJJsonField::integerOf(member["order_id"]));
    user.setDeptID(unitID);
    user.setSsid(ssid);
    XJDataHelper::addUser(user);
    XJDataHelper::insertRelation(orgRelation(user, unitID));
}

// Form fields of the sync posts: the user, and the session's digest so that the web server can
// tell who asks for the directory.
Json::Value syncForm()
{
    Json::Value form(Json::objectValue);
    auto info = XJSignedInUser::loginInfo();
    form["uid"] = info ? info->userID().value_or("") : "";
    // Left out when the session has no digest, while "uid" is sent in each case, empty if nobody
    // is signed in.
    if (info && info->authen() && !info->authen()->empty())
        form["authen"] = *info->authen();
    return form;
}

// Gives no value instead of an empty text, so that the callers do not build an address out of the
// path alone.
std::optional<std::string> webServer()
{
    auto info = XJSignedInUser::loginInfo();
    if (!info || XJCommandText::isEmpty(info->webserver()))
        return std::nullopt;
    return info->webserver();
}

// The manager's completions run on it only while it lives.
template <class Step>
auto onManager(const std::shared_ptr<XJOrgManager>& manager, Step step)
{
    // The weak pointer lets the manager go while a post is still under way; a late answer is then
    // dropped without touching its flags or the store. The manager must be owned by a shared_ptr,
    // since the callers use shared_from_this().
    return [weak = std::weak_ptr<XJOrgManager>(manager), step](auto&&... args) {
        if (auto self = weak.lock())
            step(*self, args...);
    };
}

} // namespace

void XJOrgManager::getEntireOrg()
{
    // Only a web post holds back a second request. The command road sets isUpdatingOrg_ but not
    // isPosting_, so it does not block a new sync.
    if (isPosting_)
        return;
    const auto stored = orgSyncID(signedInUserID(), signedInSSID());
    if (stored && !stored->empty())
        syncOrg_HTTP(*stored);
    else
        getEntireOrg_HTTP();
}

// Downloads the whole tree. The raw body is requested, because the tree is scanned in place. An
// answer that is not JSON, is refused or has an unreadable tree goes on to getEntireOrg_Old(), as
// does a failed post.
void XJOrgManager::getEntireOrg_HTTP()
{
    const auto base = webServer();
    isUpdatingOrg_ = true;
    isPosting_ = true;
    XJHTTPManager::manager().POST_parameters_bodySuccess_failure(
        base ? std::optional<std::string>(*base + "/imapp/depts") : std::nullopt, syncForm(),
        onManager(shared_from_this(),
                  [](XJOrgManager& self, const oskit::HttpResponse& response) {
                      // Cleared before the answer is looked at, so that the early returns below
                      // cannot leave later requests blocked.
                      self.isPosting_ = false;
                      XJJsonScanner document(response.body);
                      Json::Value reply;
                      std::optional<std::string_view> tree;
                      if (!readReplyHead(document, reply, tree)) {
                          XJLog::warningWithTag_andInfo(TAG(), "organisation over HTTP failed: responseData is not JSON");
                          self.getEntireOrg_Old();
                          return;
                      }
                      if (canNotAccessed_responseObject(response, reply)) {
                          self.getEntireOrg_Old();
                          return;
                      }
                      // `tree` is a view into the response body, so it is stored here, while the
                      // response is still alive.
                      if (!self.parseEntireOrgResponse(document, reply, tree)) {
                          XJLog::warningWithTag_andInfo(TAG(), "organisation over HTTP failed: unreadable tree");
                          self.getEntireOrg_Old();
                          return;
                      }
                      self.isUpdatingOrg_ = false;
                  }),
        onManager(shared_from_this(), [](XJOrgManager& self, const oskit::HttpResponse&, const std::string& error) {
            self.isPosting_ = false;
            XJLog::warningWithTag_andInfo(TAG(), "organisation over HTTP failed: " + error);
            self.getEntireOrg_Old();
        }));
}

// Asks for the changes since `syncID`. The answer decides the way on: code 1 fetches the whole
// tree, another error or status 404 takes the command road, and anything else is applied as
// changes.
void XJOrgManager::syncOrg_HTTP(const std::string& syncID)
{
    const auto base = webServer();
    Json::Value form = syncForm();
    form["cur_sync_id"] = syncID;
    isPosting_ = true;
    XJHTTPManager::manager().POST_parameters_success_failure(
        base ? std::optional<std::string>(*base + "/api/dept/op_record") : std::nullopt, form,
        onManager(shared_from_this(),
                  [](XJOrgManager& self, const oskit::HttpResponse& response, const Json::Value& reply) {
                      // Must come before the branches: getEntireOrg_HTTP() sets the flag again for
                      // its own post, and clearing it afterwards would let a second post start
                      // beside that one.
                      self.isPosting_ = false;
                      // Tested first because canNotAccessed_responseObject() is true for each code
                      // other than 0, so it would also claim code 1 and send it down the command
                      // road.
                      if (errorCodeOf(reply) == ERROR_NO_CHANGES) {
                          self.getEntireOrg_HTTP();
                      } else if (canNotAccessed_responseObject(response, reply)) {
                          self.getEntireOrg_Old();
                      } else {
                          self.parseDeptOpsResponse(reply);
                          self.isUpdatingOrg_ = false;
                      }
                  }),
        onManager(shared_from_this(), [](XJOrgManager& self, const oskit::HttpResponse&, const std::string& error) {
            self.isPosting_ = false;
            XJLog::warningWithTag_andInfo(TAG(), "organisation changes over HTTP failed: " + error);
            self.isUpdatingOrg_ = false;
            self.getEntireOrg_Old();
        }));
}

bool XJOrgManager::canNotAccessed_responseObject(const oskit::HttpResponse& response, const Json::Value& reply)
{
    return response.statusCode == HTTP_NOT_FOUND || errorCodeOf(reply) != 0;
}

// A reply without "sync_id" leaves the stored position alone, whereas setOrgSyncID() without an id
// would remove it.
void XJOrgManager::storeOrgSyncID(const Json::Value& reply)
{
    if (auto syncID = XJJsonField::textOf(reply, "sync_id"))
        setOrgSyncID(signedInUserID(), signedInSSID(), syncID);
}

// The stored tree is replaced only by a reply that holds one, and in one transaction, so that a
// broken reply or an interrupted write never leaves the directory empty.
bool XJOrgManager::parseEntireOrgResponse(XJJsonScanner& document, const Json::Value& reply,
                                          std::optional<std::string_view> tree)
{
    // Without a tree or a transaction the method still ends normally: it returns true, the
    // listener is told and the command road is not taken. Only an unreadable tree returns false.
    if (!tree || !XJJsonScanner::isArray(*tree)) {
        XJLog::warningWithTag_andInfo(TAG(), "organisation reply without data: the stored one stays");
    } else if (!XJDataHelper::beginTransaction()) {
        XJLog::warningWithTag_andInfo(TAG(), "the organisation is not stored: no transaction");
    } else {
        XJDataHelper::clearOrganizeTable();
        XJDataHelper::clearOrganisationRelations();
        XJDataHelper::clearUserTable();
        // Units at the top get "" as their parent. An element that is no object is skipped; a
        // false result stops the scan.
        const bool read = document.forEachElement(*tree, [&](std::string_view dept) {
            return !XJJsonScanner::isObject(dept) || parseDeptsInfos_parentID(document, dept, "");
        });
        if (!read) {
            // Brings back the three tables cleared above. The listener is not told here, because
            // the caller goes on to the command road, which ends with its own event.
            XJDataHelper::rollback();
            return false;
        }
        // The position moves only with a committed tree; otherwise the next sync would ask for
        // changes to a tree that was never stored.
        if (XJDataHelper::commit())
            storeOrgSyncID(reply);
    }
    _onGetEntireOrg();
    return true;
}

// The unit's own fields are read first wherever they stand among its members, so that it is
// stored before its users and its child units.
bool XJOrgManager::parseDeptsInfos_parentID(XJJsonScanner& document, std::string_view dept, const std::string& parentID)
{
    // Stores one unit, then its members, then its child units by calling itself. Unit "A1" at the
    // top with "B2" in "sub_dept" is stored as "a1" under "" and then "b2" under "a1".
    Json::Value fields(Json::objectValue);
    std::string_view users;
    std::string_view children;
    const bool read = document.forEachMember(dept, [&](const std::string& key, std::string_view value) {
        if (key == "users") {
            // Users and child units are only located in this pass, because the unit's id, which
            // they need, may stand after them.
            users = value;
        } else if (key == "sub_dept") {
            children = value;
        } else if (key == "dept_id" || key == "name" || key == "order_id") {
            auto field = XJJsonScanner::read(value);
            if (!field)
                return false;
            fields[key] = std::move(*field);
        }
        return true;
    });
    if (!read)
        return false;
    std::string unitID;
    {
        // The block ends the unit's life before the descent, so that only its id is carried down
        // through the levels.
        XJOrganize unit;
        unit.setParantID(parentID);
        unit.setID(idOf(fields, "dept_id"));
        unit.setName(XJJsonField::textOf(fields, "name"));
        unit.setIndex(XJJsonField::integerOf(fields["order_id"]));
        XJDataHelper::insertOrganize(unit);
        unitID = unit.ID().value_or("");
    }
    const auto ssid = signedInSSID();
    const bool membersRead = !XJJsonScanner::isArray(users) ||
                             document.forEachElement(users, [&](std::string_view element) {
                                 if (!XJJsonScanner::isObject(element))
                                     return true;
                                 // Members are parsed one at a time, so a large unit never stands
                                 // in memory as a single parsed list. One that cannot be read ends
                                 // the scan, and the false result travels up to
                                 // parseEntireOrgResponse(), which rolls back.
                                 const auto member = XJJsonScanner::read(element);
                                 if (member)
                                     storeMember(*member, unitID, ssid);
                                 return member.has_value();
                             });
    return membersRead && (!XJJsonScanner::isArray(children) ||
                           document.forEachElement(children, [&](std::string_view child) {
                               return !XJJsonScanner::isObject(child) ||
                                      parseDeptsInfos_parentID(document, child, unitID);
                           }));
}

// A reply that is no object changes nothing in the store, but the sync still ends here: the
// listener is told and the user list is asked for.
void XJOrgManager::parseDeptOpsResponse(const Json::Value& reply)
{
    if (reply.isObject()) {
        storeOrgSyncID(reply);
        parseDeptOps(reply["data"]);
    }
    _onGetEntireOrg();
}

// Applies unit changes first and user changes second, so a user can join a unit that the same
// reply adds. Method names are compared in lower case, and an entry with an unknown method has no
// effect.
void XJOrgManager::parseDeptOps(const Json::Value& data)
{
    if (!data.isObject())
        return;
    // As with the user list, the changes are written even if no transaction could be started; only
    // the commit depends on it.
    const bool inTransaction = XJDataHelper::beginTransaction();
    for (const auto& operation : listOf(data, "dept_op")) {
        if (!operation.isObject())
            continue;
        XJOrganize unit;
        unit.setID(idOf(operation, "dept_id"));
        unit.setParantID(idOf(operation, "parent_id"));
        unit.setName(XJJsonField::textOf(operation, "name"));
        unit.setIndex(XJJsonField::integerOf(operation["order_id"]));
        const auto method = XJCommandText::lowercase(XJJsonField::textOf(operation, "method")).value_or("");
        if (method == "add") {
            XJDataHelper::insertOrganize(unit);
        } else if (method == "update") {
            XJDataHelper::updateOrganize(unit);
        } else if (method == "remove") {
            XJDataHelper::delOrg(unit);
            // Removing a unit also removes the ties of its members, while the users themselves
            // stay stored.
            XJDataHelper::deleteRelByOrgID(unit.ID());
        }
    }
    for (const auto& operation : listOf(data, "user_dept_op")) {
        if (!operation.isObject())
            continue;
        XJUser user;
        user.setID(idOf(operation, "user_id"));
        user.setName(XJJsonField::textOf(operation, "name"));
        user.setIndex(XJJsonField::integerOf(operation["order_id"]));
        user.setDeptID(idOf(operation, "dept_id"));
        user.setSsid(signedInSSID());
        // The tie takes the user's unit and order index: "U7" with "dept_id" "D2" and "order_id" 3
        // becomes user "u7" in unit "d2" at index 3.
        const XJRelation relation = orgRelation(user, user.deptID());
        const auto method = XJCommandText::lowercase(XJJsonField::textOf(operation, "method")).value_or("");
        if (method == "add") {
            XJDataHelper::addUser(user);
            XJDataHelper::insertRelation(relation);
        } else if (method == "update") {
            XJDataHelper::modUser(user);
            XJDataHelper::updateRelation(relation);
        } else if (method == "remove") {
            // Only the tie to this unit goes; the user stays stored and may belong to other units.
            XJDataHelper::deleteRelation(relation);
        }
    }
    if (inTransaction)
        XJDataHelper::commit();
}

void XJOrgManager::_onGetEntireOrg()
{
    // The null argument marks the web road: there is no notice to pass on, so a listener must
    // accept null here.
    if (serviceListener())
        serviceListener()->onGetEntireOrg(nullptr);
    askForUsersLater();
    isUpdatingOrg_ = false;
}

// Asks for the organisation over the messaging connection; the data comes back as a CMD_NTE_GAO
// notice. Without a stored position it sends "0" and no unit list.
void XJOrgManager::getEntireOrg_Old()
{
    auto params = std::make_shared<XJParamsGAO>();
    params->setNFlag("0");
    params->setSyncID("0");
    if (const auto stored = orgSyncID(signedInUserID(), signedInSSID())) {
        std::string units;
        // With a stored position, the known unit ids go along as one text: "a1" and "b2" become
        // "a1;b2;", and pop_back() takes off the last semicolon. The test for an empty text is
        // needed because pop_back() on an empty string is undefined.
        for (const auto& unit : XJDataHelper::getAllOrg())
            if (unit)
                units += unit->ID().value_or("") + ";";
        if (!units.empty())
            units.pop_back();
        params->setContent(units);
        params->setSyncID(stored->empty() ? "0" : *stored);
    }
    // Stays set until onGetEntireOrg() handles the notice or processTimedOut() gets the request
    // back.
    isUpdatingOrg_ = true;
    send(XJRequest::make<XJRequestGAO>(params));
}
