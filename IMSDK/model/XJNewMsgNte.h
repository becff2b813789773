/*
 * Carries what a notice tells about a waiting message, as the common base of the group and
 * one-to-one notices; both marks start false.
 */
#pragma once

#include <string>

#include "IMSDK/model/XJRecordField.h"

// The server's notice that a message is waiting to be fetched.
class XJNewMsgNte {
public:
    // Lets a derived notice be destroyed through a pointer to this base.
    virtual ~XJNewMsgNte() = default;

    static std::string TAG() { return "XJNewMsgNte"; }

    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(senderID, setSenderID)
    XJ_TEXT(ssid, setSsid)
    XJ_TEXT(senderName, setSenderName)
    XJ_TEXT(senderDate, setSenderDate)
    XJ_TEXT(subject, setSubject)
    XJ_TEXT(dataPath, setDataPath)
    XJ_TEXT(ack, setAck)
    XJ_TEXT(ackParam, setAckParam)
    XJ_FIELD(bool, isReaded, setIsReaded)
    XJ_FIELD(bool, isFailed, setIsFailed)
};
