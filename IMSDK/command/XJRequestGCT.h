/*
 * Declares how a new group is described, sent and returned. XJParamsGCT can be filled field by
 * field or made from an XJGroupCreator, XJRequestGCT writes it into a command, and XJResponseGCT
 * offers the result as a shared XJGroup. Type and user count are texts in the parameters, although
 * the creator supplies them as numbers.
 */
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupCreator.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GCT (401): creates a group or a discussion with its members.
class XJParamsGCT : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGCT"; }

    bool isAvailable() const override;

    // The parameters of the group or discussion that the creator describes.
    static std::shared_ptr<XJParamsGCT> initWithGroupCreator(const XJGroupCreator& creator);

    XJ_TEXT(type, setType)
    XJ_TEXT(name, setName)
    XJ_TEXT(desc, setDesc)
    XJ_TEXT(vistace, setVistace)
    XJ_TEXT(tag, setTag)
    XJ_TEXT(userCount, setUserCount)
    XJ_TEXT(pic, setPic)
    XJ_FIELD(std::optional<std::vector<std::shared_ptr<XJUser>>>, users, setUsers)
};

class XJRequestGCT : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGCT"; }
    // The key is capitalised, the same spelling that XJResponseGGI reads.
    static std::string Desc() { return "Desc"; }
    static std::string vistace() { return "vistace"; }
    static std::string tag() { return "tag"; }
    static std::string usercount() { return "usercount"; }
    static std::string pic() { return "pic"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseGCT : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseGCT"; }

    void transResponse(const XJBaseCommand& response) override;

    // transResponse() sets this only when isCorrect() holds, so check it for null first.
    XJ_FIELD(std::shared_ptr<XJGroup>, group, setGroup)
};
