#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// SUI (206): changes the user's details.
class XJParamsSUI : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsSUI"; }

    bool isAvailable() const override;

    XJ_TEXT(userID, setUserID)
    XJ_TEXT(infos, setInfos)
};

class XJRequestSUI : public XJRequest {
public:
    static std::string TAG() { return "XJRequestSUI"; }
    static std::string INFOS() { return "infos"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
