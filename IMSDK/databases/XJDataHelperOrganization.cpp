// Reads of organisation units and users.
#include "IMSDK/databases/XJDataHelper.h"

#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJProvider.h"
#include "IMSDK/databases/XJRecordReader.h"
#include "IMSDK/databases/XJSqlText.h"
#include "IMSDK/databases/XJUserKeywordIndex.h"

using P = XJProvider;
using F = XJSqlText;
using Columns = XJRecordReader::Columns;

namespace {

// Builds a column list in the order before, common, after. The lists are joined without removing
// duplicates, so a column that is already common must not be passed again. The parameter before is
// a copy, so the caller's list stays as it was.
Columns withCommon(Columns before, const Columns& after = {})
{
    for (const auto& column : XJRecordReader::commonUserColumns())
        before.push_back(column);
    for (const auto& column : after)
        before.push_back(column);
    return before;
}

// The columns tell the reader what to take from each row. They have to be kept in step with what
// sql selects, including aliases such as orderIndex, which exist only in the result and not in the
// User table.
XJDataHelper::List<XJUser> readUsers(const std::string& sql, const std::vector<XJSqlArg>& args, const Columns& columns)
{
    return XJDataAccess::readList<XJUser>(sql, args, XJRecordReader::userReader(columns));
}

XJDataHelper::List<XJOrganize> readOrgs(const std::string& sql, const std::vector<XJSqlArg>& args)
{
    return XJDataAccess::readList<XJOrganize>(sql, args, &XJRecordReader::organize);
}

// The statement ends right after the table name, so callers append their own condition and must
// start it with a space. The placeholders are filled strictly in order, which is why the table
// name comes last in the list.
std::string selectOrgs()
{
    return F::format("select %@, %@, %@, %@, %@ from %@",
                     {P::Organize_Col_ID(), P::Organize_Col_INDEX(), P::Organize_Col_NAME(), P::Organize_Col_SAASID(),
                      P::Organize_Col_PARENTID(), P::Organize_Table_Name()});
}

} // namespace

XJDataHelper::List<XJOrganize> XJDataHelper::getAllOrg()
{
    return readOrgs(selectOrgs(), {});
}

// True when both the unit table and the user table hold a row; units without users still give
// false. The inner LIMIT 1 lets the database stop at the first row, so the count is 0 or 1 and a
// large table costs no more than a small one.
bool XJDataHelper::holdsOrganisation()
{
    for (const auto& table : {P::Organize_Table_Name(), P::User_Table_Name()})
        if (XJDataAccess::count(F::format("SELECT count(*) AS count FROM (SELECT 1 FROM %@ LIMIT 1)", {table})) == 0)
            return false;
    return true;
}

// A missing parent id is searched as an empty string and so finds the units whose PARENTID is
// empty. A null would match nothing, because an SQL comparison with null is not true.
XJDataHelper::List<XJOrganize> XJDataHelper::getOrgByParentID(const Text& parentID)
{
    return readOrgs(selectOrgs() + F::format(" where %@ = ?", {P::Organize_Col_PARENTID()}),
                    {parentID.value_or("")});
}

// Returns null both when the query fails and when no unit has this id, so a caller cannot tell the
// two apart.
std::shared_ptr<XJOrganize> XJDataHelper::getOrgByID(const Text& orgID)
{
    auto rows = XJDataAccess::query(selectOrgs() + F::format(" where %@ == ?", {P::Organize_Col_ID()}), {orgID});
    if (!rows || !rows->next())
        return nullptr;
    return XJRecordReader::organize(*rows);
}

// Goes from the user's relation rows to the units they point at, keeping the rows of the
// organisation type, since the relation table also links users to other kinds of parent. A user
// placed in two units gets both. The arguments are bound in the order of the question marks: user
// id first, then type.
XJDataHelper::List<XJOrganize> XJDataHelper::getAllOrgsByUserID(const Text& userID)
{
    const std::string depart = P::Organize_Table_Name();
    const std::string relation = P::Relation_Table_Name();
    return readOrgs(F::format("SELECT %@.* FROM %@ inner join %@ on %@.%@ = relation.%@ where %@.%@ == ? and %@.%@ == ?",
                              {depart, depart, relation, depart, P::Organize_Col_ID(), P::Relation_Col_PARENTID(),
                               relation, P::Relation_Col_USERID(), relation, P::Relation_Col_TYPE()}),
                    {userID, XJRelation::TYPE_ORG()});
}

XJDataHelper::List<XJUser> XJDataHelper::getUsersByParentID(const Text& parentID)
{
    // No parent means no users, and the database is not asked.
    if (!parentID)
        return {};
    // The relation's ITEMINDEX is renamed orderIndex because user.* already brings an ITEMINDEX of
    // its own. It holds the user's place within this one unit. The statement does not sort by it,
    // so a caller that needs that order has to sort the list.
    return readUsers(F::format("SELECT user.*,b.ITEMINDEX as orderIndex FROM `user` inner join relation b on user.id = "
                               "b.userid and b.parentid == ? and b.%@ = ?",
                               {P::Relation_Col_TYPE()}),
                     {parentID, XJRelation::TYPE_ORG()},
                     withCommon({P::User_Col_ID()}, {"orderIndex", P::User_Col_USERSTATUS(), P::User_Col_SECLEVEL()}));
}

// Loads the membership of every unit in one query instead of one query per unit. A user in two
// units is listed under both, and a unit without users has no entry. The inner join drops relation
// rows whose user is not in the user table.
std::unordered_map<std::string, std::vector<std::string>> XJDataHelper::getUserIDsOfAllUnits()
{
    const auto sql = F::format("SELECT b.%@ as unitID, user.%@ as userID FROM relation b inner join `user` on user.id = "
                               "b.userid where b.%@ = ?",
                               {P::Relation_Col_PARENTID(), P::User_Col_ID(), P::Relation_Col_TYPE()});
    std::unordered_map<std::string, std::vector<std::string>> usersByUnit;
    // A failed query leaves the map empty, the same result as having no members. A null unit id is
    // filed under the empty string.
    if (auto rows = XJDataAccess::query(sql, {XJRelation::TYPE_ORG()}))
        while (rows->next())
            usersByUnit[rows->stringForColumn("unitID").value_or("")].push_back(rows->stringForColumn("userID").value_or(""));
    return usersByUnit;
}

// The result is not null even when nothing is found: an unknown id or a failed query gives a blank
// user on which no id was set. Callers have to look at the content, not at the pointer, to see
// whether the user exists.
std::shared_ptr<XJUser> XJDataHelper::getUserByID(const Text& userID)
{
    auto user = std::make_shared<XJUser>();
    // The ID column is not asked for here, because the id is set from the argument after the row
    // is read.
    const Columns columns = withCommon({}, {P::User_Col_DEPTID(), P::User_Col_SECLEVEL()});
    const auto sql = "select " + F::join(columns, ",") +
                     F::format(" from %@ where %@ == ?", {P::User_Table_Name(), P::User_Col_ID()});
    auto rows = XJDataAccess::query(sql, {userID});
    if (rows && rows->next()) {
        user = XJRecordReader::user(*rows, columns);
        // The id as asked for, so callers see their own letter case.
        user->setID(userID);
    }
    return user;
}

// Users come back chunk by chunk, in whatever order the database yields them, not in the order of
// userIDs. An id without a row is simply absent, so results must be matched by id and not by
// position.
XJDataHelper::List<XJUser> XJDataHelper::getUserByUserIDList(const std::vector<std::string>& userIDs)
{
    const Columns columns = withCommon({P::User_Col_ID()}, {P::User_Col_USERSTATUS()});
    List<XJUser> users;
    for (const auto& chunk : F::distinctChunks(userIDs)) {
        // The statement is rebuilt for each chunk because the number of placeholders must equal
        // the number of bound ids: a chunk of three ids needs three.
        const auto sql = "select " + F::join(columns, ",") +
                         F::format(" from %@ where %@ in (", {P::User_Table_Name(), P::User_Col_ID()}) +
                         F::placeholders(chunk.size()) + ") ";
        for (const auto& user : readUsers(sql, {chunk.begin(), chunk.end()}, columns))
            users.push_back(user);
    }
    return users;
}

XJDataHelper::List<XJUser> XJDataHelper::getUsersByGroupID(const Text& groupID)
{
    // The role and nickname belong to the membership, so they come from the relation row. They are
    // renamed because the user table has EXTDATA and EXTDATA1 columns too, and user.* brings those
    // along under the same names.
    return readUsers("SELECT user.*,b.extData as groupRole,b.extData1 as nick FROM `user` inner join relation b on "
                     "user.id = b.userid and b.parentid == ?",
                     {groupID}, withCommon({P::User_Col_ID(), P::User_Col_INDEX()}, {"groupRole", "nick"}));
}

XJDataHelper::List<XJUser> XJDataHelper::getFriendGroupUsers()
{
    // A user with two relation rows of this type appears twice, as the join yields one row for
    // each.
    return readUsers("SELECT user.* FROM `user` inner join relation on user.id = relation.userid and relation.type == ? "
                     "order by user.name",
                     {XJRelation::TYPE_FRIENDGROUP()},
                     withCommon({P::User_Col_ID(), P::User_Col_INDEX()}, {P::User_Col_USERSTATUS()}));
}

XJDataHelper::List<XJUser> XJDataHelper::getAllUsers()
{
    const Columns columns = withCommon({P::User_Col_ID()});
    return readUsers("select " + F::join(columns, ",") + " from " + P::User_Table_Name(), {}, columns);
}

// Tries the keyword index first and falls back to scanning the user table. Both ways apply the
// same four column conditions and the same limit.
XJDataHelper::List<XJUser> XJDataHelper::getUsersByKeyword_limit(const Text& keyword, uint64_t limit)
{
    const Columns columns =
        withCommon({P::User_Col_ID()}, {P::User_Col_USERSTATUS(), P::User_Col_DEPTID(), P::User_Col_SECLEVEL()});
    const std::string selected = F::join(columns, ",");
    // Each of the four conditions takes the keyword once, which is why it is bound four times
    // below. Adding a column here means adding an argument in both queries.
    const auto matches = F::format("%@ " + F::containsKeyword + " or %@ " + F::containsKeyword + " or %@ " +
                                       F::containsKeyword + " or %@ " + F::containsKeyword,
                                   {P::User_Col_NAMESP(), P::User_Col_NAMEALLSP(), P::User_Col_NAME(), P::User_Col_MOBILE()});
    const auto read = [&columns](XJSqlResultSet& rows) {
        List<XJUser> users;
        while (rows.next())
            users.push_back(XJRecordReader::user(rows, columns));
        return users;
    };
    // The plan decides the route: noRow answers at once without a query, scanEveryRow skips the
    // index, and the other kinds use it.
    const auto plan = XJUserKeywordIndex::plan(keyword);
    if (plan.kind == XJUserKeywordIndex::Plan::Kind::noRow)
        return {};
    if (plan.kind != XJUserKeywordIndex::Plan::Kind::scanEveryRow) {
        // The plan's own arguments go in front, followed by the four keywords and the limit. If
        // this query yields no result set, control drops through to the plain scan.
        auto args = XJUserKeywordIndex::arguments(plan);
        args.insert(args.end(), {keyword, keyword, keyword, keyword, limit});
        if (auto rows = XJDataAccess::query(XJUserKeywordIndex::select(plan, selected, matches), args))
            return read(*rows);
    }
    // Without the index (a keyword it cannot narrow, or a file where it could not be built).
    auto rows = XJDataAccess::query("select " + selected + " from " + P::User_Table_Name() + " where " + matches + " limit ?",
                                    {keyword, keyword, keyword, keyword, limit});
    return rows ? read(*rows) : List<XJUser>{};
}

XJDataHelper::List<XJUser> XJDataHelper::getFriendsByKeyword_limit(const Text& keyword, uint64_t limit)
{
    // The parentheses around the or conditions are essential. Since and binds tighter than or,
    // without them a match on the second, third or fourth column would let in users who are not
    // friends.
    const auto sql = F::format("SELECT user.* FROM `user` inner join relation on user.id = relation.userid and "
                               "relation.type == ? and ( %@ " + F::containsKeyword + " or %@ " + F::containsKeyword +
                                   " or %@ " + F::containsKeyword + " or %@ " + F::containsKeyword +
                                   ") order by user.name limit ?",
                               {P::User_Col_NAMESP(), P::User_Col_NAMEALLSP(), P::User_Col_NAME(), P::User_Col_MOBILE()});
    // Six arguments for six question marks: the relation type, the keyword four times, then the
    // limit.
    return readUsers(sql, {XJRelation::TYPE_FRIENDGROUP(), keyword, keyword, keyword, keyword, limit},
                     withCommon({P::User_Col_ID(), P::User_Col_INDEX()}, {P::User_Col_USERSTATUS()}));
}
