/*
 * Holds a message's id, receiver, subject and open date as texts.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

class XJResponseNTE_OPM : public ABSResponse {
public:
    static std::string SUBJECT() { return "subject"; }
    static std::string OPENDATE() { return "openDate"; }
    /* The ack read under this key has no field below; setAck comes from the base class. */
    static std::string ACK() { return "ack"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(recvID, setRecvID)
    XJ_TEXT(recvSsid, setRecvSsid)
    XJ_TEXT(recvName, setRecvName)
    XJ_TEXT(subject, setSubject)
    XJ_TEXT(openDate, setOpenDate)
};
