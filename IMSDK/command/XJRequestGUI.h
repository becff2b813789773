#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// GUI (205): asks for one user's details.
class XJParamsGUI : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGUI"; }

    bool isAvailable() const override;

    XJ_TEXT(userID, setUserID)
    XJ_TEXT(valueNames, setValueNames)
    XJ_TEXT(flag, setFlag)
    XJ_TEXT(syncID, setSyncID)
};

class XJRequestGUI : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGUI"; }
    static std::string SYNCID() { return "syncID"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
