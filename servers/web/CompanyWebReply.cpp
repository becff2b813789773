/*
 * Writes the code, message and payload as JSON, leaving "data" out for a null payload; the HTTP
 * status is left as it was.
 */
#include "servers/web/CompanyWebReply.h"

#include "oskit/foundation/JsonText.h"

void CompanyWebReply::answer(httplib::Response& response, int code, const std::string& message,
                             const Json::Value& data) {
    Json::Value reply(Json::objectValue);
    reply["err_code"] = code;
    reply["err_msg"] = message;
    if (!data.isNull()) reply["data"] = data;
    response.set_content(oskit::JsonText::write(reply), "application/json");
}
