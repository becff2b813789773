/*
 * Ties together the parameters, request and response of a single-receiver call command; the reply
 * carries a cmdName and cmdGuid too, next to a createDate.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// AV_SREQ (607): requests, cancels or ends a one-to-one call.
class XJParamsAV_SREQ : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsAV_SREQ"; }

    bool isAvailable() const override;

    // The first four must be non-empty for isAvailable(); subject and body may be left out.
    XJ_TEXT(cmdName, setCmdName)
    XJ_TEXT(cmdGuid, setCmdGuid)
    XJ_TEXT(ssid, setSsid)
    XJ_TEXT(receivedID, setReceivedID)
    XJ_TEXT(subject, setSubject)
    XJ_TEXT(body, setBody)
};

class XJRequestAV_SREQ : public XJRequest {
public:
    static std::string TAG() { return "XJRequestAV_SREQ"; }
    static std::string SUBJECT() { return "subject"; }
    // Sent with the fixed text type, never with a value from the parameter object.
    static std::string CONTENT_TYPE() { return "content-type"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseAV_SREQ : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(cmdName, setCmdName)
    XJ_TEXT(cmdGuid, setCmdGuid)
    XJ_TEXT(createDate, setCreateDate)
};
