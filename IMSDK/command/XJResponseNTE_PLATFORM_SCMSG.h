/*
 * Declares the record of a collected message: who sent it, where it came from, and its content.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

class XJResponseNTE_PLATFORM_SCMSG : public ABSResponse {
public:
    /* Names the only value read from a prop; the content itself is the command's body. */
    static std::string CONTENTTYPE() { return "content-type"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(collectID, setCollectID)
    XJ_TEXT(sendID, setSendID)
    XJ_TEXT(sendName, setSendName)
    XJ_TEXT(source, setSource)
    XJ_TEXT(createDate, setCreateDate)
    XJ_TEXT(contentType, setContentType)
    XJ_TEXT(content, setContent)
};
