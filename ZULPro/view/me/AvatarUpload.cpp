/*
 * Sends a picture as a multipart form and sorts the answer into three results: accepted with a
 * path, refused with a message, or unusable. The bytes are first staged in a file that the form
 * refers to by path, and that file is deleted when the answer comes. Uploads that overlap
 * therefore need different staging paths.
 */
#include "ZULPro/view/me/AvatarUpload.h"

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/WebReplyCode.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Utf16Text.h"
#include "oskit/net/HttpClient.h"

namespace {

bool hasControlCharacters(const std::string& text)
{
    // Reading bytes as unsigned keeps UTF-8 text acceptable: its bytes from 0x80 up would be
    // negative in a signed char and fall below 0x20.
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace

oskit::HttpRequest AvatarUpload::request(const XJLoginInfo& info, const std::string& fileName,
                                         const std::string& filePath, bool hasBytes)
{
    oskit::HttpRequest request;
    request.method = "POST";
    request.url = info.webserver().value_or("") + "/api/common/upload.html";
    // An absent value is sent as an empty string, so the form has the same five text fields in
    // every case.
    const auto field = [&](const char* name, const std::optional<std::string>& value) {
        request.multipart.push_back({name, value.value_or(""), std::nullopt, std::nullopt, std::nullopt});
    };
    field("ssid", info.SSID());
    field("uid", info.userID());
    field("uname", info.userName());
    field("app_id", info.appid());
    field("authen", info.authen());
    if (hasBytes) request.multipart.push_back({"file", "", filePath, fileName, std::string("image/jpeg")});
    return request;
}

std::optional<AvatarUpload::Outcome> AvatarUpload::readReply(const oskit::HttpResponse& response)
{
    if (response.error || response.statusCode < 200 || response.statusCode > 299) return std::nullopt;
    const auto type = response.header("Content-Type");
    // Matching only the start lets "application/json; charset=utf-8" through. The size is checked
    // before the body is parsed.
    if (!type || type->rfind("application/json", 0) != 0 || response.body.size() > longestReply) return std::nullopt;
    const auto reply = response.json();
    if (!reply || !reply->isObject()) return std::nullopt;
    Outcome outcome;
    // An absent code counts as 0.
    if (WebReplyCode::errorCodeOf(*reply).value_or(0) != 0) {
        // A refusal is still an Outcome, with accepted left false, so the caller can tell it from
        // an unusable answer. An "err_msg" that isn't text becomes an empty message.
        const Json::Value& message = (*reply)["err_msg"];
        outcome.message = message.isString() ? oskit::Utf16Text::prefix(message.asString(), longestMessage) : "";
        return outcome;
    }
    // A missing "data" member reads as null here and fails the string test. The length limit
    // counts bytes.
    const Json::Value& path = (*reply)["data"];
    if (!path.isString() || path.asString().empty() || path.asString().size() > longestPath ||
        hasControlCharacters(path.asString()))
        return std::nullopt;
    outcome.accepted = true;
    outcome.picturePath = path.asString();
    return outcome;
}

std::string AvatarUpload::fileName(double now)
{
    return SettingsBoardLook::localized("Avatar") + "_" + ZODUtility::stringFromDate_formart(now, "yyyyMMddHHmmssSSS") + ".jpg";
}

void AvatarUpload::send(const XJLoginInfo& info, const std::string& fileName, const std::string& bytes,
                        const std::filesystem::path& staging, std::function<void(std::optional<Outcome>)> done)
{
    // Empty bytes or a failed write don't stop the request; it goes out without the file part, and
    // `done` still gets its result from the answer.
    const bool written = !bytes.empty() && oskit::FileManager::writeAtomically(staging.string(), bytes);
    oskit::HttpClient::shared().send(request(info, fileName, staging.string(), written),
                                     [staging, done = std::move(done)](const oskit::HttpResponse& response) {
                                         // The error_code form of remove doesn't throw, so a file
                                         // that is missing or can't be deleted never keeps `done`
                                         // from being called. `done` must hold a function.
                                         std::error_code ignored;
                                         std::filesystem::remove(staging, ignored);
                                         done(readReply(response));
                                     });
}
