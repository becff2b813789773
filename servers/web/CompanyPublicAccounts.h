#pragma once

#include <httplib.h>
#include <json/value.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "servers/company/CompanyDirectory.h"
#include "servers/web/CompanyWebCredential.h"

// The company's public (service) accounts on its web server: the account list with each user's
// follow state, following and unfollowing, an account's menu and white list, the history of its
// published blocks page by page, its article pages, and sharing an article to a user as a link
// card. Every request names a user of the company and carries the credential the sign-in gives
// them ("authen"); others are refused. A user off an account's white list may see it listed
// and leave it, but neither follow it nor read its menu, history or articles. Publishing a block keeps it in the history and pushes it
// to the account's followers as an application message.
class CompanyPublicAccounts {
public:
    struct Account {
        std::string id;
        std::string name;
        std::string icon;
        std::string intro;  // plain text; served Base64-encoded
        std::string deptId;
        std::string deptName;
        std::set<std::string> whiteList{};  // empty: every user of the company
        Json::Value menu{};                 // the menu items, as served
        std::vector<Json::Value> blocks{};  // published blocks, newest first
    };
    // Hands a document to the messaging server: sender, receiver, message type, subject, content;
    // false when it could not be delivered.
    using Deliver = std::function<bool(const std::string&, const std::string&, const std::string&, const std::string&,
                                       const std::string&)>;

    static constexpr const char* APP_ID = CompanyWebCredential::APP_ID;
    static constexpr std::int64_t MAX_PAGE_SIZE = 50;

    explicit CompanyPublicAccounts(const CompanyDirectory& company);

    void addRoutes(httplib::Server& routes);
    // Before the first publication or share.
    void setDeliver(Deliver deliver);

    // Publishes a block of articles (objects with the article keys; intro and content plain
    // text) and pushes it to the followers; the block's id, empty for an unknown account.
    std::string publish(const std::string& accountId, const std::vector<Json::Value>& articles, std::int64_t blockType);
    bool follows(const std::string& user, const std::string& accountId) const;
    // Who may follow and read the account from now on (empty: every user); those who follow it
    // already keep following until they leave, but get its new blocks only while on the list.
    void setWhiteList(const std::string& accountId, std::set<std::string> users);
    // The credential a user's requests carry.
    std::string authenOf(const std::string& user) const;

private:
    using Handler = void (CompanyPublicAccounts::*)(const httplib::Request&, const std::string&, httplib::Response&);
    void route(httplib::Server& routes, const std::string& method, const std::string& path, Handler handler);
    // The signed-in user a request speaks for; empty when it names none or its credential is wrong.
    std::string userOf(const httplib::Request& request) const;
    const Account* accountOf(const httplib::Request& request) const;
    // Whether the user may follow and read the account.
    static bool isWhiteListed(const Account& account, const std::string& user);

    void list(const httplib::Request& request, const std::string& user, httplib::Response& response);
    void menu(const httplib::Request& request, const std::string& user, httplib::Response& response);
    void setFollow(const httplib::Request& request, const std::string& user, httplib::Response& response);
    void followStatus(const httplib::Request& request, const std::string& user, httplib::Response& response);
    void whiteStatus(const httplib::Request& request, const std::string& user, httplib::Response& response);
    void history(const httplib::Request& request, const std::string& user, httplib::Response& response);
    void articlePage(const httplib::Request& request, const std::string& user, httplib::Response& response);
    void share(const httplib::Request& request, const std::string& user, httplib::Response& response);

    // The article page's script: it offers the page's share menu with the article's address.
    static std::string shareMenuScript(const std::string& accountId, const std::string& articleId,
                                       const std::string& blockId);
    Json::Value accountJson(const Account& account, const std::string& user) const;
    Json::Value blockJson(const Account& account, const std::vector<Json::Value>& articles, std::int64_t blockType);
    std::string messageDocument(const Account& account, const Json::Value& block) const;

    const CompanyDirectory& company_;
    const CompanyWebCredential credential_;
    mutable std::mutex mutex_;
    std::vector<Account> accounts_;
    std::map<std::string, std::set<std::string>> follows_;  // by user: the accounts followed
    std::int64_t lastBlock_ = 0;
    Deliver deliver_;
};
