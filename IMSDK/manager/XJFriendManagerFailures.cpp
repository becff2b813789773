// The friend manager's refused and timed-out requests: each is told to the listener as a failed
// reply of its kind (not correct, with the error code) that names what the request asked, with
// ids in the form the store keeps them. Failed replies change nothing stored.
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
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/network/XJRequest.h"
#include "IMSDK/utilites/XJCmdCode.h"

using Code = XJCmdCode;

namespace {

// Builds a reply from the error code alone, with nothing parsed from the wire. isCorrect() has to
// be false for such a reply, because the handlers it is passed to test that before they touch the
// store.
template <class Reply>
std::shared_ptr<Reply> failed(const std::optional<std::string>& errorCode)
{
    auto reply = std::make_shared<Reply>();
    reply->setErrorCode(errorCode);
    return reply;
}

// Parameter 0 of the add, remove and move requests holds the user ids in one text parted by ";",
// so "U1;U2" comes out as "u1" and "u2".
std::optional<std::vector<std::string>> userIDsOf(const XJRequest& request)
{
    return XJCommandText::lowercaseIDs(request.getParam(0), ";");
}

// Uses the same conversion as storedGroupID on the reply path, so a listener can match the id of a
// failed reply with that of a successful one.
std::string groupOf(const std::optional<std::string>& wireID)
{
    return XJResponseGUL::friendGroupID(wireID);
}

} // namespace

// Feeds the failed reply into the same handler that takes a real answer, so the listener gets one
// kind of call for success, refusal and time-out. The result is true when the command code belongs
// to a friend request and false otherwise, which process passes on to its caller.
bool XJFriendManager::reportFailed(const XJRequest& request, const Text& errorCode)
{
    // The labels are function calls, so the code functions have to stay constexpr for this switch
    // to compile.
    switch (request.getCmdCode()) {
    // The list request names no user or group, so the error code is all there is to tell.
    case Code::CMD_GUL(): onGetUserList(failed<XJResponseGUL>(errorCode)); return true;
    case Code::CMD_AUR(): {
        auto reply = failed<XJResponseAUR>(errorCode);
        reply->setUserIDList(userIDsOf(request));
        // The group id travels as a property of the request, while the user ids are a parameter.
        reply->setGroupID(groupOf(request.getProp(XJRequestAUR::GROUPID())));
        onAddUser(reply);
        return true;
    }
    case Code::CMD_RMU(): {
        auto reply = failed<XJResponseRMU>(errorCode);
        reply->setUserIDList(userIDsOf(request));
        reply->setGroupID(groupOf(request.getProp(XJRequestRMU::GROUPID())));
        onRemoveUser(reply);
        return true;
    }
    case Code::CMD_MVU(): {
        auto reply = failed<XJResponseMVU>(errorCode);
        reply->setUserIDList(userIDsOf(request));
        reply->setGroupID(groupOf(request.getProp(XJRequestMVU::GROUPID())));
        // A move names two groups, and both need the stored form: the one left and the one
        // entered.
        reply->setTheNewGroupID(groupOf(request.getProp(XJRequestMVU::NEWGROUPID())));
        onMoveFriendGroup(reply);
        return true;
    }
    case Code::CMD_CGR(): {
        // A group without id: the name asked for, never stored.
        auto reply = failed<XJResponseCGR>(errorCode);
        // onCreateFriendGroup inserts a group only from a correct reply and only when it has an
        // id; this one fails both tests.
        auto group = std::make_shared<XJGroup>();
        group->setName(request.getParam(0));
        group->setType(XJGroup::TYPE_FRIEND());
        reply->setFriendGroup(group);
        onCreateFriendGroup(reply);
        return true;
    }
    case Code::CMD_RNG(): {
        auto reply = failed<XJResponseRNG>(errorCode);
        // Parameter 0 is only lower-cased here, without the default-group handling of groupOf.
        reply->setGroupID(XJCommandText::lowercase(request.getParam(0)));
        reply->setGroupName(request.getParam(1));
        onRenameFriendGroup(reply);
        return true;
    }
    case Code::CMD_DLG(): {
        auto reply = failed<XJResponseDLG>(errorCode);
        reply->setGroupID(XJCommandText::lowercase(request.getParam(0)));
        onDeleteFriendGroup(reply);
        return true;
    }
    case Code::CMD_FIU(): {
        auto reply = failed<XJResponseFIU>(errorCode);
        // The invitation id is passed on exactly as sent; only user and group ids are brought to
        // lower case.
        reply->setInviteID(request.getParam(0));
        reply->setInviteUserID(XJCommandText::lowercase(request.getParam(1)));
        reply->setInviteUserName(request.getParam(2));
        reply->setGroupID(groupOf(request.getProp(XJRequestFIU::GROUPID())));
        onFriendInviteUser(reply);
        return true;
    }
    case Code::CMD_FAIU(): {
        auto reply = failed<XJResponseFAIU>(errorCode);
        reply->setInviteID(request.getParam(0));
        reply->setUserID(XJCommandText::lowercase(request.getParam(1)));
        reply->setInvitedGroupID(groupOf(request.getProp(XJRequestFAIU::INVITEDGROUPID())));
        onFriendAgreeOrRejectInviteUser(reply);
        return true;
    }
    case Code::CMD_FRMU(): {
        auto reply = failed<XJResponseFRMU>(errorCode);
        reply->setInvitedUserID(XJCommandText::lowercase(request.getParam(0)));
        onFriendRemoveInvitedUser(reply);
        return true;
    }
    default: return false;
    }
}
