// Group messages.
#include "IMSDK/databases/XJDataHelper.h"

#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJProvider.h"
#include "IMSDK/databases/XJRecordReader.h"
#include "IMSDK/databases/XJSqlText.h"
#include "oskit/foundation/Logger.h"

using P = XJProvider;
using F = XJSqlText;

namespace {

// The 20 selected columns, then "from GroupMSG".
std::string selectGroupMessages(const std::string& rest, std::initializer_list<std::string> names)
{
    // The separator precedes each column but the first: two columns a and b give "select a, b".
    std::string sql = "select ";
    const auto& columns = XJRecordReader::groupMsgColumns();
    for (size_t index = 0; index < columns.size(); ++index)
        sql += (index ? ", " : "") + columns[index];
    // The rest is appended straight after the table name, so it must begin with a space. Its slots
    // are filled from the names, while its question marks stay for the caller's values.
    return sql + " from " + P::GroupMSG_Table_Name() + F::format(rest, names);
}

// Reads with the same column list that selectGroupMessages selects, so it is meant for statements
// built there. A failed query gives an empty list, just as a group without messages does.
XJDataHelper::List<XJGroupMsg> readGroupMessages(const std::string& sql, const std::vector<XJSqlArg>& args)
{
    XJDataHelper::List<XJGroupMsg> msgs;
    if (auto rows = XJDataAccess::query(sql, args))
        while (rows->next())
            msgs.push_back(XJRecordReader::groupMsg(*rows, XJRecordReader::groupMsgColumns()));
    return msgs;
}

// Shared by the two state setters, which differ in the tag they pass. State comes before the ID in
// the values, because the set clause comes first.
void updateState(const char* tag, const std::optional<std::string>& msgID, int64_t state)
{
    XJDataAccess::update(tag,
                         F::format("update %@ set %@ = ? where %@ = ? ",
                                   {P::GroupMSG_Table_Name(), P::GroupMSG_Col_STATUS(), P::GroupMSG_Col_ID()}),
                         {state, msgID});
}

} // namespace

// Refuses a message without ID, sender or date, stores it and brings the recent conversations up
// to date. The result tells about the insert alone.
bool XJDataHelper::insertGMsg(const XJGroupMsg& msg)
{
    // Must be the first check, since the log calls below dereference the ID. It tests for absence;
    // an empty ID passes.
    if (!msg.id()) {
        OSKIT_LOG_ERROR("GMSGDB_ERROR:msgID is nil");
        return false;
    }
    if (!msg.fromID()) {
        OSKIT_LOG_ERROR("GMSGDB_ERROR:msgID:%s fromID is nil", msg.id()->c_str());
        return false;
    }
    // Stricter than the checks above, an empty date is refused too: paging, the counts after a
    // date and the order of messages all rest on this column.
    if (!msg.date() || msg.date()->empty()) {
        OSKIT_LOG_ERROR("GMSGDB_ERROR:msgID:%s date is nil", msg.id()->c_str());
        return false;
    }
    // Lists 20 columns, and the 20 values below follow in the same order. A column added here also
    // needs a place in getGMsgByID and in the reader's column list to be read back.
    const auto sql = F::format(
        "insert into %@(%@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@ ,%@) "
        "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? ,?)",
        {P::GroupMSG_Table_Name(), P::GroupMSG_Col_ID(), P::GroupMSG_Col_FROM(), P::GroupMSG_Col_DATE(),
         P::GroupMSG_Col_TYPE(), P::GroupMSG_Col_GROUPID(), P::GroupMSG_Col_STATUS(), P::GroupMSG_Col_SUBJECT(),
         P::GroupMSG_Col_CONTENT(), P::GroupMSG_Col_BODY(), P::GroupMSG_Col_FROMNAME(), P::GroupMSG_Col_CONTENTTYPE(),
         P::GroupMSG_Col_SSID(), P::GroupMSG_Col_ISOPEN(), P::GroupMSG_Col_FLAG(), P::GroupMSG_Col_EXTTYPE(),
         P::GroupMSG_Col_OPENDATE(), P::GroupMSG_Col_DATAPATH(), P::GroupMSG_Col_EXTDATA(),
         P::GroupMSG_Col_ATTACHMENTS(), P::GroupMSG_Col_COMINGTYPE()});
    const bool stored = XJDataAccess::update(
        "+[XJDataHelper insertGMsg:]", sql,
        {msg.id(), msg.fromID(), msg.date(), msg.type(), msg.groupID(), msg.status(), msg.subject(), msg.content(),
         msg.body(), msg.fromName(), msg.contentType(), msg.ssid(), msg.isOpen(), msg.flag(), msg.msgExtType(),
         msg.openDate(), msg.dataPath(), msg.extData(), msg.attachments(), msg.comingType()});
    // The logged text holds question marks and not the message's content, because the values are
    // bound separately.
    if (!stored)
        OSKIT_LOG_ERROR("GMSGDB_ERROR:msgID:%s sql:%s", msg.id()->c_str(), sql.c_str());
    updateRecentByGroupMsg_needCheckTime(msg, true);
    return stored;
}

// Looks up one message and returns a null pointer when the query fails or finds no row.
std::shared_ptr<XJGroupMsg> XJDataHelper::getGMsgByID(const Text& msgID)
{
    // Selects 19 columns; the ID is left out, as the caller has supplied it.
    const auto sql = F::format(
        "select %@, %@, %@, %@, %@, %@, %@, %@, %@ , %@ , %@ , %@ , %@ , %@ , %@ , %@ , %@ , %@ ,%@ from %@ where %@ == ?",
        {P::GroupMSG_Col_FROM(), P::GroupMSG_Col_DATE(), P::GroupMSG_Col_TYPE(), P::GroupMSG_Col_GROUPID(),
         P::GroupMSG_Col_STATUS(), P::GroupMSG_Col_SUBJECT(), P::GroupMSG_Col_CONTENT(), P::GroupMSG_Col_FROMNAME(),
         P::GroupMSG_Col_CONTENTTYPE(), P::GroupMSG_Col_SSID(), P::GroupMSG_Col_ISOPEN(), P::GroupMSG_Col_FLAG(),
         P::GroupMSG_Col_EXTTYPE(), P::GroupMSG_Col_OPENDATE(), P::GroupMSG_Col_DATAPATH(), P::GroupMSG_Col_EXTDATA(),
         P::GroupMSG_Col_ATTACHMENTS(), P::GroupMSG_Col_BODY(), P::GroupMSG_Col_COMINGTYPE(),
         P::GroupMSG_Table_Name(), P::GroupMSG_Col_ID()});
    auto rows = XJDataAccess::query(sql, {msgID});
    if (!rows || !rows->next())
        return nullptr;
    auto msg = XJRecordReader::groupMsg(*rows, XJRecordReader::groupMsgColumns());
    // Fills in the ID the statement did not select; without this the record would lack the key
    // needed for later updates.
    msg->setId(msgID);
    return msg;
}

// Sets the date together with the state, so the message may change its place in the lists sorted
// by date and fall into another page.
void XJDataHelper::updateGroupMsgState_withState_andDate(const Text& msgID, int64_t state, const Text& date)
{
    XJDataAccess::update("+[XJDataHelper updateGroupMsgState:withState:andDate:]",
                         F::format("update %@ set %@ = ?,%@ = ? where %@ = ? ",
                                   {P::GroupMSG_Table_Name(), P::GroupMSG_Col_STATUS(), P::GroupMSG_Col_DATE(),
                                    P::GroupMSG_Col_ID()}),
                         {state, date, msgID});
}

void XJDataHelper::updateGroupMsgState_withState(const Text& msgID, int64_t state)
{
    updateState("+[XJDataHelper updateGroupMsgState:withState:]", msgID, state);
}

// Picks messages with coming type 1, oldest first, so that a caller working through the list keeps
// their order. Incoming ones, counted as unread below, have coming type 0.
std::vector<std::string> XJDataHelper::getOutgoingGMsgIDsWithState(int64_t state)
{
    const auto sql = F::format("select %@ from %@ where %@ = ? and %@ = 1 order by %@",
                               {P::GroupMSG_Col_ID(), P::GroupMSG_Table_Name(), P::GroupMSG_Col_STATUS(),
                                P::GroupMSG_Col_COMINGTYPE(), P::GroupMSG_Col_DATE()});
    // Reads the ID column as plain text, so no message records are built.
    return XJDataAccess::texts(sql, {state}, P::GroupMSG_Col_ID());
}

void XJDataHelper::updateGroupMsgMsgState_withState(const Text& msgID, int64_t state)
{
    updateState("+[XJDataHelper updateGroupMsgMsgState:withState:]", msgID, state);
}

// Loads the whole history of a group without an order clause, so callers must not rely on the
// sequence.
XJDataHelper::List<XJGroupMsg> XJDataHelper::getGroupMsgsByGroupID(const Text& groupID)
{
    return readGroupMessages(selectGroupMessages(" where %@ = ?", {P::GroupMSG_Col_GROUPID()}), {groupID});
}

// Unread means that the status is still the received one; moving a message to another state
// through updateGroupMsgState_withState takes it out of this list.
XJDataHelper::List<XJGroupMsg> XJDataHelper::getUnReadGroupMsgsByGroupID(const Text& groupID)
{
    return readGroupMessages(
        selectGroupMessages(" where %@ = ? and %@ = ?", {P::GroupMSG_Col_GROUPID(), P::GroupMSG_Col_STATUS()}),
        {groupID, XJMessage::MSG_STATUS_RECEIVED()});
}

// Pages backwards from the newest message: a limit of 20 with an offset of 40 gives the 41st to
// the 60th newest. A message arriving between two calls shifts the pages by one; paging by date
// avoids this.
XJDataHelper::List<XJGroupMsg> XJDataHelper::getGroupMsgsByGroupID_limit_offset(const Text& groupID, int64_t limit,
                                                                               int64_t offset)
{
    return readGroupMessages(selectGroupMessages(" where %@ = ? order by %@ desc limit ? offset ?",
                                                 {P::GroupMSG_Col_GROUPID(), P::GroupMSG_Col_DATE()}),
                             {groupID, limit, offset});
}

// Returns the messages directly before the date, newest first. The date itself is excluded, so
// passing the date of the oldest message shown does not repeat that message, though others with
// the very same date are left out as well.
XJDataHelper::List<XJGroupMsg> XJDataHelper::getGroupMsgsByGroupID_beforeDate_limit(const Text& groupID,
                                                                                   const Text& date, int64_t limit)
{
    return readGroupMessages(
        selectGroupMessages(" where %@ = ? and %@ < ? order by %@ desc limit ?",
                            {P::GroupMSG_Col_GROUPID(), P::GroupMSG_Col_DATE(), P::GroupMSG_Col_DATE()}),
        {groupID, date, limit});
}

// Returns messages from the date onwards, oldest first. The date is included here and excluded in
// the method above, so the two together cover a history around one date without overlap.
XJDataHelper::List<XJGroupMsg> XJDataHelper::getGroupMsgsByGroupID_afterDate_limit(const Text& groupID,
                                                                                  const Text& date, int64_t limit)
{
    return readGroupMessages(
        selectGroupMessages(" where %@ = ? and %@ >= ? order by %@ asc limit ?",
                            {P::GroupMSG_Col_GROUPID(), P::GroupMSG_Col_DATE(), P::GroupMSG_Col_DATE()}),
        {groupID, date, limit});
}

// Uses the same inclusive bound as getGroupMsgsByGroupID_afterDate_limit and so tells how many
// messages that method could return without its limit.
int64_t XJDataHelper::getGroupMsgsCountByGroupID_afterDate(const Text& groupID, const Text& date)
{
    return XJDataAccess::count(F::format("select count(*) as count from %@ where %@ = ? and %@ >= ?",
                                         {P::GroupMSG_Table_Name(), P::GroupMSG_Col_GROUPID(), P::GroupMSG_Col_DATE()}),
                               {groupID, date});
}

// Gives an array with one entry per group that has unread incoming messages; a group without them
// has no entry, not one with a zero. A failed query gives an empty array.
Json::Value XJDataHelper::getUnReadGroupMessageCount()
{
    const auto sql = F::format("SELECT  count(*) as count,%@ FROM %@ where %@ == ? and %@ == 0 GROUP BY %@",
                               {P::GroupMSG_Col_GROUPID(), P::GroupMSG_Table_Name(), P::GroupMSG_Col_STATUS(),
                                P::GroupMSG_Col_COMINGTYPE(), P::GroupMSG_Col_GROUPID()});
    Json::Value counts(Json::arrayValue);
    if (auto rows = XJDataAccess::query(sql, {XJMessage::MSG_STATUS_RECEIVED()})) {
        while (rows->next()) {
            Json::Value entry(Json::objectValue);
            // The count is stored as a string: three unread messages appear as "3", and a reader
            // of the result has to convert it.
            entry["count"] = rows->stringForColumn("count").value_or("");
            entry["fromGroupID"] = rows->stringForColumn(P::GroupMSG_Col_GROUPID()).value_or("");
            counts.append(entry);
        }
    }
    return counts;
}

// Deletes the messages and then the attachment rows that refer to them by message ID. The recent
// conversations are not touched, unlike in deleteGroupMsgsByGroupID.
void XJDataHelper::deleteGroupMsgsByIdList(const std::vector<std::string>& msgIDs)
{
    static const char* tag = "+[XJDataHelper deleteGroupMsgsByIdList:]";
    XJDataAccess::deleteWhereIn(tag, P::GroupMSG_Table_Name(), P::GroupMSG_Col_ID(), msgIDs);
    XJDataAccess::deleteWhereIn(tag, P::Attach_Table_Name(), P::Attach_Col_MSGID(), msgIDs);
}

// Clears the history of a group in three tables: its messages, their attachments and the preview
// text of the recent conversation.
void XJDataHelper::deleteGroupMsgsByGroupID(const Text& groupID)
{
    static const char* tag = "+[XJDataHelper deleteGroupMsgsByGroupID:]";
    // The IDs have to be gathered before the delete, because attachments are found by message ID
    // and not by group. A group without messages ends here, with its recent entry unchanged.
    const auto msgs = getGroupMsgsByGroupID(groupID);
    if (msgs.empty())
        return;
    std::vector<std::string> msgIDs;
    for (const auto& msg : msgs)
        if (msg->id())
            msgIDs.push_back(*msg->id());
    XJDataAccess::update(tag, F::format("delete from %@  where %@ = ? ", {P::GroupMSG_Table_Name(), P::GroupMSG_Col_GROUPID()}),
                         {groupID});
    XJDataAccess::deleteWhereIn(tag, P::Attach_Table_Name(), P::Attach_Col_MSGID(), msgIDs);
    // Blanks the content but keeps the row, so the conversation stays in the list with an empty
    // preview.
    XJDataAccess::update(tag,
                         F::format("update %@ set %@ = '' where %@ = ?",
                                   {P::Recent_Table_Name(), P::Recent_Col_CONTENT(), P::Recent_Col_ID()}),
                         {groupID});
}
