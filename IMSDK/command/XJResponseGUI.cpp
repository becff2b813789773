/*
 * Turns a user detail reply into an XJUser: the parameters give the id, field list, flag and sync
 * id, and the content document then fills further fields of the same user object.
 */
#include "IMSDK/command/XJResponseGUI.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/command/XJUserDetailReader.h"
#include "IMSDK/network/XJCmdUtil.h"

void XJResponseGUI::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // The user must exist before the content is parsed, because parseXml_withEnc dereferences
    // user().
    setUser(std::make_shared<XJUser>());
    user()->setID(XJCommandText::lowercase(response.getParam(0)));
    setValueNames(response.getParam(1));
    setFlag(response.getParam(2));
    setSyncID(response.getParam(3));
    if (!XJCommandText::isEmpty(response.getContentData())) {
        XJCmdUtil::parseCmdContent_withProtocol(response, *this);
    }
}

void XJResponseGUI::parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>&) {
    XJUserDetailReader reader(*user(), XJUserDetailReader::detailFields());
    reader.readXml(data, TAG());
}
