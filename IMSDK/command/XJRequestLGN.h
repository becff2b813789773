/*
 * Declares the sign-in parameters and the request that sends them. Values go in through the
 * setters, isAvailable() tests the required ones, and createCmd() reads them back through the
 * getters.
 */
#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// LGN (8): signs in with account, company and encrypted password.
class XJParamsLGN : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsLGN"; }

    bool isAvailable() const override;

    // A macro line gives a field three names: account_ is the stored member, account() reads it
    // and setAccount() writes it.
    XJ_TEXT(account, setAccount)
    XJ_TEXT(password, setPassword)
    XJ_TEXT(pwdType, setPwdType)
    XJ_TEXT(ssid, setSsid)
    XJ_TEXT(platForm, setPlatForm)
    XJ_TEXT(updatePlatForm, setUpdatePlatForm)
    XJ_TEXT(loginFlag, setLoginFlag)
    XJ_TEXT(clientVer, setClientVer)
    XJ_TEXT(macAddr, setMacAddr)
    XJ_TEXT(opType, setOpType)
    XJ_TEXT(opData, setOpData)
    XJ_TEXT(userDevice, setUserDevice)
    XJ_TEXT(iPushID, setIPushID)
    XJ_TEXT(iBundleID, setIBundleID)
    XJ_FIELD(int64_t, iDevPush, setIDevPush)
    XJ_TEXT(smsCode, setSmsCode)
    XJ_TEXT(msgCode, setMsgCode)
};

// The PROP_ functions return the property names that go into the command, so editing one of these
// strings changes what is sent.
class XJRequestLGN : public XJRequest {
public:
    static std::string TAG() { return "XJRequestLGN"; }
    static std::string PROP_MacAddr() { return "MacAddr"; }
    static std::string PROP_OpType() { return "OpType"; }
    static std::string PROP_OpData() { return "OpData"; }
    static std::string PROP_IPushID() { return "IPushID"; }
    static std::string PROP_IBundleID() { return "IBundleID"; }
    static std::string PROP_IDevPush() { return "IDevPush"; }
    static std::string PROP_UserDevice() { return "UserDevice"; }
    // smsCode goes under this name and msgCode under the next one; they are separate values.
    static std::string PROP_SMS_CODE() { return "SMSCode"; }
    static std::string PROP_SMSLGN_CODE() { return "SMSLoginCode"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
