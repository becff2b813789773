// One-to-one messages.
#include "IMSDK/databases/XJDataHelper.h"

#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJProvider.h"
#include "IMSDK/databases/XJRecordReader.h"
#include "IMSDK/databases/XJSqlText.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/TextCase.h"

using P = XJProvider;
using F = XJSqlText;

namespace {

// The 21 selected columns, then "from Message".
std::string selectMessages(const std::string& rest, std::initializer_list<std::string> names)
{
    // The caller's rest must begin with a space, because it is appended directly to the table
    // name. Its names fill the placeholders of rest alone; the columns and the table are joined in
    // here.
    std::string sql = "select ";
    const auto& columns = XJRecordReader::normalMsgColumns();
    // The comma goes before each column but the first, so columns a, b and c become "a,b,c" with
    // none left over before "from".
    for (size_t index = 0; index < columns.size(); ++index)
        sql += (index ? "," : "") + columns[index];
    return sql + " from " + P::Message_Table_Name() + F::format(rest, names);
}

// The SQL must select the columns of normalMsgColumns, as selectMessages does, since the rows are
// mapped with that list.
XJDataHelper::List<XJNormalMsg> readMessages(const std::string& sql, const std::vector<XJSqlArg>& args)
{
    XJDataHelper::List<XJNormalMsg> msgs;
    // A failed query gives an empty list, the same as no match, and a read that breaks off midway
    // gives the rows read so far. Callers cannot tell these cases apart.
    if (auto rows = XJDataAccess::query(sql, args))
        while (rows->next())
            msgs.push_back(XJRecordReader::normalMsg(*rows, XJRecordReader::normalMsgColumns()));
    return msgs;
}

// A conversation is the chat and custom messages from or to the id; the one with oneself is only
// the messages from the id to itself.
std::string joiner(bool isChatToSelf)
{
    // One's own id is the sender or the receiver in the chats with other people too, so "or" would
    // pull those into the chat with oneself. With "and", a message must have the id on both sides.
    return isChatToSelf ? "and" : "or";
}

// A stretch of a conversation in date order: the messages on one side of a date (or all), the
// newest or the oldest first, from an offset on.
struct ConversationPage {
    std::string dateBound;  // empty, or a condition on the date with one "?"
    // Bound once for each half of the query, and not used at all when dateBound is empty.
    XJDataHelper::Text date;
    // Pasted into the SQL and not bound, so it must be a literal "asc" or "desc".
    const char* order;
    int64_t limit;
    // When absent, the offset clause is left out altogether.
    std::optional<int64_t> offset;
};

// The conversation with another user is read as the messages from the id merged with those to it
// and not from it: each half walks its own index in date order and stops at the page's end, so a
// page costs as much in a long history as in a short one. The one with oneself walks one index.
XJDataHelper::List<XJNormalMsg> readConversation(const XJDataHelper::Text& userID, bool isChatToSelf,
                                                 const ConversationPage& page)
{
    // The parentheses matter: "and" binds tighter than "or" in SQL, so without them a custom
    // message of any conversation would match.
    const std::string types = " and (%@ = ? or %@ = ? )";
    // For " and %@ < ?" this becomes the condition on the date column with its placeholder left
    // in; an empty dateBound stays empty.
    const std::string bound = F::format(page.dateBound, {P::Message_Col_DATE()});
    std::vector<XJSqlArg> args;
    // Adds the arguments in the order their placeholders appear, types first and then the date. It
    // has to run once for each select, right after the ids of that select.
    const auto addTypesAndDate = [&] {
        args.insert(args.end(), {XJMessage::MSGTYPE_MSG(), XJMessage::MSGTYPE_CUSTOM()});
        // Must go by the same test as the SQL text: a date without its condition would shift the
        // arguments that follow, such as the limit.
        if (!page.dateBound.empty())
            args.emplace_back(page.date);
    };
    std::string sql;
    if (isChatToSelf) {
        // Both sides are compared with the same id, so one select covers the whole conversation
        // and no merge is needed.
        sql = selectMessages(" where (%@ == ? and %@ == ?)" + types,
                             {P::Message_Col_FROM(), P::Message_Col_TO(), P::Message_Col_TYPE(), P::Message_Col_TYPE()});
        args.insert(args.end(), {userID, userID});
        addTypesAndDate();
    } else {
        // First half: what the user sent, including any message from the id to itself.
        sql = selectMessages(" where %@ == ?" + types, {P::Message_Col_FROM(), P::Message_Col_TYPE(), P::Message_Col_TYPE()});
        args.emplace_back(userID);
        addTypesAndDate();
        // "union all" does not remove duplicates, so the second half must exclude what the first
        // already has: a message from A to A is found by its sender and skipped here. "is not"
        // treats null as an ordinary value, so a row without a sender is kept, where "!=" would
        // drop it.
        sql += bound + " union all " +
               selectMessages(" where %@ == ? and %@ is not ?" + types,
                              {P::Message_Col_TO(), P::Message_Col_FROM(), P::Message_Col_TYPE(), P::Message_Col_TYPE()});
        args.insert(args.end(), {userID, userID});
        addTypesAndDate();
    }
    // Closes the last select with its date condition. Order and limit come after the union and so
    // apply to the merged rows, not to one half. With another user and a date, the arguments are 4
    // for the first half, 5 for the second and 1 for the limit, 10 in all.
    sql += bound + F::format(" order by %@ ", {P::Message_Col_DATE()}) + page.order + " limit ?";
    args.emplace_back(page.limit);
    // The offset comes last in the SQL, so its argument has to be added after the limit.
    if (page.offset) {
        sql += " offset ?";
        args.emplace_back(*page.offset);
    }
    return readMessages(sql, args);
}

} // namespace

// Stores the message, then passes it on to the conversation's row. The result tells whether the
// message itself was stored and says nothing about that row.
bool XJDataHelper::insertNormalMsg(XJNormalMsg& msg)
{
    // Without an id the message could not be found again by its id, and without a sender it could
    // not be placed in a conversation. Nothing is written in either case.
    if (!msg.id() || !msg.fromID())
        return false;
    // 23 columns, 23 placeholders and 23 arguments, matched by position alone. A new column has to
    // be added at the same place in the names and the arguments, with one more marker in both
    // parts of the text.
    const auto sql = F::format(
        "insert into %@(%@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@, %@ ,%@ ,%@) "
        "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? , ?)",
        {P::Message_Table_Name(), P::Message_Col_ID(), P::Message_Col_TO(), P::Message_Col_FROM(),
         P::Message_Col_DATE(), P::Message_Col_TYPE(), P::Message_Col_TONAME(), P::Message_Col_STATUS(),
         P::Message_Col_SUBJECT(), P::Message_Col_CONTENT(), P::Message_Col_BODY(), P::Message_Col_FROMNAME(),
         P::Message_Col_CONTENTTYPE(), P::Message_Col_SOURCEMSGID(), P::Message_Col_SSID(), P::Message_Col_ISOPEN(),
         P::Message_Col_FLAG(), P::Message_Col_EXTTYPE(), P::Message_Col_OPENDATE(), P::Message_Col_DATAPATH(),
         P::Message_Col_EXTDATA(), P::Message_Col_ATTACHMENTS(), P::Message_Col_COMINGTYPE(),
         P::Message_Col_APPCODE()});
    // Sender and receivers are stored in lower case, while the queries here bind the user id as
    // given, so callers should pass it in lower case. The coming type is reduced to 0 or 1, so a
    // value of 2 is stored as 1 and still matches the queries that compare with 1.
    const bool stored = XJDataAccess::update(
        "+[XJDataHelper insertNormalMsg:]", sql,
        {msg.id(), oskit::TextCase::lowercaseIfPresent(msg.receivers()),
         oskit::TextCase::lowercaseIfPresent(msg.fromID()), msg.date(), msg.type(), msg.recNames(), msg.status(),
         msg.subject(), msg.content(), msg.body(), msg.fromName(), msg.contentType(),
         msg.sourceMsgID(), msg.ssid(), msg.isOpen(), msg.flag(), msg.msgExtType(), msg.openDate(), msg.dataPath(),
         msg.extData(), msg.attachments(), int64_t{msg.comingType() != 0 ? 1 : 0}, msg.appcode()});
    if (!stored)
        OSKIT_LOG_ERROR("MSGDB_ERROR:msgID:%s sql:%s", msg.id()->c_str(), sql.c_str());
    updateRecentByNomalMsg_needCheckTime(msg, true);
    return stored;
}

std::shared_ptr<XJNormalMsg> XJDataHelper::getNormalMsgByID(const Text& msgID)
{
    const auto sql = F::format("select %@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@ from %@ where %@ == ?",
                               {P::Message_Col_TO(), P::Message_Col_FROM(), P::Message_Col_DATE(),
                                P::Message_Col_TYPE(), P::Message_Col_TONAME(), P::Message_Col_STATUS(),
                                P::Message_Col_SUBJECT(), P::Message_Col_CONTENT(), P::Message_Col_FROMNAME(),
                                P::Message_Col_CONTENTTYPE(), P::Message_Col_SSID(), P::Message_Col_ISOPEN(),
                                P::Message_Col_FLAG(), P::Message_Col_EXTTYPE(), P::Message_Col_OPENDATE(),
                                P::Message_Col_DATAPATH(), P::Message_Col_EXTDATA(), P::Message_Col_ATTACHMENTS(),
                                P::Message_Col_BODY(), P::Message_Col_COMINGTYPE(), P::Message_Table_Name(),
                                P::Message_Col_ID()});
    auto rows = XJDataAccess::query(sql, {msgID});
    // Null stands for an unknown id as well as for a failed query.
    if (!rows || !rows->next())
        return nullptr;
    auto msg = XJRecordReader::normalMsg(*rows, XJRecordReader::normalMsgColumns());
    // The id is not among the 20 selected columns, so it is filled in from the argument.
    msg->setId(msgID);
    return msg;
}

// The date is what the conversation queries sort and page by, so a new one can move the message to
// another place in its conversation. Both values change in one statement.
void XJDataHelper::updateNormalMsgState_withState_andDate(const Text& msgID, int64_t state, const Text& date)
{
    XJDataAccess::update("+[XJDataHelper updateNormalMsgState:withState:andDate:]",
                         F::format("update %@ set %@ = ?,%@ = ? where %@ = ? ",
                                   {P::Message_Table_Name(), P::Message_Col_STATUS(), P::Message_Col_DATE(),
                                    P::Message_Col_ID()}),
                         {state, date, msgID});
}

// Leaves the date alone, so the message keeps its place in the conversation.
void XJDataHelper::updateNormalMsgState_withState(const Text& msgID, int64_t state)
{
    XJDataAccess::update("+[XJDataHelper updateNormalMsgState:withState:]",
                         F::format("update %@ set %@ = ? where %@ = ? ",
                                   {P::Message_Table_Name(), P::Message_Col_STATUS(), P::Message_Col_ID()}),
                         {state, msgID});
}

// Coming type 1 marks the outgoing messages, in line with the 0 or 1 that insertNormalMsg stores.
// The ids come oldest first.
std::vector<std::string> XJDataHelper::getOutgoingNormalMsgIDsWithState(int64_t state)
{
    const auto sql = F::format("select %@ from %@ where %@ = ? and %@ = 1 order by %@",
                               {P::Message_Col_ID(), P::Message_Table_Name(), P::Message_Col_STATUS(),
                                P::Message_Col_COMINGTYPE(), P::Message_Col_DATE()});
    return XJDataAccess::texts(sql, {state}, P::Message_Col_ID());
}

// Gives one entry for each sender with unread chat messages; a sender without any is missing from
// the array and not listed with zero.
Json::Value XJDataHelper::getUnReadMessageCount()
{
    const auto sql = F::format("SELECT  count(*) as count,%@ FROM %@ where %@ = ? and %@ = 0 and %@ = ? GROUP BY %@",
                               {P::Message_Col_FROM(), P::Message_Table_Name(), P::Message_Col_STATUS(),
                                P::Message_Col_COMINGTYPE(), P::Message_Col_TYPE(), P::Message_Col_FROM()});
    // Created as an array, so that no unread messages or a failed query gives an empty array and
    // not a JSON null.
    Json::Value counts(Json::arrayValue);
    if (auto rows = XJDataAccess::query(sql, {XJMessage::MSG_STATUS_RECEIVED(), XJMessage::MSGTYPE_MSG()})) {
        while (rows->next()) {
            Json::Value entry(Json::objectValue);
            // The count is passed on as text: three unread messages from "a" give {"count": "3",
            // "fromID": "a"}.
            entry["count"] = rows->stringForColumn("count").value_or("");
            entry["fromID"] = rows->stringForColumn(P::Message_Col_FROM()).value_or("");
            counts.append(entry);
        }
    }
    return counts;
}

// Counts over all senders at once, unlike getUnReadMessageCount, which groups them.
int64_t XJDataHelper::getUnReadMassMessageCount()
{
    return XJDataAccess::count(F::format("SELECT  count(*) as count FROM %@ where %@ = ? and %@ = 0 and %@ = ?",
                                         {P::Message_Table_Name(), P::Message_Col_STATUS(), P::Message_Col_COMINGTYPE(),
                                          P::Message_Col_TYPE()}),
                               {XJMessage::MSG_STATUS_RECEIVED(), XJMessage::MSGTYPE_MSEND()});
}

// Goes by status alone, without looking at type or coming type, so it also takes in messages that
// the narrower counts leave out. The one-to-one and group tables are counted separately and added:
// 4 and 2 give 6.
int64_t XJDataHelper::getAllUnReadMessageCount()
{
    const std::string format = "SELECT  count(*) as count FROM %@ where %@ = ?";
    return XJDataAccess::count(F::format(format, {P::Message_Table_Name(), P::Message_Col_STATUS()}),
                               {XJMessage::MSG_STATUS_RECEIVED()}) +
           XJDataAccess::count(F::format(format, {P::GroupMSG_Table_Name(), P::GroupMSG_Col_STATUS()}),
                               {XJMessage::MSG_STATUS_RECEIVED()});
}

// Reads the whole history, oldest first and without a limit. Custom messages are left out, unlike
// in the paged reads, and one's own id would match the chats with other people too.
XJDataHelper::List<XJNormalMsg> XJDataHelper::getNormalMsgsByUserID(const Text& userID)
{
    return readMessages(selectMessages(" where (%@ == ? or %@ == ?) and %@ = ? order by %@",
                                       {P::Message_Col_FROM(), P::Message_Col_TO(), P::Message_Col_TYPE(),
                                        P::Message_Col_DATE()}),
                        {userID, userID, XJMessage::MSGTYPE_MSG()});
}

// Looks at the sender alone, so messages to the user are not included. They come oldest first.
XJDataHelper::List<XJNormalMsg> XJDataHelper::getUnReadNormalMsgsByUserID(const Text& userID)
{
    return readMessages(selectMessages(" where %@ = ? and %@ = ? and %@ = ? order by %@",
                                       {P::Message_Col_FROM(), P::Message_Col_STATUS(), P::Message_Col_TYPE(),
                                        P::Message_Col_DATE()}),
                        {userID, XJMessage::MSG_STATUS_RECEIVED(), XJMessage::MSGTYPE_MSG()});
}

// The offset counts from the newest message: limit 20 with offset 20 skips the newest 20 and
// returns the next 20. A message stored between two calls shifts the pages by one.
XJDataHelper::List<XJNormalMsg> XJDataHelper::getNormalMsgsByUserID_limit_offset_isChatToSelf(
    const Text& userID, int64_t limit, int64_t offset, bool isChatToSelf)
{
    return readConversation(userID, isChatToSelf, {"", std::nullopt, "desc", limit, offset});
}

// The date itself is excluded, so passing the date of the oldest message at hand fetches earlier
// ones without repeating it. The result runs from newest to oldest.
XJDataHelper::List<XJNormalMsg> XJDataHelper::getNormalMsgsByUserID_beforeDate_limit_isChatToSelf(
    const Text& userID, const Text& date, int64_t limit, bool isChatToSelf)
{
    return readConversation(userID, isChatToSelf, {" and %@ < ?", date, "desc", limit, std::nullopt});
}

// The date itself is included, so this and the read before the same date do not overlap. The
// ascending order makes the limit keep the messages closest to the date.
XJDataHelper::List<XJNormalMsg> XJDataHelper::getNormalMsgsByUserID_afterDate_limit_isChatToSelf(
    const Text& userID, const Text& date, int64_t limit, bool isChatToSelf)
{
    return readConversation(userID, isChatToSelf, {" and %@ >= ?", date, "asc", limit, std::nullopt});
}

// Uses the same conditions as the read after a date, without the limit, so it tells how many
// messages that read could return in total. A row that matches on both sides still counts once.
int64_t XJDataHelper::getNormalMsgsCountByUserID_afterDate_isChatToSelf(const Text& userID, const Text& date,
                                                                        bool isChatToSelf)
{
    return XJDataAccess::count(
        F::format("select count(*) as count from %@ where (%@ == ? %@ %@ == ?) and (%@ = ? or %@ = ? ) and %@ >= ?",
                  {P::Message_Table_Name(), P::Message_Col_FROM(), joiner(isChatToSelf), P::Message_Col_TO(),
                   P::Message_Col_TYPE(), P::Message_Col_TYPE(), P::Message_Col_DATE()}),
        {userID, userID, XJMessage::MSGTYPE_MSG(), XJMessage::MSGTYPE_CUSTOM(), date});
}

// Deletes the chat messages of one conversation with their attachments and blanks its preview.
// Custom messages stay, since the type is part of the condition.
void XJDataHelper::deleteNormalMsgsByUserID_isChatToSelf(const Text& userID, bool isChatToSelf)
{
    static const char* tag = "+[XJDataHelper deleteNormalMsgsByUserID:]";
    // Read before deleting, because the attachments are found by message id and the ids are gone
    // once the rows are.
    const auto msgs = readMessages(selectMessages(" where (%@ == ? %@ %@ == ?) and %@ = ? order by %@",
                                                  {P::Message_Col_FROM(), joiner(isChatToSelf), P::Message_Col_TO(),
                                                   P::Message_Col_TYPE(), P::Message_Col_DATE()}),
                                   {userID, userID, XJMessage::MSGTYPE_MSG()});
    // Also taken when the read failed, and then nothing is deleted or blanked.
    if (msgs.empty())
        return;
    std::vector<std::string> msgIDs;
    for (const auto& msg : msgs)
        if (msg->id())
            msgIDs.push_back(*msg->id());
    // Sender and receiver are swapped against the read above, which makes no difference because
    // both are compared with the same id.
    XJDataAccess::update(tag,
                         F::format("delete from %@  where (%@ = ?  %@ %@ = ?) and %@ = ? ",
                                   {P::Message_Table_Name(), P::Message_Col_TO(), joiner(isChatToSelf),
                                    P::Message_Col_FROM(), P::Message_Col_TYPE()}),
                         {userID, userID, XJMessage::MSGTYPE_MSG()});
    XJDataAccess::deleteWhereIn(tag, P::Attach_Table_Name(), P::Attach_Col_MSGID(), msgIDs);
    // Empties the content but keeps the row, so the conversation itself is not removed from the
    // table.
    XJDataAccess::update(tag,
                         F::format("update %@ set %@ = '' where %@ = ?",
                                   {P::Recent_Table_Name(), P::Recent_Col_CONTENT(), P::Recent_Col_ID()}),
                         {userID});
}

// Removes the messages and the attachments that carry their ids. The conversation rows are not
// recomputed here; updateRecenctMsgByUserID does that for one user.
void XJDataHelper::deleteNormalMsgsByIdList(const std::vector<std::string>& msgIDs)
{
    static const char* tag = "+[XJDataHelper deleteNormalMsgsByIdList:]";
    XJDataAccess::deleteWhereIn(tag, P::Message_Table_Name(), P::Message_Col_ID(), msgIDs);
    XJDataAccess::deleteWhereIn(tag, P::Attach_Table_Name(), P::Attach_Col_MSGID(), msgIDs);
}

bool XJDataHelper::clearAllMsgTable()
{
    static const char* tag = "+[XJDataHelper clearAllMsgTable]";
    bool cleared = true;
    // The update stands before "&&" so that it runs for each table even after an earlier one
    // failed. If the first fails, the other two are still emptied and the result is false.
    for (const auto& table : {P::Message_Table_Name(), P::GroupMSG_Table_Name(), P::Attach_Table_Name()})
        cleared = XJDataAccess::update(tag, F::format("delete from %@", {table})) && cleared;
    return cleared;
}
