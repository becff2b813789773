/*
 * Reads the application list from a successful reply. transResponse hands non-empty content to
 * XJCmdUtil together with this object, parseXml_withEnc starts the XML reader, and the reader's
 * callbacks first make an empty list and then add one entry for each "a" element.
 */
#include "IMSDK/command/XJResponseGAL.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/network/XJCmdUtil.h"

void XJResponseGAL::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // Empty content skips the parse, so appList is left unset and not made an empty list.
    if (!XJCommandText::isEmpty(response.getContentData())) {
        XJCmdUtil::parseCmdContent_withProtocol(response, *this);
    }
}

void XJResponseGAL::parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>&) {
    readXml(data, TAG());
}

void XJResponseGAL::didStartDocument() {
    setAppList(AppList::value_type{});
}

void XJResponseGAL::didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) {
    if (!isElement(name, "a")) {
        return;
    }
    auto app = std::make_shared<XJApp>();
    app->setID(attributes.value("s1"));
    app->setName(attributes.value("s2"));
    app->setIcon(attributes.value("s3"));
    app->setUrl(attributes.value("s6"));
    app->setIndex(XJCommandText::longValue(attributes.value("s9")));
    app->setCode(attributes.value("s10"));
    app->setShowInChatList(XJCommandText::boolValue(attributes.value("s12")));
    // appList_ is an optional, so this relies on didStartDocument having given it a list.
    appList_->push_back(app);
}
