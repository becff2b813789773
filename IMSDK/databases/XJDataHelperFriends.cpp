// Friend groups, friends and friend invitations.
#include "IMSDK/databases/XJDataHelper.h"

#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJProvider.h"
#include "IMSDK/databases/XJRecordReader.h"
#include "IMSDK/databases/XJSqlText.h"

using P = XJProvider;
using F = XJSqlText;

namespace {

// Reads the three columns that selectFriendRows selects; the two lists have to change together.
// Index and extra data are not loaded, so the resulting record is not fit for writing back through
// modRel, which would overwrite them.
std::shared_ptr<XJRelation> readFriendRow(const XJSqlResultSet& row)
{
    static const XJRecordReader::Columns columns = {P::Relation_Col_TYPE(), P::Relation_Col_USERID(),
                                                    P::Relation_Col_PARENTID()};
    return XJRecordReader::relation(row, columns);
}

// Ends in an open condition on the type: the first bound value must be the type, and a caller may
// narrow the result by appending " and ..." with further values.
std::string selectFriendRows()
{
    return F::format("select %@, %@, %@ from %@ where %@ == ?",
                     {P::Relation_Col_TYPE(), P::Relation_Col_USERID(), P::Relation_Col_PARENTID(),
                      P::Relation_Table_Name(), P::Relation_Col_TYPE()});
}

} // namespace

// Deletes the friend groups themselves and leaves the other groups in the table. Who belongs to
// them is kept in the relations, which deleteFriendGroupRelation removes. The type is a number, so
// it is written into the text instead of being bound.
bool XJDataHelper::deleteFriendGroup()
{
    return XJDataAccess::update("+[XJDataHelper deleteFriendGroup]",
                         F::format("delete from %@ where %@=", {P::Groups_Table_Name(), P::Groups_Col_TYPE()}) +
                             std::to_string(XJGroup::TYPE_FRIEND()) + " ");
}

// Counterpart of deleteFriendGroup for the membership rows; organisation and group relations in
// the same table have another type and stay.
bool XJDataHelper::deleteFriendGroupRelation()
{
    return XJDataAccess::update("+[XJDataHelper deleteFriendGroupRelation]",
                         F::format("delete from %@ where %@==? ", {P::Relation_Table_Name(), P::Relation_Col_TYPE()}),
                         {XJRelation::TYPE_FRIENDGROUP()});
}

// No parent is named, so the user is taken out of each friend group he stands in; the parent ID of
// the record is ignored.
void XJDataHelper::deleteFriendRelation(const XJRelation& relation)
{
    XJDataAccess::update("+[XJDataHelper deleteFriendRelation:]",
                         F::format("delete from %@ where %@= ? and %@ = ? ",
                                   {P::Relation_Table_Name(), P::Relation_Col_TYPE(), P::Relation_Col_USERID()}),
                         {XJRelation::TYPE_FRIENDGROUP(), relation.userID()});
}

XJDataHelper::List<XJRelation> XJDataHelper::getFriendGroupRelations()
{
    return XJDataAccess::readList<XJRelation>(selectFriendRows(), {XJRelation::TYPE_FRIENDGROUP()}, &readFriendRow);
}

// Extends the shared select by the group, so the type is bound first and the group ID second.
XJDataHelper::List<XJRelation> XJDataHelper::getFriendGroupRelationsByGroupId(const Text& groupID)
{
    return XJDataAccess::readList<XJRelation>(
        selectFriendRows() + F::format(" and %@ == ?", {P::Relation_Col_PARENTID()}),
        {XJRelation::TYPE_FRIENDGROUP(), groupID}, &readFriendRow);
}

// Moves a friend to another group. The parameter is the group the row stands in now, while the
// record already carries the new one: with parentID "A" and a record whose parent is "B", the row
// under A is found and put under B.
void XJDataHelper::updateRelation_withRelationParentID(const XJRelation& relation, const Text& parentID)
{
    const auto sql = F::format("update %@ set %@=? , %@=? , %@=?, %@=?, %@=? where %@ = ? and %@ = ? and %@ = ?",
                               {P::Relation_Table_Name(), P::Relation_Col_SAASID(), P::Relation_Col_TYPE(),
                                P::Relation_Col_PARENTID(), P::Relation_Col_Index(), P::Relation_Col_EXTDATA(),
                                P::Relation_Col_USERID(), P::Relation_Col_PARENTID(), P::Relation_Col_TYPE()});
    // The new parent is the third value and the old one the second to last; swapping them would
    // look for the row under the group it is to be moved to.
    XJDataAccess::update("+[XJDataHelper updateRelation:withRelationParentID:]", sql,
                         {relation.ssid(), relation.type(), relation.parentID(), relation.index(), relation.extData(),
                          relation.userID(), parentID, relation.type()});
}

// Joins the friend relations of one group to the user table and returns full user records. As an
// inner join it leaves out friends without a user row, and a user with two matching relations
// would appear twice.
XJDataHelper::List<XJUser> XJDataHelper::getFriendListByGroupID(const Text& groupID)
{
    // Names the columns the reader takes from each row: ID and index, the common user columns,
    // then three more. The statement selects all columns of the user table, so a further one needs
    // only to be added here.
    XJRecordReader::Columns columns = {P::User_Col_ID(), P::User_Col_INDEX()};
    for (const auto& column : XJRecordReader::commonUserColumns())
        columns.push_back(column);
    columns.insert(columns.end(), {P::User_Col_USERSTATUS(), P::User_Col_DEPTID(), P::User_Col_SECLEVEL()});
    // The join spells out User and Relation while the provider fills just two slots, so the
    // provider's table names have to stay in agreement with these words.
    const auto sql = F::format("SELECT %@.* FROM User INNER JOIN %@ on User.ID = Relation.USERID and Relation.TYPE = ",
                               {P::User_Table_Name(), P::Relation_Table_Name()}) +
                     XJRelation::TYPE_FRIENDGROUP() + " WHERE Relation.PARENTID = ?";
    return XJDataAccess::readList<XJUser>(sql, {groupID}, [&columns](const XJSqlResultSet& row) {
        return XJRecordReader::user(row, columns);
    });
}

// Goes from the user to the relation row and by its parent ID to the group. Only ID and name are
// loaded.
std::shared_ptr<XJGroup> XJDataHelper::getFriendGroupByUserID(const Text& userID)
{
    static const XJRecordReader::Columns columns = {P::Groups_Col_ID(), P::Groups_Col_NAME()};
    auto rows = XJDataAccess::query(
        F::format("SELECT a.%@,a.%@ FROM %@ as a INNER JOIN %@ as b on b.%@ = a.%@ WHERE b.%@ = ? and b.%@ = ?",
                  {P::Groups_Col_ID(), P::Groups_Col_NAME(), P::Groups_Table_Name(), P::Relation_Table_Name(),
                   P::Relation_Col_PARENTID(), P::Groups_Col_ID(), P::Relation_Col_USERID(), P::Relation_Col_TYPE()}),
        {userID, XJGroup::TYPE_FRIEND()});
    // A failed query and a user without a matching group both give a null pointer; of several
    // matches the first is returned.
    if (!rows || !rows->next())
        return nullptr;
    return XJRecordReader::group(*rows, columns);
}

// Stores the invitation and then passes it on to the list of recent conversations. An invitation
// that conflicts with a stored one on a unique key takes its place instead of failing.
void XJDataHelper::insertFriendInvitation(const XJFriendInvitation& invitation)
{
    // Replacing removes the old row as a whole, and the reason is not among these ten columns, so
    // a reason stored earlier by updateFriendInvitationStatus does not survive.
    const auto sql = F::format(
        "insert OR replace into %@ (%@,%@,%@,%@,%@,%@,%@,%@,%@,%@) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {P::FriendInvitation_Table_Name(), P::FriendInvitation_Col_ID(), P::FriendInvitation_Col_USERID(),
         P::FriendInvitation_Col_USERNAME(), P::FriendInvitation_Col_SSID(), P::FriendInvitation_Col_GROUPID(),
         P::FriendInvitation_Col_DESC(), P::FriendInvitation_Col_DATE(), P::FriendInvitation_Col_STATUS(),
         P::FriendInvitation_Col_DIRECTION(), P::FriendInvitation_Col_ISREADED()});
    XJDataAccess::update("+[XJDataHelper insertFriendInvitation:]", sql,
                         {invitation.ID(), invitation.userID(), invitation.userName(), invitation.ssid(),
                          invitation.groupID(), invitation.desc(), invitation.operDate(), invitation.status(),
                          invitation.direction(), invitation.isRead()});
    updateRecentByInvitation(invitation);
}

// Records the outcome of an invitation by its ID. The read flag is written from the record as
// well, so it must hold the intended value or an invitation already read may count as unread
// again.
void XJDataHelper::updateFriendInvitationStatus(const XJFriendInvitation& invitation)
{
    XJDataAccess::update("+[XJDataHelper updateFriendInvitationStatus:]",
                         F::format("update %@ set %@=? , %@=? , %@=?, %@=? where %@ = ?",
                                   {P::FriendInvitation_Table_Name(), P::FriendInvitation_Col_REASON(),
                                    P::FriendInvitation_Col_STATUS(), P::FriendInvitation_Col_DATE(),
                                    P::FriendInvitation_Col_ISREADED(), P::FriendInvitation_Col_ID()}),
                         {invitation.reason(), invitation.status(), invitation.operDate(), invitation.isRead(),
                          invitation.ID()});
}

void XJDataHelper::deleteFriendInvitation(const Text& invitationID)
{
    XJDataAccess::update("+[XJDataHelper deleteFriendInvitation:]",
                         F::format("delete from %@ where %@=?",
                                   {P::FriendInvitation_Table_Name(), P::FriendInvitation_Col_ID()}),
                         {invitationID});
}

// Returns the invitations of direction 0, latest date first; those of another direction are left
// out.
XJDataHelper::List<XJFriendInvitation> XJDataHelper::getFriendInvitations()
{
    return XJDataAccess::readList<XJFriendInvitation>(
        F::format("select * from %@ where %@ = ? order by %@ desc",
                  {P::FriendInvitation_Table_Name(), P::FriendInvitation_Col_DIRECTION(),
                   P::FriendInvitation_Col_DATE()}),
        {int64_t{0}}, &XJRecordReader::friendInvitation);
}

// Counts rows with read flag 0 and direction 0, the same direction that getFriendInvitations
// lists, so the number matches what the list can show.
int64_t XJDataHelper::getUnReadFriendInvitationCount()
{
    return XJDataAccess::count(F::format("SELECT  count(*) as count FROM %@ where %@ = ? and %@ = ?",
                                         {P::FriendInvitation_Table_Name(), P::FriendInvitation_Col_ISREADED(),
                                          P::FriendInvitation_Col_DIRECTION()}),
                               {int64_t{0}, int64_t{0}});
}

// Sets the flag to 1 for direction 0 and leaves other rows alone, after which
// getUnReadFriendInvitationCount finds nothing until another unread invitation is stored.
void XJDataHelper::setAllFriendInvitationRead()
{
    XJDataAccess::update("+[XJDataHelper setAllFriendInvitationRead]",
                         F::format("update %@ set %@ = ? where %@ = ?",
                                   {P::FriendInvitation_Table_Name(), P::FriendInvitation_Col_ISREADED(),
                                    P::FriendInvitation_Col_DIRECTION()}),
                         {int64_t{1}, int64_t{0}});
}
