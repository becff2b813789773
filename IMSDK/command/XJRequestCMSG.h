/*
 * Saves a message in one exchange: sender and source travel as parameters, the content type as a
 * property, the message as content, and the reply returns a collectID with its createDate.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// CMSG (610): saves a message as a favourite.
class XJParamsCMSG : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsCMSG"; }

    bool isAvailable() const override;

    // Sender and source fields must be non-empty, contentType too; content may be empty.
    XJ_TEXT(senderID, setSenderID)
    XJ_TEXT(senderName, setSenderName)
    XJ_TEXT(sourceName, setSourceName)
    XJ_TEXT(contentType, setContentType)
    XJ_TEXT(content, setContent)
};

class XJRequestCMSG : public XJRequest {
public:
    static std::string TAG() { return "XJRequestCMSG"; }
    static std::string CONTENT_TYPE() { return "content-type"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

// Both fields are read by position, 0 and 1.
class XJResponseCMSG : public ABSResponse {
public:
    static std::string DATA() { return "data"; }
    static std::string CREATEDATE() { return "createDate"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(collectID, setCollectID)
    XJ_TEXT(createDate, setCreateDate)
};
