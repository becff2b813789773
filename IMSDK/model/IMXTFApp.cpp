/*
 * Builds a card's XML from its fields and reads that XML back into a second card. For the reading,
 * getAppMsg() has the reader call this object's own handlers, which gather text in appText and
 * fill appMsg, so each read overwrites both.
 */
#include "IMSDK/model/IMXTFApp.h"

#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/XmlEventReader.h"

namespace {

std::string child(const char* name, const std::optional<std::string>& value)
{
    return std::string("<") + name + ">" + XJUtil::EncodeXmlString(value) + "</" + name + ">";
}

} // namespace

std::string IMXTFApp::content() const
{
    return "<app code=\"" + XJUtil::EncodeXmlString(code()) + "\">" + child("title", title()) +
           child("desc", desc()) + child("icon", icon()) + child("url", url()) +
           child("ext", ext()) + "</app>";
}

std::shared_ptr<IMXTFApp> IMXTFApp::getAppMsg()
{
    // Cleared first, so a read that finds no app element returns null and not the card of an
    // earlier call.
    setAppMsg(nullptr);
    oskit::XmlEventReader reader(*this);
    reader.parse(content());
    return appMsg();
}

void IMXTFApp::didStartElement(const std::string& name, const oskit::XmlAttributes& attributes)
{
    if (oskit::TextCase::asciiLowercase(name) == "app") {
        setAppMsg(std::make_shared<IMXTFApp>());
        appMsg()->setCode(attributes.value("code"));
    }
    // Text gathered before a new tag is dropped; an element without text thus leaves its field
    // absent, not empty.
    setAppText(std::nullopt);
}

void IMXTFApp::foundCharacters(std::string_view characters)
{
    // Appends, because an XML reader may deliver one text in several pieces.
    setAppText(appText().value_or("") + std::string(characters));
}

void IMXTFApp::didEndElement(const std::string& name)
{
    const std::string lower = oskit::TextCase::asciiLowercase(name);
    if (lower == "app") {
        setAppText(std::nullopt);
        return;
    }
    if (!appMsg())
        return;
    if (lower == "title")
        appMsg()->setTitle(appText());
    else if (lower == "desc")
        appMsg()->setDesc(appText());
    else if (lower == "icon")
        appMsg()->setIcon(appText());
    else if (lower == "url")
        appMsg()->setUrl(appText());
    else if (lower == "ext")
        appMsg()->setExt(appText());
}
