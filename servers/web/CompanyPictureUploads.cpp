#include "servers/web/CompanyPictureUploads.h"

#include <set>

#include "oskit/foundation/Uuid.h"
#include "servers/web/CompanyWebReply.h"

namespace {

const std::set<std::string> SESSION_FIELDS = {"ssid", "uid", "uname", "app_id", "authen"};
const char* const FILE_FIELD = "file";

bool startsWith(const std::string& bytes, const std::string& signature) {
    return bytes.compare(0, signature.size(), signature) == 0;
}

}  // namespace

// The form as read: the session's fields and the picture, held up to a bound; parts of other
// names are read and dropped, so that no form can make the server hold more than it takes.
struct CompanyPictureUploads::Form {
    std::map<std::string, std::string> fields;
    std::string picture;
    std::string fileName;
    bool hasPicture = false;
    bool tooLarge = false;
    std::size_t held = 0;

    std::string field(const std::string& name) const {
        const auto found = fields.find(name);
        return found == fields.end() ? std::string() : found->second;
    }
};

CompanyPictureUploads::CompanyPictureUploads(const CompanyDirectory& company, WebFileStore& store)
    : company_(company), store_(store) {}

void CompanyPictureUploads::addRoutes(httplib::Server& routes) {
    routes.Post("/api/common/upload.html",
                [this](const httplib::Request& request, httplib::Response& response,
                       const httplib::ContentReader& reader) { upload(request, response, reader); });
    routes.Get(std::string(PICTURE_PREFIX) + "([A-Za-z0-9-]+)",
               [this](const httplib::Request& request, httplib::Response& response) { download(request, response); });
}

void CompanyPictureUploads::upload(const httplib::Request& request, httplib::Response& response,
                                   const httplib::ContentReader& reader) {
    if (!request.is_multipart_form_data()) {
        reader([](const char*, std::size_t) { return true; });
        CompanyWebReply::answer(response, CompanyWebReply::ERR_BAD_REQUEST, "a multipart form is expected",
                                Json::nullValue);
        return;
    }
    Form form;
    std::string* into = nullptr;
    // The first part of each name counts; a repeated one is dropped, never joined to it.
    const bool read = reader(
        [&](const httplib::MultipartFormData& part) {
            into = nullptr;
            if (part.name == FILE_FIELD && !form.hasPicture) {
                form.hasPicture = true;
                form.fileName = part.filename;
                into = &form.picture;
            } else if (SESSION_FIELDS.count(part.name) != 0 && form.fields.count(part.name) == 0) {
                into = &form.fields[part.name];
            }
            return true;
        },
        // The whole body is read, even past the bound, so that the refusal reaches the client.
        [&](const char* data, std::size_t length) {
            if (into == nullptr) return true;
            form.held += length;
            if (form.held > LARGEST_PICTURE) {
                form.tooLarge = true;
            } else {
                into->append(data, length);
            }
            return true;
        });
    if (!read) {
        CompanyWebReply::answer(response, CompanyWebReply::ERR_BAD_REQUEST, "the form cannot be read", Json::nullValue);
        return;
    }
    if (form.tooLarge) {
        CompanyWebReply::answer(response, CompanyWebReply::ERR_TOO_LARGE, "the picture is too large", Json::nullValue);
        return;
    }
    if (!isSession(form)) {
        CompanyWebReply::answer(response, CompanyWebReply::ERR_REFUSED, "unknown session", Json::nullValue);
        return;
    }
    if (!form.hasPicture || form.picture.empty()) {
        CompanyWebReply::answer(response, CompanyWebReply::ERR_BAD_REQUEST, "no picture", Json::nullValue);
        return;
    }
    // The uploader's file name is kept as a fact only; the bytes go under an id of our own.
    const std::string id = oskit::Uuid::v4Text();
    if (!store_.put(id, form.fileName, form.picture)) {
        CompanyWebReply::answer(response, CompanyWebReply::ERR_BAD_REQUEST, "the picture cannot be stored",
                                Json::nullValue);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        pictureTypes_[id] = pictureType(form.picture);
    }
    CompanyWebReply::answer(response, 0, "", std::string(PICTURE_PREFIX) + id);
}

void CompanyPictureUploads::download(const httplib::Request& request, httplib::Response& response) {
    const std::string id = request.matches[1];
    std::string type;
    {
        std::lock_guard lock(mutex_);
        const auto found = pictureTypes_.find(id);
        // Only pictures: the store also holds the chats' files and the groups' files.
        if (found == pictureTypes_.end()) {
            response.status = 404;
            return;
        }
        type = found->second;
    }
    const auto bytes = store_.read(id);
    if (!bytes) {
        response.status = 404;
        return;
    }
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(*bytes, type.c_str());
}

bool CompanyPictureUploads::isSession(const Form& form) const {
    // As the company's other pages: a user of the company, signed in to this company's server.
    return company_.userById(form.field("uid")) != nullptr && form.field("ssid") == company_.serverId;
}

std::string CompanyPictureUploads::pictureType(const std::string& bytes) {
    // Served as what the bytes are, never as what the uploader called them.
    if (startsWith(bytes, "\x89PNG")) return "image/png";
    if (startsWith(bytes, "\xFF\xD8\xFF")) return "image/jpeg";
    if (startsWith(bytes, "GIF8")) return "image/gif";
    return "application/octet-stream";
}
