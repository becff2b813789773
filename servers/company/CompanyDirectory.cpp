/*
 * Holds the company the loopback servers play: its units, users, groups and friend lists, either
 * built in, generated in any size or read from JSON. Reading goes from fromFile to fromJson to
 * readCompany, which fills one directory section by section and stops at the first error. Ids of
 * units, users and groups are lowercased on the way in, and the lookups rely on that. Passwords
 * are kept only as SHA-256 digests, and each user's application secret is derived from the company
 * secret when asked for.
 */
#include "servers/company/CompanyDirectory.h"

#include <json/json.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "oskit/foundation/HexText.h"
#include "oskit/foundation/JsonItem.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/RandomBytes.h"
#include "oskit/foundation/Sha256.h"
#include "oskit/foundation/TextCase.h"

namespace {

using oskit::JsonItem;

// For ids, which are stored in lowercase so that later comparisons can be exact. A missing value
// gives an empty text, which the callers check where an id is required.
std::string lowered(const JsonItem& item) {
    return oskit::TextCase::lowercase(item.text().value_or(""));
}

std::string text(const JsonItem& item) {
    return item.text().value_or("");
}

int integer(const JsonItem& item) {
    return item.integer<int>().value_or(0);
}

// The lowercase hex form is the one stored in passwordSha256, so digests can be compared as plain
// texts.
std::string digestOf(const std::string& password) {
    return oskit::HexText::lowercase(oskit::Sha256::digest(password));
}

// A missing key leaves `port` at its default and counts as success. A number has to be whole and
// within 0 to 65535, so 80.5 and 65536 are refused, while 0 passes and asks for a free port.
bool readPort(const JsonItem& ports, const char* key, uint16_t& port, std::string& error) {
    const JsonItem value = ports[key];
    if (value.isAbsent()) return true;
    const auto number = value.integer();
    if (!number || !value.value().isIntegral() || *number < 0 || *number > 65535) {
        error = std::string("port \"") + key + "\" is not a port number";
        return false;
    }
    port = static_cast<uint16_t>(*number);
    return true;
}

// Appends the users in file order and stops at the first one that is incomplete or repeated.
// Groups are checked against this list, so it has to be filled before readGroups runs.
bool readUsers(const JsonItem& users, CompanyDirectory& company, std::string& error) {
    std::set<std::string> ids, accounts;
    for (const auto& entry : users.elements()) {
        CompanyDirectory::User user;
        user.id = lowered(entry["id"]);
        user.account = text(entry["account"]);
        user.name = text(entry["name"]);
        user.unit = lowered(entry["unit"]);
        for (const auto& entryUnit : entry["also_in"].elements()) {
            // The main unit and repeats would list the user twice in one unit.
            const std::string unit = lowered(entryUnit);
            // With the main unit "d110", an also_in of "D110", "d120", "d120" leaves just "d120".
            const bool listed = unit == user.unit || std::ranges::find(user.alsoIn, unit) != user.alsoIn.end();
            if (!unit.empty() && !listed) user.alsoIn.push_back(unit);
        }
        user.order = integer(entry["order"]);
        user.mobile = text(entry["mobile"]);
        user.email = text(entry["email"]);
        user.job = text(entry["job"]);
        user.spell = text(entry["spell"]);
        user.fullSpell = text(entry["full_spell"]);
        // A ready digest wins over a plain password when both are given. It is lowercased because
        // passwordMatches compares it with lowercase hex.
        if (const auto digest = entry["password_sha256"].text()) {
            user.passwordSha256 = oskit::TextCase::lowercase(*digest);
        } else if (const auto password = entry["password"].text()) {
            user.passwordSha256 = digestOf(*password);
        }
        if (user.id.empty() || user.account.empty() || user.passwordSha256.empty()) {
            error = "a user needs \"id\", \"account\" and \"password\" or \"password_sha256\"";
            return false;
        }
        // Accounts keep their spelling but are compared in lowercase, so "Bob" and "bob" clash,
        // just as userByAccount would not tell them apart.
        if (!ids.insert(user.id).second || !accounts.insert(oskit::TextCase::lowercase(user.account)).second) {
            error = "user \"" + user.id + "\" or account \"" + user.account + "\" appears twice";
            return false;
        }
        company.users.push_back(std::move(user));
    }
    return true;
}

// Reads the groups and makes sure that each member is a known user, which needs company.users to
// be complete.
bool readGroups(const JsonItem& groups, CompanyDirectory& company, std::string& error) {
    for (const auto& entry : groups.elements()) {
        CompanyDirectory::Group group;
        group.id = lowered(entry["id"]);
        group.name = text(entry["name"]);
        group.owner = lowered(entry["owner"]);
        for (const auto& member : entry["members"].elements()) group.members.push_back(lowered(member));
        // An owner missing from the members is put in front of them. This also brings the owner
        // under the check below, so an unknown owner is reported like an unknown member.
        if (!group.owner.empty() && std::find(group.members.begin(), group.members.end(), group.owner) == group.members.end()) {
            group.members.insert(group.members.begin(), group.owner);
        }
        if (group.id.empty()) {
            error = "a group needs an \"id\"";
            return false;
        }
        for (const auto& member : group.members) {
            if (company.userById(member) == nullptr) {
                error = "group \"" + group.id + "\" names an unknown user \"" + member + "\"";
                return false;
            }
        }
        company.groups.push_back(std::move(group));
    }
    return true;
}

// Ids are taken over without looking them up, so unlike a group, a friend list may name users or
// friend groups that do not exist. A friend without a group gets an empty group id.
void readFriends(const JsonItem& books, CompanyDirectory& company) {
    for (const auto& entry : books.elements()) {
        CompanyDirectory::FriendBook book;
        book.user = lowered(entry["user"]);
        for (const auto& group : entry["groups"].elements()) book.groups.push_back({lowered(group["id"]), text(group["name"])});
        for (const auto& buddy : entry["friends"].elements()) book.friends.push_back({lowered(buddy["id"]), lowered(buddy["group"])});
        company.friendBooks.push_back(std::move(book));
    }
}

// Everything but the file's first value of a wrong type, which the caller reports instead.
bool readCompany(const JsonItem& root, CompanyDirectory& company, std::string& error) {
    // A key that is missing keeps the value `company` came with, so a file need only name what
    // differs from the defaults.
    company.domain = root["domain"].text().value_or(company.domain);
    company.serverId = root["server_id"].text().value_or(company.serverId);
    company.featureFlags = root["feature_flags"].integer().value_or(company.featureFlags);
    const JsonItem ports = root["ports"];
    if (!readPort(ports, "messaging", company.ports.messaging, error) || !readPort(ports, "web", company.ports.web, error) ||
        !readPort(ports, "file", company.ports.file, error) ||
        !readPort(ports, "conference_site", company.ports.conferenceSite, error)) {
        return false;
    }
    company.conferenceSitePassword = root["conference_site_password"].text().value_or(company.conferenceSitePassword);
    company.secret = root["secret"].text().value_or(company.secret);
    if (company.secret.empty()) {
        // Every account's secret would be known to all.
        error = "the company's \"secret\" is empty";
        return false;
    }
    for (const auto& entry : root["units"].elements()) {
        company.units.push_back({lowered(entry["id"]), text(entry["name"]), lowered(entry["parent"]), integer(entry["order"])});
    }
    // The order matters: readGroups looks its members up among the users read just before, and the
    // || skips it when the users failed, which keeps the first error.
    if (!readUsers(root["users"], company, error) || !readGroups(root["groups"], company, error)) return false;
    readFriends(root["friends"], company);
    if (company.users.empty()) {
        error = "the company has no users";
        return false;
    }
    return true;
}

}  // namespace

// A small company that needs no file: three users in two units under one head office, with one
// group and two friend lists. Its values skip the checks of the JSON reader, so ids added here
// must already be lowercase and unique.
CompanyDirectory CompanyDirectory::builtIn() {
    CompanyDirectory company;
    company.units = {{"d100", "Head Office", "", 1}, {"d110", "Engineering", "d100", 1}, {"d120", "Sales", "d100", 2}};
    const std::string demo = digestOf("demo");
    company.users = {
        {"10001", "alice", demo, "Alice Archer", "d110", 1, "13800000001", "alice@loopback.test", "Engineer"},
        {"10002", "bob", demo, "Bob Baker", "d110", 2, "13800000002", "bob@loopback.test", "Engineer"},
        {"10003", "carol", demo, "Carol Chen", "d120", 1, "13800000003", "carol@loopback.test", "Sales lead"},
    };
    company.groups = {{"g200", "Loopback Team", "10001", {"10001", "10002", "10003"}}};
    company.friendBooks = {
        {"10001", {{"f300", "Colleagues"}}, {{"10002", "f300"}, {"10003", ""}}},
        {"10002", {}, {{"10001", ""}}},
    };
    return company;
}

// Adds numbered units and users to the built-in company for trying large directories. The built-in
// ones stay, so scripted(0, 5) has eight users, and all of the added ones share one password
// digest.
CompanyDirectory CompanyDirectory::scripted(int units, int users) {
    CompanyDirectory company = builtIn();
    const std::string top = company.units.front().id;
    const std::string demo = digestOf("demo");
    for (int n = 1; n <= units; ++n) {
        // Unit n hangs under unit n / 10 (the top unit for the first nine).
        const std::string parent = n < 10 ? top : "s" + std::to_string(n / 10);
        // Unit 12 becomes "s12" under "s1" with order 2. A parent's number is always smaller than
        // its child's, so parents come earlier in the list and no cycle can arise.
        company.units.push_back({"s" + std::to_string(n), "Unit " + std::to_string(n), parent, n % 10});
    }
    for (int n = 1; n <= users; ++n) {
        const std::string id = "u" + std::to_string(n);
        // Deals the users out to the new units in turn: with 12 units, user 12 goes to "s12" and
        // user 13 to "s1" again. Without new units they all join the top unit, which also avoids a
        // division by zero.
        const std::string unit = units > 0 ? "s" + std::to_string(1 + (n - 1) % units) : top;
        company.users.push_back({id, id, demo, "User " + std::to_string(n), unit, n, "", "", ""});
    }
    return company;
}

std::optional<CompanyDirectory> CompanyDirectory::fromJson(const std::string& json, std::string& error) {
    const auto parsed = oskit::JsonText::parse(json);
    if (!parsed || !parsed->isObject()) {
        error = "the company file is not a JSON object";
        return std::nullopt;
    }
    // Filled through JsonItem while readCompany runs, apart from `error`, which takes the faults
    // readCompany finds itself.
    std::string mismatch;
    CompanyDirectory company;
    const bool read = readCompany(oskit::JsonItem(*parsed, mismatch), company, error);
    // A value of a wrong type is named, rather than what it made missing further on.
    if (!mismatch.empty()) {
        error = mismatch;
        return std::nullopt;
    }
    // Reached only when no value had a wrong type, so `error` already holds the reason from
    // readCompany.
    if (!read) return std::nullopt;
    return company;
}

// Reads the whole file and hands it to fromJson, putting the path in front of its error so the
// message shows which file is meant.
std::optional<CompanyDirectory> CompanyDirectory::fromFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream content;
    content << in.rdbuf();
    auto company = fromJson(content.str(), error);
    if (!company) error = path + ": " + error;
    return company;
}

// Ignores the letter case of the argument only, as stored ids are lowercase already. The result
// points into `users`, so it is lost when that vector grows or the directory goes; null means
// there is no such user.
const CompanyDirectory::User* CompanyDirectory::userById(const std::string& id) const {
    const std::string key = oskit::TextCase::lowercase(id);
    for (const auto& user : users) {
        if (user.id == key) return &user;
    }
    return nullptr;
}

// Both sides are compared without regard to ASCII case, because accounts are stored as they were
// written.
const CompanyDirectory::User* CompanyDirectory::userByAccount(const std::string& account) const {
    for (const auto& user : users) {
        if (oskit::TextCase::equalsIgnoringAsciiCase(user.account, account)) return &user;
    }
    return nullptr;
}

const CompanyDirectory::Group* CompanyDirectory::groupById(const std::string& id) const {
    const std::string key = oskit::TextCase::lowercase(id);
    for (const auto& group : groups) {
        if (group.id == key) return &group;
    }
    return nullptr;
}

// Compares exactly, so the id has to be in lowercase already, as User::id is. Null means the user
// has no friend list, and of several lists for one user the first counts.
const CompanyDirectory::FriendBook* CompanyDirectory::friendBookOf(const std::string& user) const {
    for (const auto& book : friendBooks) {
        if (book.user == user) return &book;
    }
    return nullptr;
}

// True for the main unit as well as the further ones. The comparison is exact, so the unit id must
// be given in lowercase.
bool CompanyDirectory::User::belongsTo(const std::string& unitId) const {
    return unitId == unit || std::find(alsoIn.begin(), alsoIn.end(), unitId) != alsoIn.end();
}

// Unlike userById and groupById, this does not lowercase the id it is given.
const CompanyDirectory::Unit* CompanyDirectory::unitById(const std::string& id) const {
    for (const auto& unit : units) {
        if (unit.id == id) return &unit;
    }
    return nullptr;
}

bool CompanyDirectory::passwordMatches(const User& user, const std::string& password) {
    return digestOf(password) == user.passwordSha256;
}

// HMAC-SHA256 of the lowercased user id, keyed with the company secret, as 64 hex characters. The
// same user gets the same value in any letter case without it being stored, and changing the
// company secret changes it for every user.
std::string CompanyDirectory::appSecretOf(const std::string& userId) const {
    const std::string id = oskit::TextCase::lowercase(userId);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()), reinterpret_cast<const unsigned char*>(id.data()),
              id.size(), mac, &length)) {
        throw std::runtime_error("the application secret cannot be computed");
    }
    return oskit::HexText::lowercase(std::string(reinterpret_cast<const char*>(mac), length));
}

// 32 random bytes, which make 64 hex characters.
std::string CompanyDirectory::randomSecret() {
    return oskit::HexText::lowercase(oskit::RandomBytes::generate(32));
}
