/*
 * Collects the fields of an invitation, encodes them as parameters and properties, and decodes a
 * reply holding cmdName, cmdGuid and operDate. Receivers are given by three separate texts, of
 * which only the names may be empty.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// AV_MEETING (609): invites users to a meeting or a live broadcast.
class XJParamsAV_MEETING : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsAV_MEETING"; }

    bool isAvailable() const override;

    XJ_TEXT(cmdName, setCmdName)
    XJ_TEXT(cmdGuid, setCmdGuid)
    XJ_TEXT(receiveSsids, setReceiveSsids)
    XJ_TEXT(receiveIDs, setReceiveIDs)
    XJ_TEXT(receiveNames, setReceiveNames)
    XJ_TEXT(deviceType, setDeviceType)
    XJ_TEXT(subject, setSubject)
    XJ_TEXT(extData, setExtData)
    XJ_TEXT(body, setBody)
};

class XJRequestAV_MEETING : public XJRequest {
public:
    static std::string TAG() { return "XJRequestAV_MEETING"; }
    static std::string DEVICETYPE() { return "deviceType"; }
    static std::string SUBJECT() { return "subject"; }
    static std::string EXTDATA() { return "extData"; }
    // Its value is fixed to XJMessage::CONTENT_TYPE_TEXT() in createCmd, so the parameter object
    // has no field for it.
    static std::string CONTENT_TYPE() { return "content-type"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

// Values are filled by position from a correct reply and keep their former contents otherwise.
class XJResponseAV_MEETING : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(cmdName, setCmdName)
    XJ_TEXT(cmdGuid, setCmdGuid)
    XJ_TEXT(operDate, setOperDate)
};
