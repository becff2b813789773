#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// OLF (600): asks for the messages kept while offline.
class XJParamsOLF : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsOLF"; }

    bool isAvailable() const override;
};

class XJRequestOLF : public XJRequest {
public:
    static std::string TAG() { return "XJRequestOLF"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseOLF : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(count, setCount)
};
