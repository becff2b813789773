// Extension notices, favourites, applications and public-account contents.
#include "IMSDK/databases/XJDataHelper.h"

#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJProvider.h"
#include "IMSDK/databases/XJRecordReader.h"
#include "IMSDK/databases/XJSqlText.h"

using P = XJProvider;
using F = XJSqlText;

// The ID column that getBlogExtends reads is not written here, while the SSID written here is not
// read back there. The nine arguments must keep the order of the column names.
void XJDataHelper::insertExtend(const XJExtend& extend)
{
    const auto sql = F::format("insert into %@ (%@, %@, %@ ,%@,%@,%@,%@,%@,%@) values(?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               {P::Extend_Table_Name(), P::Extend_Col_SSID(), P::Extend_Col_TARGETTYPE(),
                                P::Extend_Col_TARGETID(), P::Extend_Col_TARGETDISPNAME(), P::Extend_Col_NOTIFYTYPE(),
                                P::Extend_Col_OPERATYPE(), P::Extend_Col_SENDERID(), P::Extend_Col_SENDERNAME(),
                                P::Extend_Col_PLATFORM()});
    XJDataAccess::update("+[XJDataHelper insertExtend:]", sql,
                         {extend.ssid(), extend.targetType(), extend.targetID(), extend.targetDispName(),
                          extend.notifyType(), extend.operaType(), extend.senderID(), extend.senderName(),
                          extend.platform()});
}

// The blog notices are those whose target id is the literal "blog"; the target type is not looked
// at. Without an "order by", the order of the result is not fixed.
XJDataHelper::List<XJExtend> XJDataHelper::getBlogExtends()
{
    const auto sql = F::format("select %@, %@, %@, %@, %@, %@, %@, %@, %@ from %@ where %@ = ?",
                               {P::Extend_Col_ID(), P::Extend_Col_TARGETTYPE(), P::Extend_Col_TARGETID(),
                                P::Extend_Col_TARGETDISPNAME(), P::Extend_Col_NOTIFYTYPE(), P::Extend_Col_OPERATYPE(),
                                P::Extend_Col_SENDERID(), P::Extend_Col_SENDERNAME(), P::Extend_Col_PLATFORM(),
                                P::Extend_Table_Name(), P::Extend_Col_TARGETID()});
    List<XJExtend> extends;
    // A failed query leaves the list empty, just as when there are no notices.
    if (auto rows = XJDataAccess::query(sql, {"blog"}))
        while (rows->next())
            extends.push_back(XJRecordReader::extend(*rows));
    return extends;
}

// Uses the same condition as getBlogExtends, so it removes what that method would return and
// leaves notices with other targets.
void XJDataHelper::deleteBlogExtends()
{
    XJDataAccess::update("+[XJDataHelper deleteBlogExtends]",
                         F::format("delete from %@ where %@=?", {P::Extend_Table_Name(), P::Extend_Col_TARGETID()}),
                         {"blog"});
}

// The id comes from the caller and not from the database. deleteCollectByID later uses it for the
// favourite and for its attachments, so both must be stored under the same id.
void XJDataHelper::insertCollect(const XJColloect& collect)
{
    const auto sql = F::format("insert into %@ (%@ ,%@,%@,%@,%@,%@,%@) values(?, ?, ?, ?, ?, ?, ?)",
                               {P::Collect_Table_Name(), P::Collect_Col_ID(), P::Collect_Col_SENDID(),
                                P::Collect_Col_SENDNAME(), P::Collect_Col_SOURCE(), P::Collect_Col_CONTENTTYPE(),
                                P::Collect_Col_CONTENT(), P::Collect_Col_CREATEDATE()});
    XJDataAccess::update("+[XJDataHelper insertCollect:]", sql,
                         {collect.ID(), collect.sendID(), collect.sendName(), collect.source(), collect.contentType(),
                          collect.content(), collect.createDate()});
}

// Returns the whole table without a sort order. A caller that wants the favourites by age has to
// sort them by their creation date.
XJDataHelper::List<XJColloect> XJDataHelper::getCollects()
{
    const auto sql = F::format("select %@, %@, %@, %@, %@, %@, %@ from %@",
                               {P::Collect_Col_ID(), P::Collect_Col_SENDID(), P::Collect_Col_SENDNAME(),
                                P::Collect_Col_SOURCE(), P::Collect_Col_CONTENTTYPE(), P::Collect_Col_CONTENT(),
                                P::Collect_Col_CREATEDATE(), P::Collect_Table_Name()});
    List<XJColloect> collects;
    if (auto rows = XJDataAccess::query(sql))
        while (rows->next())
            collects.push_back(XJRecordReader::collect(*rows));
    return collects;
}

// Favourites and messages share the attachment table, where the message id column holds the id of
// the favourite. The second delete goes by that and runs whatever the first one returned.
void XJDataHelper::deleteCollectByID(const Text& collectID)
{
    static const char* tag = "+[XJDataHelper deleteCollectByID:]";
    XJDataAccess::update(tag, F::format("delete from %@ where %@=?", {P::Collect_Table_Name(), P::Collect_Col_ID()}),
                         {collectID});
    XJDataAccess::update(tag, F::format("delete from %@  where %@ = ?", {P::Attach_Table_Name(), P::Attach_Col_MSGID()}),
                         {collectID});
}

// Works on the favourites table alone. Attachments are removed one favourite at a time by
// deleteCollectByID.
void XJDataHelper::clearCollects()
{
    XJDataAccess::update("+[XJDataHelper clearCollects]", F::format("delete from %@", {P::Collect_Table_Name()}));
}

// Removes the applications themselves; messages that carry their codes stay in the message table
// until deletePublicMsgByAppcode is called.
void XJDataHelper::clearAPP()
{
    XJDataAccess::update("+[XJDataHelper clearAPP]", F::format("delete from %@", {P::APP_Table_Name()}));
}

// The rows come in no fixed order, although an index is stored with each application, so a caller
// that needs that order has to sort.
XJDataHelper::List<XJApp> XJDataHelper::getAppList()
{
    List<XJApp> apps;
    if (auto rows = XJDataAccess::query(F::format("select * from %@", {P::APP_Table_Name()})))
        while (rows->next())
            apps.push_back(XJRecordReader::app(*rows));
    return apps;
}

// Adds one row and does not replace an existing one, so refreshing the list means calling clearAPP
// first. Names and arguments pair up by position, and the application's code goes into the APPCODE
// column that the message queries filter on in their own table.
void XJDataHelper::insertApp(const XJApp& app)
{
    const auto sql = F::format("insert into %@ (%@,%@,%@,%@,%@,%@,%@) values(?, ?, ?, ?, ?, ?, ?)",
                               {P::APP_Table_Name(), P::APP_Col_ID(), P::APP_Col_NAME(), P::APP_Col_ICON(),
                                P::APP_Col_URL(), P::APP_Col_APPCODE(), P::APP_Col_INDEX(),
                                P::APP_Col_SHOWINCHATLIST()});
    XJDataAccess::update("+[XJDataHelper insertApp:]", sql,
                         {app.ID(), app.name(), app.icon(), app.url(), app.code(), app.index(), app.showInChatList()});
}

// Returns the messages stored with the application code, oldest first and of any type, whereas the
// unread count for an application also restricts the type. The message id is not selected, so the
// records come back without one taken from the row.
XJDataHelper::List<XJNormalMsg> XJDataHelper::getPublicContentsWithAppcode(const Text& appcode)
{
    const auto sql = F::format(
        "select %@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@,%@ from %@ where %@ = ? order by %@",
        {P::Message_Col_TO(), P::Message_Col_FROM(), P::Message_Col_DATE(), P::Message_Col_TYPE(),
         P::Message_Col_TONAME(), P::Message_Col_STATUS(), P::Message_Col_SUBJECT(), P::Message_Col_CONTENT(),
         P::Message_Col_FROMNAME(), P::Message_Col_CONTENTTYPE(), P::Message_Col_SSID(), P::Message_Col_FLAG(),
         P::Message_Col_EXTTYPE(), P::Message_Col_OPENDATE(), P::Message_Col_EXTDATA(), P::Message_Col_BODY(),
         P::Message_Col_COMINGTYPE(), P::Message_Table_Name(), P::Message_Col_APPCODE(), P::Message_Col_DATE()});
    // EXTDATA and COMINGTYPE are selected but not taken into the records.
    static const XJRecordReader::Columns taken = {
        P::Message_Col_TO(), P::Message_Col_FROM(), P::Message_Col_DATE(), P::Message_Col_TYPE(),
        P::Message_Col_TONAME(), P::Message_Col_STATUS(), P::Message_Col_SUBJECT(), P::Message_Col_CONTENT(),
        P::Message_Col_FROMNAME(), P::Message_Col_CONTENTTYPE(), P::Message_Col_SSID(), P::Message_Col_FLAG(),
        P::Message_Col_EXTTYPE(), P::Message_Col_OPENDATE(), P::Message_Col_BODY()};
    List<XJNormalMsg> msgs;
    // As with the other lists, a failed query shows up as an empty result.
    if (auto rows = XJDataAccess::query(sql, {appcode}))
        while (rows->next())
            msgs.push_back(XJRecordReader::normalMsg(*rows, taken));
    return msgs;
}

// Deletes by application code whatever the type or status, the same rows that
// getPublicContentsWithAppcode returns. The application's own entry, the attachments and the
// conversation rows are left as they are.
void XJDataHelper::deletePublicMsgByAppcode(const Text& appcode)
{
    XJDataAccess::update("+[XJDataHelper deletePublicMsgByAppcode:]",
                         F::format("delete from %@ where %@=?", {P::Message_Table_Name(), P::Message_Col_APPCODE()}),
                         {appcode});
}
