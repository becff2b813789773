/*
 * Sends a data text and parses the data prop of the reply into a map from group id to flag.
 */
#include "IMSDK/command/XJRequestGGMF.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGGMF::isAvailable() const {
    return !XJCommandText::isEmpty(data_);
}

void XJRequestGGMF::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGGMF>>(param);
    const XJParamsGGMF& p = *params;
    setCmdCode(XJCmdCode::CMD_GGMF());
    setProp_withString(DATA(), p.data());
}

void XJResponseGGMF::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroupHideFlagDict(hideFlagsOf(response.getProp(DATA())));
}

std::optional<XJResponseGGMF::HideFlagMap> XJResponseGGMF::hideFlagsOf(const std::optional<std::string>& data) {
    HideFlagMap flags;
    for (const std::string& entry : XJCommandText::split(data, "|")) {
        std::vector<std::string> parts = XJCommandText::split(entry, ";");
        // Only entries with exactly two parts count: "A;1|b;0|c" gives a=1 and b=0, while "c" is
        // skipped.
        if (parts.size() == 2) {
            // Assignment through the index overwrites, so "a;1|A;2" leaves a=2.
            flags[*XJCommandText::lowercase(parts[0])] = XJCommandText::longValue(parts[1]);
        }
    }
    // Callers see an absent value instead of an empty map.
    if (flags.empty()) {
        return std::nullopt;
    }
    return flags;
}
