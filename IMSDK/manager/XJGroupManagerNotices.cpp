// The group manager's group notices: one handler per sub-type of the envelope.
#include "IMSDK/manager/XJGroupManager.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/command/XJResponseNTE_GEGC.h"
#include "IMSDK/command/XJResponseNTE_GEGF.h"
#include "IMSDK/command/XJResponseNTE_GEGM.h"
#include "IMSDK/command/XJResponseNTE_GEGT.h"
#include "IMSDK/command/XJResponseNTE_GERA.h"
#include "IMSDK/command/XJResponseNTE_GEUA.h"
#include "IMSDK/command/XJResponseNTE_GNNN.h"
#include "IMSDK/command/XJResponseNTE_GNRA.h"
#include "IMSDK/command/XJResponseNTE_GNRO.h"
#include "IMSDK/command/XJResponseNTE_GNUA.h"
#include "IMSDK/command/XJResponseNTG.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/utilites/XJCmdCode.h"

using Code = XJCmdCode;

// Picks the handler by the envelope's name and hands it a typed notice. An envelope without a name
// or without inner data is dropped before a listener hears of it, and a name that matches no
// branch is ignored as well. In both cases processReply still returns true, because its switch
// does so after calling this.
void XJGroupManager::handleGroupNotify(const std::shared_ptr<XJResponseNTG>& envelope)
{
    const auto& name = envelope->notifyName();
    const auto& data = envelope->resData();
    if (!name || !data)
        return;
    // The typed notices are built from this inner response, not from the envelope that carried it.
    const XJResponse& notice = *data;
    if (*name == Code::NTE_GROUP_EGC())
        onNotifyCreateGroup(ABSResponse::make<XJResponseNTE_GEGC>(notice));
    else if (*name == Code::NTE_GROUP_EUA())
        onNotifyGroupExistUserAdd(ABSResponse::make<XJResponseNTE_GEUA>(notice));
    else if (*name == Code::NTE_GROUP_NUA())
        onNotifyGroupUserAdd(ABSResponse::make<XJResponseNTE_GNUA>(notice));
    else if (*name == Code::NTE_GROUP_ERA())
        onNotifyGroupRemoveExistUser(ABSResponse::make<XJResponseNTE_GERA>(notice));
    else if (*name == Code::NTE_GROUP_NRA())
        onNotifyGroupRemoveUser(ABSResponse::make<XJResponseNTE_GNRA>(notice));
    else if (*name == Code::NTE_GROUP_EGM())
        onNotifyGroupPropertyModify(ABSResponse::make<XJResponseNTE_GEGM>(notice));
    else if (*name == Code::NTE_GROUP_EGT())
        onNotifyGroupTransfer(ABSResponse::make<XJResponseNTE_GEGT>(notice));
    else if (*name == Code::NTE_GROUP_EGF())
        onNotifyGroupDismiss(ABSResponse::make<XJResponseNTE_GEGF>(notice));
    else if (*name == Code::NTE_GROUP_NRO())
        onNotifyGroupSetManager(ABSResponse::make<XJResponseNTE_GNRO>(notice));
    else if (*name == Code::NTE_GROUP_NNN())
        onNotifyGroupNickNameEdit(ABSResponse::make<XJResponseNTE_GNNN>(notice));
}

// Writes the store before telling listeners, so that one that reads the store in its callback
// finds the group there. A notice without a usable group skips the store step but is still told.
void XJGroupManager::onNotifyCreateGroup(const std::shared_ptr<XJResponseNTE_GEGC>& notice)
{
    if (const auto& group = notice->group(); group && !XJCommandText::isEmpty(group->ID()))
        storeGroup(*group);
    tell(&XIGroup::onNotifyCreateGroup, notice);
}

// Member rows and the group's count change in one transaction, so that they stay in step. With
// three users of whom one is already listed, added ends at 2, and a stored count of 5 becomes 7.
void XJGroupManager::onNotifyGroupExistUserAdd(const std::shared_ptr<XJResponseNTE_GEUA>& notice)
{
    if (!XJCommandText::isEmpty(notice->groupID())) {
        XJDataHelper::runInTransaction([&] {
            // Only rows that were stored count: a member already listed is not added twice.
            int64_t added = 0;
            for (const auto& user : notice->userArray()) {
                XJRelation relation;
                relation.setParentID(notice->groupID());
                relation.setType(XJRelation::TYPE_GROUP());
                relation.setUserID(user->ID());
                relation.setSsid(user->ssid());
                relation.setIndex(0);
                // This field holds the role: setRole writes "1" for a manager and "0" otherwise,
                // so a new member starts without the manager role.
                relation.setExtData("0");
                // The nickname within the group starts as the user's own name; setNickName later
                // overwrites this same field.
                relation.setExtData1(user->name());
                added += XJDataHelper::insertRelation(relation) ? 1 : 0;
            }
            addToMemberCount(notice->groupID(), added);
            return true;
        });
    }
    tell(&XIGroup::onNotifyGroupExistUserAdd, notice);
}

// This notice carries a whole group instead of a list of users, so the group's row is replaced
// through storeGroup and no member rows are written here.
void XJGroupManager::onNotifyGroupUserAdd(const std::shared_ptr<XJResponseNTE_GNUA>& notice)
{
    if (const auto& group = notice->group(); group && !XJCommandText::isEmpty(group->ID()))
        storeGroup(*group);
    tell(&XIGroup::onNotifyGroupUserAdd, notice);
}

// The ids are collected first because they serve twice: to find the member rows to delete, and
// then to look up the user records that listeners receive.
void XJGroupManager::onNotifyGroupRemoveExistUser(const std::shared_ptr<XJResponseNTE_GERA>& notice)
{
    std::vector<std::string> userIDs;
    for (const auto& user : notice->userArray())
        userIDs.push_back(user->ID().value_or(""));
    if (!XJCommandText::isEmpty(notice->groupID())) {
        XJDataHelper::runInTransaction([&] {
            // Only members that were stored count: a notice told twice removes them once.
            int64_t removed = 0;
            for (const auto& userID : userIDs) {
                // Looking the row up before deleting it is what makes the count right: an id
                // without a stored row adds nothing to removed.
                if (auto relation = XJDataHelper::getGroupMemberRelationByGroupID_withUserID(notice->groupID(), userID)) {
                    XJDataHelper::deleteRelation(*relation);
                    ++removed;
                }
            }
            // The change is negative here. With a stored count of 8 and two rows found, -2 is
            // passed and the count becomes 6; addToMemberCount keeps the result from going below
            // 0.
            addToMemberCount(notice->groupID(), -removed);
            return true;
        });
    }
    // Must come before tell, since it replaces the users that came with the notice by the records
    // the store has for those ids. It is done even when the group ID is empty.
    notice->setUserArray(XJDataHelper::getUserByUserIDList(userIDs));
    tell(&XIGroup::onNotifyGroupRemoveExistUser, notice);
}

// Drops the whole group with its member rows, unlike the handler above, which takes out single
// members. removeGroup ignores an empty ID, so no check is needed here.
void XJGroupManager::onNotifyGroupRemoveUser(const std::shared_ptr<XJResponseNTE_GNRA>& notice)
{
    removeGroup(notice->groupID());
    tell(&XIGroup::onNotifyGroupRemoveUser, notice);
}

// A status of 1 means that the stored group takes the new properties; with any other status the
// group is removed. The listener is told in either case, and also when the group is not in the
// store.
void XJGroupManager::onNotifyGroupPropertyModify(const std::shared_ptr<XJResponseNTE_GEGM>& notice)
{
    if (const auto& changed = notice->group(); changed && !XJCommandText::isEmpty(changed->ID())) {
        if (notice->status() != 1) {
            removeGroup(changed->ID());
        } else if (auto group = XJDataHelper::getGroupByID(changed->ID())) {
            // The stored row is loaded, changed and written back, so what is not set here, such as
            // the owner and the member count, keeps its stored value.
            group->setDesc(changed->desc());
            group->setPic(changed->pic());
            group->setNote(changed->note());
            group->setFlag(changed->flag());
            group->setName(changed->name());
            XJDataHelper::updateGroup(*group);
        }
    }
    tell(&XIGroup::onNotifyGroupPropertyModify, notice);
}

// Changes just the owner's fields on the stored row. A group that is not in the store is not
// created from this notice, which still reaches the listeners.
void XJGroupManager::onNotifyGroupTransfer(const std::shared_ptr<XJResponseNTE_GEGT>& notice)
{
    if (const auto& changed = notice->group(); changed && !XJCommandText::isEmpty(changed->ID())) {
        if (auto group = XJDataHelper::getGroupByID(changed->ID())) {
            group->setOwnerID(changed->ownerID());
            group->setOwnerName(changed->ownerName());
            group->setSsid(changed->ssid());
            XJDataHelper::updateGroup(*group);
        }
    }
    tell(&XIGroup::onNotifyGroupTransfer, notice);
}

void XJGroupManager::onNotifyGroupDismiss(const std::shared_ptr<XJResponseNTE_GEGF>& notice)
{
    removeGroup(notice->groupID());
    tell(&XIGroup::onNotifyGroupDismiss, notice);
}

// Here the array holds plain user ids, as setRole expects, and not user objects as in the add and
// remove notices. If it is absent, no role changes, but listeners still hear of the notice.
void XJGroupManager::onNotifyGroupSetManager(const std::shared_ptr<XJResponseNTE_GNRO>& notice)
{
    if (notice->userArray())
        setRole(notice->groupID(), notice->bGroupRole(), *notice->userArray());
    tell(&XIGroup::onNotifyGroupSetManager, notice);
}

// setNickName itself returns early on an empty group or member ID, so the values are passed on
// unchecked.
void XJGroupManager::onNotifyGroupNickNameEdit(const std::shared_ptr<XJResponseNTE_GNNN>& notice)
{
    setNickName(notice->groupID(), notice->memberID(), notice->memberNickName());
    tell(&XIGroup::onNotifyGroupNickNameEdit, notice);
}
