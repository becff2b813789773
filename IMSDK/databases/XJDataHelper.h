#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <json/value.h>

#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJApp.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJColloect.h"
#include "IMSDK/model/XJExtend.h"
#include "IMSDK/model/XJFriendInvitation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJRecent.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/model/XJUser.h"

// The messaging layer's database API over the signed-in account's one connection (XJDB). Every
// operation runs on its caller's thread, which must be the main queue. Reads give their empty
// result (empty list, none, 0) when their statement fails; writes return nothing and log
// "faild to execute sql" under their own signature. Values always reach SQL as bound arguments.
class XJDataHelper {
public:
    using Text = std::optional<std::string>;
    template <class Record>
    using List = std::vector<std::shared_ptr<Record>>;

    static std::string TAG() { return "XJDataHelper"; }

    // Connection, transactions and imports.
    // False when no usable store can be opened at the path (a damaged one is replaced; see XJDB).
    static bool setDbName(const Text& path);
    static bool isOpen();
    // Whether a statement found the open store damaged; its next opening keeps it aside.
    static bool isDamaged();
    static bool beginTransaction();
    static bool commit();
    // Undoes the open transaction, for a replacement that must not stay half done.
    static bool rollback();
    // Runs the steps in one transaction, committed when they answer true and rolled back when
    // they answer false or the commit fails; steps that cannot get a transaction do not run.
    // True when committed.
    static bool runInTransaction(const std::function<bool()>& steps);
    // The same within the open transaction (or as a transaction of its own when none is open):
    // the steps' writes are kept when they answer true and undone otherwise, while the
    // transaction's other writes stand. True when kept.
    static bool runInSavepoint(const std::function<bool()>& steps);
    // Runs a SQL file shipped with the app (in its resources folder) in one transaction; any
    // other path is refused.
    static bool migrateOrgWithSQLPath(const Text& path);
    // Copies the listed tables' rows from another database file into the open one.
    static bool attachSQL_tables(const Text& path, const std::vector<std::string>& tables);

    // Extension notices, favourites, applications and public-account contents.
    static void insertExtend(const XJExtend& extend);
    static List<XJExtend> getBlogExtends();
    static void deleteBlogExtends();
    static void insertCollect(const XJColloect& collect);
    static List<XJColloect> getCollects();
    static void deleteCollectByID(const Text& collectID);
    static void clearCollects();
    static void clearAPP();
    static List<XJApp> getAppList();
    static void insertApp(const XJApp& app);
    static List<XJNormalMsg> getPublicContentsWithAppcode(const Text& appcode);
    static void deletePublicMsgByAppcode(const Text& appcode);

    // One-to-one messages. The insert lower-cases sender and receivers; queries compare ids exactly.
    // It answers whether the message row was written.
    static bool insertNormalMsg(XJNormalMsg& msg);
    static std::shared_ptr<XJNormalMsg> getNormalMsgByID(const Text& msgID);
    static void updateNormalMsgState_withState_andDate(const Text& msgID, int64_t state, const Text& date);
    static void updateNormalMsgState_withState(const Text& msgID, int64_t state);
    // The ids of the user's own messages in the state, oldest first.
    static std::vector<std::string> getOutgoingNormalMsgIDsWithState(int64_t state);
    // A list of {"count", "fromID"} dictionaries, both texts, one per sender with unread chats.
    static Json::Value getUnReadMessageCount();
    static int64_t getUnReadMassMessageCount();
    static int64_t getAllUnReadMessageCount();
    static List<XJNormalMsg> getNormalMsgsByUserID(const Text& userID);
    static List<XJNormalMsg> getUnReadNormalMsgsByUserID(const Text& userID);
    static List<XJNormalMsg> getNormalMsgsByUserID_limit_offset_isChatToSelf(const Text& userID, int64_t limit,
                                                                             int64_t offset, bool isChatToSelf);
    static List<XJNormalMsg> getNormalMsgsByUserID_beforeDate_limit_isChatToSelf(const Text& userID, const Text& date,
                                                                                 int64_t limit, bool isChatToSelf);
    static List<XJNormalMsg> getNormalMsgsByUserID_afterDate_limit_isChatToSelf(const Text& userID, const Text& date,
                                                                                int64_t limit, bool isChatToSelf);
    static int64_t getNormalMsgsCountByUserID_afterDate_isChatToSelf(const Text& userID, const Text& date,
                                                                     bool isChatToSelf);
    // Deletes the chat messages of one conversation with their attachment rows and empties its
    // preview; with isChatToSelf only the messages from the id to itself.
    static void deleteNormalMsgsByUserID_isChatToSelf(const Text& userID, bool isChatToSelf);
    static void deleteNormalMsgsByIdList(const std::vector<std::string>& msgIDs);
    // Empties the one-to-one, group message and attachment tables, each even when one before
    // failed; false when any of them was refused.
    static bool clearAllMsgTable();

    // Attachment rows. Paths under the documents folder are stored relative to it.
    static void insertAttach(XJAttach& attach);
    // Writes path and status to the row of the attachment's own message and file id; false when
    // the store did not take the change.
    static bool updateAttach(XJAttach& attach);
    static List<XJAttach> getAttachs(const Text& msgID);

    // Group messages. The insert answers whether the message row was written.
    static bool insertGMsg(const XJGroupMsg& msg);
    static std::shared_ptr<XJGroupMsg> getGMsgByID(const Text& msgID);
    static void updateGroupMsgState_withState_andDate(const Text& msgID, int64_t state, const Text& date);
    static void updateGroupMsgState_withState(const Text& msgID, int64_t state);
    // The ids of the user's own group messages in the state, oldest first.
    static std::vector<std::string> getOutgoingGMsgIDsWithState(int64_t state);
    static void updateGroupMsgMsgState_withState(const Text& msgID, int64_t state);
    static List<XJGroupMsg> getGroupMsgsByGroupID(const Text& groupID);
    static List<XJGroupMsg> getUnReadGroupMsgsByGroupID(const Text& groupID);
    static List<XJGroupMsg> getGroupMsgsByGroupID_limit_offset(const Text& groupID, int64_t limit, int64_t offset);
    static List<XJGroupMsg> getGroupMsgsByGroupID_beforeDate_limit(const Text& groupID, const Text& date, int64_t limit);
    static List<XJGroupMsg> getGroupMsgsByGroupID_afterDate_limit(const Text& groupID, const Text& date, int64_t limit);
    static int64_t getGroupMsgsCountByGroupID_afterDate(const Text& groupID, const Text& date);
    // A list of {"count", "fromGroupID"} dictionaries, both texts, one per group with unread messages.
    static Json::Value getUnReadGroupMessageCount();
    static void deleteGroupMsgsByIdList(const std::vector<std::string>& msgIDs);
    static void deleteGroupMsgsByGroupID(const Text& groupID);

    // Mass messages, newest messages of a conversation and read marks.
    static List<XJNormalMsg> getMassMessage();
    static std::shared_ptr<XJNormalMsg> getRecenctMsgByUserID(const Text& userID);
    static void updateRecenctMsgByUserID(const Text& userID);
    static void updateRecenctMassMsg();
    static std::shared_ptr<XJGroupMsg> getRecenctGroupMsgByGroupID(const Text& groupID);
    static void updateRecenctGroupMsgByGroupID(const Text& groupID);
    static int64_t getUnReadAfficeMessageCount();
    static void setAllAfficeMessageRead();
    static int64_t getUnReadAppMessageCountByAppCode(const Text& appcode);
    static void setAllAppMessageReadByAppCode(const Text& appcode);
    static void setSignMessageReadByMessage(const Text& msgID);

    // The recent-conversation list.
    static List<XJRecent> getRecents();
    static std::shared_ptr<XJRecent> getRecentByID(const Text& recentID);
    // A command message is written as a chat message: the record's type (and, for a shake, its
    // subject) change in place.
    static void updateRecentByNomalMsg_needCheckTime(XJNormalMsg& msg, bool needCheckTime);
    static void updateRecentByGroupMsg_needCheckTime(const XJGroupMsg& msg, bool needCheckTime);
    static void updateRecentByMeetCmd(const XJAVCmd& cmd);
    static void updateRecentByInvitation(const XJFriendInvitation& invitation);
    static void createRecentByUser(const XJUser& user);
    static void createRecentByGroup(const XJGroup& group);
    static void clearRecentByID(const Text& recentID);
    static void deleteRecentByID(const Text& recentID);
    static std::map<std::string, std::shared_ptr<XJUser>> getRecentsUserInfos();
    static std::map<std::string, std::shared_ptr<XJGroup>> getRecentsGroupInfos();

    // The file list and keyword search over message subjects ("%" and "_" act as wildcards).
    static List<XJAttach> getAllAttachs();
    // The one-to-one messages of the attachments, then the group messages, each once.
    static List<XJMessage> getMessageByAttachList(const List<XJAttach>& attachs);
    static List<XJNormalMsg> getNormalMsgCountByKeyword_andSelfUser(const Text& keyword, const XJUser& selfUser);
    static List<XJGroupMsg> getGroupMsgCountByKeyword(const Text& keyword);
    static List<XJNormalMsg> getNormalMsgByKeyword_andUser(const Text& keyword, const XJUser& user);
    static List<XJGroupMsg> getGroupMsgByKeyword_andGroupID(const Text& keyword, const Text& groupID);

    // Organisation units and users.
    static List<XJOrganize> getAllOrg();
    static List<XJOrganize> getOrgByParentID(const Text& parentID);
    static std::shared_ptr<XJOrganize> getOrgByID(const Text& orgID);
    // Whether both units and users are stored: a store made anew (or one whose sync never ended)
    // holds no organisation to bring up to date.
    static bool holdsOrganisation();
    static List<XJOrganize> getAllOrgsByUserID(const Text& userID);
    static List<XJUser> getUsersByParentID(const Text& parentID);
    // The ids of the users of every organisation unit (those getUsersByParentID reads, as the
    // user table spells them), by unit id: the whole directory's places in one statement.
    static std::unordered_map<std::string, std::vector<std::string>> getUserIDsOfAllUnits();
    // Never none: a record with an absent ID when no row matches.
    static std::shared_ptr<XJUser> getUserByID(const Text& userID);
    static List<XJUser> getUserByUserIDList(const std::vector<std::string>& userIDs);
    static List<XJUser> getUsersByGroupID(const Text& groupID);
    static List<XJUser> getFriendGroupUsers();
    static List<XJUser> getAllUsers();
    static List<XJUser> getUsersByKeyword_limit(const Text& keyword, uint64_t limit);
    static List<XJUser> getFriendsByKeyword_limit(const Text& keyword, uint64_t limit);

    // Organisation, user and relation writes.
    static void addUser(const XJUser& user);
    static void modUser(const XJUser& user);
    static void updateUser(const XJUser& user);
    // Writes only the detail fields the record carries.
    static void updateUserInfo(const XJUser& user);
    static void updateUserStatus_withStatus(const Text& userID, const Text& status);
    static void addOrg(const XJOrganize& org);
    static void modOrg(const XJOrganize& org);
    static void delOrg(const XJOrganize& org);
    static bool addRel(const XJRelation& relation);
    static void modRel(const XJRelation& relation);
    static void delRel(const XJRelation& relation);
    static void clearOrganizeTable();
    static void clearOrganisationRelations();
    static void clearUserTable();
    static void insertOrganize(const XJOrganize& org);
    static void updateOrganize(const XJOrganize& org);
    static bool insertRelation(const XJRelation& relation);
    static void updateRelation(const XJRelation& relation);
    static void deleteRelation(const XJRelation& relation);

    // Groups and their member rows.
    static bool insertGroup(const XJGroup& group);
    static List<XJGroup> getGroups();
    static List<XJGroup> getGroupsByType(int64_t type);
    static List<XJGroup> getFriendGroups();
    static std::shared_ptr<XJGroup> getGroupByID(const Text& groupID);
    static List<XJGroup> getGroupByKeyword_limit(const Text& keyword, int64_t limit);
    static bool updateGroup(const XJGroup& group);
    static void updateGroupName_withNewName(const Text& groupID, const Text& name);
    static void updateGroup_count(const Text& groupID, int64_t count);
    static void deleteGroup(const Text& groupID);
    void delegeGroup(const Text& groupID);
    static bool clearGroups();
    static void deleteRelByGroupId(const Text& groupID);
    static void deleteRelByOrgID(const Text& orgID);
    static std::shared_ptr<XJRelation> getGroupMemberRelationByGroupID_withUserID(const Text& groupID,
                                                                                  const Text& userID);
    static std::vector<std::string> getMissedUsersByGroupId(const Text& groupID);

    // Friend groups, friends and friend invitations.
    static bool deleteFriendGroup();
    static bool deleteFriendGroupRelation();
    static void deleteFriendRelation(const XJRelation& relation);
    static List<XJRelation> getFriendGroupRelations();
    static List<XJRelation> getFriendGroupRelationsByGroupId(const Text& groupID);
    static void updateRelation_withRelationParentID(const XJRelation& relation, const Text& parentID);
    static List<XJUser> getFriendListByGroupID(const Text& groupID);
    static std::shared_ptr<XJGroup> getFriendGroupByUserID(const Text& userID);
    static void insertFriendInvitation(const XJFriendInvitation& invitation);
    static void updateFriendInvitationStatus(const XJFriendInvitation& invitation);
    static void deleteFriendInvitation(const Text& invitationID);
    static List<XJFriendInvitation> getFriendInvitations();
    static int64_t getUnReadFriendInvitationCount();
    static void setAllFriendInvitationRead();
};
