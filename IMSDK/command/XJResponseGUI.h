/*
 * Declares the reply that carries one user's details, where transResponse creates the user and
 * parseXml_withEnc completes it from the content.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/ABSResponse.h"

// The details of one user, with the field list asked for.
class XJResponseGUI : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseGUI"; }
    static std::string CONTENT() { return "content"; }


    // Needs a user already set; the encoding argument is ignored.
    void parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>& encoding);

    XJ_FIELD(std::shared_ptr<XJUser>, user, setUser)
    XJ_TEXT(valueNames, setValueNames)
    XJ_TEXT(flag, setFlag)
    XJ_TEXT(syncID, setSyncID)

    void transResponse(const XJBaseCommand& response) override;
};
