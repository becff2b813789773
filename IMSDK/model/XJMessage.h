/*
 * Holds the fields shared by group and one-to-one messages, beside the constants those fields are
 * compared with. Status, flag and direction are numbers, while message type and content type are
 * texts, matching the fields that store them. It does no checking: a setter accepts a value
 * outside these tables.
 */
#pragma once

#include <cstdint>
#include <string>

#include "IMSDK/model/XJRecordField.h"

// One chat message with the code tables of states, types, flags, content types and direction.
class XJMessage {
public:
    // Lets a derived message be destroyed through a pointer to this base.
    virtual ~XJMessage() = default;

    static std::string TAG() { return "XJMessage"; }

    // Compare states for equality, not by size: the failure codes 2 and 6 lie between other
    // states, so a larger number does not mean further progress.
    static constexpr int64_t MSG_STATUS_DEFAULT() { return 0; }
    static constexpr int64_t MSG_STATUS_SENDOK() { return 1; }
    static constexpr int64_t MSG_STATUS_SENDFAILED() { return 2; }
    static constexpr int64_t MSG_STATUS_SENDACKED() { return 3; }
    static constexpr int64_t MSG_STATUS_RECEIVED() { return 4; }
    static constexpr int64_t MSG_STATUS_RECEIVEACKED() { return 5; }
    static constexpr int64_t MSG_STATUS_RECEIVEACKFAILED() { return 6; }
    static constexpr int64_t MSG_STATUS_UNDO() { return 7; }

    // The codes are texts, and as texts "10" sorts before "2", so only equality is meaningful. The
    // numbering has gaps, such as the one between "3" and "5".
    static std::string MSGTYPE_MSG() { return "0"; }
    static std::string MSGTYPE_MSEND() { return "1"; }
    static std::string MSGTYPE_CMD() { return "2"; }
    static std::string MSGTYPE_AFFICHE() { return "3"; }
    static std::string MSGTYPE_CUSTOM() { return "5"; }
    static std::string MSGTYPE_WEB() { return "6"; }
    static std::string MSGTYPE_BOARD() { return "7"; }
    static std::string MSGTYPE_TEMP_TALK() { return "8"; }
    static std::string MSGTYPE_GROUPVIEW() { return "9"; }
    static std::string MSGTYPE_AUTO_REPLY() { return "10"; }
    static std::string MSGTYPE_GROUP() { return "11"; }
    static std::string MSGTYPE_URLFILE() { return "12"; }
    static std::string MSGTYPE_P2PFILE() { return "13"; }
    static std::string MSGTYPE_GROUP_DIS_OPT() { return "14"; }
    static std::string MSGTYPE_COLLECT() { return "100"; }
    static std::string MSGTYPE_FRIENDINVITE() { return "101"; }
    static std::string MSGTYPE_MEETING() { return "102"; }
    static std::string MSGTYPE_BROADCAST() { return "103"; }

    static constexpr int64_t MSGFLAG_NOMAL() { return 0; }
    // Text comparison is case-sensitive, so the capitals are part of the value.
    static std::string CONTENT_TYPE_XTF() { return "Text/Xtf"; }
    static std::string CONTENT_TYPE_TEXT() { return "Text/Text"; }
    static std::string CONTENT_TYPE_URL() { return "Text/Url"; }
    static std::string CONTENT_TYPE_HTML() { return "Text/Html"; }
    // 0 is also the initial value of comingType, so an outgoing message must have its direction
    // set explicitly.
    static constexpr int64_t MSGCOMING_IN() { return 0; }
    static constexpr int64_t MSGCOMING_OUT() { return 1; }

    // Each getter returns a reference into the record, which shows later changes and lasts only as
    // long as the record. The macro ends in a private section, so a plain public member added
    // below needs its own access label.
    XJ_TEXT(id, setId)
    XJ_FIELD(int64_t, status, setStatus)
    XJ_TEXT(fromID, setFromID)
    XJ_TEXT(ssid, setSsid)
    XJ_TEXT(fromName, setFromName)
    XJ_FIELD(bool, isOpen, setIsOpen)
    XJ_TEXT(attachments, setAttachments)
    XJ_TEXT(contentType, setContentType)
    XJ_TEXT(date, setDate)
    XJ_TEXT(subject, setSubject)
    XJ_TEXT(type, setType)
    XJ_FIELD(int64_t, flag, setFlag)
    XJ_TEXT(msgExtType, setMsgExtType)
    XJ_TEXT(openDate, setOpenDate)
    XJ_TEXT(dataPath, setDataPath)
    XJ_TEXT(content, setContent)
    XJ_TEXT(body, setBody)
    XJ_TEXT(extData, setExtData)
    XJ_FIELD(int64_t, attachCount, setAttachCount)
    XJ_FIELD(int64_t, msgCount, setMsgCount)
    XJ_FIELD(int64_t, comingType, setComingType)
    XJ_TEXT(appcode, setAppcode)
};
