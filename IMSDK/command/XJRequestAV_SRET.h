/*
 * Gives the answer to a call its parameter, request and response types. It takes the same four
 * leading texts as the AV_SREQ command and adds a platform, a returnCode and a reason.
 */
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// AV_SRET (608): answers a call: 1 accepted, 0 rejected, 2 busy.
class XJParamsAV_SRET : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsAV_SRET"; }

    bool isAvailable() const override;

    // Required for isAvailable(), like the three texts after it.
    XJ_TEXT(cmdName, setCmdName)
    XJ_TEXT(cmdGuid, setCmdGuid)
    XJ_TEXT(ssid, setSsid)
    XJ_TEXT(receivedID, setReceivedID)
    XJ_FIELD(int64_t, platform, setPlatform)
    XJ_FIELD(int64_t, returnCode, setReturnCode)
    XJ_TEXT(subject, setSubject)
    XJ_TEXT(reason, setReason)
    XJ_TEXT(body, setBody)
};

class XJRequestAV_SRET : public XJRequest {
public:
    static std::string TAG() { return "XJRequestAV_SRET"; }
    static std::string SUBJECT() { return "subject"; }
    static std::string REASON() { return "reason"; }
    // Fixed to the text type by createCmd.
    static std::string CONTENT_TYPE() { return "content-type"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

// transResponse() changes the fields only for a correct reply; a failed one leaves whatever was
// set before.
class XJResponseAV_SRET : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(cmdName, setCmdName)
    XJ_TEXT(cmdGuid, setCmdGuid)
    XJ_TEXT(createDate, setCreateDate)
};
