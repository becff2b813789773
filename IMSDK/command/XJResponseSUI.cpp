/*
 * Creates the user named by the first param and fills it from the XML content, if there is any.
 */
#include "IMSDK/command/XJResponseSUI.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/command/XJUserDetailReader.h"
#include "IMSDK/network/XJCmdUtil.h"

void XJResponseSUI::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // Set before parsing, since parseXml_withEnc writes through this pointer.
    setUser(std::make_shared<XJUser>());
    user()->setID(XJCommandText::lowercase(response.getParam(0)));
    if (!XJCommandText::isEmpty(response.getContentData())) {
        XJCmdUtil::parseCmdContent_withProtocol(response, *this);
    }
}

void XJResponseSUI::parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>&) {
    // Only the fields of the change reply are stored; with no failure tag, a parse exception goes
    // unlogged.
    XJUserDetailReader reader(*user(), XJUserDetailReader::changeReplyFields());
    reader.readXml(data, std::nullopt);
}
