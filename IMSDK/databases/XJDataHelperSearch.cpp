// The file list and the keyword search over message subjects.
#include "IMSDK/databases/XJDataHelper.h"

#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJProvider.h"
#include "IMSDK/databases/XJRecordReader.h"
#include "IMSDK/databases/XJSqlText.h"

using P = XJProvider;
using F = XJSqlText;

namespace {

// Fixes the column list so that the function takes nothing but a row, the shape that readList and
// appendByIds expect of a reader.
std::shared_ptr<XJNormalMsg> readNormalMsg(const XJSqlResultSet& row)
{
    return XJRecordReader::normalMsg(row, XJRecordReader::normalMsgColumns());
}

std::shared_ptr<XJGroupMsg> readGroupMsg(const XJSqlResultSet& row)
{
    return XJRecordReader::groupMsg(row, XJRecordReader::groupMsgColumns());
}

// Adds to msgs without clearing it, so calls for different tables can fill one list. Record must
// derive from XJMessage, as each typed pointer is stored as a message pointer.
template <class Record>
void appendByIds(XJDataHelper::List<XJMessage>& msgs, const std::string& table, const std::string& column,
                 const std::vector<std::string>& ids, std::shared_ptr<Record> (*read)(const XJSqlResultSet&))
{
    for (const auto& chunk : F::distinctChunks(ids)) {
        // There is one placeholder per id in the chunk, so the ids are bound as values and not
        // pasted into the text.
        const auto sql = F::format("select * from %@ where %@ in (", {table, column}) + F::placeholders(chunk.size()) + ")";
        for (const auto& msg : XJDataAccess::readList<Record>(sql, {chunk.begin(), chunk.end()}, read))
            msgs.push_back(msg);
    }
}

} // namespace

// Returns attachments of these four types and leaves out rows of any other type. The same column
// is named four times to match the four bound types.
XJDataHelper::List<XJAttach> XJDataHelper::getAllAttachs()
{
    return XJDataAccess::readList<XJAttach>(
        F::format("select * from %@ where %@ = ? or %@ = ? or %@ = ? or %@ = ?",
                  {P::Attach_Table_Name(), P::Attach_Col_TYPE(), P::Attach_Col_TYPE(), P::Attach_Col_TYPE(),
                   P::Attach_Col_TYPE()}),
        {XJAttach::TYPE_FILE(), XJAttach::TYPE_FOLDER(), XJAttach::TYPE_SCREENSHOT(), XJAttach::TYPE_VIDEO()},
        &XJRecordReader::attach);
}

// Messages come back with the normal ones first and the group ones after, not in the order of
// attachs. For a group attachment followed by a normal one, the normal message leads the result.
XJDataHelper::List<XJMessage> XJDataHelper::getMessageByAttachList(const List<XJAttach>& attachs)
{
    std::vector<std::string> normalIDs;
    std::vector<std::string> groupIDs;
    for (const auto& attach : attachs) {
        // Null entries and attachments without a message id are passed over, so the result can be
        // shorter than the input.
        if (!attach || !attach->msgID())
            continue;
        // The id alone does not say which table holds the message; the attachment's message type
        // does. Attachments of other message types are ignored.
        if (attach->msgType() == XJMessage::MSGTYPE_MSG())
            normalIDs.push_back(*attach->msgID());
        else if (attach->msgType() == XJMessage::MSGTYPE_GROUP())
            groupIDs.push_back(*attach->msgID());
    }
    List<XJMessage> msgs;
    appendByIds<XJNormalMsg>(msgs, P::Message_Table_Name(), P::Message_Col_ID(), normalIDs, &readNormalMsg);
    appendByIds<XJGroupMsg>(msgs, P::GroupMSG_Table_Name(), P::GroupMSG_Col_ID(), groupIDs, &readGroupMsg);
    return msgs;
}

// Gives one record per conversation partner, with the number of matching messages. The first half
// of the union takes messages from others and calls their sender newfrom; the second takes the
// user's own and calls the receiver newfrom. If b wrote once to the user, who wrote once to b and
// once to c, the result is b with 2 and c with 1.
XJDataHelper::List<XJNormalMsg> XJDataHelper::getNormalMsgCountByKeyword_andSelfUser(const Text& keyword,
                                                                                     const XJUser& selfUser)
{
    const auto sql =
        F::format("SELECT *,count(*) as count from( SELECT *,_FROM as newfrom from %@ where _FROM != ? UNION",
                  {P::Message_Table_Name()}) +
        F::format(" SELECT *,_TO as newfrom from %@ where _FROM = ? ) as newtable where newtable.subject " +
                      F::containsKeyword + " GROUP BY newtable.newfrom",
                  {P::Message_Table_Name()});
    // The user's id is bound twice, once for each half of the union, and the keyword comes last.
    return XJDataAccess::readList<XJNormalMsg>(sql, {selfUser.ID(), selfUser.ID(), keyword}, [](const XJSqlResultSet& row) {
        auto msg = readNormalMsg(row);
        // The sender is replaced by the partner, so for a message the user sent it holds the
        // receiver. The remaining fields come from a single row of the group and do not describe
        // the whole group.
        msg->setFromID(row.stringForColumn("newfrom"));
        msg->setMsgCount(row.longLongIntForColumn("count"));
        return msg;
    });
}

// Gives one record per group. No union is needed here, since GROUPID names the conversation
// whoever wrote the message.
XJDataHelper::List<XJGroupMsg> XJDataHelper::getGroupMsgCountByKeyword(const Text& keyword)
{
    const auto sql = F::format("select *,count(*) as count from %@ where %@ " + F::containsKeyword + " group by %@",
                               {P::GroupMSG_Table_Name(), P::GroupMSG_Col_SUBJECT(), P::GroupMSG_Col_GROUPID()});
    return XJDataAccess::readList<XJGroupMsg>(sql, {keyword}, [](const XJSqlResultSet& row) {
        auto msg = readGroupMsg(row);
        msg->setMsgCount(row.longLongIntForColumn("count"));
        return msg;
    });
}

// Lists the messages behind one partner's count, latest DATE first. The parentheses keep the
// keyword condition in force for both directions; without them every message from the user would
// match.
XJDataHelper::List<XJNormalMsg> XJDataHelper::getNormalMsgByKeyword_andUser(const Text& keyword, const XJUser& user)
{
    const auto sql = F::format("select * from %@ where (%@ = ? or %@ = ? ) and %@ " + F::containsKeyword + " order by %@ desc",
                               {P::Message_Table_Name(), P::Message_Col_FROM(), P::Message_Col_TO(),
                                P::Message_Col_SUBJECT(), P::Message_Col_DATE()});
    return XJDataAccess::readList<XJNormalMsg>(sql, {user.ID(), user.ID(), keyword}, &readNormalMsg);
}

XJDataHelper::List<XJGroupMsg> XJDataHelper::getGroupMsgByKeyword_andGroupID(const Text& keyword, const Text& groupID)
{
    const auto sql = F::format("select * from %@ where %@ = ? and %@ " + F::containsKeyword + " order by %@ desc",
                               {P::GroupMSG_Table_Name(), P::GroupMSG_Col_GROUPID(), P::GroupMSG_Col_SUBJECT(),
                                P::GroupMSG_Col_DATE()});
    // The group id is bound before the keyword, the reverse of the parameter order, because the
    // statement tests the group first.
    return XJDataAccess::readList<XJGroupMsg>(sql, {groupID, keyword}, &readGroupMsg);
}
