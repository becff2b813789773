#pragma once

#include <httplib.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

#include "servers/company/CompanyDirectory.h"
#include "servers/web/WebFileStore.h"

// The company web server's picture upload ("/api/common/upload.html"), which takes a user's avatar
// and a new group's picture: a multipart form with the session's fields ("ssid", "uid", "uname",
// "app_id", "authen") and the picture under "file". The answer's "data" is the picture's path on
// the web server, which the client joins to the server's address to fetch it back by GET. The
// bytes are kept in the file server's store under an id of the server's own. Handlers run on the
// web server's threads.
class CompanyPictureUploads {
public:
    // The most a picture may hold: a group's picture goes up as PNG at the size it is shown.
    static constexpr std::size_t LARGEST_PICTURE = 8 * 1024 * 1024;
    static constexpr const char* PICTURE_PREFIX = "/api/common/picture/";

    CompanyPictureUploads(const CompanyDirectory& company, WebFileStore& store);
    CompanyPictureUploads(const CompanyPictureUploads&) = delete;
    CompanyPictureUploads& operator=(const CompanyPictureUploads&) = delete;

    // Adds the handlers; before the server starts.
    void addRoutes(httplib::Server& routes);

private:
    struct Form;

    void upload(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader);
    void download(const httplib::Request& request, httplib::Response& response);

    bool isSession(const Form& form) const;
    static std::string pictureType(const std::string& bytes);

    const CompanyDirectory& company_;
    WebFileStore& store_;
    std::mutex mutex_;
    std::map<std::string, std::string> pictureTypes_;  // content type by picture id
};
