#pragma once
// One result of a search: a user, a group, a chat with matching messages (its count and the
// line that tells of them) or one matching message (its subject, date and time text), with the
// user or group record it stands for.

#include <any>
#include <cstdint>
#include <string>

struct SearchResultDataModel {
    static constexpr std::uint64_t TYPE_USER = 0;
    static constexpr std::uint64_t TYPE_GROUP = 1;
    static constexpr std::uint64_t TYPE_USER_CHAT = 2;
    static constexpr std::uint64_t TYPE_GROUP_CHAT = 3;
    // A search scope only: every kind.
    static constexpr std::uint64_t TYPE_ALL = 4;

    std::any model{};  // std::shared_ptr<XJUser> or std::shared_ptr<XJGroup>
    std::string name{};
    std::string date{};  // microseconds since 1970, for messages
    std::uint64_t searchType = TYPE_USER;
    std::string targetId{};
    std::string otherInformation{};
    std::string dateDesc{};
    std::int32_t count = 0;
};
