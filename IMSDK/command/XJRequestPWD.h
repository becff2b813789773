/*
 * Declares the password change: the parameters hold the old and new password, the request maps
 * them to two property names, and the reply gives back enType alone.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// PWD (209): changes the password; both passwords travel encrypted.
class XJParamsPWD : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsPWD"; }

    bool isAvailable() const override;

    // isAvailable() returns true only when none of these four fields is empty.
    XJ_TEXT(enType, setEnType)
    XJ_TEXT(isNoVerify, setIsNoVerify)
    XJ_TEXT(oldPwd, setOldPwd)
    XJ_TEXT(pwd, setPwd)
};

class XJRequestPWD : public XJRequest {
public:
    static std::string TAG() { return "XJRequestPWD"; }
    static std::string OLDPWD() { return "oldPwd"; }
    // The new password is stored as pwd but sent under this name.
    static std::string NEWPWD() { return "newPwd"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponsePWD : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(enType, setEnType)
};
