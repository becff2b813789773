/*
 * Builds a model record from the row a result set stands on, using tables that map a column name
 * to a function reading that column into one setter. Reads given a column list look up each name
 * in the table and run the readers found, while the others run their whole table. The tables and
 * the shared column lists are function-local statics, built at first use and not changed
 * afterwards. Nothing here moves the result set, so the caller must have had true from next()
 * before each read.
 */
#include "IMSDK/databases/XJRecordReader.h"

#include <functional>
#include <map>

#include "IMSDK/databases/XJProvider.h"
#include "oskit/foundation/NumberText.h"

namespace {

// The key is matched exactly, letter case included, although the result set itself ignores case.
// Keys are unique: a second entry with the same name in an initializer list would be dropped
// without an error.
template <class Record>
using Readers = std::map<std::string, std::function<void(Record&, const XJSqlResultSet&)>>;

// Readers run in the order of the columns, so when two names feed the same setter the later one
// wins. A named column the query does not give still runs its setter, with absent text or 0.
template <class Record>
std::shared_ptr<Record> read(const Readers<Record>& readers, const XJSqlResultSet& row,
                             const XJRecordReader::Columns& columns)
{
    auto record = std::make_shared<Record>();
    for (const auto& column : columns) {
        const auto reader = readers.find(column);
        // A name with no reader is skipped without a sign, so a misspelt column shows only as a
        // field left at its default.
        if (reader != readers.end())
            reader->second(*record, row);
    }
    return record;
}

// The readers of the named columns, in their order, found once.
template <class Record>
std::function<std::shared_ptr<Record>(const XJSqlResultSet&)> planned(const Readers<Record>& readers,
                                                                      const XJRecordReader::Columns& columns)
{
    // These point at the functions inside the map, so the map must outlive the plan and keep its
    // entries. The static tables do; a temporary map passed here would leave the pointers
    // dangling.
    std::vector<const std::function<void(Record&, const XJSqlResultSet&)>*> steps;
    for (const auto& column : columns) {
        const auto reader = readers.find(column);
        if (reader != readers.end())
            steps.push_back(&reader->second);
    }
    // The plan owns its list of pointers and no longer needs the column names, so it may outlive
    // them. Each call makes a new record, and no state passes from one row to the next.
    return [steps = std::move(steps)](const XJSqlResultSet& row) {
        auto record = std::make_shared<Record>();
        for (const auto* step : steps)
            (*step)(*record, row);
        return record;
    };
}

// Runs the readers in the map's order, sorted by column name, not in the order the table is
// written. A table used here should therefore not give one setter two columns, as the winner would
// depend on spelling.
template <class Record>
std::shared_ptr<Record> readAll(const Readers<Record>& readers, const XJSqlResultSet& row)
{
    auto record = std::make_shared<Record>();
    for (const auto& [column, reader] : readers)
        reader(*record, row);
    return record;
}

// Shorthands for one field read from one column.
#define READ_TEXT(column, setter) {column, [](auto& r, const XJSqlResultSet& row) { r.setter(row.stringForColumn(column)); }}
// The column argument serves as both the map key and the name asked of the row, so the two cannot
// drift apart. The generic lambda takes its record type from the table it is put in.
#define READ_INT32(column, setter) {column, [](auto& r, const XJSqlResultSet& row) { r.setter(row.intForColumn(column)); }}
#define READ_INT64(column, setter) {column, [](auto& r, const XJSqlResultSet& row) { r.setter(row.longLongIntForColumn(column)); }}
// Any number but 0 is true, so 2 and -1 both count as set; NULL and a missing column give false.
#define READ_FLAG(column, setter) {column, [](auto& r, const XJSqlResultSet& row) { r.setter(row.intForColumn(column) != 0); }}
// For a number taken from the column's text: the parsing is done by NumberText, not by the
// engine's own conversion as in READ_INT64. The setter runs for NULL or a missing column as well.
#define READ_TEXT_NUMBER(column, setter)                                                                          \
    {column, [](auto& r, const XJSqlResultSet& row) {                                                        \
         r.setter(oskit::NumberText::longLongValue(row.stringForColumn(column).value_or("")));               \
     }}

// A new message field needs its reader here and its column in normalMsgColumns(); with just one of
// the two, reads that use that list leave the field at its default.
const Readers<XJNormalMsg>& normalMsgReaders()
{
    static const Readers<XJNormalMsg> readers = {
        READ_TEXT("_ID", setId), READ_TEXT("_TO", setReceivers), READ_TEXT("_FROM", setFromID), READ_TEXT("DATE", setDate),
        READ_TEXT("TYPE", setType), READ_TEXT("TONAME", setRecNames), READ_INT32("STATUS", setStatus),
        READ_TEXT("SUBJECT", setSubject), READ_TEXT("CONTENT", setContent), READ_TEXT("SENDERNAME", setFromName),
        READ_TEXT("CONTENTTYPE", setContentType), READ_TEXT("SSID", setSsid), READ_FLAG("ISOPEN", setIsOpen),
        READ_INT32("FLAG", setFlag), READ_TEXT("EXTTYPE", setMsgExtType), READ_TEXT("OPENDATE", setOpenDate),
        READ_TEXT("DATAPATH", setDataPath), READ_TEXT("EXTDATA", setExtData), READ_TEXT("ATTACHMENTS", setAttachments),
        READ_TEXT("BODY", setBody), READ_INT32("COMINGTYPE", setComingType),
    };
    return readers;
}

// The id and sender keys have no leading underscore here, unlike "_ID" and "_FROM" of the normal
// messages. The two kinds therefore cannot share a column list: "_ID" finds no reader in this
// table, and the id would stay unset.
const Readers<XJGroupMsg>& groupMsgReaders()
{
    static const Readers<XJGroupMsg> readers = {
        READ_TEXT("ID", setId), READ_TEXT("FROMID", setFromID), READ_TEXT("DATE", setDate), READ_TEXT("TYPE", setType),
        READ_TEXT("GROUPID", setGroupID), READ_INT32("STATUS", setStatus), READ_TEXT("SUBJECT", setSubject),
        READ_TEXT("CONTENT", setContent), READ_TEXT("SENDERNAME", setFromName), READ_TEXT("CONTENTTYPE", setContentType),
        READ_TEXT("SSID", setSsid), READ_FLAG("ISOPEN", setIsOpen), READ_INT32("FLAG", setFlag),
        READ_TEXT("EXTTYPE", setMsgExtType), READ_TEXT("OPENDATE", setOpenDate), READ_TEXT("DATAPATH", setDataPath),
        READ_TEXT("EXTDATA", setExtData), READ_TEXT("ATTACHMENTS", setAttachments), READ_TEXT("BODY", setBody),
        READ_INT32("COMINGTYPE", setComingType),
    };
    return readers;
}

// "ITEMINDEX" and "orderIndex" both set the index, so the order of the caller's list decides. With
// {"ITEMINDEX", "orderIndex"} and a row holding 5 and 2, the index becomes 5 and then 2. If the
// query gave no orderIndex, the second reader would still run and leave 0, so name it only when it
// is selected.
const Readers<XJUser>& userReaders()
{
    static const Readers<XJUser> readers = {
        READ_TEXT("ID", setID), READ_INT64("ITEMINDEX", setIndex), READ_TEXT("SEX", setSex), READ_TEXT("PIC", setPic),
        READ_TEXT("JOB", setJob), READ_TEXT("NAME", setName), READ_TEXT("NOTE", setNote), READ_TEXT("EMAIL", setEmail),
        READ_TEXT("STATUS", setStatus), READ_TEXT("NAMESP", setNameSP), READ_TEXT("MOBILE", setMobile),
        READ_TEXT("OPHONE", setOPhone), READ_TEXT("SAASID", setSsid), READ_TEXT("BIRTHDAY", setBirthday),
        READ_TEXT("NAMEALLSP", setNameAllSP), READ_TEXT("JOBNUMBER", setJobNum), READ_TEXT("ROOMNUMBER", setRoomNum),
        READ_TEXT("SHORTNUMBER", setShortNum), READ_INT32("USERSTATUS", setUserStatus), READ_TEXT("DEPTID", setDeptID),
        READ_TEXT("SECLEVEL", setSecLevel), READ_INT64("orderIndex", setIndex), READ_TEXT("groupRole", setExtData),
        READ_TEXT("nick", setExtData1),
    };
    return readers;
}

// The index is read as 32 bits here, while users and relations read theirs as 64 bits.
const Readers<XJGroup>& groupReaders()
{
    static const Readers<XJGroup> readers = {
        READ_TEXT("_ID", setID), READ_TEXT("NAME", setName), READ_TEXT("SSID", setSsid), READ_INT32("ITEMINDEX", setIndex),
        READ_INT32("TYPE", setType), READ_TEXT("OWNERID", setOwnerID), READ_TEXT("OWNERNAME", setOwnerName),
        READ_TEXT("PIC", setPic), READ_INT32("USERCOUNT", setUserCount), READ_INT32("MEMBERCOUNT", setMemberCount),
        READ_INT32("FLAG", setFlag), READ_INT32("VISITERACE", setVisiterAce), READ_TEXT("CREATEDATE", setCreateDate),
        READ_TEXT("NOTE", setNote), READ_TEXT("DESC", setDesc), READ_TEXT("TAG", setTag),
    };
    return readers;
}

// "ExtData" must be named in just this letter case: "EXTDATA" finds no reader, although the result
// set would accept either spelling.
const Readers<XJRelation>& relationReaders()
{
    static const Readers<XJRelation> readers = {
        READ_TEXT("USERID", setUserID), READ_TEXT("TYPE", setType), READ_TEXT("PARENTID", setParentID),
        READ_TEXT("SAASID", setSsid), READ_INT64("ITEMINDEX", setIndex), READ_TEXT("ExtData", setExtData),
        READ_TEXT("EXTDATA1", setExtData1), READ_TEXT("EXTDATA2", setExtData2),
    };
    return readers;
}

} // namespace

std::shared_ptr<XJNormalMsg> XJRecordReader::normalMsg(const XJSqlResultSet& row, const Columns& columns)
{
    return read(normalMsgReaders(), row, columns);
}

std::shared_ptr<XJGroupMsg> XJRecordReader::groupMsg(const XJSqlResultSet& row, const Columns& columns)
{
    return read(groupMsgReaders(), row, columns);
}

// Looks the names up again for every row; userReader() gives the same records with a single lookup
// for the whole query.
std::shared_ptr<XJUser> XJRecordReader::user(const XJSqlResultSet& row, const Columns& columns)
{
    return read(userReaders(), row, columns);
}

// The returned function refers to the static user table and not to the columns, so it can be kept
// after the list is gone.
XJRecordReader::UserReader XJRecordReader::userReader(const Columns& columns)
{
    return planned(userReaders(), columns);
}

std::shared_ptr<XJGroup> XJRecordReader::group(const XJSqlResultSet& row, const Columns& columns)
{
    return read(groupReaders(), row, columns);
}

std::shared_ptr<XJRelation> XJRecordReader::relation(const XJSqlResultSet& row, const Columns& columns)
{
    return read(relationReaders(), row, columns);
}

// Takes no column list, so every field in the table is set on each read. A column the query leaves
// out is not an error: its text becomes absent and its number 0.
std::shared_ptr<XJOrganize> XJRecordReader::organize(const XJSqlResultSet& row)
{
    static const Readers<XJOrganize> readers = {
        READ_TEXT("_ID", setID), READ_INT32("ORDERID", setIndex), READ_TEXT("NAME", setName), READ_TEXT("SAASID", setSsid),
        READ_TEXT("PARENTID", setParantID),
    };
    return readAll(readers, row);
}

std::shared_ptr<XJAttach> XJRecordReader::attach(const XJSqlResultSet& row)
{
    // SIZE has its own reader because the engine gives signed 64-bit numbers while the record
    // takes an unsigned one. XJSqlArg makes the opposite cast when a uint64_t is bound, so a size
    // comes back as it was stored.
    static const Readers<XJAttach> readers = {
        READ_TEXT("ID", setId), READ_TEXT("HOST", setFsHost), READ_TEXT("MSGID", setMsgID), READ_TEXT("MSGTYPE", setMsgType),
        READ_TEXT("NAME", setName), READ_TEXT("PATH", setPath),
        {"SIZE", [](XJAttach& r, const XJSqlResultSet& row) { r.setSize(static_cast<uint64_t>(row.longLongIntForColumn("SIZE"))); }},
        READ_INT32("STATUS", setStatus), READ_INT32("TYPE", setType),
    };
    return readAll(readers, row);
}

std::shared_ptr<XJRecent> XJRecordReader::recent(const XJSqlResultSet& row)
{
    static const Readers<XJRecent> readers = {
        READ_TEXT("ID", setID), READ_TEXT("NAME", setName), READ_TEXT("DATE", setDate), READ_TEXT("CONTENT", setContent),
        READ_TEXT("TYPE", setType),
    };
    return readAll(readers, row);
}

// The keys are also the names asked of the row, "TARGERTYPE" and "TARGERID" included. Changing a
// spelling here without the query giving the same name would leave that field absent.
std::shared_ptr<XJExtend> XJRecordReader::extend(const XJSqlResultSet& row)
{
    static const Readers<XJExtend> readers = {
        READ_TEXT("_ID", setID), READ_TEXT("TARGERTYPE", setTargetType), READ_TEXT("TARGERID", setTargetID),
        READ_TEXT("TARGETDISPNAME", setTargetDispName), READ_TEXT_NUMBER("NOTIFYTYPE", setNotifyType),
        READ_TEXT("OPERATYPE", setOperaType), READ_TEXT("SENDERID", setSenderID), READ_TEXT("SENDERNAME", setSenderName),
        READ_TEXT_NUMBER("PLATFORM", setPlatform),
    };
    return readAll(readers, row);
}

// All fields are text, so a NULL column stays distinguishable from an empty one.
std::shared_ptr<XJColloect> XJRecordReader::collect(const XJSqlResultSet& row)
{
    static const Readers<XJColloect> readers = {
        READ_TEXT("_ID", setID), READ_TEXT("SENDID", setSendID), READ_TEXT("SENDNAME", setSendName), READ_TEXT("SOURCE", setSource),
        READ_TEXT("CONTENTTYPE", setContentType), READ_TEXT("CONTENT", setContent), READ_TEXT("CREATEDATE", setCreateDate),
    };
    return readAll(readers, row);
}

std::shared_ptr<XJApp> XJRecordReader::app(const XJSqlResultSet& row)
{
    static const Readers<XJApp> readers = {
        READ_TEXT("ID", setID), READ_TEXT("NAME", setName), READ_TEXT("ICON", setIcon), READ_TEXT("URL", setUrl),
        READ_TEXT("APPCODE", setCode), READ_INT32("ITEMINDEX", setIndex), READ_FLAG("SHOWINCHATLIST", setShowInChatList),
    };
    return readAll(readers, row);
}

// STATUS and DIRECTION come out as 0 for NULL as well as for a stored 0, so the record cannot tell
// the two apart.
std::shared_ptr<XJFriendInvitation> XJRecordReader::friendInvitation(const XJSqlResultSet& row)
{
    static const Readers<XJFriendInvitation> readers = {
        READ_TEXT("ID", setID), READ_TEXT("USERID", setUserID), READ_TEXT("USERNAME", setUserName), READ_TEXT("SAASID", setSsid),
        READ_TEXT("GROUPID", setGroupID), READ_TEXT("DESC", setDesc), READ_INT32("STATUS", setStatus),
        READ_TEXT("REASON", setReason), READ_TEXT("DATE", setOperDate), READ_INT32("DIRECTION", setDirection),
        READ_FLAG("ISREADED", setIsRead),
    };
    return readAll(readers, row);
}

// The names are taken from XJProvider once, at the first call. Each must equal a key of
// normalMsgReaders(), since that is the only link between the list and the fields.
const XJRecordReader::Columns& XJRecordReader::normalMsgColumns()
{
    static const Columns columns = {
        XJProvider::Message_Col_ID(), XJProvider::Message_Col_TO(), XJProvider::Message_Col_FROM(),
        XJProvider::Message_Col_DATE(), XJProvider::Message_Col_TYPE(), XJProvider::Message_Col_TONAME(),
        XJProvider::Message_Col_STATUS(), XJProvider::Message_Col_SUBJECT(), XJProvider::Message_Col_CONTENT(),
        XJProvider::Message_Col_FROMNAME(), XJProvider::Message_Col_CONTENTTYPE(), XJProvider::Message_Col_SSID(),
        XJProvider::Message_Col_ISOPEN(), XJProvider::Message_Col_FLAG(), XJProvider::Message_Col_EXTTYPE(),
        XJProvider::Message_Col_OPENDATE(), XJProvider::Message_Col_DATAPATH(), XJProvider::Message_Col_EXTDATA(),
        XJProvider::Message_Col_ATTACHMENTS(), XJProvider::Message_Col_BODY(), XJProvider::Message_Col_COMINGTYPE(),
    };
    return columns;
}

// One name shorter than the normal list: the group id stands in place of the receivers and their
// names.
const XJRecordReader::Columns& XJRecordReader::groupMsgColumns()
{
    static const Columns columns = {
        XJProvider::GroupMSG_Col_ID(), XJProvider::GroupMSG_Col_FROM(), XJProvider::GroupMSG_Col_DATE(),
        XJProvider::GroupMSG_Col_TYPE(), XJProvider::GroupMSG_Col_GROUPID(), XJProvider::GroupMSG_Col_STATUS(),
        XJProvider::GroupMSG_Col_SUBJECT(), XJProvider::GroupMSG_Col_CONTENT(), XJProvider::GroupMSG_Col_FROMNAME(),
        XJProvider::GroupMSG_Col_CONTENTTYPE(), XJProvider::GroupMSG_Col_SSID(), XJProvider::GroupMSG_Col_ISOPEN(),
        XJProvider::GroupMSG_Col_FLAG(), XJProvider::GroupMSG_Col_EXTTYPE(), XJProvider::GroupMSG_Col_OPENDATE(),
        XJProvider::GroupMSG_Col_DATAPATH(), XJProvider::GroupMSG_Col_EXTDATA(), XJProvider::GroupMSG_Col_ATTACHMENTS(),
        XJProvider::GroupMSG_Col_BODY(), XJProvider::GroupMSG_Col_COMINGTYPE(),
    };
    return columns;
}

// Holds neither the user's id nor any index, status number, department or security level, so a
// read with this list alone leaves those at their defaults. Callers that need them add the names
// to a copy, as the list returned is const and shared.
const XJRecordReader::Columns& XJRecordReader::commonUserColumns()
{
    static const Columns columns = {
        XJProvider::User_Col_SEX(), XJProvider::User_Col_PIC(), XJProvider::User_Col_JOB(),
        XJProvider::User_Col_NAME(), XJProvider::User_Col_NOTE(), XJProvider::User_Col_EMAIL(),
        XJProvider::User_Col_STATUS(), XJProvider::User_Col_NAMESP(), XJProvider::User_Col_MOBILE(),
        XJProvider::User_Col_OPHONE(), XJProvider::User_Col_SAASID(), XJProvider::User_Col_BIRTHDAY(),
        XJProvider::User_Col_NAMEALLSP(), XJProvider::User_Col_JOBNUMBER(), XJProvider::User_Col_ROOMNUMBER(),
        XJProvider::User_Col_SHORTNUMBER(),
    };
    return columns;
}

// The order does not affect the record, because values are fetched by name and no two of the group
// readers share a setter.
const XJRecordReader::Columns& XJRecordReader::groupColumns()
{
    static const Columns columns = {
        XJProvider::Groups_Col_ID(), XJProvider::Groups_Col_NAME(), XJProvider::Groups_Col_SSID(),
        XJProvider::Groups_Col_INDEX(), XJProvider::Groups_Col_TYPE(), XJProvider::Groups_Col_OWNERID(),
        XJProvider::Groups_Col_OWNERNAME(), XJProvider::Groups_Col_PIC(), XJProvider::Groups_Col_USERCOUNT(),
        XJProvider::Groups_Col_MEMBERCOUNT(), XJProvider::Groups_Col_FLAG(), XJProvider::Groups_Col_VISITERACE(),
        XJProvider::Groups_Col_CREATEDATE(), XJProvider::Groups_Col_NOTE(), XJProvider::Groups_Col_DESC(),
        XJProvider::Groups_Col_TAG(),
    };
    return columns;
}
