/*
 * Works out which application an announcement belongs to by setting the code in its XML body
 * against the recorded sender and the stored users, groups and recent conversations. applicationOf
 * takes the code from bodyAppCode and gives it up at the first check that fails.
 */
#include "IMSDK/databases/XJAnnouncementSource.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJMessage.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/XmlDictionaryReader.h"

std::optional<std::string> XJAnnouncementSource::bodyAppCode(const std::optional<std::string>& body)
{
    if (!body)
        return std::nullopt;
    const auto document = oskit::XmlDictionaryReader::read(*body);
    if (!document || !document->isObject())
        return std::nullopt;
    const Json::Value& scope = document->isMember("app_data") ? (*document)["app_data"] : *document;
    // An app_data that is not an object ends the search; the root is not tried instead.
    if (!scope.isObject() || !scope["app_code"].isString())
        return std::nullopt;
    return scope["app_code"].asString();
}

std::optional<std::string> XJAnnouncementSource::applicationOf(const XJMessage& msg)
{
    if (msg.type() != XJMessage::MSGTYPE_AFFICHE() || !msg.fromID())
        return std::nullopt;
    const auto code = bodyAppCode(msg.body());
    if (!code || code->empty() || !oskit::TextCase::equalsIgnoringAsciiCase(*code, *msg.fromID()))
        return std::nullopt;
    // Application codes, user ids and group ids never stand for one another.
    const std::string key = oskit::TextCase::lowercase(*code);
    // A user lookup answers an empty record when the user is not stored.
    const auto user = XJDataHelper::getUserByID(key);
    if ((user && user->ID()) || XJDataHelper::getGroupByID(key))
        return std::nullopt;
    if (const auto row = XJDataHelper::getRecentByID(key); row && row->type() != XJMessage::MSGTYPE_AFFICHE())
        return std::nullopt;
    // Returned as the body spells it; the lower-case key served only the lookups.
    return code;
}
