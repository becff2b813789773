#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GGM (408): reads a group's managers.
class XJParamsGGM : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGGM"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
};

class XJRequestGGM : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGGM"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseGGM : public ABSResponse {
public:
    static std::string USERS() { return "users"; }
    // The lower-cased ids of a "users" prop joined by "|", empty ones kept; absent when it is empty.
    static std::optional<std::vector<std::string>> userIDsOf(const std::optional<std::string>& users);

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(groupID, setGroupID)
    XJ_FIELD(std::optional<std::vector<std::string>>, userIDList, setUserIDList)
};
