// The group manager's replies: routing, store steps and listener calls.
#include "IMSDK/manager/XJGroupManager.h"

#include <algorithm>
#include <set>

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/command/XJRequestGCT.h"
#include "IMSDK/command/XJRequestGDT.h"
#include "IMSDK/command/XJRequestGET.h"
#include "IMSDK/command/XJRequestGGI.h"
#include "IMSDK/command/XJRequestGGM.h"
#include "IMSDK/command/XJRequestGGMF.h"
#include "IMSDK/command/XJRequestGGN.h"
#include "IMSDK/command/XJRequestGIU.h"
#include "IMSDK/command/XJRequestGMF.h"
#include "IMSDK/command/XJRequestGRU.h"
#include "IMSDK/command/XJRequestGSM.h"
#include "IMSDK/command/XJRequestGSMF.h"
#include "IMSDK/command/XJRequestGSMN.h"
#include "IMSDK/command/XJRequestGSN.h"
#include "IMSDK/command/XJRequestGST.h"
#include "IMSDK/command/XJRequestGUO.h"
#include "IMSDK/command/XJRequestGUT.h"
#include "IMSDK/command/XJResponseGLT.h"
#include "IMSDK/command/XJResponseGLU.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_GSMF.h"
#include "IMSDK/command/XJResponseNTG.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/network/XJRequest.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/MainQueue.h"

using Code = XJCmdCode;

namespace {

// How long getGroupMembersSoon waits before it asks for the member list again.
constexpr int64_t MEMBER_REFETCH_DELAY_MILLIS = 100;

bool isEmpty(const std::optional<std::string>& text)
{
    return XJCommandText::isEmpty(text);
}

} // namespace

// The result tells the caller whether this manager took the command. A response goes to
// processReply and a request that comes back here is treated as timed out; anything else is left
// to others.
bool XJGroupManager::process(const std::shared_ptr<XJBaseCommand>& command)
{
    if (auto response = std::dynamic_pointer_cast<XJResponse>(command))
        return processReply(response);
    if (auto request = std::dynamic_pointer_cast<XJRequest>(command))
        return processTimeout(*request);
    return false;
}

// Failed changes are settled before the switch, so that no store step or success callback runs for
// them. Every reply passes through that check, successful ones too, because it also forgets the
// pending change that the reply answers.
bool XJGroupManager::processReply(const std::shared_ptr<XJResponse>& response)
{
    const XJResponse& r = *response;
    if (reportFailedChange(r.getCmdCode(), r.getCmdOrder(), r.getHead()->cmdStatus() != 0, r.getParam(0)))
        return true;
    // The labels are function calls, which a switch accepts only if they are constant expressions
    // with distinct values. A code added to this switch must meet both conditions.
    switch (r.getCmdCode()) {
    case Code::CMD_GLT(): onGetAllGroups(ABSResponse::make<XJResponseGLT>(r)); return true;
    case Code::CMD_GCT(): onCreateGroup(ABSResponse::make<XJResponseGCT>(r)); return true;
    case Code::CMD_GGI(): onGetGroupInfo(ABSResponse::make<XJResponseGGI>(r)); return true;
    case Code::CMD_GET(): onExitGroup(ABSResponse::make<XJResponseGET>(r)); return true;
    case Code::CMD_GMF(): onRenameGroup(ABSResponse::make<XJResponseGMF>(r)); return true;
    case Code::CMD_GDT(): onDeleteGroup(ABSResponse::make<XJResponseGDT>(r)); return true;
    case Code::CMD_GUO(): onChangeOwner(ABSResponse::make<XJResponseGUO>(r)); return true;
    case Code::CMD_GSN(): onGroupNotice(ABSResponse::make<XJResponseGSN>(r)); return true;
    case Code::CMD_GGN(): onGetGroupNotice(ABSResponse::make<XJResponseGGN>(r)); return true;
    case Code::CMD_GLU(): onGetGroupMembers(ABSResponse::make<XJResponseGLU>(r)); return true;
    case Code::CMD_GIU(): onAddUsersToGroup(ABSResponse::make<XJResponseGIU>(r)); return true;
    case Code::CMD_GRU(): onRemoveUsersFromGroup(ABSResponse::make<XJResponseGRU>(r)); return true;
    case Code::CMD_GUT(): onUpdateGroupPic(ABSResponse::make<XJResponseGUT>(r)); return true;
    case Code::CMD_GST(): onUpdateGroupInfo(ABSResponse::make<XJResponseGST>(r)); return true;
    case Code::CMD_GGM(): onGetGroupManager(ABSResponse::make<XJResponseGGM>(r)); return true;
    case Code::CMD_GSM(): onSetGroupManger(ABSResponse::make<XJResponseGSM>(r)); return true;
    case Code::CMD_GSMN(): onSetGroupMemberNick(ABSResponse::make<XJResponseGSMN>(r)); return true;
    case Code::CMD_NTE_GROUP(): handleGroupNotify(XJResponseNTG::initWithResponse(response)); return true;
    case Code::CMD_NTE_PLATFORM_GSMF():
        onNotifyPlatformSetGroupMsgFlag(ABSResponse::make<XJResponseNTE_PLATFORM_GSMF>(r));
        return true;
    // This handler gets the raw response because it needs the command order to find the request
    // being answered.
    case Code::CMD_GSMF(): onSetGroupMsgHideFlag(r); return true;
    case Code::CMD_GGMF(): onGetGroupMsgHideFlag(ABSResponse::make<XJResponseGGMF>(r)); return true;
    default: return false;
    }
}

// Returns true only when the command order belongs to a pending change and that change failed. If
// order 41 is pending and fails, its entry is erased, the listener is told and the result is true;
// a second reply with order 41 finds no entry and goes on to the switch.
bool XJGroupManager::reportFailedChange(int16_t cmdCode, int32_t cmdOrder, bool failed, const Text& errorCode)
{
    const auto pending = pendingChanges_.find(cmdOrder);
    if (pending == pendingChanges_.end())
        return false;
    // A copy is needed, since erasing the entry would destroy what a reference points to. Erasing
    // before the listener is called also means that the listener never runs while this entry is
    // still in the map.
    const PendingChange change = pending->second;
    pendingChanges_.erase(pending);
    // A successful change is only forgotten here; false lets the reply go on to its own handler.
    if (!failed)
        return false;
    if (const auto& listener = serviceListener())
        listener->onGroupChangeFailed(cmdCode, change.groupID, change.groupName, errorCode);
    // The failure counts as handled even when there is no service listener to tell.
    return true;
}

// Takes the request itself, as there is no reply to read: the failure is given as true and "-1"
// stands in for the error code a reply would have carried.
bool XJGroupManager::processTimeout(const XJRequest& request)
{
    // A change without an answer in time is a failed one, so that whoever waits for it stops.
    if (reportFailedChange(request.getCmdCode(), request.getCmdOrder(), true, std::string("-1")))
        return true;
    // A hide-flag change that got no answer is not waited for any more.
    if (request.getCmdCode() == Code::CMD_GSMF())
        requestMap_.erase(std::to_string(request.getCmdOrder()));
    // Built once, on the first call that gets this far. Timeouts of these codes are claimed
    // without calling a listener; a code outside the set gives false, even if its requestMap_
    // entry was just dropped.
    static const std::set<int16_t> groupRequests = {
        Code::CMD_GLT(), Code::CMD_GCT(), Code::CMD_GGI(), Code::CMD_GET(), Code::CMD_GMF(), Code::CMD_GDT(),
        Code::CMD_GUO(), Code::CMD_GSN(), Code::CMD_GGN(), Code::CMD_GLU(), Code::CMD_GIU(), Code::CMD_GRU()};
    return groupRequests.count(request.getCmdCode()) > 0;
}

// ---- Replies ---------------------------------------------------------------------------------

void XJGroupManager::onGetAllGroups(const std::shared_ptr<XJResponseGLT>& reply)
{
    // A refused list, or one that could not be read, leaves the stored groups as they are.
    if (!reply->isCorrect() || !reply->groupList())
        return;
    const Groups& groups = *reply->groupList();
    // Failing to store the list is only logged: the hide flags are still requested and listeners
    // still get the list from the reply.
    if (!replaceGroups(groups))
        XJLog::warningWithTag_andInfo(TAG(), "group list not stored");
    getGroupHideFlag(groups);
    tell(&XIGroup::onGetAllGroups, reply);
}

// A new group is stored with a provisional count, gets its entry among the recent conversations,
// and then has its details requested.
void XJGroupManager::onCreateGroup(const std::shared_ptr<XJResponseGCT>& reply)
{
    if (const auto& group = reply->group(); group && !isEmpty(group->ID())) {
        // Until the group's details arrive.
        group->setUserCount(1000);
        // Has to follow setUserCount, so that the provisional 1000 is what gets stored.
        storeGroup(*group);
        XJDataHelper::createRecentByGroup(*group);
        // Asked for last, so that the row is already there when the answer reaches onGetGroupInfo,
        // which updates it.
        getGroupInfo(group->ID());
    }
    tell(&XIGroup::onCreateGroup, reply);
}

// Also the end of the path for the handlers that only call getGroupInfo: the store takes the
// server's values here, not when those handlers run.
void XJGroupManager::onGetGroupInfo(const std::shared_ptr<XJResponseGGI>& reply)
{
    if (const auto& group = reply->group(); group && !isEmpty(group->ID()))
        XJDataHelper::updateGroup(*group);
    tell(&XIGroup::onGetGroupInfo, reply);
}

// Leaving a group has the same effect on the store as deleting it: removeGroup takes the group and
// its members out.
void XJGroupManager::onExitGroup(const std::shared_ptr<XJResponseGET>& reply)
{
    removeGroup(reply->groupID());
    tell(&XIGroup::onExitGroup, reply);
}

// Writes the name alone, by group ID, without loading the group first.
void XJGroupManager::onRenameGroup(const std::shared_ptr<XJResponseGMF>& reply)
{
    if (!isEmpty(reply->groupID()))
        XJDataHelper::updateGroupName_withNewName(reply->groupID(), reply->nName());
    tell(&XIGroup::onRenameGroup, reply);
}

void XJGroupManager::onDeleteGroup(const std::shared_ptr<XJResponseGDT>& reply)
{
    removeGroup(reply->groupID());
    tell(&XIGroup::onDeleteGroup, reply);
}

void XJGroupManager::onChangeOwner(const std::shared_ptr<XJResponseGUO>& reply)
{
    // An empty ID gives a null group without asking the store, so one test covers both a missing
    // ID and an unknown group.
    if (auto group = isEmpty(reply->groupID()) ? nullptr : XJDataHelper::getGroupByID(reply->groupID())) {
        const auto owner = XJDataHelper::getUserByID(reply->ownID());
        group->setOwnerID(reply->ownID());
        // If the new owner is not among the stored users, the name is cleared, since the former
        // owner's name must not stay beside the new owner's ID.
        group->setOwnerName(owner ? owner->name() : std::nullopt);
        XJDataHelper::updateGroup(*group);
    }
    tell(&XIGroup::onChangeOwner, reply);
}

// The notice text is not written to the store here; listeners get it from the reply alone.
void XJGroupManager::onGroupNotice(const std::shared_ptr<XJResponseGSN>& reply)
{
    tell(&XIGroup::onSetGroupNotice, reply);
}

void XJGroupManager::onGetGroupNotice(const std::shared_ptr<XJResponseGGN>& reply)
{
    tell(&XIGroup::onGetGroupNotice, reply);
}

// Replaces the stored members by the list in the reply. A list that is present but empty is a
// valid answer: it clears the members and sets the count to 0.
void XJGroupManager::onGetGroupMembers(const std::shared_ptr<XJResponseGLU>& reply)
{
    // A list that could not be read leaves the stored members as they are.
    if (!isEmpty(reply->groupID()) && reply->relationList()) {
        XJDataHelper::runInTransaction([&] {
            // Deleting first removes those who have left the group and makes room for the rows
            // that are inserted again.
            XJDataHelper::deleteRelByGroupId(reply->groupID());
            int64_t stored = 0;
            for (const auto& relation : *reply->relationList())
                stored += XJDataHelper::insertRelation(*relation) ? 1 : 0;
            // The count is set outright from the rows that were stored, not adjusted as in
            // addToMemberCount. If 12 relations arrive and one is refused, it becomes 11, whatever
            // it was before.
            XJDataHelper::updateGroup_count(reply->groupID(), stored);
            return true;
        });
    }
    tell(&XIGroup::onGetGroupMembers, reply);
}

// No member is written here. A fresh list is requested after a short delay and stored by
// onGetGroupMembers, so the listener told now may still find the old members in the store.
void XJGroupManager::onAddUsersToGroup(const std::shared_ptr<XJResponseGIU>& reply)
{
    getGroupMembersSoon(reply->groupID());
    tell(&XIGroup::onAddUsersToGroup, reply);
}

void XJGroupManager::onRemoveUsersFromGroup(const std::shared_ptr<XJResponseGRU>& reply)
{
    getGroupMembersSoon(reply->groupID());
    tell(&XIGroup::onRemoveUsersFromGroup, reply);
}

// The picture is not taken from this reply: the group's details are requested and reach the store
// through onGetGroupInfo.
void XJGroupManager::onUpdateGroupPic(const std::shared_ptr<XJResponseGUT>& reply)
{
    if (!isEmpty(reply->groupID()))
        getGroupInfo(reply->groupID());
    tell(&XIGroup::onUpdateGroupPic, reply);
}

void XJGroupManager::onUpdateGroupInfo(const std::shared_ptr<XJResponseGST>& reply)
{
    if (!isEmpty(reply->groupID()))
        getGroupInfo(reply->groupID());
    tell(&XIGroup::onUpdateGroupInfo, reply);
}

void XJGroupManager::onGetGroupManager(const std::shared_ptr<XJResponseGGM>& reply)
{
    tell(&XIGroup::onGetGroupManager, reply);
}

// Without a list of ids the roles stay as they are, but the listener is still told.
void XJGroupManager::onSetGroupManger(const std::shared_ptr<XJResponseGSM>& reply)
{
    if (reply->userIDList())
        setRole(reply->groupID(), reply->bGroupRole(), *reply->userIDList());
    tell(&XIGroup::onSetGroupManger, reply);
}

void XJGroupManager::onSetGroupMemberNick(const std::shared_ptr<XJResponseGSMN>& reply)
{
    setNickName(reply->groupID(), reply->memberID(), reply->nickName());
    tell(&XIGroup::onSetGroupMemberNick, reply);
}

void XJGroupManager::onSetGroupMsgHideFlag(const XJResponse& response)
{
    auto reply = ABSResponse::make<XJResponseGSMF>(response);
    // The reply carries neither group nor flag: they come from the change it answers, which is
    // then no longer waited for.
    if (auto entry = requestMap_.find(std::to_string(response.getCmdOrder())); entry != requestMap_.end()) {
        // The request's data has the form group, semicolon, flag. "ABC;1" gives the group ID "abc"
        // and the flag 1.
        const std::string data = entry->second->data().value_or("");
        // Searching from the end splits at the last semicolon, so one inside the group ID would do
        // no harm. Without a separator neither field is set on the reply.
        if (const auto separator = data.rfind(';'); separator != std::string::npos) {
            reply->setGroupID(XJCommandText::lowercase(data.substr(0, separator)));
            reply->setHideFlag(XJCommandText::longValue(data.substr(separator + 1)));
        }
        // Erased only after its data has been copied out, because erasing makes the iterator
        // invalid. A second reply with the same order then reaches listeners without these two
        // fields.
        requestMap_.erase(entry);
    }
    tell(&XIGroup::onSetGroupMsgHideFlag, reply);
}

void XJGroupManager::onGetGroupMsgHideFlag(const std::shared_ptr<XJResponseGGMF>& reply)
{
    tell(&XIGroup::onGetGroupMsgHideFlag, reply);
}

void XJGroupManager::onNotifyPlatformSetGroupMsgFlag(const std::shared_ptr<XJResponseNTE_PLATFORM_GSMF>& reply)
{
    tell(&XIGroup::onNotifyPlatformSetGroupMsgFlag, reply);
}

// ---- Store steps -----------------------------------------------------------------------------

bool XJGroupManager::replaceGroups(const Groups& groups)
{
    // Clearing and refilling share one transaction, and the result says whether the list may
    // replace the old one.
    return XJDataHelper::runInTransaction([&] {
        if (!XJDataHelper::clearGroups())
            return false;
        // A row refused by itself (a repeated id) is logged by the store and skipped; a list of
        // which no row could be stored is not taken for an empty one.
        size_t stored = 0;
        // A null entry is skipped like a refused row: the condition covers both, and neither adds
        // to stored.
        for (const auto& group : groups)
            stored += group && XJDataHelper::insertGroup(*group) ? 1 : 0;
        // An empty list is accepted, as the user may be in no group. Five groups of which four are
        // stored also pass; five of which none is stored give false.
        return groups.empty() || stored > 0;
    });
}

void XJGroupManager::storeGroup(const XJGroup& group)
{
    // A group stored before (one left and joined again) takes the new data.
    XJDataHelper::runInTransaction([&] {
        // Goes before the insert so that a row with the same ID cannot stand in its way. Its
        // result is not looked at, because for a new group there is nothing to delete. Member rows
        // are not touched.
        XJDataHelper::deleteGroup(group.ID());
        return XJDataHelper::insertGroup(group);
    });
}

// Shared by every path on which a group goes away: leaving, deleting, dismissal, the user's own
// removal, and a property notice whose status is not 1.
void XJGroupManager::removeGroup(const Text& groupID)
{
    if (isEmpty(groupID))
        return;
    // The members go with the group, so that a group joined again starts from its new list; its
    // conversation and messages stay for the user to read.
    XJDataHelper::runInTransaction([&] {
        XJDataHelper::deleteGroup(groupID);
        XJDataHelper::deleteRelByGroupId(groupID);
        return true;
    });
}

// Gives all listed users the same role in one transaction. A user without a member row in this
// group is passed over and does not stop the others.
void XJGroupManager::setRole(const Text& groupID, bool isManager, const std::vector<std::string>& userIDs)
{
    if (isEmpty(groupID))
        return;
    XJDataHelper::runInTransaction([&] {
        for (const auto& userID : userIDs) {
            if (auto relation = XJDataHelper::getGroupMemberRelationByGroupID_withUserID(
                    groupID, XJCommandText::lowercase(userID))) {
                // "0" is also the value that a member added by a notice starts with, so taking the
                // role away restores that state.
                relation->setExtData(isManager ? "1" : "0");
                XJDataHelper::updateRelation(*relation);
            }
        }
        return true;
    });
}

// Changes only an existing member row; for an unknown member nothing is created.
void XJGroupManager::setNickName(const Text& groupID, const Text& memberID, const Text& nickName)
{
    if (isEmpty(groupID) || isEmpty(memberID))
        return;
    // Member ids are stored lower-cased.
    if (auto relation =
            XJDataHelper::getGroupMemberRelationByGroupID_withUserID(groupID, XJCommandText::lowercase(memberID))) {
        relation->setExtData1(nickName);
        XJDataHelper::updateRelation(*relation);
    }
}

// Takes a signed change and is called inside the callers' transactions, so that the count moves
// together with the member rows. A change of 0 returns before the store is read.
void XJGroupManager::addToMemberCount(const Text& groupID, int64_t change)
{
    if (change == 0)
        return;
    // The count cannot go below zero: with 1 stored and a change of -3, the result is 0. The
    // explicit int64_t makes both arguments of max the same type.
    if (const auto group = XJDataHelper::getGroupByID(groupID))
        XJDataHelper::updateGroup_count(groupID, std::max<int64_t>(0, group->memberCount() + change));
}

void XJGroupManager::getGroupMembersSoon(const Text& groupID)
{
    if (isEmpty(groupID))
        return;
    // The group ID is captured by copy, because the parameter is a reference into a reply that may
    // be gone when the delay ends. The manager is captured as a plain pointer and must still exist
    // then. The ID in the key keeps the calls for different groups apart.
    oskit::MainQueue::performAfter(this, "getGroupMembers:" + *groupID, MEMBER_REFETCH_DELAY_MILLIS,
                                   [this, groupID] { getGroupMembers(groupID); });
}
