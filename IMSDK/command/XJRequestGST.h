/*
 * Declares the parameters, request and reply for updating a group's information. The reply yields
 * just the group's ID, so code that needs the new values must take them from the parameters it
 * sent.
 */
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GST (406): updates a group's information.
class XJParamsGST : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGST"; }

    bool isAvailable() const override;

    // The numeric fields are sent whatever their value, so set them all before building the
    // command.
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
    XJ_FIELD(int64_t, userCount, setUserCount)
    XJ_FIELD(int64_t, index, setIndex)
    XJ_TEXT(desc, setDesc)
    XJ_TEXT(pic, setPic)
    XJ_TEXT(note, setNote)
    XJ_TEXT(tag, setTag)
    XJ_FIELD(int64_t, flag, setFlag)
    XJ_FIELD(int64_t, viAce, setViAce)
    XJ_TEXT(dspace, setDspace)
};

class XJRequestGST : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGST"; }
    static std::string DESC() { return "desc"; }
    static std::string PIC() { return "pic"; }
    static std::string NOTE() { return "note"; }
    // The underscore keeps this property key apart from TAG(), which returns the class name;
    // mixing them up would send the property under the wrong key.
    static std::string TAG_() { return "tag"; }
    static std::string FLAG() { return "flag"; }
    static std::string VIACE() { return "viAce"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseGST : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(groupID, setGroupID)
};
