/*
 * Writes a user's card as XML and sorts scanned texts into kinds. parse looks for the marker
 * first, then reads the document and chooses by its app value, filling in just the fields of the
 * kind found.
 */
#include "ZULPro/view/login/QRCodePayload.h"

#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/XmlDictionaryReader.h"

std::string QRCodePayload::userCard(const std::string& ssid, const std::string& userid)
{
    return "<qrcode><app>1</app><ssid>" + XJUtil::EncodeXmlString(ssid) + "</ssid><userid>" +
           XJUtil::EncodeXmlString(userid) + "</userid></qrcode>";
}

QRCodePayload QRCodePayload::parse(const std::string& text)
{
    QRCodePayload payload;
    payload.text = text;
    if (text.find("<qrcode>") == std::string::npos) {
        payload.kind = Kind::address;
        return payload;
    }
    const auto document = oskit::XmlDictionaryReader::read(text);
    // The kind is still unknown here, and the scanned text is already stored. Looking up a name
    // needs an object.
    if (!document || !document->isObject()) return payload;
    // An absent or non-string element gives an empty string, so a login request can come out with
    // an empty guid.
    const auto field = [&](const char* name) {
        const Json::Value& value = (*document)[name];
        return value.isString() ? value.asString() : std::string();
    };
    const std::string app = field("app");
    if (app == "1") {
        payload.kind = Kind::userCard;
        payload.ssid = field("ssid");
        payload.userid = field("userid");
    } else if (app == "2") {
        payload.kind = Kind::loginRequest;
        payload.guid = field("guid");
    }
    return payload;
}
