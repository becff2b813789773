/*
 * Keeps, in memory, the list of files each group has shared, and answers the web requests that
 * list, upload, delete and download them. The bytes go to the store under the file's id, while
 * files_ holds what is shown and decides which ids can be downloaded. The list, upload and delete
 * handlers first settle who is asking with signedInUser, then check the group with isMember, and
 * answer through CompanyWebReply. Handlers may run at the same time, so mutex_ guards files_ and
 * lastCreateTime_.
 */
#include "servers/web/CompanyGroupFiles.h"

#include <algorithm>
#include <chrono>

#include "oskit/foundation/Uuid.h"
#include "servers/web/CompanyWebForm.h"
#include "servers/web/CompanyWebReply.h"

namespace {

// Shared by the download route and the address in entryOf, so the addresses handed out lead back
// to download.
const char* const PAN_DOWNLOAD_PREFIX = "/api/pan/file/";

std::int64_t panMillisecondsNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The text after the last dot: "a.tar.gz" gives "gz"; "notes" and "notes." both give an empty
// string.
std::string panExtensionOf(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

// Directory and store are held by reference, so both must outlive this object.
CompanyGroupFiles::CompanyGroupFiles(const CompanyDirectory& company, WebFileStore& store)
    : company_(company), credential_(company), store_(store) {}

// The handlers capture this, so the object must stay alive as long as the server can call them.
void CompanyGroupFiles::addRoutes(httplib::Server& routes) {
    routes.Post("/api/pan/list_by_group.html",
                [this](const httplib::Request& request, httplib::Response& response) { list(request, response); });
    routes.Post("/api/pan/upload_by_group.html",
                [this](const httplib::Request& request, httplib::Response& response) { upload(request, response); });
    routes.Post("/api/pan/del_file.html",
                [this](const httplib::Request& request, httplib::Response& response) { remove(request, response); });
    // The group in the pattern becomes matches[1] in download; it admits no dot or slash, so only
    // a single plain path segment gets there.
    routes.Get(std::string(PAN_DOWNLOAD_PREFIX) + "([A-Za-z0-9_-]+)",
               [this](const httplib::Request& request, httplib::Response& response) { download(request, response); });
}

void CompanyGroupFiles::list(const httplib::Request& request, httplib::Response& response) {
    const std::string user = signedInUser(request, response);
    if (user.empty()) return;
    const std::string groupId = CompanyWebForm::field(request, "group_id");
    if (!isMember(user, groupId)) {
        CompanyWebReply::answer(response, CompanyWebReply::ERR_REFUSED, "not a member of the group", Json::nullValue);
        return;
    }
    Json::Value data(Json::objectValue);
    // Set before the loop so that a group without files answers with an empty array, not a missing
    // member.
    data["list"] = Json::Value(Json::arrayValue);
    std::lock_guard lock(mutex_);
    // Newest first, as the web server lists them.
    for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
        if (file->groupId == groupId) data["list"].append(entryOf(*file));
    }
    CompanyWebReply::answer(response, 0, "", data);
}

void CompanyGroupFiles::upload(const httplib::Request& request, httplib::Response& response) {
    const std::string user = signedInUser(request, response);
    if (user.empty()) return;
    const std::string groupId = CompanyWebForm::field(request, "group_id");
    if (!isMember(user, groupId)) {
        CompanyWebReply::answer(response, CompanyWebReply::ERR_REFUSED, "not a member of the group", Json::nullValue);
        return;
    }
    // A form can carry the "file" part with no file chosen; its empty filename counts as no file.
    if (!request.has_file("file") || request.get_file_value("file").filename.empty()) {
        CompanyWebReply::answer(response, CompanyWebReply::ERR_BAD_REQUEST, "no file", Json::nullValue);
        return;
    }
    const auto part = request.get_file_value("file");
    File file;
    file.id = oskit::Uuid::v4Text();
    file.groupId = groupId;
    // The name is shown, never used as a path: the store keys the bytes by the file's id.
    file.name = part.filename;
    file.size = part.content.size();
    file.uploaderId = user;
    // The pointer needs no check here: isMember has already found this user in the directory.
    file.uploaderName = company_.userById(user)->name;
    // Stored before the entry is added, so a failed put leaves nothing listed, and outside the
    // lock, so a large file doesn't hold up other requests.
    if (!store_.put(file.id, file.name, part.content)) {
        CompanyWebReply::answer(response, CompanyWebReply::ERR_BAD_REQUEST, "the file cannot be stored", Json::nullValue);
        return;
    }
    // The lock covers both the time and the append, which keeps files_ in createTime order. The
    // times rise even if the clock steps back: with a last time of 5000 and a clock at 4990, the
    // file gets 5001.
    std::lock_guard lock(mutex_);
    // Strictly rising times, so that files uploaded within one millisecond still sort newest first.
    file.createTime = lastCreateTime_ = std::max(panMillisecondsNow(), lastCreateTime_ + 1);
    files_.push_back(file);
    CompanyWebReply::answer(response, 0, "", entryOf(file));
}

void CompanyGroupFiles::remove(const httplib::Request& request, httplib::Response& response) {
    const std::string user = signedInUser(request, response);
    if (user.empty()) return;
    const std::string fileId = CompanyWebForm::field(request, "file_id");
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(files_.begin(), files_.end(), [&](const File& file) { return file.id == fileId; });
    // The end test must come first, as found can't be dereferenced there. A non-member gets the
    // same answer as for an unknown id, and an uploader who is no longer in the group gets it too.
    if (found == files_.end() || !isMember(user, found->groupId)) {
        CompanyWebReply::answer(response, CompanyWebReply::ERR_NOT_FOUND, "no such file", Json::nullValue);
        return;
    }
    if (found->uploaderId != user) {
        CompanyWebReply::answer(response, CompanyWebReply::ERR_REFUSED, "only the uploader deletes a file", Json::nullValue);
        return;
    }
    // From here on download answers 404 for this id, since it looks in files_ before it reads the
    // store.
    files_.erase(found);
    CompanyWebReply::answer(response, 0, "", 1);
}

void CompanyGroupFiles::download(const httplib::Request& request, httplib::Response& response) {
    const std::string id = request.matches[1];
    {
        // Held for the lookup only, so reading the bytes doesn't block other handlers. The store
        // may still have nothing for a listed id, hence the second 404 below.
        std::lock_guard lock(mutex_);
        if (std::none_of(files_.begin(), files_.end(), [&](const File& file) { return file.id == id; })) {
            response.status = 404;
            return;
        }
    }
    const auto bytes = store_.read(id);
    if (!bytes) {
        response.status = 404;
        return;
    }
    response.set_content(*bytes, "application/octet-stream");
}

// On an empty result the response is already filled in, so the caller must return without
// answering again.
std::string CompanyGroupFiles::signedInUser(const httplib::Request& request, httplib::Response& response) const {
    const std::string user = CompanyWebForm::field(request, "uid");
    if (!credential_.holds(user, CompanyWebForm::field(request, "authen"))) {
        CompanyWebReply::answer(response, CompanyWebReply::ERR_REFUSED, "not signed in as the user", Json::nullValue);
        return {};
    }
    return user;
}

// False for an unknown group or user as well; the null test on group has to precede the use of its
// members.
bool CompanyGroupFiles::isMember(const std::string& user, const std::string& groupId) const {
    const auto* group = company_.groupById(groupId);
    return group != nullptr && company_.userById(user) != nullptr &&
           std::find(group->members.begin(), group->members.end(), user) != group->members.end();
}

Json::Value CompanyGroupFiles::entryOf(const File& file) {
    Json::Value entry(Json::objectValue);
    entry["file_id"] = file.id;
    entry["file_name"] = file.name;
    entry["file_ext_name"] = panExtensionOf(file.name);
    entry["file_size"] = Json::UInt64(file.size);
    // Milliseconds since 1970 don't fit in 32 bits, so the value is passed as a 64-bit integer.
    entry["create_time"] = Json::Int64(file.createTime);
    entry["create_user_id"] = file.uploaderId;
    entry["create_user_name"] = file.uploaderName;
    entry["file_status"] = "1";
    entry["file_type"] = "0";
    entry["thumb_pic"] = "";
    entry["url_address"] = "[webserver]" + std::string(PAN_DOWNLOAD_PREFIX) + file.id;
    return entry;
}
