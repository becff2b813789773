#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// GRM (420): fetches a group message that a notice announced.
class XJParamsGRM : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGRM"; }

    bool isAvailable() const override;

    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(sendDate, setSendDate)
};

class XJRequestGRM : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGRM"; }

    // The parameters it was built from, read back when the request fails.
    const std::shared_ptr<XJParamsGRM>& params() const { return params_; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;

private:
    std::shared_ptr<XJParamsGRM> params_;
};
