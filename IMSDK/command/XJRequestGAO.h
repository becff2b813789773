#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// GAO (200): asks for the organisation, whole or changed; it arrives as a notice.
class XJParamsGAO : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGAO"; }

    bool isAvailable() const override;

    XJ_TEXT(nFlag, setNFlag)
    XJ_TEXT(SyncID, setSyncID)
    XJ_TEXT(content, setContent)
};

class XJRequestGAO : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGAO"; }
    static std::string SyncID() { return "SyncID"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
