/*
 * Builds the query for one unit and turns the reply into an XJOrganize, taking ID, name and index
 * by position and the rest by property name.
 */
#include "IMSDK/command/XJRequestGOI.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGOI::isAvailable() const {
    return !XJCommandText::isEmpty(orgID_);
}

void XJRequestGOI::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGOI>>(param);
    const XJParamsGOI& p = *params;
    setCmdCode(XJCmdCode::CMD_GOI());
    setParamString(p.orgID());
    setProp_withString(ssid(), p.ssid());
}

void XJResponseGOI::transResponse(const XJBaseCommand& response) {
    // The object must be created first, because the setters below write through org().
    setOrg(std::make_shared<XJOrganize>());
    org()->setID(response.getParam(0));
    org()->setName(response.getParam(1));
    org()->setIndex(XJCommandText::longValue(response.getParam(2)));
    org()->setSsid(response.getProp(ssid()));
    org()->setParantID(response.getProp(OrgPath()));
}
