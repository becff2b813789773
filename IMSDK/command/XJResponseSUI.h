#pragma once

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/ABSResponse.h"

// The changed details of a user, as the server stored them.
class XJResponseSUI : public ABSResponse {
public:
    static std::string INFOS() { return "infos"; }


    void parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>& encoding);

    XJ_FIELD(std::shared_ptr<XJUser>, user, setUser)

    void transResponse(const XJBaseCommand& response) override;
};
