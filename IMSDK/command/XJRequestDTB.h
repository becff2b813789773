/*
 * Defines a command with optName, ssid and plantForm by position, plus two named properties. Its
 * response type overrides transResponse() without reading anything, which lets it stand where an
 * ABSResponse is needed.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// DTB (2): a data command the client never sends.
class XJParamsDTB : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsDTB"; }

    bool isAvailable() const override;

    XJ_TEXT(optName, setOptName)
    XJ_TEXT(ssid, setSsid)
    XJ_TEXT(plantForm, setPlantForm)
    XJ_TEXT(ClientVer, setClientVer)
    XJ_TEXT(opType, setOpType)
    XJ_TEXT(opData, setOpData)
};

class XJRequestDTB : public XJRequest {
public:
    static std::string TAG() { return "XJRequestDTB"; }
    // Key as sent: capital O and T, while the field is opType.
    static std::string PROP_OpType() { return "OpType"; }
    static std::string PROP_OpData() { return "OpData"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseDTB : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;
};
