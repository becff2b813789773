/*
 * Turns directory records into the XML text that replies and notices carry, with coded attribute
 * names such as s1 or n5 in place of words. Each function builds a tree of XmlElement values under
 * one root and returns it as a string, so an empty input still gives a root element. The static
 * functions use only their arguments; the others also read the company held by reference, which
 * must therefore outlive this object. Nothing is changed or cached, so each call shows the
 * directory as it is at that moment.
 */
#include "servers/company/CompanyDocuments.h"

#include <algorithm>

#include "servers/company/XmlElement.h"

// A flat list in which each given user appears once, whatever number of units they are in: s19
// names only the main unit, and the further ones show up in organisation().
std::string CompanyDocuments::members(const std::vector<CompanyDirectory::User>& users) {
    XmlElement list("l");
    for (const auto& user : users) {
        list.child(XmlElement("u")
                       .attribute("s1", user.id)
                       .attribute("s2", user.name)
                       .attribute("s3", user.account)
                       .attribute("s4", user.order)
                       .attribute("s8", user.mobile)
                       .attribute("s10", user.email)
                       .attribute("s11", user.job)
                       .attribute("s13", user.spell)
                       .attribute("s14", user.fullSpell)
                       .attribute("s19", user.unit));
    }
    return list.str();
}

std::string CompanyDocuments::organisation() const {
    // Each unit's sub-units and users, found once, so a large organisation is written in one pass.
    Index index;
    // The index holds pointers into the company's own vectors, so it is good only while those stay
    // unchanged, here for the length of the call.
    for (const auto& unit : company_.units) index.units[unit.parent].push_back(&unit);
    for (const auto& user : company_.users) {
        index.users[user.unit].push_back(&user);
        // A user with main unit a and further units b and c is filed three times, and so is
        // written under each of the three.
        for (const auto& unit : user.alsoIn) index.users[unit].push_back(&user);
    }
    XmlElement section("ao");
    // Top-level units have an empty parent, so starting from the empty id reaches them first. A
    // unit is written only if its chain of parents ends there.
    addUnitTree(section, "", index);
    return XmlElement("org").child(std::move(section)).str();
}

// Works depth first: each unit takes its users, then its sub-units, then joins its parent, and a
// unit without sub-units ends the descent. Unit ids must be unique and not empty, or a unit could
// be found beneath itself.
void CompanyDocuments::addUnitTree(XmlElement& parent, const std::string& unitId, const Index& index) const {
    const auto children = index.units.find(unitId);
    if (children == index.units.end()) return;
    // Siblings keep the directory's order; the order number is only passed along in s4, not sorted
    // by.
    for (const auto* unit : children->second) {
        XmlElement element("o");
        element.attribute("s1", unit->parent).attribute("s2", unit->id).attribute("s3", unit->name).attribute("s4", unit->order);
        if (const auto users = index.users.find(unit->id); users != index.users.end()) {
            for (const auto* user : users->second) {
                element.child(XmlElement("u").attribute("s1", user->id).attribute("s2", user->name).attribute("s3", user->order));
            }
        }
        addUnitTree(element, unit->id, index);
        // The element is moved away here, so its users and whole subtree have to be in it already.
        parent.child(std::move(element));
    }
}

// The groups come from the caller, while the owner's name and the server id come from the company.
// Ids are compared exactly, so the user's must be in the lower case the directory keeps.
std::string CompanyDocuments::groupsOf(const std::string& user, const std::vector<CompanyDirectory::Group>& groups) const {
    XmlElement list("gl");
    int index = 0;
    for (const auto& group : groups) {
        if (std::find(group.members.begin(), group.members.end(), user) == group.members.end()) continue;
        // An owner who is not in the directory leaves the name in s6 empty; the group is still
        // listed.
        const auto* owner = company_.userById(group.owner);
        list.child(XmlElement("g")
                       .attribute("s1", group.id)
                       .attribute("s2", group.name)
                       .attribute("s4", group.owner)
                       .attribute("s5", company_.serverId)
                       .attribute("s6", owner ? owner->name : std::string())
                       .attribute("n3", group.type)
                       .attribute("n10", 1000)
                       .attribute("n13", index++)
                       .attribute("n18", static_cast<long long>(group.members.size())));
    }
    return list.str();
}

// The five fixed fields come first and are written even when empty. The details users keep
// themselves follow, as many as there are, in the map's key order: BIRTHDAY before SEX.
std::string CompanyDocuments::userDetails(const CompanyDirectory::User& user) {
    XmlElement list("l");
    const std::pair<const char*, const std::string*> fields[] = {
        {"NAME", &user.name}, {"MOBILE", &user.mobile}, {"EMAIL", &user.email}, {"JOB", &user.job}, {"DEPTID", &user.unit},
    };
    for (const auto& [key, value] : fields) list.child(XmlElement("i").attribute("s1", key).text(*value));
    for (const auto& [key, value] : user.details) list.child(XmlElement("i").attribute("s1", key).text(value));
    return list.str();
}

std::string CompanyDocuments::membersOf(const CompanyDirectory::Group& group) const {
    XmlElement list("l");
    int index = 0;
    for (const auto& member : group.members) {
        // Role 1 marks an administrator; the owner is named by the group itself.
        const bool admin = std::find(group.admins.begin(), group.admins.end(), member) != group.admins.end();
        // A member without a nickname gets an empty s3, so the attribute is there for everyone.
        const auto nickname = group.nicknames.find(member);
        list.child(XmlElement("u")
                       .attribute("s1", member)
                       .attribute("s2", company_.serverId)
                       .attribute("s3", nickname == group.nicknames.end() ? std::string() : nickname->second)
                       .attribute("n5", index++)
                       .attribute("n4", admin ? 1 : 0));
    }
    return list.str();
}

std::string CompanyDocuments::friendBook(const CompanyDirectory::FriendBook& book) {
    XmlElement list("l");
    for (const auto& group : book.groups) {
        // A FriendGroup holds no date, so every group carries the same fixed one.
        list.child(XmlElement("g").attribute("s1", group.id).attribute("s2", group.name).attribute("s3", "2026-01-01 00:00:00"));
    }
    for (const auto& buddy : book.friends) {
        // The friend points to its group by id; an empty s3 puts it in the default friend group.
        list.child(XmlElement("u").attribute("s1", buddy.id).attribute("s3", buddy.group));
    }
    return list.str();
}

std::string CompanyDocuments::applications() {
    return XmlElement("l").str();
}

std::string CompanyDocuments::favourites(const std::vector<Favourite>& list) {
    XmlElement body("body");
    for (const auto& favourite : list) {
        // The content goes in as the text of a nested element, the short fields as attributes.
        body.child(XmlElement("m")
                       .attribute("s1", favourite.id)
                       .attribute("s2", favourite.senderId)
                       .attribute("s3", favourite.senderName)
                       .attribute("s4", favourite.contentType)
                       .attribute("s5", favourite.createDate)
                       .attribute("s6", favourite.source)
                       .child(XmlElement("d").text(favourite.content)));
    }
    return body.str();
}
