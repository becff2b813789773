/*
 * Declares the query for a group's details. A single group id goes out, and the response hands
 * back a shared XJGroup in place of separate fields. The static methods of XJResponseGGI, apart
 * from TAG(), are the keys of the props it reads.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GGI (405): reads a group's information.
class XJParamsGGI : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGGI"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
};

class XJRequestGGI : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGGI"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseGGI : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseGGI"; }
    static std::string desc() { return "Desc"; }
    static std::string pic() { return "pic"; }
    static std::string note() { return "note"; }
    // The underscore keeps this key apart from TAG(), which returns the class name.
    static std::string TAG_() { return "tag"; }
    // The method name has a lower-case l in it; the key itself is "flag".
    static std::string FlAG() { return "flag"; }
    static std::string OWID() { return "owid"; }
    static std::string OWSSIID() { return "owssid"; }
    static std::string OWNAME() { return "owname"; }
    static std::string ViAce() { return "viace"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_FIELD(std::shared_ptr<XJGroup>, group, setGroup)
};
