/*
 * Answers the organisation sync over HTTP from the company directory and gathers the routes of the
 * other web parts on one server. Both sync handlers first pass the post through acceptForm, which
 * writes the refusal itself, and then send either the nested tree or a list of changes. The sync
 * id in the tree's reply is the one a client sends back when it asks for changes. Routes for
 * uploads are added only by serveUploads.
 */
#include "servers/web/CompanyWebServer.h"

#include <json/json.h>

#include <functional>

#include "oskit/foundation/JsonText.h"
#include "servers/web/CompanyWebForm.h"

namespace {

// The directory does not change while the server runs: one sync id stands for it.
const char* const SYNC_ID = "1";
const char* const JSON_TYPE = "application/json";

Json::Value errorReply(int code, const std::string& message) {
    Json::Value reply(Json::objectValue);
    reply["error_code"] = code;
    reply["message"] = message;
    return reply;
}

}  // namespace

// The routes are added in the body, when the members they refer to have been built. The handlers
// capture this object, which cannot be copied, so the address they hold stays right.
CompanyWebServer::CompanyWebServer(const CompanyDirectory& company)
    : company_(company), pages_(company), publicAccounts_(company) {
    pages_.addRoutes(http_.routes());
    publicAccounts_.addRoutes(http_.routes());
    http_.routes().Post("/imapp/depts", [this](const httplib::Request& request, httplib::Response& response) {
        answerWholeTree(request, response);
    });
    http_.routes().Post("/api/dept/op_record", [this](const httplib::Request& request, httplib::Response& response) {
        answerChanges(request, response);
    });
}

void CompanyWebServer::serveUploads(testkit::FileStore& store) {
    // Made first, because the group files and the pictures both work on this one store wrapper. It
    // is also declared before them in the class, so it is destroyed after them.
    uploads_ = std::make_unique<WebFileStore>(store);
    groupFiles_ = std::make_unique<CompanyGroupFiles>(company_, *uploads_);
    groupFiles_->addRoutes(http_.routes());
    pictures_ = std::make_unique<CompanyPictureUploads>(company_, *uploads_);
    pictures_->addRoutes(http_.routes());
}

CompanyWebServer::~CompanyWebServer() {
    // Serving ends before any member is destroyed, so no handler runs on pages or stores that are
    // already gone.
    http_.stop();
}

bool CompanyWebServer::acceptForm(const httplib::Request& request, httplib::Response& response) const {
    // Only the start of the header is compared, so "application/x-www-form-urlencoded;
    // charset=utf-8" passes as well. A missing header reads as empty and gets 415.
    if (request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) != 0) {
        response.status = 415;
        response.set_content(oskit::JsonText::write(errorReply(415, "a form post is expected")), JSON_TYPE);
        return false;
    }
    // The directory is the company's: only its own users read it.
    if (company_.userById(CompanyWebForm::field(request, "uid")) == nullptr) {
        response.status = 403;
        response.set_content(oskit::JsonText::write(errorReply(403, "unknown user")), JSON_TYPE);
        return false;
    }
    return true;
}

std::string CompanyWebServer::wholeTree() const {
    // Units nest under their parents; users under their units.
    std::function<Json::Value(const std::string&)> unitsUnder = [&](const std::string& parent) {
        Json::Value list(Json::arrayValue);
        for (const auto& unit : company_.units) {
            if (unit.parent != parent) continue;
            Json::Value dept(Json::objectValue);
            dept["dept_id"] = unit.id;
            dept["name"] = unit.name;
            dept["order_id"] = unit.order;
            dept["users"] = Json::Value(Json::arrayValue);
            for (const auto& user : company_.users) {
                // The test is made for each unit on its own, so a user who belongs to two units is
                // listed under both.
                if (!user.belongsTo(unit.id)) continue;
                Json::Value member(Json::objectValue);
                member["userid"] = user.id;
                member["name"] = user.name;
                member["order_id"] = user.order;
                dept["users"].append(member);
            }
            dept["sub_dept"] = unitsUnder(unit.id);
            list.append(dept);
        }
        return list;
    };
    Json::Value reply(Json::objectValue);
    reply["error_code"] = 0;
    reply["sync_id"] = SYNC_ID;
    // Top units are those with an empty parent. With A under "" and B under A, the first call
    // lists A and the nested call puts B in its "sub_dept". A unit whose parent is not in the
    // directory is reached by no call and left out.
    reply["data"] = unitsUnder("");
    return oskit::JsonText::write(reply);
}

void CompanyWebServer::answerWholeTree(const httplib::Request& request, httplib::Response& response) const {
    if (!acceptForm(request, response)) return;
    response.set_content(wholeTree(), JSON_TYPE);
}

void CompanyWebServer::answerChanges(const httplib::Request& request, httplib::Response& response) const {
    if (!acceptForm(request, response)) return;
    // A missing field reads as empty and so counts as an unknown id.
    if (CompanyWebForm::field(request, "cur_sync_id") != SYNC_ID) {
        // Changes since an unknown point cannot be given: the client takes the whole tree.
        response.set_content(oskit::JsonText::write(errorReply(1, "sync id unknown")), JSON_TYPE);
        return;
    }
    Json::Value reply(Json::objectValue);
    reply["error_code"] = 0;
    reply["sync_id"] = SYNC_ID;
    // The client's id is the current one, so both lists of operations are sent, but empty.
    reply["data"]["dept_op"] = Json::Value(Json::arrayValue);
    reply["data"]["user_dept_op"] = Json::Value(Json::arrayValue);
    response.set_content(oskit::JsonText::write(reply), JSON_TYPE);
}
