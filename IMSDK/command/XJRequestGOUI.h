#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// GOUI (203): asks for the details of the organisation's users; they arrive as a notice.
class XJParamsGOUI : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGOUI"; }

    bool isAvailable() const override;

    XJ_TEXT(orgType, setOrgType)
    XJ_TEXT(flag, setFlag)
    XJ_TEXT(syncid, setSyncid)
};

class XJRequestGOUI : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGOUI"; }
    static std::string syncid() { return "syncid"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
