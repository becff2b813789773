/*
 * Declares a message notice whose id and platform come by position and whose subject and open date
 * come by prop name.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

class XJResponseNTE_PLATFORM_OPM : public ABSResponse {
public:
    static std::string SUBJECT() { return "subject"; }
    static std::string OPENDATE() { return "opendate"; }
    /* No field below holds this value; its setter is inherited. */
    static std::string ACK() { return "ack"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(platform, setPlatform)
    XJ_TEXT(subject, setSubject)
    XJ_TEXT(opendate, setOpendate)
};
