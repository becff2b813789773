#pragma once
// One node of the organisation tree held in memory: its unit, its child nodes, its own users
// (read from the store when first asked for) and the number of distinct users in it and every
// unit below. One shared root serves every organisation browser until the next login empties it.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class XJOrganize;
class XJUser;

class DepartModel {
public:
    static DepartModel& sharedInstance();

    DepartModel() = default;
    ~DepartModel();
    DepartModel(const DepartModel&) = delete;
    DepartModel& operator=(const DepartModel&) = delete;

    // Fills this node, the root, from the store: the units under the company's top unit (the
    // single unit at the top, or every top unit when there are several), the root listing that
    // top unit's users, and every node's count. Built without recursion, each unit once, so a
    // parent cycle or a very deep chain of units in the store neither loops nor exhausts the
    // stack; dropped the same way. The node of the unit `orgID`, if any, is returned.
    DepartModel* loadTree(const std::string& orgID);
    // The node of the unit `orgID` below this one, depth first; none for an empty id.
    DepartModel* findDepart(const std::string& orgID);

    void clear();

    const std::shared_ptr<XJOrganize>& organize() const { return organize_; }
    void setOrganize(std::shared_ptr<XJOrganize> unit) { organize_ = std::move(unit); }
    const std::vector<std::unique_ptr<DepartModel>>& childOrgList() const { return childOrgList_; }
    // The unit's own users, read from the store the first time they are asked for.
    const std::vector<std::shared_ptr<XJUser>>& childUserList();
    std::int64_t childUserCount() const { return childUserCount_; }
    DepartModel* parentDepart() const { return parentDepart_; }
    std::string unitID() const;

private:
    DepartModel* addChild(std::shared_ptr<XJOrganize> unit);
    void releaseChildren();
    void countUsers(const std::unordered_map<std::string, std::vector<std::string>>& usersByUnit);

    std::shared_ptr<XJOrganize> organize_;
    std::vector<std::unique_ptr<DepartModel>> childOrgList_;
    // The unit whose users this node lists: its own, or the company's top unit at the root.
    std::string usersUnitID_;
    bool usersLoaded_ = false;
    std::vector<std::shared_ptr<XJUser>> childUserList_;
    std::int64_t childUserCount_ = 0;
    DepartModel* parentDepart_ = nullptr;
};
