#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The scripted company the loopback servers hold: its code and server id, the ports to listen on,
// the organisation (units and users, who are also the accounts), groups and friends. Read from a
// small JSON file, or the built-in default. Ids are kept lower-cased, as the client stores them.
struct CompanyDirectory {
    struct Unit {
        std::string id;
        std::string name;
        std::string parent;  // empty for a top-level unit
        int order = 0;
    };
    struct User {
        std::string id;
        std::string account;
        std::string passwordSha256;  // lower-case hex digest of the password
        std::string name;
        std::string unit;
        int order = 0;
        std::string mobile;
        std::string email;
        std::string job;
        // The fields from here on have initializers, so that a brace list naming only the ones
        // above still sets every field.
        std::string spell{};      // the initials of the name's pinyin, for searches
        std::string fullSpell{};  // the name's whole pinyin
        std::vector<std::string> alsoIn{};  // further units the user belongs to; `unit` is the main one
        // The details users keep up themselves, by their key ("NOTE", "PIC", "SEX", "BIRTHDAY",
        // "OPHONE", "ROOMNUM", "SHORTNUM").
        std::map<std::string, std::string> details{};

        // Whether the user is in the unit, as its main one or another.
        bool belongsTo(const std::string& unitId) const;
    };
    struct Group {
        std::string id;
        std::string name;
        std::string owner;
        std::vector<std::string> members;  // the owner among them
        // What the members change while the server runs; initialized, so that a brace list
        // naming only the fields above still sets every field.
        std::vector<std::string> admins{};
        std::map<std::string, std::string> nicknames{};  // by member id
        int type = 0;                                    // 0 group, 1 fixed group, 2 discussion
        std::string desc{};
        std::string pic{};
    };
    struct FriendGroup {
        std::string id;  // empty: the default friend group
        std::string name;
    };
    struct Friend {
        std::string id;
        std::string group;  // empty: the default friend group
    };
    struct FriendBook {
        std::string user;
        std::vector<FriendGroup> groups;
        std::vector<Friend> friends;
    };
    struct Ports {
        uint16_t messaging = 0;  // 0: a free port
        uint16_t web = 0;
        uint16_t file = 0;
        uint16_t conferenceSite = 0;
    };

    std::string domain = "loopback";
    std::string serverId = "LOOPBACK";
    // The company's feature bits the sign-in announces (0x400: friends by verified invitation).
    int64_t featureFlags = 0;
    Ports ports;
    // The conference site's password, announced at sign-in with the site's address, which is also
    // the site's key.
    std::string conferenceSitePassword = "loopback-site";
    // The company's own secret ("secret" in its file), from which each account's application
    // secret comes; drawn at random for each company the process creates unless the file gives one.
    // Never sent: the servers of one company share it through this object.
    std::string secret = randomSecret();
    std::vector<Unit> units;
    std::vector<User> users;
    std::vector<Group> groups;
    std::vector<FriendBook> friendBooks;

    // The demo company: one unit with a sub-unit, the users alice (10001), bob (10002) and carol
    // (10003), each with the password "demo", a group of the three and alice's and bob's friends.
    static CompanyDirectory builtIn();
    // A large organisation for tests and benchmarks: `units` units under one top unit, ten
    // children to a unit, and `users` users ("u<n>", password "demo") spread over them in turn,
    // beside the demo accounts of builtIn().
    static CompanyDirectory scripted(int units, int users);
    // Reads a company file; none, with the reason in `error`, when it is not a valid one. A value of
    // another type than its key's (a number for a list of users, a text for a user) is such a
    // reason, named by its place in the file ("users[0] is a number, not an object"); fromFile's
    // reasons begin with the file's path.
    static std::optional<CompanyDirectory> fromJson(const std::string& text, std::string& error);
    static std::optional<CompanyDirectory> fromFile(const std::string& path, std::string& error);

    const User* userById(const std::string& id) const;
    const User* userByAccount(const std::string& account) const;
    const Group* groupById(const std::string& id) const;
    const FriendBook* friendBookOf(const std::string& user) const;
    const Unit* unitById(const std::string& id) const;
    // The password check of a sign-in.
    static bool passwordMatches(const User& user, const std::string& password);
    // The application secret the account's sign-in reply gives it, over which its web credential
    // is computed: lower-case hex of HMAC-SHA256 under the company's secret, which no other account
    // can derive.
    std::string appSecretOf(const std::string& userId) const;
    static std::string randomSecret();
};
