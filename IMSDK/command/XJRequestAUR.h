/*
 * Pairs a checkable parameter object with the request that encodes it and the response that
 * decodes the reply; the group id travels as a named property in both directions.
 */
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

// AUR (501): adds friends to a friend group (empty id: the default group).
class XJParamsAUR : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsAUR"; }

    bool isAvailable() const override;

    // One text for all ids, sent unsplit; the request does no joining or separating.
    XJ_TEXT(userIDs, setUserIDs)
    XJ_TEXT(groupID, setGroupID)
};

class XJRequestAUR : public XJRequest {
public:
    static std::string TAG() { return "XJRequestAUR"; }
    static std::string GROUPID() { return "groupID"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseAUR : public ABSResponse {
public:
    static std::string NOEXISTID() { return "noExistID"; }
    static std::string GROUPID() { return "groupID"; }

    void transResponse(const XJBaseCommand& response) override;

    // Left untouched by a failed reply; a correct reply lacking parameter 0 gives an empty list
    // rather than an absent one.
    XJ_FIELD(std::optional<std::vector<std::string>>, userIDList, setUserIDList)
    XJ_TEXT(noExistID, setNoExistID)
    XJ_TEXT(groupID, setGroupID)
};
