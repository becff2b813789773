// Mass messages, the newest message of a conversation and read marks.
#include "IMSDK/databases/XJDataHelper.h"

#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJProvider.h"
#include "IMSDK/databases/XJRecordReader.h"
#include "IMSDK/databases/XJSqlText.h"

using P = XJProvider;
using F = XJSqlText;

namespace {

// The queries for the newest message use select *, so this list decides which columns are taken
// into the record: 15 here, against the 21 of XJRecordReader::normalMsgColumns. A column left out,
// such as the flag or the attachments, is not read from the row.
const XJRecordReader::Columns& newestNormalMsgColumns()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const XJRecordReader::Columns columns = {
        P::Message_Col_ID(), P::Message_Col_TO(), P::Message_Col_FROM(), P::Message_Col_DATE(),
        P::Message_Col_TYPE(), P::Message_Col_TONAME(), P::Message_Col_STATUS(), P::Message_Col_SUBJECT(),
        P::Message_Col_CONTENT(), P::Message_Col_FROMNAME(), P::Message_Col_CONTENTTYPE(), P::Message_Col_SSID(),
        P::Message_Col_EXTTYPE(), P::Message_Col_BODY(), P::Message_Col_COMINGTYPE()};
    return columns;
}

// The group counterpart, with 11 columns. Group messages are found by their group id, so there is
// no receiver column to take.
const XJRecordReader::Columns& newestGroupMsgColumns()
{
    static const XJRecordReader::Columns columns = {
        P::GroupMSG_Col_ID(), P::GroupMSG_Col_FROM(), P::GroupMSG_Col_DATE(), P::GroupMSG_Col_TYPE(),
        P::GroupMSG_Col_GROUPID(), P::GroupMSG_Col_STATUS(), P::GroupMSG_Col_SUBJECT(), P::GroupMSG_Col_CONTENT(),
        P::GroupMSG_Col_FROMNAME(), P::GroupMSG_Col_BODY(), P::GroupMSG_Col_COMINGTYPE()};
    return columns;
}

// Absent when the query failed; a null record when the conversation has no message left. The
// recomputations tell the two apart so that a failed read never empties a conversation's row.
template <class Record>
std::optional<std::shared_ptr<Record>> newest(const std::string& sql, const std::vector<XJSqlArg>& args,
                                              std::shared_ptr<Record> (*map)(const XJSqlResultSet&,
                                                                             const XJRecordReader::Columns&),
                                              const XJRecordReader::Columns& columns)
{
    auto rows = XJDataAccess::query(sql, args);
    if (!rows)
        return std::nullopt;
    // next() returns false both at the end of the rows and when reading breaks off, so failed()
    // has to be asked before the conversation is called empty.
    if (!rows->next()) {
        if (rows->failed())
            return std::nullopt;
        // An optional that holds a null pointer. Returning {} instead would give an absent
        // optional, which the callers treat as a failed read.
        return std::shared_ptr<Record>();
    }
    return map(*rows, columns);
}

// Matches messages in both directions, hence the same id bound to both placeholders. The type is
// not restricted, so a message of another type than chat can be the newest one.
std::optional<std::shared_ptr<XJNormalMsg>> newestMsgWithUser(const std::optional<std::string>& userID)
{
    return newest<XJNormalMsg>(F::format("select * from %@ where (%@ = ? or %@ = ?) order by %@ desc limit 1",
                                         {P::Message_Table_Name(), P::Message_Col_FROM(), P::Message_Col_TO(),
                                          P::Message_Col_DATE()}),
                               {userID, userID}, &XJRecordReader::normalMsg, newestNormalMsgColumns());
}

// A single comparison is enough here, since sent and received group messages alike carry the group
// id.
std::optional<std::shared_ptr<XJGroupMsg>> newestGroupMsg(const std::optional<std::string>& groupID)
{
    return newest<XJGroupMsg>(F::format("select * from %@ where %@ = ?  order by %@ desc limit 1",
                                        {P::GroupMSG_Table_Name(), P::GroupMSG_Col_GROUPID(), P::GroupMSG_Col_DATE()}),
                              {groupID}, &XJRecordReader::groupMsg, newestGroupMsgColumns());
}

} // namespace

// Selects and maps with the same column list, so the two cannot drift apart. Mass messages are the
// rows of type MSGTYPE_MSEND in the ordinary message table, returned newest first.
XJDataHelper::List<XJNormalMsg> XJDataHelper::getMassMessage()
{
    const auto sql = "select " + F::join(XJRecordReader::normalMsgColumns(), ",") + " from " +
                     F::format("%@ where %@ = ? order by %@ desc",
                               {P::Message_Table_Name(), P::Message_Col_TYPE(), P::Message_Col_DATE()});
    return XJDataAccess::readList<XJNormalMsg>(sql, {XJMessage::MSGTYPE_MSEND()}, [](const XJSqlResultSet& row) {
        return XJRecordReader::normalMsg(row, XJRecordReader::normalMsgColumns());
    });
}

std::shared_ptr<XJNormalMsg> XJDataHelper::getRecenctMsgByUserID(const Text& userID)
{
    // Folds the two outcomes into one: a null result means either no message or a failed read.
    // Code that has to tell them apart calls newestMsgWithUser itself, as updateRecenctMsgByUserID
    // does.
    return newestMsgWithUser(userID).value_or(nullptr);
}

// Rebuilds the conversation's row from the messages still stored. A failed read changes nothing, a
// message found is written to the row, and an empty conversation has its row cleared.
void XJDataHelper::updateRecenctMsgByUserID(const Text& userID)
{
    const auto msg = newestMsgWithUser(userID);
    if (!msg)
        return;
    // The message found can be older than the one that last fed the row, for example after a
    // deletion. Unlike insertNormalMsg, this passes false for the time check.
    if (*msg)
        updateRecentByNomalMsg_needCheckTime(**msg, false);
    else
        clearRecentByID(userID);
}

void XJDataHelper::updateRecenctMassMsg()
{
    // Filters by type and not by receiver, so all mass messages together count as one
    // conversation.
    const auto msg = newest<XJNormalMsg>(F::format("select * from %@ where %@ = ? order by %@ desc limit 1",
                                                   {P::Message_Table_Name(), P::Message_Col_TYPE(),
                                                    P::Message_Col_DATE()}),
                                         {XJMessage::MSGTYPE_MSEND()}, &XJRecordReader::normalMsg,
                                         newestNormalMsgColumns());
    if (!msg)
        return;
    // With no mass message left there is no user id to go by, so the row is cleared under the
    // fixed id "groupsend_id".
    if (*msg)
        updateRecentByNomalMsg_needCheckTime(**msg, false);
    else
        clearRecentByID("groupsend_id");
}

std::shared_ptr<XJGroupMsg> XJDataHelper::getRecenctGroupMsgByGroupID(const Text& groupID)
{
    return newestGroupMsg(groupID).value_or(nullptr);
}

// Works like updateRecenctMsgByUserID, with the group id as the id of the conversation's row.
void XJDataHelper::updateRecenctGroupMsgByGroupID(const Text& groupID)
{
    const auto msg = newestGroupMsg(groupID);
    if (!msg)
        return;
    if (*msg)
        updateRecentByGroupMsg_needCheckTime(**msg, false);
    else
        clearRecentByID(groupID);
}

// Counts rows that are still in the received state and have coming type 0. insertNormalMsg stores
// 0 or 1 there, and 1 marks the outgoing ones, as getOutgoingNormalMsgIDsWithState shows.
int64_t XJDataHelper::getUnReadAfficeMessageCount()
{
    return XJDataAccess::count(F::format("SELECT  count(*) as count FROM %@ where %@ = ? and %@ = 0 and %@ = ?",
                                         {P::Message_Table_Name(), P::Message_Col_STATUS(),
                                          P::Message_Col_COMINGTYPE(), P::Message_Col_TYPE()}),
                               {XJMessage::MSG_STATUS_RECEIVED(), XJMessage::MSGTYPE_AFFICHE()});
}

// Moves the rows of this type to the acknowledged state whatever state they had, which takes them
// out of getUnReadAfficeMessageCount. The conversation rows are not touched.
void XJDataHelper::setAllAfficeMessageRead()
{
    XJDataAccess::update("+[XJDataHelper setAllAfficeMessageRead]",
                         F::format("update %@ set %@ = ? where %@ = ?",
                                   {P::Message_Table_Name(), P::Message_Col_STATUS(), P::Message_Col_TYPE()}),
                         {XJMessage::MSG_STATUS_RECEIVEACKED(), XJMessage::MSGTYPE_AFFICHE()});
}

// The count of getUnReadAfficeMessageCount narrowed to one application. The 0 is written into the
// SQL, so the three arguments fill the placeholders for status, type and application code in that
// order.
int64_t XJDataHelper::getUnReadAppMessageCountByAppCode(const Text& appcode)
{
    return XJDataAccess::count(
        F::format("SELECT  count(*) as count FROM %@ where %@ = ? and %@ = 0 and %@ = ? and %@ = ?",
                  {P::Message_Table_Name(), P::Message_Col_STATUS(), P::Message_Col_COMINGTYPE(),
                   P::Message_Col_TYPE(), P::Message_Col_APPCODE()}),
        {XJMessage::MSG_STATUS_RECEIVED(), XJMessage::MSGTYPE_AFFICHE(), appcode});
}

// Marks the messages of one application and leaves those of the others unread.
void XJDataHelper::setAllAppMessageReadByAppCode(const Text& appcode)
{
    XJDataAccess::update("+[XJDataHelper setAllAppMessageReadByAppCode:]",
                         F::format("update %@ set %@ = ? where %@ = ? and %@ = ?",
                                   {P::Message_Table_Name(), P::Message_Col_STATUS(), P::Message_Col_TYPE(),
                                    P::Message_Col_APPCODE()}),
                         {XJMessage::MSG_STATUS_RECEIVEACKED(), XJMessage::MSGTYPE_AFFICHE(), appcode});
}

// The read mark of these messages is the text "1" in the extra data column, replacing what was
// there. The status stays as it is, so the unread counts, which go by status, do not change.
void XJDataHelper::setSignMessageReadByMessage(const Text& msgID)
{
    XJDataAccess::update("+[XJDataHelper setSignMessageReadByMessage:]",
                         F::format("update %@ set %@ = ? where %@ = ?",
                                   {P::Message_Table_Name(), P::Message_Col_EXTDATA(), P::Message_Col_ID()}),
                         {"1", msgID});
}
