/*
 * Declares the parameters, request and reply for setting a group's notice. The text goes out as a
 * named property, and the reply class has an ID and a date for it but not the text itself.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GSN (413): sets a group's notice.
class XJParamsGSN : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGSN"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(notice, setNotice)
};

class XJRequestGSN : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGSN"; }
    // The property name has a capital N, unlike the method's name.
    static std::string notice() { return "Notice"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseGSN : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseGSN"; }

    void transResponse(const XJBaseCommand& response) override;

    // The date is kept as the text received, without parsing.
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(noticeID, setNoticeID)
    XJ_TEXT(createDate, setCreateDate)
};
