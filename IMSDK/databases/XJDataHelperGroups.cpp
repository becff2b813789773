// Groups and the relation rows under a group or an organisation unit.
#include "IMSDK/databases/XJDataHelper.h"

#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJProvider.h"
#include "IMSDK/databases/XJRecordReader.h"
#include "IMSDK/databases/XJSqlText.h"

using P = XJProvider;
using F = XJSqlText;

namespace {

// Starts a select over the shared group columns and adds the caller's conditions. These follow the
// table name directly and so must begin with a space.
std::string selectGroups(const std::string& rest, std::initializer_list<std::string> names)
{
    return "select " + F::join(XJRecordReader::groupColumns(), ", ") + " from " + P::Groups_Table_Name() +
           F::format(rest, names);
}

// Uses the same column list as selectGroups; rows of a narrower select, as in getFriendGroups,
// need a reader of their own.
std::shared_ptr<XJGroup> readGroup(const XJSqlResultSet& row)
{
    return XJRecordReader::group(row, XJRecordReader::groupColumns());
}

// Removes the relations of one type under one parent. The type keeps the call from reaching rows
// of another kind that happen to have the same parent ID.
void deleteRelationsUnder(const char* tag, const std::optional<std::string>& parentID, const std::string& type)
{
    XJDataAccess::update(tag,
                         F::format("delete from %@ where %@=? and %@=?",
                                   {P::Relation_Table_Name(), P::Relation_Col_PARENTID(), P::Relation_Col_TYPE()}),
                         {parentID, type});
}

// The format must have a slot for the table, then one for the ID column, and a single question
// mark for the group ID.
void deleteGroupRow(const char* tag, const std::string& format, const std::optional<std::string>& groupID)
{
    XJDataAccess::update(tag, F::format(format, {P::Groups_Table_Name(), P::Groups_Col_ID()}), {groupID});
}

} // namespace

// Stores 16 columns; the values follow the column names one for one. Friend groups go into the
// same table and are told apart by their type.
bool XJDataHelper::insertGroup(const XJGroup& group)
{
    const auto sql = F::format(
        "insert into %@(%@, %@, %@ ,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@) "
        "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {P::Groups_Table_Name(), P::Groups_Col_ID(), P::Groups_Col_NAME(), P::Groups_Col_SSID(), P::Groups_Col_INDEX(),
         P::Groups_Col_TYPE(), P::Groups_Col_OWNERID(), P::Groups_Col_OWNERNAME(), P::Groups_Col_PIC(),
         P::Groups_Col_USERCOUNT(), P::Groups_Col_MEMBERCOUNT(), P::Groups_Col_FLAG(), P::Groups_Col_VISITERACE(),
         P::Groups_Col_CREATEDATE(), P::Groups_Col_NOTE(), P::Groups_Col_DESC(), P::Groups_Col_TAG()});
    return XJDataAccess::update("+[XJDataHelper insertGroup:]", sql,
                         {group.ID(), group.name(), group.ssid(), group.index(), group.type(), group.ownerID(),
                          group.ownerName(), group.pic(), group.userCount(), group.memberCount(), group.flag(),
                          group.visiterAce(), group.createDate(), group.note(), group.desc(), group.tag()});
}

// Returns groups of all types, friend groups included, in no set order. The lone space is there
// because the select has no condition to add.
XJDataHelper::List<XJGroup> XJDataHelper::getGroups()
{
    return XJDataAccess::readList<XJGroup>(selectGroups(" ", {}), {}, &readGroup);
}

// Sorts by creation date, earliest first.
XJDataHelper::List<XJGroup> XJDataHelper::getGroupsByType(int64_t type)
{
    return XJDataAccess::readList<XJGroup>(
        selectGroups(" where %@ == ? order by %@", {P::Groups_Col_TYPE(), P::Groups_Col_CREATEDATE()}), {type},
        &readGroup);
}

// Loads four columns only, so the other fields of these records are not read from the table;
// getGroupByID gives the full record.
XJDataHelper::List<XJGroup> XJDataHelper::getFriendGroups()
{
    static const XJRecordReader::Columns columns = {P::Groups_Col_ID(), P::Groups_Col_NAME(), P::Groups_Col_TYPE(),
                                                    P::Groups_Col_CREATEDATE()};
    return XJDataAccess::readList<XJGroup>(
        "select " + F::join(columns, ", ") + " from " + P::Groups_Table_Name() + " where type == " +
            std::to_string(XJGroup::TYPE_FRIEND()),
        {}, [](const XJSqlResultSet& row) { return XJRecordReader::group(row, columns); });
}

// Returns a null pointer both for an unknown ID and for a failed query.
std::shared_ptr<XJGroup> XJDataHelper::getGroupByID(const Text& groupID)
{
    auto rows = XJDataAccess::query(selectGroups(" where %@ == ?", {P::Groups_Col_ID()}), {groupID});
    if (!rows || !rows->next())
        return nullptr;
    return readGroup(*rows);
}

// Finds groups whose name or description matches. The keyword pattern is joined into the format
// before the column names are filled in, and it carries a question mark of its own, so the keyword
// is bound twice and the limit last. Without an order clause it is left open which matches a short
// limit keeps.
XJDataHelper::List<XJGroup> XJDataHelper::getGroupByKeyword_limit(const Text& keyword, int64_t limit)
{
    return XJDataAccess::readList<XJGroup>(
        selectGroups(" where %@ " + F::containsKeyword + " or %@ " + F::containsKeyword + " limit ?",
                     {P::Groups_Col_NAME(), P::Groups_Col_DESC()}),
        {keyword, keyword, limit}, &readGroup);
}

// Overwrites ten columns with the record's values, so it needs a record loaded in full. Type,
// index, visitor setting, creation date and tag are not written and keep what insertGroup stored.
bool XJDataHelper::updateGroup(const XJGroup& group)
{
    const auto sql = F::format(
        "update %@ set %@ = ?,%@ = ?,%@ = ?,%@ = ?,%@ = ?, %@ = ? ,%@ = ?,%@ = ?,%@ = ?,%@ = ? where %@ == ?",
        {P::Groups_Table_Name(), P::Groups_Col_NAME(), P::Groups_Col_PIC(), P::Groups_Col_FLAG(), P::Groups_Col_NOTE(),
         P::Groups_Col_USERCOUNT(), P::Groups_Col_MEMBERCOUNT(), P::Groups_Col_DESC(), P::Groups_Col_OWNERID(),
         P::Groups_Col_OWNERNAME(), P::Groups_Col_SSID(), P::Groups_Col_ID()});
    return XJDataAccess::update("+[XJDataHelper updateGroup:]", sql,
                                {group.name(), group.pic(), group.flag(), group.note(), group.userCount(),
                                 group.memberCount(), group.desc(), group.ownerID(), group.ownerName(), group.ssid(),
                                 group.ID()});
}

void XJDataHelper::updateGroupName_withNewName(const Text& groupID, const Text& name)
{
    XJDataAccess::update("+[XJDataHelper updateGroupName:withNewName:]",
                         F::format("update %@ set %@=?  where %@ = ?",
                                   {P::Groups_Table_Name(), P::Groups_Col_NAME(), P::Groups_Col_ID()}),
                         {name, groupID});
}

// Writes the member count; the separate user count stays as it was and is changed by updateGroup.
void XJDataHelper::updateGroup_count(const Text& groupID, int64_t count)
{
    XJDataAccess::update("+[XJDataHelper updateGroup:count:]",
                         F::format("update %@ set %@=?  where %@ = ?",
                                   {P::Groups_Table_Name(), P::Groups_Col_MEMBERCOUNT(), P::Groups_Col_ID()}),
                         {count, groupID});
}

// Deletes the group's row alone. Its member relations stay until deleteRelByGroupId is called, and
// its messages until deleteGroupMsgsByGroupID.
void XJDataHelper::deleteGroup(const Text& groupID)
{
    deleteGroupRow("+[XJDataHelper deleteGroup:]", "delete from %@ where %@=?", groupID);
}

// Has the same effect as deleteGroup; just the tag and the spacing of the statement differ.
void XJDataHelper::delegeGroup(const Text& groupID)
{
    deleteGroupRow("-[XJDataHelper delegeGroup:]", "delete from %@ where %@ = ?", groupID);
}

bool XJDataHelper::clearGroups()
{
    // Friend groups are replaced by the friend list of their own.
    return XJDataAccess::update("+[XJDataHelper clearGroups]",
                         F::format("delete from %@ where %@ != ", {P::Groups_Table_Name(), P::Groups_Col_TYPE()}) +
                             std::to_string(XJGroup::TYPE_FRIEND()));
}

// Removes the members of a group but not the group, which allows a member list to be replaced by
// deleting and adding the rows again.
void XJDataHelper::deleteRelByGroupId(const Text& groupID)
{
    deleteRelationsUnder("+[XJDataHelper deleteRelByGroupId:]", groupID, XJRelation::TYPE_GROUP());
}

// Removes the users' links to one unit; the users themselves and their links to other units stay.
void XJDataHelper::deleteRelByOrgID(const Text& orgID)
{
    deleteRelationsUnder("+[XJDataHelper deleteRelByOrgID:]", orgID, XJRelation::TYPE_ORG());
}

// Tells whether and how a user belongs to a group: a null pointer means no such relation or a
// failed query.
std::shared_ptr<XJRelation> XJDataHelper::getGroupMemberRelationByGroupID_withUserID(const Text& groupID,
                                                                                      const Text& userID)
{
    // The statement selects all columns, and this list decides which of them reach the record. It
    // includes the three extra data columns, which the friend queries leave out.
    static const XJRecordReader::Columns columns = {
        P::Relation_Col_USERID(), P::Relation_Col_TYPE(), P::Relation_Col_PARENTID(), P::Relation_Col_SAASID(),
        P::Relation_Col_Index(), P::Relation_Col_EXTDATA(), P::Relation_Col_EXTDATA1(), P::Relation_Col_EXTDATA2()};
    auto rows = XJDataAccess::query(F::format("select * from %@ where %@ == ? and %@ = ? and %@ = ?",
                                              {P::Relation_Table_Name(), P::Relation_Col_TYPE(),
                                               P::Relation_Col_PARENTID(), P::Relation_Col_USERID()}),
                                    {XJRelation::TYPE_GROUP(), groupID, userID});
    if (!rows || !rows->next())
        return nullptr;
    return XJRecordReader::relation(*rows, columns);
}

// Lists the users a group refers to but for whom no user row is stored. The left join keeps such
// relations with an empty user side, and the test for null picks them: with relations to a and b
// and a row for a alone, the result is b.
std::vector<std::string> XJDataHelper::getMissedUsersByGroupId(const Text& groupID)
{
    // User.ID on the left, so that its case-blind comparison applies as in every other user lookup.
    std::vector<std::string> userIDs;
    // The relation type is not tested, so the parent ID alone decides which relations count, and a
    // user with two of them is listed twice.
    auto rows = XJDataAccess::query("SELECT Relation.USERID FROM Relation LEFT JOIN User on User.ID = Relation.USERID "
                                    "WHERE User.ID is null AND Relation.PARENTID == ?",
                                    {groupID});
    // The pointer is tested in the loop condition, so a failed query gives an empty list, the same
    // as a group with all its users known.
    while (rows && rows->next())
        userIDs.push_back(rows->stringForColumn(P::Relation_Col_USERID()).value_or(""));
    return userIDs;
}
