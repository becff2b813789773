// The company messaging server's changes of user details: a signed-in user changes their own
// details and chooses their main unit among those they belong to.
#include <set>
#include <vector>

#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/TextCase.h"
#include "servers/company/CompanyMessagingServer.h"
#include "servers/company/UserDetailDocument.h"

namespace {

// The keys a user changes; "NAME" comes with every change and is the directory's to give.
const char* const NAME = "NAME";
const char* const DEPARTMENT = "DEPTID";
const std::set<std::string> DIRECTORY_FIELDS = {NAME, DEPARTMENT, "JOB", "MOBILE", "EMAIL"};
const std::set<std::string> KEPT_AS_DETAILS = {"NOTE", "PIC", "SEX", "BIRTHDAY", "OPHONE", "ROOMNUM", "SHORTNUM"};

}  // namespace

CompanyMessagingServer::User* CompanyMessagingServer::userById(const std::string& id) {
    const std::string key = oskit::TextCase::lowercase(id);
    for (auto& user : users_) {
        if (user.id == key) return &user;
    }
    return nullptr;
}

void CompanyMessagingServer::moveMainUnit(User& user, const std::string& unit) {
    if (unit == user.unit) return;
    // The user stays in every unit; only which one is the main one changes.
    std::erase(user.alsoIn, unit);
    user.alsoIn.push_back(user.unit);
    user.unit = unit;
}

void CompanyMessagingServer::changeUserDetails(int connection, const std::string& user, const MessagingFrame& request) {
    if (oskit::TextCase::lowercase(param(request, 0)) != user) {
        refuse(connection, request, ERR_REFUSED);
        return;
    }
    auto* changed = userById(user);
    const auto items = UserDetailDocument::read(request.content);
    if (changed == nullptr || !items) {
        refuse(connection, request, changed == nullptr ? ERR_NOT_FOUND : ERR_BAD_REQUEST);
        return;
    }
    // Every item is checked before any is kept, so a refused change changes nothing.
    for (const auto& [key, value] : *items) {
        if (!DIRECTORY_FIELDS.contains(key) && !KEPT_AS_DETAILS.contains(key)) {
            refuse(connection, request, ERR_BAD_REQUEST);
            return;
        }
        // An empty department leaves the main unit as it is: a user is never in none.
        if (key == DEPARTMENT && !value.empty() && !changed->belongsTo(oskit::TextCase::lowercase(value))) {
            refuse(connection, request, ERR_REFUSED);
            return;
        }
    }
    for (const auto& [key, value] : *items) {
        if (key == "JOB") changed->job = value;
        if (key == "MOBILE") changed->mobile = value;
        if (key == "EMAIL") changed->email = value;
        if (key == DEPARTMENT && !value.empty()) moveMainUnit(*changed, oskit::TextCase::lowercase(value));
        if (KEPT_AS_DETAILS.contains(key)) changed->details[key] = value;
    }
    const std::string details = CompanyDocuments::userDetails(*changed);
    reply(connection, request, {changed->id}, {}, details);
    // The user's other devices take the new details; other users read them at their next request.
    const MessagingFrame told = notice(XJCmdCode::CMD_NTE_PLATFORM_USERINFO(), {changed->id},
                                       {{"platform", std::to_string(sessions_[connection].platform)}}, details);
    sendToUser(user, told, connection);
}
