/*
 * Collects the users added to a group. forEachMemberEntry walks the lists and the callback in
 * transResponse turns an entry into a user; the class for "ERA" uses the same walk with another
 * callback.
 */
#include "IMSDK/command/XJResponseNTE_GEUA.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/network/XJCmdUtil.h"

void XJResponseNTE_GEUA::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroupID(XJCommandText::lowercase(response.getParam(1)));
    setGroupName(response.getParam(2));
    setOperaDate(response.getParam(3));
    UserArray users;
    forEachMemberEntry(response, [&users](const std::string& entry, const std::string& ssid) {
        std::vector<std::string> parts = XJCommandText::split(entry, ";");
        // An entry that does not split into exactly an id and a name is dropped: "U7;Ann" is kept,
        // "U7" is not.
        if (parts.size() != 2) {
            return;
        }
        auto user = std::make_shared<XJUser>();
        user->setID(XJCommandText::lowercase(parts[0]));
        user->setName(parts[1]);
        user->setSsid(XJCommandText::lowercase(ssid));
        users.push_back(user);
    });
    setUserArray(std::move(users));
}

void XJResponseNTE_GEUA::forEachMemberEntry(
    const XJBaseCommand& response, const std::function<void(const std::string& entry, const std::string& ssid)>& entry) {
    std::vector<std::string> ssids = XJCommandText::split(response.getProp(XJCmdUtil::SSIDS()), ",");
    for (std::size_t k = 0; k < ssids.size(); ++k) {
        // The list keys count from 1 while the vector counts from 0: with "ssids" of "a,b", the
        // users of b are under "ssid2_userinfos".
        std::string key = "ssid" + std::to_string(k + 1) + "_userinfos";
        for (const std::string& member : XJCommandText::split(response.getProp(key), "|")) {
            entry(member, ssids[k]);
        }
    }
}
