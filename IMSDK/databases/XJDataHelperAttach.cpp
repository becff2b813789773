// Attachment rows.
#include "IMSDK/databases/XJDataHelper.h"

#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJProvider.h"
#include "IMSDK/databases/XJRecordReader.h"
#include "IMSDK/databases/XJSqlText.h"
#include "oskit/foundation/AppFolders.h"

using P = XJProvider;
using F = XJSqlText;

namespace {

// The documents folder moves with each installation, so paths under it are kept relative to it.
void cutDocumentsFolder(XJAttach& attach)
{
    if (!attach.path() || attach.path()->empty())
        return;
    const std::string documents = oskit::AppFolders::documents().string();
    // An empty search text is found at every position and erasing it removes nothing, so the loop
    // below would never end.
    if (documents.empty())
        return;
    std::string path = *attach.path();
    // The search resumes where the text was cut, since what followed has moved up to that
    // position. With documents at /d/Docs, "/d/Docs/img/a.png" becomes "/img/a.png"; the slash
    // after the folder stays. A path outside the folder is left as it is.
    for (auto found = path.find(documents); found != std::string::npos; found = path.find(documents, found))
        path.erase(found, documents.size());
    attach.setPath(path);
}

} // namespace

void XJDataHelper::insertAttach(XJAttach& attach)
{
    // This changes the caller's record as well: after the call it holds the shortened path, the
    // same one that is stored.
    cutDocumentsFolder(attach);
    // The names fill the markers in order, the table first and then nine columns. The bound values
    // below must follow the same column order, because each question mark is matched to its column
    // by position alone.
    const auto sql = F::format("insert into %@(%@, %@, %@ ,%@,%@,%@,%@,%@,%@) values(?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               {P::Attach_Table_Name(), P::Attach_Col_ID(), P::Attach_Col_HOST(),
                                P::Attach_Col_MSGID(), P::Attach_Col_MSGTYPE(), P::Attach_Col_NAME(),
                                P::Attach_Col_PATH(), P::Attach_Col_SIZE(), P::Attach_Col_STATUS(),
                                P::Attach_Col_TYPE()});
    XJDataAccess::update("+[XJDataHelper insertAttach:]", sql,
                         {attach.id(), attach.fsHost(), attach.msgID(), attach.msgType(), attach.name(),
                          attach.path(), attach.size(), attach.status(), attach.type()});
}

bool XJDataHelper::updateAttach(XJAttach& attach)
{
    // The path is shortened just as on insert, so a row keeps the same form whichever of the two
    // wrote it last.
    cutDocumentsFolder(attach);
    // A file id comes in the sender's message, and another message may name the same one: the
    // row is its own message's. "is" matches a row stored without a message id as well.
    return XJDataAccess::update("+[XJDataHelper updateAttach:]",
                         F::format("update %@ set %@ = ?, %@ = ? where %@ = ? and %@ is ?",
                                   {P::Attach_Table_Name(), P::Attach_Col_PATH(), P::Attach_Col_STATUS(),
                                    P::Attach_Col_ID(), P::Attach_Col_MSGID()}),
                         {attach.path(), attach.status(), attach.id(), attach.msgID()});
}

XJDataHelper::List<XJAttach> XJDataHelper::getAttachs(const Text& msgID)
{
    List<XJAttach> attachs;
    // Without a message id no statement is run. Rows stored without one are therefore not listed
    // here, although updateAttach can reach them through its "is" comparison.
    if (!msgID)
        return attachs;
    const auto sql = F::format("select %@, %@, %@, %@, %@, %@, %@, %@, %@ from %@ where %@ == ?",
                               {P::Attach_Col_ID(), P::Attach_Col_HOST(), P::Attach_Col_MSGID(),
                                P::Attach_Col_MSGTYPE(), P::Attach_Col_NAME(), P::Attach_Col_PATH(),
                                P::Attach_Col_SIZE(), P::Attach_Col_STATUS(), P::Attach_Col_TYPE(),
                                P::Attach_Table_Name(), P::Attach_Col_MSGID()});
    // A failed statement skips the loop and leaves the list empty, so the caller cannot tell it
    // from a message that has no attachments.
    if (auto rows = XJDataAccess::query(sql, {msgID}))
        while (rows->next())
            attachs.push_back(XJRecordReader::attach(*rows));
    return attachs;
}
