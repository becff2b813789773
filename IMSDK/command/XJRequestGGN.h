/*
 * Declares the query for a group's notice. One group id goes out, and a correct reply yields a
 * shared XJGroupNotice. That object exists even when the reply carries no notice id, so test its
 * ID() and not just the pointer.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJGroupNotice.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GGN (414): reads a group's notice.
class XJParamsGGN : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGGN"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
};

class XJRequestGGN : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGGN"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseGGN : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseGGN"; }
    // The key Notice() and the accessor notice() differ only in case.
    static std::string Notice() { return "Notice"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_FIELD(std::shared_ptr<XJGroupNotice>, notice, setNotice)
};
