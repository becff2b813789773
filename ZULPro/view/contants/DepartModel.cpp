#include "ZULPro/view/contants/DepartModel.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJUser.h"

namespace {

using UnitsByParent = std::unordered_map<std::string, std::vector<std::shared_ptr<XJOrganize>>>;

UnitsByParent unitsByParent()
{
    UnitsByParent units;
    for (auto& unit : XJDataHelper::getAllOrg()) {
        if (unit && unit->ID()) units[unit->parantID().value_or("")].push_back(unit);
    }
    return units;
}

}  // namespace

DepartModel& DepartModel::sharedInstance()
{
    static DepartModel root;
    return root;
}

DepartModel::~DepartModel() { releaseChildren(); }

// One node at a time: destroying the nodes in each other's lists would take a stack frame per
// level, and the depth comes from the store.
void DepartModel::releaseChildren()
{
    std::vector<std::unique_ptr<DepartModel>> pending = std::move(childOrgList_);
    childOrgList_.clear();
    while (!pending.empty()) {
        std::unique_ptr<DepartModel> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->childOrgList_) pending.push_back(std::move(child));
        node->childOrgList_.clear();
    }
}

std::string DepartModel::unitID() const { return organize_ ? organize_->ID().value_or("") : ""; }

DepartModel* DepartModel::addChild(std::shared_ptr<XJOrganize> unit)
{
    auto child = std::make_unique<DepartModel>();
    child->organize_ = std::move(unit);
    child->parentDepart_ = this;
    childOrgList_.push_back(std::move(child));
    return childOrgList_.back().get();
}

DepartModel* DepartModel::loadTree(const std::string& orgID)
{
    // Two statements for the whole organisation, and only ids: a store read per unit, or every
    // user's record, made a large company's first screen wait. A unit's users are read when shown.
    const auto units = unitsByParent();
    const auto usersByUnit = XJDataHelper::getUserIDsOfAllUnits();
    auto childrenOf = [&units](const std::string& parent) {
        const auto found = units.find(parent);
        return found == units.end() ? std::vector<std::shared_ptr<XJOrganize>>{} : found->second;
    };
    auto top = childrenOf("");
    if (top.size() == 1) {
        usersUnitID_ = top.front()->ID().value_or("");
        top = childrenOf(usersUnitID_);
    }
    // Every unit is placed once: a unit met again (a parent cycle) is left out.
    std::unordered_set<std::string> placed{usersUnitID_};
    DepartModel* wanted = nullptr;
    std::vector<std::pair<DepartModel*, std::vector<std::shared_ptr<XJOrganize>>>> pending{{this, std::move(top)}};
    while (!pending.empty()) {
        auto [node, children] = std::move(pending.back());
        pending.pop_back();
        for (auto& unit : children) {
            const std::string id = unit->ID().value_or("");
            if (!placed.insert(id).second) continue;
            DepartModel* child = node->addChild(unit);
            child->usersUnitID_ = id;
            if (!orgID.empty() && id == orgID) wanted = child;
            pending.emplace_back(child, childrenOf(id));
        }
    }
    countUsers(usersByUnit);
    return wanted;
}

const std::vector<std::shared_ptr<XJUser>>& DepartModel::childUserList()
{
    if (!usersLoaded_ && !usersUnitID_.empty()) childUserList_ = XJDataHelper::getUsersByParentID(usersUnitID_);
    usersLoaded_ = true;
    return childUserList_;
}

void DepartModel::countUsers(const std::unordered_map<std::string, std::vector<std::string>>& usersByUnit)
{
    // Nodes in breadth-first order, parents before their children.
    std::vector<DepartModel*> order{this};
    for (std::size_t at = 0; at < order.size(); ++at) {
        for (const auto& child : order[at]->childOrgList_) order.push_back(child.get());
    }
    // A node's count is the users of its own plus those of its children; a user placed in
    // several units of one branch is then taken back from each node above where the branches meet.
    std::unordered_map<std::string_view, DepartModel*> firstPlaceOfUser;
    std::unordered_map<std::string_view, std::vector<DepartModel*>> placesOfRepeatedUser;
    for (DepartModel* node : order) {
        node->childUserCount_ = 0;
        const auto users = usersByUnit.find(node->usersUnitID_);
        if (node->usersUnitID_.empty() || users == usersByUnit.end()) continue;
        for (const std::string& id : users->second) {
            const auto [first, isNew] = firstPlaceOfUser.emplace(id, node);
            if (!isNew) {
                if (first->second == node) continue;
                auto& places = placesOfRepeatedUser[id];
                if (places.empty()) places.push_back(first->second);
                if (std::find(places.begin(), places.end(), node) != places.end()) continue;
                places.push_back(node);
            }
            ++node->childUserCount_;
        }
    }
    for (auto at = order.rbegin(); at != order.rend(); ++at) {
        if (DepartModel* parent = (*at)->parentDepart_) parent->childUserCount_ += (*at)->childUserCount_;
    }
    for (const auto& [user, places] : placesOfRepeatedUser) {
        std::unordered_set<const DepartModel*> reached;
        for (DepartModel* place : places) {
            bool counted = false;
            for (DepartModel* node = place; node != nullptr; node = node->parentDepart_) {
                if (!reached.insert(node).second) counted = true;
                if (counted) --node->childUserCount_;
            }
        }
    }
}

DepartModel* DepartModel::findDepart(const std::string& orgID)
{
    if (orgID.empty()) return nullptr;
    std::vector<DepartModel*> pending{this};
    while (!pending.empty()) {
        DepartModel* node = pending.back();
        pending.pop_back();
        if (node != this && node->unitID() == orgID) return node;
        for (auto child = node->childOrgList_.rbegin(); child != node->childOrgList_.rend(); ++child) {
            pending.push_back(child->get());
        }
    }
    return nullptr;
}

void DepartModel::clear()
{
    releaseChildren();
    childUserList_.clear();
    usersUnitID_.clear();
    usersLoaded_ = false;
    organize_.reset();
    parentDepart_ = nullptr;
    childUserCount_ = 0;
}
