// The friend manager's replies: routing, store steps and listener calls.
#include "IMSDK/manager/XJFriendManager.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/command/XJRequestAUR.h"
#include "IMSDK/command/XJRequestCGR.h"
#include "IMSDK/command/XJRequestDLG.h"
#include "IMSDK/command/XJRequestFAIU.h"
#include "IMSDK/command/XJRequestFIU.h"
#include "IMSDK/command/XJRequestFRMU.h"
#include "IMSDK/command/XJRequestMVU.h"
#include "IMSDK/command/XJRequestRMU.h"
#include "IMSDK/command/XJRequestRNG.h"
#include "IMSDK/command/XJResponseGUL.h"
#include "IMSDK/command/XJResponseNTF.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/XJLog.h"

using Code = XJCmdCode;

namespace {

// The error code of a request that got no answer in time.
const char* const TIMED_OUT = "-1";

// Friend groups and friends are stored with lower-cased ids, the default group as "default".
std::string storedGroupID(const std::optional<std::string>& received)
{
    return XJResponseGUL::friendGroupID(received);
}

// Builds the row that both inserting and deleting go by, so the two always agree on the form of
// the ids: group "G1" and user "U7" give parent "g1" and user "u7". The SSID is left unset;
// addFriends fills it in.
XJRelation friendRow(const std::optional<std::string>& friendGroupID, const std::optional<std::string>& userID)
{
    XJRelation relation;
    relation.setType(XJRelation::TYPE_FRIENDGROUP());
    relation.setParentID(storedGroupID(friendGroupID));
    relation.setUserID(XJCommandText::lowercase(userID));
    return relation;
}

} // namespace

// Two kinds of command arrive here: a response from the server, or one of our own requests coming
// back because it got no answer in time. The result tells the caller whether the command was a
// friend matter and has been dealt with.
bool XJFriendManager::process(const std::shared_ptr<XJBaseCommand>& command)
{
    if (auto response = std::dynamic_pointer_cast<XJResponse>(command))
        return processReply(response);
    if (auto timedOut = std::dynamic_pointer_cast<XJRequest>(command)) {
        // The report is built from the request kept at sending, found by order number and command
        // code, not from the object that came in. If none was kept, the command is left unhandled.
        const auto request = takeSentRequest(timedOut->getCmdOrder(), timedOut->getCmdCode());
        return request && reportFailed(*request, std::string(TIMED_OUT));
    }
    return false;
}

// Looks up the kept request first, whatever the outcome. If there is one and the status is not 0,
// the failure path takes over; otherwise the response is parsed into its own type and passed to
// its handler. A response with a bad status but no kept request also reaches the switch, where the
// typed reply's isCorrect() decides about storing.
bool XJFriendManager::processReply(const std::shared_ptr<XJResponse>& response)
{
    const XJResponse& r = *response;
    // A refusal carries no more than its code: the request tells what was refused.
    const auto request = takeSentRequest(r.getCmdOrder(), r.getCmdCode());
    // In a refusal, parameter 0 is the error code rather than the first field of a normal reply.
    if (request && r.getHead()->cmdStatus() != 0)
        return reportFailed(*request, r.getParam(0));
    // The response is parsed only in the branch that knows its type. Friend notices arrive by this
    // way too and are unpacked by handleFriendNotify.
    switch (r.getCmdCode()) {
    case Code::CMD_GUL(): onGetUserList(ABSResponse::make<XJResponseGUL>(r)); return true;
    case Code::CMD_AUR(): onAddUser(ABSResponse::make<XJResponseAUR>(r)); return true;
    case Code::CMD_RMU(): onRemoveUser(ABSResponse::make<XJResponseRMU>(r)); return true;
    case Code::CMD_CGR(): onCreateFriendGroup(ABSResponse::make<XJResponseCGR>(r)); return true;
    case Code::CMD_RNG(): onRenameFriendGroup(ABSResponse::make<XJResponseRNG>(r)); return true;
    case Code::CMD_DLG(): onDeleteFriendGroup(ABSResponse::make<XJResponseDLG>(r)); return true;
    case Code::CMD_MVU(): onMoveFriendGroup(ABSResponse::make<XJResponseMVU>(r)); return true;
    case Code::CMD_FIU(): onFriendInviteUser(ABSResponse::make<XJResponseFIU>(r)); return true;
    case Code::CMD_NTE_FRIEND(): handleFriendNotify(XJResponseNTF::initWithResponse(response)); return true;
    case Code::CMD_FAIU(): onFriendAgreeOrRejectInviteUser(ABSResponse::make<XJResponseFAIU>(r)); return true;
    case Code::CMD_FRMU(): onFriendRemoveInvitedUser(ABSResponse::make<XJResponseFRMU>(r)); return true;
    default: return false;
    }
}

// ---- Replies ---------------------------------------------------------------------------------

void XJFriendManager::onGetUserList(const std::shared_ptr<XJResponseGUL>& reply)
{
    // A refused list, or one that could not be read, leaves the stored friend book as it is.
    if (reply->isCorrect() && reply->groupList() && reply->relationList() &&
        !replaceFriendBook(*reply->groupList(), *reply->relationList()))
        XJLog::warningWithTag_andInfo(TAG(), "friend list not stored");
    // The listener gets the reply even when storing failed; the failure itself only shows in the
    // log.
    tell(&XIFriend::onGetUserList, reply);
}

// Sets the pattern of the reply handlers: the store step runs only for a correct reply, and the
// listener is told in every case. The failed replies built by reportFailed come through here as
// well, so the isCorrect() test is what keeps them out of the store. Storing comes first so that
// the listener can read the new state.
void XJFriendManager::onAddUser(const std::shared_ptr<XJResponseAUR>& reply)
{
    if (reply->isCorrect() && reply->userIDList())
        addFriends(reply->groupID(), *reply->userIDList(), std::string());
    tell(&XIFriend::onAddUser, reply);
}

// Takes the users out of the one group named in the reply; rows in other groups are not named
// here.
void XJFriendManager::onRemoveUser(const std::shared_ptr<XJResponseRMU>& reply)
{
    if (reply->isCorrect() && reply->userIDList())
        removeFriends(reply->groupID(), *reply->userIDList());
    tell(&XIFriend::onRemoveUser, reply);
}

void XJFriendManager::onCreateFriendGroup(const std::shared_ptr<XJResponseCGR>& reply)
{
    // The id is given by the server, so a reply without one leaves nothing to store the group
    // under.
    if (const auto& group = reply->friendGroup(); reply->isCorrect() && group && !XJCommandText::isEmpty(group->ID()))
        XJDataHelper::insertGroup(*group);
    tell(&XIFriend::onCreateFriendGroup, reply);
}

void XJFriendManager::onRenameFriendGroup(const std::shared_ptr<XJResponseRNG>& reply)
{
    if (reply->isCorrect())
        renameFriendGroup(reply->groupID(), reply->groupName());
    tell(&XIFriend::onRenameFriendGroup, reply);
}

// Deleting a group does not delete its friends: removeFriendGroup moves them to the default group,
// here with an empty SSID.
void XJFriendManager::onDeleteFriendGroup(const std::shared_ptr<XJResponseDLG>& reply)
{
    if (reply->isCorrect())
        removeFriendGroup(reply->groupID(), std::string());
    tell(&XIFriend::onDeleteFriendGroup, reply);
}

void XJFriendManager::onMoveFriendGroup(const std::shared_ptr<XJResponseMVU>& reply)
{
    if (const auto& userIDs = reply->userIDList(); reply->isCorrect() && userIDs) {
        // The list becomes a set because moveFriends tests every row of the group against it, and
        // repeated ids fall together.
        moveFriends(storedGroupID(reply->groupID()), storedGroupID(reply->theNewGroupID()),
                    std::set<std::string>(userIDs->begin(), userIDs->end()), std::string());
    }
    tell(&XIFriend::onMoveFriendGroup, reply);
}

void XJFriendManager::onFriendInviteUser(const std::shared_ptr<XJResponseFIU>& reply)
{
    // Sent invitations are not stored.
    tell(&XIFriend::onFriendInviteUser, reply);
}

// Completes the user's own answer to a received invitation: the stored invitation gets its new
// status and, on agreement, the inviter becomes a friend in the chosen group. Without an
// invitation id there is nothing to update, and only the listener is told.
void XJFriendManager::onFriendAgreeOrRejectInviteUser(const std::shared_ptr<XJResponseFAIU>& reply)
{
    if (reply->isCorrect() && !XJCommandText::isEmpty(reply->inviteID())) {
        XJFriendInvitation answered;
        answered.setID(reply->inviteID());
        answered.setOperDate(reply->operDate());
        // replyStatus 0 means agreed and gives status 1 plus a friend row; a replyStatus of 1, for
        // example, gives status 2 and no row.
        const bool agreed = reply->replyStatus() == 0;
        answered.setStatus(agreed ? 1 : 2);
        if (agreed)
            addFriends(reply->invitedGroupID(), {reply->userID().value_or("")}, XJSignedInUser::SSID());
        answered.setReason(reply->reason());
        answered.setIsRead(true);
        XJDataHelper::updateFriendInvitationStatus(answered);
    }
    tell(&XIFriend::onFriendAgreeOrRejectInviteUser, reply);
}

// The reply names only the user, so the removal covers all friend groups rather than one.
void XJFriendManager::onFriendRemoveInvitedUser(const std::shared_ptr<XJResponseFRMU>& reply)
{
    if (reply->isCorrect())
        removeFriendEverywhere(reply->invitedUserID());
    tell(&XIFriend::onFriendRemoveInvitedUser, reply);
}

// ---- Store steps -----------------------------------------------------------------------------

bool XJFriendManager::replaceFriendBook(const std::vector<std::shared_ptr<XJGroup>>& groups,
                                        const std::vector<std::shared_ptr<XJRelation>>& friends)
{
    // Clearing and refilling run as one transaction, so the old book is not lost to a refill that
    // fails. The result goes back to onGetUserList, which logs a false.
    return XJDataHelper::runInTransaction([&] {
        if (!XJDataHelper::deleteFriendGroup() || !XJDataHelper::deleteFriendGroupRelation())
            return false;
        // Rows refused by themselves (repeated ones) are logged by the store and skipped; a list
        // of which no row could be stored is not taken for an empty one.
        size_t storedGroups = 0;
        // && binds tighter than ?:, so a null entry counts as 0 and is never dereferenced.
        for (const auto& group : groups)
            storedGroups += group && XJDataHelper::insertGroup(*group) ? 1 : 0;
        size_t storedFriends = 0;
        for (const auto& relation : friends)
            storedFriends += relation && XJDataHelper::insertRelation(*relation) ? 1 : 0;
        // An empty list passes, since there was nothing to store. Three groups with one refused
        // leave a count of 2 and pass as well; three groups with a count of 0 fail the whole
        // replacement. Friends are judged in the same way.
        return (groups.empty() || storedGroups > 0) && (friends.empty() || storedFriends > 0);
    });
}

// Inserts one row per user in a single transaction. The result of each insert is ignored and the
// step ends with true, so one refused row, such as a friend already in the group, does not undo
// the others.
void XJFriendManager::addFriends(const Text& friendGroupID, const IDList& userIDs, const Text& ssid)
{
    XJDataHelper::runInTransaction([&] {
        for (const auto& userID : userIDs) {
            XJRelation relation = friendRow(friendGroupID, userID);
            relation.setSsid(ssid);
            XJDataHelper::insertRelation(relation);
        }
        return true;
    });
}

// Deletes by group and user together, so a friend who also stands in another group keeps that row.
// Like addFriends, it carries on when a single row cannot be deleted.
void XJFriendManager::removeFriends(const Text& friendGroupID, const IDList& userIDs)
{
    XJDataHelper::runInTransaction([&] {
        for (const auto& userID : userIDs)
            XJDataHelper::deleteRelation(friendRow(friendGroupID, userID));
        return true;
    });
}

// Callers know the user but no group, hence the std::nullopt. The empty test keeps a row without a
// user id from being used as the key for deleting.
void XJFriendManager::removeFriendEverywhere(const Text& userID)
{
    if (!XJCommandText::isEmpty(userID))
        XJDataHelper::deleteFriendRelation(friendRow(std::nullopt, userID));
}

// Reads the stored group, changes the name and writes it back, so its other fields keep their
// values. A group that is not stored is not created.
void XJFriendManager::renameFriendGroup(const Text& friendGroupID, const Text& name)
{
    if (XJCommandText::isEmpty(friendGroupID))
        return;
    if (auto group = XJDataHelper::getGroupByID(XJCommandText::lowercase(friendGroupID))) {
        group->setName(name);
        XJDataHelper::updateGroup(*group);
    }
}

// Removes the group's own row and then moves all its friends to the default group, so that they do
// not hang on a group that is gone.
void XJFriendManager::removeFriendGroup(const Text& friendGroupID, const Text& ssid)
{
    // Tested before the conversion because storedGroupID returns a plain string, which no longer
    // shows whether an id was given.
    if (XJCommandText::isEmpty(friendGroupID))
        return;
    const std::string groupID = storedGroupID(friendGroupID);
    XJDataHelper::deleteGroup(groupID);
    // std::nullopt stands for everyone in the group, unlike a set, which picks single users.
    moveFriends(groupID, XJResponseGUL::DEFAULT_GROUP_ID(), std::nullopt, ssid);
}

// Moves rows from one group to another. Both group ids must already be in stored form. Without a
// set, every friend moves; with one, only those whose lower-cased id is in it, so an empty set
// moves nobody.
void XJFriendManager::moveFriends(const std::string& fromGroupID, const std::string& toGroupID,
                                  const std::optional<std::set<std::string>>& userIDs, const Text& ssid)
{
    // This return also protects the rows: with equal ids, each friend would be found already in
    // the target and its only row would be deleted below.
    if (fromGroupID == toGroupID)
        return;
    // A friend stands once in a group: one already in the target group keeps that row, and the
    // row in the group left is removed, so that the friend stays in sight.
    std::set<std::string> inTarget;
    for (const auto& relation : XJDataHelper::getFriendGroupRelationsByGroupId(toGroupID))
        inTarget.insert(XJCommandText::lowercase(relation->userID()).value_or(""));
    XJDataHelper::runInTransaction([&] {
        for (const auto& relation : XJDataHelper::getFriendGroupRelationsByGroupId(fromGroupID)) {
            const std::string userID = XJCommandText::lowercase(relation->userID()).value_or("");
            if (userIDs && !userIDs->count(userID))
                continue;
            // The insert both asks and records: it fails if the user is already in the target, and
            // otherwise notes the user for the rows that follow. With "a" in the target and rows
            // "a", "b" and "B" to move, "a" is deleted, "b" moves, and "B" is deleted as a repeat
            // of "b".
            if (!inTarget.insert(userID).second) {
                XJDataHelper::deleteRelation(*relation);
                continue;
            }
            // Works on a copy, and the fields below are reset because they belonged to the place
            // in the old group.
            XJRelation moved = *relation;
            moved.setParentID(toGroupID);
            moved.setExtData(std::string());
            moved.setSsid(ssid);
            moved.setIndex(0);
            // The old group id is passed separately, because the row already carries the new
            // parent and could not be found by it.
            XJDataHelper::updateRelation_withRelationParentID(moved, fromGroupID);
        }
        return true;
    });
}
