#pragma once

#include <map>
#include <string>
#include <vector>

#include "servers/company/CompanyDirectory.h"

// The XML documents of the company server's replies and notices, built from its directory.
class CompanyDocuments {
public:
    struct Favourite {
        std::string id;
        std::string senderId;
        std::string senderName;
        std::string contentType;
        std::string createDate;
        std::string source;
        std::string content;
    };

    explicit CompanyDocuments(const CompanyDirectory& company) : company_(company) {}

    // Every user's details (member notice).
    static std::string members(const std::vector<CompanyDirectory::User>& users);
    // The whole organisation as one adding section (organisation notice).
    std::string organisation() const;
    // The groups among `groups` that `user` belongs to (group list reply).
    std::string groupsOf(const std::string& user, const std::vector<CompanyDirectory::Group>& groups) const;
    // One user's details as the detail reply carries them.
    static std::string userDetails(const CompanyDirectory::User& user);
    // The members of a group with their roles and nicknames (member list reply).
    std::string membersOf(const CompanyDirectory::Group& group) const;
    // A user's friend groups and friends (friend list reply).
    static std::string friendBook(const CompanyDirectory::FriendBook& book);
    // The company's applications: none.
    static std::string applications();
    static std::string favourites(const std::vector<Favourite>& list);

private:
    struct Index {
        std::map<std::string, std::vector<const CompanyDirectory::Unit*>> units;  // by parent
        std::map<std::string, std::vector<const CompanyDirectory::User*>> users;  // by unit
    };
    void addUnitTree(class XmlElement& parent, const std::string& unitId, const Index& index) const;

    const CompanyDirectory& company_;
};
