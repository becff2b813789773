#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// RCM (602): fetches a message that a notice announced.
class XJParamsRCM : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsRCM"; }

    bool isAvailable() const override;

    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(sendDate, setSendDate)
    XJ_TEXT(flag, setFlag)
    XJ_TEXT(dataPath, setDataPath)
};

class XJRequestRCM : public XJRequest {
public:
    static std::string TAG() { return "XJRequestRCM"; }
    static std::string dataPath() { return "DataPath"; }

    // The parameters it was built from, read back when the request fails.
    const std::shared_ptr<XJParamsRCM>& params() const { return params_; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;

private:
    std::shared_ptr<XJParamsRCM> params_;
};
