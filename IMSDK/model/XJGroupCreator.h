/*
 * Collects the type, name, texts and members of a group to be created, for the caller to read back
 * through the getters. Type and name have no plain setters, since each follows from the create
 * calls, setType or setUsers.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/model/XJUser.h"

// Describes a group or discussion about to be created. Choose the type before setting the
// members: a discussion takes its name from them.
class XJGroupCreator {
public:
    using UserList = std::vector<std::shared_ptr<XJUser>>;

    static std::string TAG() { return "XJGroupCreator"; }

    void createPersonGroup_andDesc_andPic_andTag_andVistace(std::optional<std::string> name,
        std::optional<std::string> desc, std::optional<std::string> pic,
        std::optional<std::string> tag, std::optional<std::string> vistace);
    // Changes the type only; an earlier name stays until setUsers replaces it.
    void createDiscussion();

    void setType(int64_t type);
    void setUsers(UserList users);

    int64_t getType() const { return type_; }
    const std::optional<std::string>& getName() const { return name_; }
    int64_t getUserCount() const { return userCount_; }
    const UserList& getUsers() const { return users_; }

    // setUsers overwrites the user count, so a different count must be set after it.
    XJ_TEXT(desc, setDesc)
    XJ_TEXT(vistace, setVistace)
    XJ_TEXT(tag, setTag)
    XJ_FIELD(int64_t, userCount, setUserCount)
    XJ_TEXT(pic, setPic)

private:
    std::string discussionName() const;

    UserList users_;
    // 0 equals XJGroup::TYPE_PROGROUP, so without a choice of type setUsers leaves the name alone.
    int64_t type_ = 0;
    std::optional<std::string> name_;
};
