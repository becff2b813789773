#pragma once

#include <httplib.h>
#include <json/value.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "servers/company/CompanyDirectory.h"
#include "servers/web/CompanyWebCredential.h"
#include "servers/web/WebFileStore.h"

// The groups' file spaces of the company web server: a member lists a group's files
// ("/api/pan/list_by_group.html") and uploads one as a multipart form
// ("/api/pan/upload_by_group.html"); the uploader alone deletes it ("/api/pan/del_file.html").
// The bytes are kept in the file server's store; a file is downloaded with a GET of its address.
// Each request acts for the user it names ("uid") only with that user's credential ("authen").
// Replies are JSON with "err_code", "err_msg" and "data". Handlers run on the web server's threads.
class CompanyGroupFiles {
public:
    CompanyGroupFiles(const CompanyDirectory& company, WebFileStore& store);
    CompanyGroupFiles(const CompanyGroupFiles&) = delete;
    CompanyGroupFiles& operator=(const CompanyGroupFiles&) = delete;

    // Adds the handlers; before the server starts.
    void addRoutes(httplib::Server& routes);

private:
    struct File {
        std::string id;
        std::string groupId;
        std::string name;
        std::uint64_t size = 0;
        std::int64_t createTime = 0;  // milliseconds since 1970
        std::string uploaderId;
        std::string uploaderName;
    };

    void list(const httplib::Request& request, httplib::Response& response);
    void upload(const httplib::Request& request, httplib::Response& response);
    void remove(const httplib::Request& request, httplib::Response& response);
    void download(const httplib::Request& request, httplib::Response& response);

    // The user the request names when its credential is theirs; otherwise empty, with the refusal answered.
    std::string signedInUser(const httplib::Request& request, httplib::Response& response) const;
    bool isMember(const std::string& user, const std::string& groupId) const;
    static Json::Value entryOf(const File& file);

    const CompanyDirectory& company_;
    const CompanyWebCredential credential_;
    WebFileStore& store_;
    std::mutex mutex_;
    std::vector<File> files_;  // in upload order
    std::int64_t lastCreateTime_ = 0;
};
