#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// GUL (500): fetches the friend list.
class XJParamsGUL : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGUL"; }

    bool isAvailable() const override;

    XJ_TEXT(nFlag, setNFlag)
    XJ_TEXT(SyncID, setSyncID)
};

class XJRequestGUL : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGUL"; }
    static std::string SYNCID() { return "SyncID"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
