/*
 * Creates a user from the first param, then lets the XML content fill in the changed details.
 */
#include "IMSDK/command/XJResponseNTE_PLATFORM_USERINFO.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/command/XJUserDetailReader.h"
#include "IMSDK/network/XJCmdUtil.h"

void XJResponseNTE_PLATFORM_USERINFO::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // The user must exist before the content is parsed, because parseXml_withEnc dereferences it.
    setUser(std::make_shared<XJUser>());
    user()->setID(XJCommandText::lowercase(response.getParam(0)));
    setPlatform(response.getProp(PLATFORM()));
    if (!XJCommandText::isEmpty(response.getContentData())) {
        XJCmdUtil::parseCmdContent_withProtocol(response, *this);
    }
}

void XJResponseNTE_PLATFORM_USERINFO::parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>&) {
    // Fields outside the change notice set are ignored.
    XJUserDetailReader reader(*user(), XJUserDetailReader::changeNoticeFields());
    reader.readXml(data, std::nullopt);
}
