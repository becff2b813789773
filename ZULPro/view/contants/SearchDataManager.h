#pragma once
// The search of the local store behind the global search and the chat-history list: users,
// groups, and chats whose stored message subjects hold the text, as result records in titled
// sections ("Contacts", "Groups", "Chat history", each present only with results), and the
// matching messages of one chat. Runs on the calling thread. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/contants/SearchResultDataModel.h"

class XJGroup;
class XJUser;

class SearchDataManager {
public:
    using Results = std::vector<std::shared_ptr<SearchResultDataModel>>;
    using Sections = std::map<std::string, Results>;
    using Complete = std::function<void(const Sections& sections, const std::vector<std::string>& titles)>;

    static constexpr std::uint64_t LIMIT = 10;

    static SearchDataManager& sharedInstance();

    void searchDataWithSearchText_searchType_complete(const std::string& text, std::uint64_t searchType,
                                                      const Complete& complete);
    Results searchUsersBySearchText(const std::string& text) const;
    Results searchGroupsBySearchText(const std::string& text) const;
    Results searchNormalMessageBySearchText(const std::string& text);
    Results searchGroupMessageBySearchText(const std::string& text) const;
    Results searchNormalMsgByKeyword_andUser(const std::string& text, const std::shared_ptr<XJUser>& user) const;
    Results searchGroupMsgByKeyword_andGroup(const std::string& text, const std::shared_ptr<XJGroup>& group) const;
    // The signed-in user's record, read again when the session's user changed.
    std::shared_ptr<XJUser> selfUSer();

private:
    SearchDataManager() = default;

    std::shared_ptr<XJUser> selfUser_;
};
