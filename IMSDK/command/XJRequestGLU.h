#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// GLU (416): reads a group's members.
class XJParamsGLU : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGLU"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
};

class XJRequestGLU : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGLU"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
