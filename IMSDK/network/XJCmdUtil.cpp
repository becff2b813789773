/*
 * Turns lists of users into the text that command props carry, and fetches a command's content,
 * unpacked where its "datazip" prop asks for it. The user lists come in two forms: flat ones
 * parted by ";", and a grouped one with a prop for each server. In both, a missing id, name or
 * ssid becomes an empty string.
 */
#include "IMSDK/network/XJCmdUtil.h"

#include <algorithm>

#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/Gzip.h"
#include "oskit/foundation/TextPieces.h"

namespace {

std::string text(const std::optional<std::string>& value) {
    return value.value_or(std::string());
}

// ";" parts a user's id from its name and "|" parts users: neither may come from a name.
std::string listSafeName(const std::optional<std::string>& name) {
    std::string safe = text(name);
    std::erase_if(safe, [](char c) { return c == ';' || c == '|'; });
    return safe;
}

// A null user leaves an empty place, so the id, ssid and name lists built from the same users stay
// aligned: a null between 12 and 15 gives "12;;15".
template <class Field>
std::string joinedField(const XJCmdUtil::Users& users, Field field) {
    std::vector<std::string> pieces;
    for (const auto& user : users) {
        pieces.push_back(user ? text(field(*user)) : std::string());
    }
    return oskit::TextPieces::join(pieces, ";");
}

}  // namespace

bool XJCmdUtil::isZipped(const XJBaseCommand& command) {
    return command.getPropToInt(datazip()) == 1;
}

std::optional<XJCmdUtil::Bytes> XJCmdUtil::unzipContent(const XJBaseCommand& command) {
    const auto content = command.getContentData();
    // Missing content goes to inflate as zero bytes.
    const auto data = oskit::Gzip::inflate(content.value_or(Bytes()));
    if (!data) {
        XJLog::errorWithTag_andInfo(TAG(), "zipped content cannot be unpacked; dropped");
        return std::nullopt;
    }
    XJLog::infoWithTag_andInfo(TAG(), "unzipped " + std::to_string(data->size()) + " bytes");
    return data;
}

std::optional<XJCmdUtil::Bytes> XJCmdUtil::getUnzipData(const XJBaseCommand& command) {
    if (!isZipped(command)) {
        return command.getContentData();
    }
    return unzipContent(command);
}

// Null users are skipped here. Servers are numbered from 1 in order of first appearance: without
// names, user 7 on a, 8 on b and 9 on a give ssids "a,b", ssid1_userinfos "7|9" and
// ssid2_userinfos "8".
void XJCmdUtil::changeUsersToCmd_withUsers_isNeedName(XJBaseCommand* command, const Users& users, bool isNeedName) {
    if (!command || users.empty()) {
        return;
    }
    std::vector<std::string> servers;
    std::vector<std::vector<std::string>> entries;  // per server, in list order
    for (const auto& user : users) {
        if (!user) {
            continue;
        }
        const std::string server = text(user->ssid());
        auto found = std::find(servers.begin(), servers.end(), server);
        if (found == servers.end()) {
            servers.push_back(server);
            entries.emplace_back();
            // push_back may have moved the vector's storage, so the iterator is taken anew before
            // the index is worked out from it.
            found = servers.end() - 1;
        }
        std::string entry = text(user->ID());
        if (isNeedName) {
            entry += ";" + listSafeName(user->name());
        }
        entries[found - servers.begin()].push_back(entry);
    }
    command->setProp_withString(SSIDS(), oskit::TextPieces::join(servers, ","));
    for (size_t k = 0; k < servers.size(); ++k) {
        command->setProp_withString("ssid" + std::to_string(k + 1) + "_userinfos", oskit::TextPieces::join(entries[k], "|"));
    }
}

// The ids are joined as given; a ";" inside one is not removed.
std::string XJCmdUtil::getUserIDsByUsers(const std::vector<std::string>& userIDs) {
    return oskit::TextPieces::join(userIDs, ";");
}

std::string XJCmdUtil::getUserIDsByUserArray(const Users& users) {
    return joinedField(users, [](const XJUser& user) { return user.ID(); });
}

std::string XJCmdUtil::getSSIDsByUserArray(const Users& users) {
    return joinedField(users, [](const XJUser& user) { return user.ssid(); });
}

std::string XJCmdUtil::getNamesByUserArray(const Users& users) {
    return joinedField(users, [](const XJUser& user) -> std::optional<std::string> { return listSafeName(user.name()); });
}
