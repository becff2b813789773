/*
 * Serves the company's public accounts over HTTP and pushes newly published blocks to their
 * followers. Apart from the picture route, a request enters through the closure built by route,
 * which checks the user's credential, takes mutex_ and only then calls the handler, so handlers
 * and the private helpers they use read accounts_ and follows_ without locking. The other way in
 * is publish, which builds and stores a block under the same mutex and delivers copies after
 * releasing it. Both sending paths need the callback from setDeliver: until it is set, pushes are
 * dropped and shares are refused. All state lives in members, so a new object starts again from
 * the built-in accounts and their first twelve blocks.
 */
#include "servers/web/CompanyPublicAccounts.h"

#include <chrono>

#include "oskit/foundation/Base64.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/NumberText.h"
#include "servers/company/XmlElement.h"
#include "servers/web/CompanyWebForm.h"
#include "servers/web/CompanyWebReply.h"
#include "servers/web/SolidPicture.h"

namespace {

const char* const kJsonType = "application/json";
// Message types handed to the Deliver callback: publish uses this one for a block pushed to a
// follower, share uses the next one for a user's link card.
const char* const kApplicationMessage = "3";
const char* const kCardMessage = "5";
const char* const kNotWhiteListed = "not on the account's white list";

// A field of the query (GET) or of the form (POST).
std::string publicField(const httplib::Request& request, const std::string& name) {
    // A missing query parameter comes back as an empty string, so callers treat absent and empty
    // alike.
    if (request.method == "GET") return request.has_param(name) ? request.get_param_value(name) : std::string();
    return CompanyWebForm::field(request, name);
}

void answerJson(httplib::Response& response, const Json::Value& reply) {
    response.set_content(oskit::JsonText::write(reply), kJsonType);
}

// The public-account interface's own answer: "status" "1" on success, "0" with a message.
Json::Value statusReply(bool success, const std::string& message = {}) {
    // The status is text, not a number or a boolean, and "err_msg" is present on success too, as
    // an empty string.
    Json::Value reply(Json::objectValue);
    reply["status"] = success ? "1" : "0";
    reply["err_msg"] = message;
    return reply;
}

Json::Value menuItem(const std::string& id, const std::string& name, const std::string& url) {
    Json::Value item(Json::objectValue);
    item["menu_id"] = id;
    // The id doubles as the sort order, so the ids given to items also fix their positions: "1"
    // for Latest, "2" for More.
    item["menu_order"] = id;
    item["menu_name"] = name;
    item["menu_url"] = url;
    return item;
}

// Builds an article as publish expects it, with the intro still in plain text; blockJson encodes
// it later. The cover address must match the picture route in addRoutes, so an id may hold only
// letters, digits, "_" and "-", at most 64 of them: "w3" gives "/ServiceAccount/covers/w3.png".
Json::Value article(const std::string& id, const std::string& title, const std::string& intro) {
    Json::Value values(Json::objectValue);
    values["article_id"] = id;
    values["article_title"] = title;
    values["article_intro"] = intro;
    values["article_cover"] = "[webserver]/ServiceAccount/covers/" + id + ".png";
    return values;
}

// The accounts every new object starts with: one open to all users with a two-level menu, and one
// limited by a white list with no menu items. Neither has blocks yet; the constructor publishes
// those for "news".
std::vector<CompanyPublicAccounts::Account> builtInAccounts() {
    CompanyPublicAccounts::Account news{"news", "Company News", "[webserver]/ServiceAccount/icons/news.png",
                                        "What happens across the company, every week.", "d110", "Engineering"};
    Json::Value more = menuItem("2", "More", "");
    more["sub_menu_list"] = Json::Value(Json::arrayValue);
    // The first pair is spelled out to give the list its element type; the braces after it convert
    // to that type.
    for (const auto& [id, name] : {std::pair{"21", "Canteen"}, {"22", "Shuttle bus"}, {"23", "Holidays"}}) {
        Json::Value sub = menuItem(id, name, std::string("[webserver]/ServiceAccount/pages/") + id);
        // Must equal the "menu_id" of the item that holds this entry, which is "2" for More.
        sub["menu_parent_id"] = "2";
        more["sub_menu_list"].append(sub);
    }
    news.menu = Json::Value(Json::arrayValue);
    // The item is copied into the menu, so "more" has to be complete, with its sub-menu filled,
    // before it is appended below.
    news.menu.append(menuItem("1", "Latest", "[webserver]/ServiceAccount/pages/latest"));
    news.menu.append(more);
    CompanyPublicAccounts::Account finance{"finance", "Finance Desk", "[webserver]/ServiceAccount/icons/finance.png",
                                           "Expenses, budgets and payroll.", "d120", "Sales"};
    finance.whiteList = {"10001"};
    // Set to an empty array so that the menu is served as [] rather than null.
    finance.menu = Json::Value(Json::arrayValue);
    return {news, finance};
}

}  // namespace

CompanyPublicAccounts::CompanyPublicAccounts(const CompanyDirectory& company)
    : company_(company), credential_(company), accounts_(builtInAccounts()) {
    // The news account has a history of twelve weekly blocks, the oldest first published.
    for (int week = 1; week <= 12; ++week) {
        // publish puts each block in front, so week 12 ends up first in the history. Block ids
        // count along with the weeks: "w1" lies in block "1" and "w12" in block "12". Nobody
        // follows anything yet, so nothing is pushed here.
        const std::string id = "w" + std::to_string(week);
        publish("news", {article(id, "Week " + std::to_string(week) + " at the company", "The week in short.")}, 0);
    }
}

// The callback is swapped under the lock because publish copies it under the same lock; a
// publication already past that point still uses the copy it took.
void CompanyPublicAccounts::setDeliver(Deliver deliver) {
    std::lock_guard lock(mutex_);
    deliver_ = std::move(deliver);
}

std::string CompanyPublicAccounts::authenOf(const std::string& user) const {
    return credential_.authenOf(user);
}

// Returns the claimed "uid" only if the credential sent with it belongs to that user. The empty
// string stands for refusal, so route needs just one check for a missing user and a wrong
// credential. It touches no state guarded by mutex_, which is why route may call it before
// locking.
std::string CompanyPublicAccounts::userOf(const httplib::Request& request) const {
    const std::string user = publicField(request, "uid");
    return credential_.holds(user, publicField(request, "authen")) ? user : std::string();
}

// The pointer refers into accounts_, which neither grows nor shrinks after construction, so it
// stays valid. The white list and blocks behind it do change, so it is to be used only while
// mutex_ is held, as it is in the handlers.
const CompanyPublicAccounts::Account* CompanyPublicAccounts::accountOf(const httplib::Request& request) const {
    const std::string id = publicField(request, "account_id");
    for (const auto& account : accounts_) {
        if (account.id == id) return &account;
    }
    return nullptr;
}

bool CompanyPublicAccounts::isWhiteListed(const Account& account, const std::string& user) {
    // An empty list admits everyone, so taking the last user off a list opens the account instead
    // of closing it.
    return account.whiteList.empty() || account.whiteList.count(user) > 0;
}

void CompanyPublicAccounts::setWhiteList(const std::string& accountId, std::set<std::string> users) {
    std::lock_guard lock(mutex_);
    for (auto& account : accounts_) {
        // The set is moved into the account that matches, which relies on account ids being
        // unique. An unknown id changes nothing and is not reported.
        if (account.id == accountId) account.whiteList = std::move(users);
    }
}

// Takes mutex_ itself, and the mutex is not recursive, so a handler must not call this; handlers
// look into follows_ directly, as accountJson does.
bool CompanyPublicAccounts::follows(const std::string& user, const std::string& accountId) const {
    std::lock_guard lock(mutex_);
    const auto found = follows_.find(user);
    return found != follows_.end() && found->second.count(accountId) > 0;
}

// Wraps a handler so that it runs only for a verified user and with mutex_ held. The closure keeps
// the handler by value but this object by pointer, so the object must outlive the server's use of
// the routes. A method other than "GET" is registered as POST.
void CompanyPublicAccounts::route(httplib::Server& routes, const std::string& method, const std::string& path,
                                  Handler handler) {
    auto serve = [this, handler](const httplib::Request& request, httplib::Response& response) {
        const std::string user = userOf(request);
        if (user.empty()) {
            response.status = 403;
            answerJson(response, statusReply(false, "unknown user"));
            return;
        }
        // Held for the whole handler, so each answer shows one consistent state, and requests to
        // these handlers run one at a time. A handler must therefore not call setDeliver,
        // setWhiteList, follows or publish, which lock the same mutex.
        std::lock_guard lock(mutex_);
        (this->*handler)(request, user, response);
    };
    if (method == "GET") {
        routes.Get(path, serve);
    } else {
        routes.Post(path, serve);
    }
}

void CompanyPublicAccounts::addRoutes(httplib::Server& routes) {
    // The accounts' icons and the articles' covers: pictures anyone may load, as the app's
    // picture cache asks without a session.
    routes.Get(R"(/ServiceAccount/(icons|covers)/([A-Za-z0-9_-]{1,64})\.png)",
               [](const httplib::Request& request, httplib::Response& response) {
                   // The picture is made from the requested name alone, without looking up an
                   // account or article, so this route needs neither the lock nor a user. An icon
                   // is asked for at 120 by 120, a cover at 640 and 320.
                   const bool icon = request.matches[1] == "icons";
                   response.set_content(SolidPicture::png(request.matches[2], icon ? 120 : 640, icon ? 120 : 320), "image/png");
               });
    const std::string api = "/ServiceAccount/ServiceAccApi/";
    route(routes, "GET", api + "getServiceAccList", &CompanyPublicAccounts::list);
    route(routes, "GET", api + "getServiceAccMenuList", &CompanyPublicAccounts::menu);
    route(routes, "POST", api + "setServiceAccFollowStatus", &CompanyPublicAccounts::setFollow);
    route(routes, "GET", api + "getServiceAccFollowStatus", &CompanyPublicAccounts::followStatus);
    route(routes, "POST", api + "getServiceAccWhiteStatus", &CompanyPublicAccounts::whiteStatus);
    route(routes, "GET", api + "getServiceAccHistoryArticleList", &CompanyPublicAccounts::history);
    route(routes, "GET", "/ServiceAccount/ServiceAccClient/getArticleDetail", &CompanyPublicAccounts::articlePage);
    // Lies outside the accounts' own paths but passes the same credential check and lock as the
    // others.
    route(routes, "POST", "/api/message/send_url.html", &CompanyPublicAccounts::share);
}

Json::Value CompanyPublicAccounts::accountJson(const Account& account, const std::string& user) const {
    Json::Value values(Json::objectValue);
    values["account_id"] = account.id;
    values["account_name"] = account.name;
    values["account_icon"] = account.icon;
    // Account keeps the intro as plain text; it is encoded only on its way out, here and in
    // blockJson.
    values["account_intro"] = oskit::Base64::encode(account.intro);
    values["dept_id"] = account.deptId;
    values["dept_name"] = account.deptName;
    // Uses find because a user who has never followed anything has no entry, which counts as not
    // following. Reads follows_, so the caller must hold mutex_.
    const auto followed = follows_.find(user);
    values["is_follow"] = followed != follows_.end() && followed->second.count(account.id) ? "1" : "0";
    return values;
}

void CompanyPublicAccounts::list(const httplib::Request&, const std::string& user, httplib::Response& response) {
    Json::Value reply = statusReply(true);
    reply["data"] = Json::Value(Json::arrayValue);
    // White lists are not consulted here, so a user also sees accounts they may not follow.
    for (const auto& account : accounts_) reply["data"].append(accountJson(account, user));
    answerJson(response, reply);
}

void CompanyPublicAccounts::menu(const httplib::Request& request, const std::string& user, httplib::Response& response) {
    const Account* account = accountOf(request);
    if (account == nullptr) return answerJson(response, statusReply(false, "no such account"));
    if (!isWhiteListed(*account, user)) return answerJson(response, statusReply(false, kNotWhiteListed));
    Json::Value reply = statusReply(true);
    reply["data"]["menu_list"] = account->menu;
    answerJson(response, reply);
}

void CompanyPublicAccounts::setFollow(const httplib::Request& request, const std::string& user,
                                      httplib::Response& response) {
    const Account* account = accountOf(request);
    // Only the exact texts "0" and "1" are accepted. Anything else, a missing field included, gets
    // the same answer as an unknown account.
    const std::string wanted = publicField(request, "is_follow");
    if (account == nullptr || (wanted != "0" && wanted != "1")) {
        return answerJson(response, statusReply(false, "no such account"));
    }
    // Leaving an account is always allowed; joining only from its white list.
    if (wanted == "1" && !isWhiteListed(*account, user)) {
        return answerJson(response, statusReply(false, kNotWhiteListed));
    }
    if (wanted == "1") {
        // The first follow creates the user's entry, and following twice changes nothing because
        // the accounts form a set.
        follows_[user].insert(account->id);
    } else {
        // Leaving an account the user does not follow still succeeds. An emptied set may stay
        // behind in follows_, and it reads the same as no entry.
        follows_[user].erase(account->id);
    }
    answerJson(response, statusReply(true));
}

void CompanyPublicAccounts::followStatus(const httplib::Request& request, const std::string& user,
                                         httplib::Response& response) {
    const Account* account = accountOf(request);
    if (account == nullptr) return answerJson(response, statusReply(false, "no such account"));
    Json::Value reply = statusReply(true);
    // Taken from accountJson so that this answer and the account list cannot disagree. The white
    // list is not checked, so someone taken off it can still see that they follow the account.
    reply["data"]["is_follow"] = accountJson(*account, user)["is_follow"];
    answerJson(response, reply);
}

void CompanyPublicAccounts::whiteStatus(const httplib::Request& request, const std::string& user,
                                        httplib::Response& response) {
    const Account* account = accountOf(request);
    if (account == nullptr) return answerJson(response, statusReply(false, "no such account"));
    Json::Value reply = statusReply(true);
    reply["data"]["is_white"] = isWhiteListed(*account, user) ? "1" : "0";
    answerJson(response, reply);
}

void CompanyPublicAccounts::history(const httplib::Request& request, const std::string& user,
                                    httplib::Response& response) {
    const Account* account = accountOf(request);
    // Checked before the page numbers, so a user off the list gets this answer whatever page they
    // ask for. An unknown account falls through to the check below.
    if (account != nullptr && !isWhiteListed(*account, user)) return answerJson(response, statusReply(false, kNotWhiteListed));
    const std::int64_t page = oskit::NumberText::longLongValue(publicField(request, "pager"));
    const std::int64_t size = oskit::NumberText::longLongValue(publicField(request, "pager_size"));
    // Pages count from 1. The lower bound on the size also keeps the division below from dividing
    // by zero, and the upper bound limits how much one answer can hold.
    if (account == nullptr || page < 1 || size < 1 || size > MAX_PAGE_SIZE) {
        return answerJson(response, statusReply(false, "no such page"));
    }
    Json::Value reply = statusReply(true);
    // The number of blocks in the whole history, not on this page, so a client can work out how
    // many pages there are.
    reply["data"]["count"] = static_cast<Json::Int64>(account->blocks.size());
    reply["data"]["block_list"] = Json::Value(Json::arrayValue);
    const auto total = static_cast<std::int64_t>(account->blocks.size());
    // The page's end is checked before it is multiplied out, so a huge page number cannot overflow.
    if (page - 1 < (total + size - 1) / size) {
        // With 12 blocks and a size of 5 there are (12 + 4) / 5 = 3 pages. Page 3 runs from index
        // 10 up to min(12, 15) = 12 and gives two blocks. Page 4 fails the test above and is
        // answered as a success with an empty list.
        for (std::int64_t n = (page - 1) * size; n < std::min(total, page * size); ++n) {
            reply["data"]["block_list"].append(account->blocks[static_cast<std::size_t>(n)]);
        }
    }
    answerJson(response, reply);
}

void CompanyPublicAccounts::articlePage(const httplib::Request& request, const std::string& user,
                                        httplib::Response& response) {
    const Account* account = accountOf(request);
    if (account != nullptr && !isWhiteListed(*account, user)) account = nullptr;  // answered as no such article
    const std::string articleId = publicField(request, "article_id");
    const std::string blockId = publicField(request, "block_id");
    const Json::Value* found = nullptr;
    for (std::size_t n = 0; account != nullptr && n < account->blocks.size(); ++n) {
        const Json::Value& block = account->blocks[n];
        // Both ids have to match: the same article id may occur in several blocks, and only the
        // one in the requested block counts.
        if (block["block_id"].asString() != blockId) continue;
        for (const auto& values : block["article_list"]) {
            // Points into the stored block without copying it, which holds because route keeps
            // mutex_ locked until the page is written. If an id is repeated within a block, the
            // last one wins.
            if (values["article_id"].asString() == articleId) found = &values;
        }
    }
    if (found == nullptr) {
        response.status = 404;
        response.set_content("<!DOCTYPE html><html><body>No such article</body></html>", "text/html; charset=utf-8");
        return;
    }
    const std::string title = XmlElement::escaped((*found)["article_title"].asString());
    // Decoded first and escaped afterwards, since the stored Base64 text hides the characters that
    // need escaping. An intro that cannot be decoded leaves the paragraph empty.
    const std::string intro = XmlElement::escaped(oskit::Base64::decode((*found)["article_intro"].asString()).value_or(""));
    response.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>" +
                             title + "</h1><p>" + intro + "</p><script>" + shareMenuScript(account->id, articleId, blockId) +
                             "</script></body></html>",
                         "text/html; charset=utf-8");
}

std::string CompanyPublicAccounts::shareMenuScript(const std::string& accountId, const std::string& articleId,
                                                   const std::string& blockId) {
    // Shared without the reader's identity: each receiver's app puts in its own.
    const std::string shared = "[webserver]/ServiceAccount/ServiceAccClient/getArticleDetail?authen=[authen]&app_id=[appid]"
                               "&uname=[uname]&uid=[uid]&ssid=[ssid]&account_id=" + accountId + "&article_id=" + articleId +
                               "&block_id=" + blockId + "&module=appliance";
    Json::Value message(Json::objectValue);
    message["fun"] = "startShareMenu";
    message["params"][0]["shared_url"] = shared;
    // Written as JSON twice: the inner call turns the message into text, the outer one quotes that
    // text as a string. The page thus posts one string, such as "{\"fun\":...}", and not a script
    // object.
    std::string call = oskit::JsonText::write(Json::Value(oskit::JsonText::write(message)));
    // A JSON text is a script literal; "<" is written escaped so that nothing in it ends the script.
    for (std::size_t at = call.find('<'); at != std::string::npos; at = call.find('<', at)) call.replace(at, 1, "\\u003c");
    // The call waits for the page's load event and does nothing in a browser that lacks this
    // message handler, so the article also opens outside the app.
    return "window.addEventListener('load', function () {"
           " if (window.webkit && window.webkit.messageHandlers['IMClient.function'])"
           " window.webkit.messageHandlers['IMClient.function'].postMessage(" + call + "); });";
}

void CompanyPublicAccounts::share(const httplib::Request& request, const std::string& user, httplib::Response& response) {
    // The card goes out as the signed-in user's own message, never as anyone else's.
    if (publicField(request, "sender") != user) {
        return CompanyWebReply::answer(response, CompanyWebReply::ERR_REFUSED, "the sender is not the signed-in user",
                                       Json::Value());
    }
    XmlElement card("custom_data");
    for (const char* key : {"title", "desc", "icon", "target", "target_type", "app_code", "app_name", "ext_data"}) {
        // Each key gets an element even when the request leaves the field out; its text is then
        // empty.
        card.child(XmlElement(key).text(publicField(request, key)));
    }
    const std::string document = XmlElement("msg").child(card).str();
    // An unset callback counts as not delivered, so the client gets the same answer as for a
    // receiver who cannot be reached.
    const bool delivered = deliver_ && deliver_(user, publicField(request, "recver"), kCardMessage,
                                                publicField(request, "title"), document);
    if (!delivered) {
        return CompanyWebReply::answer(response, CompanyWebReply::ERR_NOT_FOUND, "no such receiver", Json::Value());
    }
    CompanyWebReply::answer(response, 0, "", Json::Value());
}

// Turns plain-text articles into the block that is stored, served in the history and embedded in
// the push. It advances lastBlock_, so it must run under mutex_, and each call uses up an id.
Json::Value CompanyPublicAccounts::blockJson(const Account& account, const std::vector<Json::Value>& articles,
                                             std::int64_t blockType) {
    Json::Value block(Json::objectValue);
    block["account_id"] = account.id;
    block["account_intro"] = oskit::Base64::encode(account.intro);
    block["dept_id"] = account.deptId;
    block["dept_name"] = account.deptName;
    // Incremented before use, so ids start at "1" and later blocks have higher ones. Id and time
    // are written as text, while the block type stays a number.
    block["block_id"] = std::to_string(++lastBlock_);
    block["block_type"] = static_cast<Json::Int64>(blockType);
    block["publish_time"] = std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    block["article_list"] = Json::Value(Json::arrayValue);
    // Each article is taken by value, so encoding its fields leaves the caller's articles in plain
    // text.
    for (Json::Value values : articles) {
        // Intro and content travel Base64-encoded.
        for (const char* key : {"article_intro", "article_content"}) {
            // Only keys that are present are encoded; an article without content does not gain an
            // empty one.
            if (values.isMember(key)) values[key] = oskit::Base64::encode(values[key].asString());
        }
        block["article_list"].append(values);
    }
    return block;
}

// Builds the pushed document, headed by the block's first article and carrying the whole block as
// JSON in "ext". The block must hold at least one article, which publish checks before calling.
std::string CompanyPublicAccounts::messageDocument(const Account& account, const Json::Value& block) const {
    const Json::Value& first = block["article_list"][0];
    XmlElement message("msg");
    message.child(XmlElement("app_name").text(account.name))
        .child(XmlElement("app_code").text("gzh:" + account.id))
        .child(XmlElement("title").text(first["article_title"].asString()))
        .child(XmlElement("desc").text(oskit::Base64::decode(first["article_intro"].asString()).value_or("")))
        .child(XmlElement("icon").text(account.icon))
        .child(XmlElement("target_type").text("1"))
        .child(XmlElement("url_pc").text(""))
        .child(XmlElement("url_mobile").text(""))
        .child(XmlElement("ext").text(oskit::JsonText::write(block)));
    return message.str();
}

std::string CompanyPublicAccounts::publish(const std::string& accountId, const std::vector<Json::Value>& articles,
                                           std::int64_t blockType) {
    // Filled under the lock and sent after it, so the sending loop no longer depends on follows_
    // or the account.
    std::vector<std::pair<std::string, std::string>> pushes;  // follower, document
    Deliver deliver;
    std::string blockId;
    {
        std::lock_guard lock(mutex_);
        Account* account = nullptr;
        for (auto& candidate : accounts_) {
            if (candidate.id == accountId) account = &candidate;
        }
        if (account == nullptr) return {};
        Json::Value block = blockJson(*account, articles, blockType);
        blockId = block["block_id"].asString();
        // Built before the block is moved into the history on the next line, which leaves the
        // local value unusable. A block without articles gets no document, so it is kept in the
        // history but not pushed.
        const std::string document = articles.empty() ? std::string() : messageDocument(*account, block);
        account->blocks.insert(account->blocks.begin(), std::move(block));
        for (const auto& [user, followed] : follows_) {
            // Following alone is not enough: the white list may have changed since the user
            // joined, so it is checked again for each publication.
            const bool reader = followed.count(accountId) > 0 && isWhiteListed(*account, user);
            if (reader && !document.empty()) pushes.emplace_back(user, document);
        }
        deliver = deliver_;
    }
    // Outside the lock: the messaging server takes its own.
    for (const auto& [user, document] : pushes) {
        // The sender has the same form as "app_code" in the document, for example "gzh:news". The
        // result is ignored, so one failed delivery neither stops the rest nor changes the id
        // returned.
        if (deliver) deliver("gzh:" + accountId, user, kApplicationMessage, "", document);
    }
    return blockId;
}
