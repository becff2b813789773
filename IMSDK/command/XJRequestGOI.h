#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GOI (202): asks for one unit.
class XJParamsGOI : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGOI"; }

    bool isAvailable() const override;

    XJ_TEXT(orgID, setOrgID)
    XJ_TEXT(ssid, setSsid)
};

class XJRequestGOI : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGOI"; }
    static std::string ssid() { return "ssid"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

// Read whatever the status: after a failure org's ID holds the error code; tell the two apart by isCorrect().
class XJResponseGOI : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseGOI"; }
    static std::string ssid() { return "ssid"; }
    static std::string OrgPath() { return "OrgPath"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_FIELD(std::shared_ptr<XJOrganize>, org, setOrg)
};
