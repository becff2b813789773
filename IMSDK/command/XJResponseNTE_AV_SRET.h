/*
 * Declares the AV answer notice, whose values all end up in one shared XJAVCmd; the subject and
 * reason are looked up by property name.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

class XJResponseNTE_AV_SRET : public ABSResponse {
public:
    static std::string SUBJECT() { return "subject"; }
    static std::string REASON() { return "reason"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_FIELD(std::shared_ptr<XJAVCmd>, AVCmd, setAVCmd)
};
