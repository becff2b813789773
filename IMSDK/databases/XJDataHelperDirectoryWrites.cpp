// Writes of organisation units, users and relations.
#include "IMSDK/databases/XJDataHelper.h"

#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJProvider.h"
#include "IMSDK/databases/XJSqlText.h"

using P = XJProvider;
using F = XJSqlText;

// Plain insert of the four columns an organisation listing needs first; it has no replace clause,
// so a row already stored is not overwritten. The remaining profile columns are filled by
// updateUser or updateUserInfo, which both need this row to exist.
void XJDataHelper::addUser(const XJUser& user)
{
    // Formatted once: a whole organisation runs it for every user.
    static const std::string sql =
        F::format("insert into %@(%@, %@ ,%@ ,%@) values(?, ? ,?,?)",
                  {P::User_Table_Name(), P::User_Col_ID(), P::User_Col_INDEX(), P::User_Col_NAME(), P::User_Col_SAASID()});
    // Values are bound by position, so their order must follow the column list above: ID, index,
    // name, then the SAAS id.
    XJDataAccess::update("+[XJDataHelper addUser:]", sql, {user.ID(), user.index(), user.name(), user.ssid()});
}

// Changes name, index and department and leaves the rest of the profile as stored. An ID without a
// row matches nothing, so no user is created here.
void XJDataHelper::modUser(const XJUser& user)
{
    XJDataAccess::update("+[XJDataHelper modUser:]",
                         F::format("update %@ set %@=?,%@=?, %@=? where %@ = ?",
                                   {P::User_Table_Name(), P::User_Col_NAME(), P::User_Col_INDEX(),
                                    P::User_Col_DEPTID(), P::User_Col_ID()}),
                         {user.name(), user.index(), user.deptID(), user.ID()});
}

// Overwrites 18 profile columns with whatever the record holds, so the caller needs a complete
// record; a partial one belongs in updateUserInfo. The index and the SAAS id are not among the
// columns and keep their values.
void XJDataHelper::updateUser(const XJUser& user)
{
    // 20 names fill the text: the table, 18 columns to set and the ID column of the condition. A
    // new column needs a slot in the format, a name here and a value at the same position below.
    const auto sql = F::format(
        "update %@ set %@=?, %@=?,%@=?,%@=?,%@=?,%@=?,%@=?,%@=?,%@=?,%@=?,%@=?,%@=?,%@=?,%@=?,%@=?,%@=? , %@=? , %@=? "
        "where %@ = ?",
        {P::User_Table_Name(), P::User_Col_NAME(), P::User_Col_SEX(), P::User_Col_PIC(), P::User_Col_JOB(),
         P::User_Col_NOTE(), P::User_Col_EMAIL(), P::User_Col_STATUS(), P::User_Col_MOBILE(), P::User_Col_OPHONE(),
         P::User_Col_SHORTNUMBER(), P::User_Col_ROOMNUMBER(), P::User_Col_NAMESP(), P::User_Col_NAMEALLSP(),
         P::User_Col_BIRTHDAY(), P::User_Col_BRANDID(), P::User_Col_USERSTATUS(), P::User_Col_DEPTID(),
         P::User_Col_SECLEVEL(), P::User_Col_ID()});
    // 19 values for 19 question marks; the ID comes last because its mark stands in the where
    // clause.
    XJDataAccess::update("+[XJDataHelper updateUser:]", sql,
                         {user.name(), user.sex(), user.pic(), user.job(), user.note(), user.email(), user.status(),
                          user.mobile(), user.OPhone(), user.shortNum(), user.roomNum(), user.nameSP(),
                          user.nameAllSP(), user.birthday(), user.brandID(), user.userStatus(), user.deptID(),
                          user.secLevel(), user.ID()});
}

// Merges a partial record into the stored row: a column is named in the statement when its field
// is present and otherwise keeps its value. The name is not handled here, so a change of it goes
// through modUser or updateUser.
void XJDataHelper::updateUserInfo(const XJUser& user)
{
    // The fields come from other users' profiles, so every value is bound; only the columns of
    // the fields the record carries are named.
    std::string sql = F::format("update %@ set ", {P::User_Table_Name()});
    // Grows in step with the text: each clause adds one question mark and one value, which keeps
    // the positions aligned whatever fields are skipped.
    std::vector<XJSqlArg> args;
    const auto clause = [&](const std::string& column, const Text& value) {
        // Tests for presence, not for content: an absent value is skipped, while a present but
        // empty string is written and so clears the column.
        if (!value)
            return;
        sql += column + "= ?,";
        args.emplace_back(value);
    };
    clause(P::User_Col_SEX(), user.sex());
    clause(P::User_Col_BIRTHDAY(), user.birthday());
    clause(P::User_Col_PIC(), user.pic());
    clause(P::User_Col_JOB(), user.job());
    clause(P::User_Col_NOTE(), user.note());
    clause(P::User_Col_EMAIL(), user.email());
    clause(P::User_Col_MOBILE(), user.mobile());
    clause(P::User_Col_OPHONE(), user.OPhone());
    clause(P::User_Col_ROOMNUMBER(), user.roomNum());
    // A number has no absent state, so a value above zero counts as carried. A status of 0
    // therefore leaves the stored one alone and cannot be used to reset it.
    if (user.userStatus() > 0) {
        sql += P::User_Col_USERSTATUS() + "= ?,";
        args.emplace_back(user.userStatus());
    }
    clause(P::User_Col_DEPTID(), user.deptID());
    clause(P::User_Col_SECLEVEL(), user.secLevel());
    clause(P::User_Col_SHORTNUMBER(), user.shortNum());
    // Drops the last comma; without a clause the statement is incomplete and refused.
    sql.pop_back();
    // With just a mobile number and a user status of 2, the text has two set clauses followed by
    // this condition, and the values are the number, 2 and the ID.
    sql += F::format(" where %@ = ?", {P::User_Col_ID()});
    // Has to be added after the clauses, as its question mark is the last one in the text.
    args.emplace_back(user.ID());
    XJDataAccess::update("+[XJDataHelper updateUserInfo:]", sql, args);
}

// Touches the status column alone. The values are bound in the reverse of the parameter order,
// since the set clause precedes the condition.
void XJDataHelper::updateUserStatus_withStatus(const Text& userID, const Text& status)
{
    XJDataAccess::update("+[XJDataHelper updateUserStatus:withStatus:]",
                         F::format("update %@ set %@=? where %@ = ?",
                                   {P::User_Table_Name(), P::User_Col_STATUS(), P::User_Col_ID()}),
                         {status, userID});
}

// Stores one unit with its parent's ID, which is what forms the tree. The text is built on the
// first call and reused, as in addUser.
void XJDataHelper::addOrg(const XJOrganize& org)
{
    static const std::string sql =
        F::format("insert into %@(%@, %@, %@, %@) values(?, ?, ?, ?)",
                  {P::Organize_Table_Name(), P::Organize_Col_ID(), P::Organize_Col_PARENTID(), P::Organize_Col_NAME(),
                   P::Organize_Col_INDEX()});
    XJDataAccess::update("+[XJDataHelper addOrg:]", sql, {org.ID(), org.parantID(), org.name(), org.index()});
}

// Writing the parent ID along with name and index means that this call also moves a unit within
// the tree; units below it follow, because they refer to its unchanged ID.
void XJDataHelper::modOrg(const XJOrganize& org)
{
    XJDataAccess::update("+[XJDataHelper modOrg:]",
                         F::format("update %@ set %@=? , %@=? , %@=? where %@ = ?",
                                   {P::Organize_Table_Name(), P::Organize_Col_PARENTID(), P::Organize_Col_NAME(),
                                    P::Organize_Col_INDEX(), P::Organize_Col_ID()}),
                         {org.parantID(), org.name(), org.index(), org.ID()});
}

// Removes the one row with this ID. Units below it and the relations under it stay; the relations
// are removed by deleteRelByOrgID.
void XJDataHelper::delOrg(const XJOrganize& org)
{
    XJDataAccess::update("+[XJDataHelper delOrg:]",
                         F::format("delete from %@ where %@=?", {P::Organize_Table_Name(), P::Organize_Col_ID()}),
                         {org.ID()});
}

// Organisation, group and friend relations share this table and are told apart by their type, so
// the type must be set correctly for later reads and deletes to find the row. Returns the result
// of the update call.
bool XJDataHelper::addRel(const XJRelation& relation)
{
    static const std::string sql =
        F::format("insert into %@(%@, %@, %@, %@, %@, %@, %@, %@) values(?, ?, ?, ?, ?, ?, ?, ?)",
                  {P::Relation_Table_Name(), P::Relation_Col_PARENTID(), P::Relation_Col_SAASID(), P::Relation_Col_TYPE(),
                   P::Relation_Col_USERID(), P::Relation_Col_Index(), P::Relation_Col_EXTDATA(),
                   P::Relation_Col_EXTDATA1(), P::Relation_Col_EXTDATA2()});
    return XJDataAccess::update("+[XJDataHelper addRel:]", sql,
                                {relation.parentID(), relation.ssid(), relation.type(), relation.userID(),
                                 relation.index(), relation.extData(), relation.extData1(), relation.extData2()});
}

// Finds the row by parent, user and type and rewrites its other columns. It cannot move a user to
// another parent; updateRelation_withRelationParentID does that for friend groups.
void XJDataHelper::modRel(const XJRelation& relation)
{
    const auto sql = F::format(
        "update %@ set %@=? , %@=? , %@=?, %@=?,%@=?, %@=?, %@=? where %@ = ? and %@ = ? and %@ = ?",
        {P::Relation_Table_Name(), P::Relation_Col_SAASID(), P::Relation_Col_TYPE(), P::Relation_Col_USERID(),
         P::Relation_Col_Index(), P::Relation_Col_EXTDATA(), P::Relation_Col_EXTDATA1(), P::Relation_Col_EXTDATA2(),
         P::Relation_Col_PARENTID(), P::Relation_Col_USERID(), P::Relation_Col_TYPE()});
    // User ID and type are bound twice, once to be set and once to find the row, so both keep the
    // value they were matched by.
    XJDataAccess::update("+[XJDataHelper modRel:]", sql,
                         {relation.ssid(), relation.type(), relation.userID(), relation.index(), relation.extData(),
                          relation.extData1(), relation.extData2(), relation.parentID(), relation.userID(),
                          relation.type()});
}

// The three conditions together matter: a user can stand under several parents, and the same table
// holds other types of relation.
void XJDataHelper::delRel(const XJRelation& relation)
{
    XJDataAccess::update("+[XJDataHelper delRel:]",
                         F::format("delete from %@ where %@=? and %@=? and %@=?",
                                   {P::Relation_Table_Name(), P::Relation_Col_PARENTID(), P::Relation_Col_USERID(),
                                    P::Relation_Col_TYPE()}),
                         {relation.parentID(), relation.userID(), relation.type()});
}

// Empties the table but keeps it. The relations of the units are a separate step,
// clearOrganisationRelations.
void XJDataHelper::clearOrganizeTable()
{
    XJDataAccess::update("+[XJDataHelper clearOrganizeTable]", F::format("delete from %@", {P::Organize_Table_Name()}));
}

// Group members and friends stand in the same table and are not part of the organisation.
void XJDataHelper::clearOrganisationRelations()
{
    // The type condition is what spares the other relations; deleteRelByOrgID uses the same type
    // for a single unit.
    XJDataAccess::update("+[XJDataHelper clearOrganisationRelations]",
                         F::format("delete from %@ where %@ = ?", {P::Relation_Table_Name(), P::Relation_Col_TYPE()}),
                         {XJRelation::TYPE_ORG()});
}

// Friends are affected too: getFriendListByGroupID joins the relations to this table and finds
// nobody until the users are added again.
void XJDataHelper::clearUserTable()
{
    XJDataAccess::update("+[XJDataHelper clearUserTable]", F::format("delete from %@", {P::User_Table_Name()}));
}

void XJDataHelper::insertOrganize(const XJOrganize& org)
{
    addOrg(org);
}

void XJDataHelper::updateOrganize(const XJOrganize& org)
{
    modOrg(org);
}

// Passes on the result of addRel, so a caller can tell whether the row was stored.
bool XJDataHelper::insertRelation(const XJRelation& relation)
{
    return addRel(relation);
}

void XJDataHelper::updateRelation(const XJRelation& relation)
{
    modRel(relation);
}

void XJDataHelper::deleteRelation(const XJRelation& relation)
{
    delRel(relation);
}
