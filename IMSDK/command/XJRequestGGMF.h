#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GGMF (412): reads the message-hiding flags of groups.
class XJParamsGGMF : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGGMF"; }

    bool isAvailable() const override;

    XJ_TEXT(data, setData)
};

class XJRequestGGMF : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGGMF"; }
    static std::string DATA() { return "data"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseGGMF : public ABSResponse {
public:
    static std::string DATA() { return "data"; }
    using HideFlagMap = std::map<std::string, int64_t>;
    // Entries "id;flag" joined by "|": ids lower-cased, a later id wins, malformed entries skipped;
    // absent when no entry is usable.
    static std::optional<HideFlagMap> hideFlagsOf(const std::optional<std::string>& data);

    void transResponse(const XJBaseCommand& response) override;

    XJ_FIELD(std::optional<HideFlagMap>, groupHideFlagDict, setGroupHideFlagDict)
};
