#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "IMSDK/network/XJBaseManager.h"

class ABSResponse;
class XJFriendInvitation;
class XJGroup;
class XJRequest;
class XJResponse;
class XJResponseAUR;
class XJResponseCGR;
class XJResponseDLG;
class XJResponseFAIU;
class XJResponseFIU;
class XJResponseFRMU;
class XJResponseGUL;
class XJResponseMVU;
class XJResponseNTE_FAUI;
class XJResponseNTE_FMOV;
class XJResponseNTE_FNEG;
class XJResponseNTE_FNIVR;
class XJResponseNTE_FNIVU;
class XJResponseNTE_FNREM;
class XJResponseNTE_FPIVR;
class XJResponseNTE_FPIVU;
class XJResponseNTE_FREG;
class XJResponseNTE_FREM;
class XJResponseNTE_FRIG;
class XJResponseNTF;
class XJResponseRMU;
class XJResponseRNG;
class XJRelation;
class XJUser;

// The friend manager: sends the friend-book commands and turns their replies and the server's
// friend notices into stored data and service events.
class XJFriendManager : public XJBaseManager {
public:
    using XJBaseManager::XJBaseManager;
    using Text = std::optional<std::string>;
    using IDList = std::vector<std::string>;

    static std::string TAG() { return "XJFriendManager"; }

    // The friend replies and notices; a request refused or left unanswered is reported as failed,
    // with what it asked, so that the screen that sent it knows its own.
    bool process(const std::shared_ptr<XJBaseCommand>& command) override;

    // Requests; their replies come back through the service listener.
    void getUserList();
    void addUser_withUserList(const Text& friendGroupID, const IDList& userIDs);
    void removeUser_withUserIDList(const Text& friendGroupID, const IDList& userIDs);
    void createFriendGroup(const Text& name);
    void renameFriendGroup_withGroupName(const Text& friendGroupID, const Text& name);
    void deleteFriendGroup(const Text& friendGroupID);
    void moveFriendGroup_ToNewGroup_withUserIDList(const Text& friendGroupID, const Text& newFriendGroupID,
                                                   const IDList& userIDs);
    void friendInviteUser_toGroup_andDesc(const std::shared_ptr<XJUser>& user, const Text& friendGroupID,
                                          const Text& desc);
    void
    friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(const std::shared_ptr<XJFriendInvitation>& invitation,
                                                               const Text& friendGroupID, const Text& reason,
                                                               bool isAgree);
    void friendRemoveInvitedUser_andUser(const Text& friendGroupID, const std::shared_ptr<XJUser>& user);

private:
    void send(const std::shared_ptr<XJRequest>& request);
    bool processReply(const std::shared_ptr<XJResponse>& response);
    // The request sent under that order and code, no longer waited for; none for another.
    std::shared_ptr<XJRequest> takeSentRequest(int32_t cmdOrder, int16_t cmdCode);
    // Tells the listener of a refused or timed-out request through a failed reply of its kind
    // that names what the request asked; answers false for a request not of this manager.
    bool reportFailed(const XJRequest& request, const Text& errorCode);

    template <class Reply>
    void tell(void (XIFriend::*call)(const std::shared_ptr<Reply>&), const std::shared_ptr<Reply>& reply) const
    {
        if (const auto& listener = serviceListener())
            ((*listener).*call)(reply);
    }

    // Replies.
    void onGetUserList(const std::shared_ptr<XJResponseGUL>& reply);
    void onAddUser(const std::shared_ptr<XJResponseAUR>& reply);
    void onRemoveUser(const std::shared_ptr<XJResponseRMU>& reply);
    void onCreateFriendGroup(const std::shared_ptr<XJResponseCGR>& reply);
    void onRenameFriendGroup(const std::shared_ptr<XJResponseRNG>& reply);
    void onDeleteFriendGroup(const std::shared_ptr<XJResponseDLG>& reply);
    void onMoveFriendGroup(const std::shared_ptr<XJResponseMVU>& reply);
    void onFriendInviteUser(const std::shared_ptr<XJResponseFIU>& reply);
    void onFriendAgreeOrRejectInviteUser(const std::shared_ptr<XJResponseFAIU>& reply);
    void onFriendRemoveInvitedUser(const std::shared_ptr<XJResponseFRMU>& reply);

    // Friend notices, by sub-type.
    void handleFriendNotify(const std::shared_ptr<XJResponseNTF>& envelope);
    void onNotifyFriendAddUser(const std::shared_ptr<XJResponseNTE_FAUI>& notice);
    void onNotifyPlatformFriendRemoveUser(const std::shared_ptr<XJResponseNTE_FREM>& notice);
    void onNotifyFriendCreateGroup(const std::shared_ptr<XJResponseNTE_FNEG>& notice);
    void onNotifyFriendRenameGroup(const std::shared_ptr<XJResponseNTE_FREG>& notice);
    void onNotifyFriendRemoveGroup(const std::shared_ptr<XJResponseNTE_FRIG>& notice);
    void onNotifyFriendMoveUser(const std::shared_ptr<XJResponseNTE_FMOV>& notice);
    void onNotifyFriendInviteUser(const std::shared_ptr<XJResponseNTE_FNIVU>& notice);
    void onNotifyPlatformFriendInviteUser(const std::shared_ptr<XJResponseNTE_FPIVU>& notice);
    void onNotifyFriendAgreeOrRejectInviteUser(const std::shared_ptr<XJResponseNTE_FNIVR>& notice);
    void onNotifyPlatformFriendAgreeOrRejectInviteUser(const std::shared_ptr<XJResponseNTE_FPIVR>& notice);
    void onNotifyFriendRemoveUser(const std::shared_ptr<XJResponseNTE_FNREM>& notice);
    // Acknowledges a notice that carries an ack value.
    void sendAck(const ABSResponse& notice);

    // Store steps shared by several replies and notices.
    static bool replaceFriendBook(const std::vector<std::shared_ptr<XJGroup>>& groups,
                                  const std::vector<std::shared_ptr<XJRelation>>& friends);
    static void addFriends(const Text& friendGroupID, const IDList& userIDs, const Text& ssid);
    static void removeFriends(const Text& friendGroupID, const IDList& userIDs);
    static void removeFriendEverywhere(const Text& userID);
    static void renameFriendGroup(const Text& friendGroupID, const Text& name);
    // Deletes the friend group; its friends stay friends in the default group.
    static void removeFriendGroup(const Text& friendGroupID, const Text& ssid);
    // Moves the friends of one group (only those listed, when a list is given) to another.
    static void moveFriends(const std::string& fromGroupID, const std::string& toGroupID,
                            const std::optional<std::set<std::string>>& userIDs, const Text& ssid);

    std::mutex sentLock_;
    std::map<int32_t, std::shared_ptr<XJRequest>> sentRequests_;  // by order, until answered
};
