#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IMSDK/databases/XJSqlResultSet.h"
#include "IMSDK/model/XJApp.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJColloect.h"
#include "IMSDK/model/XJExtend.h"
#include "IMSDK/model/XJFriendInvitation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJRecent.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/model/XJUser.h"

// Turns the current row of a result set into a new record. Each read names the columns it takes;
// a field whose column is not named keeps the record's default (absent text, 0, false).
class XJRecordReader {
public:
    using Columns = std::vector<std::string>;

    static std::shared_ptr<XJNormalMsg> normalMsg(const XJSqlResultSet& row, const Columns& columns);
    static std::shared_ptr<XJGroupMsg> groupMsg(const XJSqlResultSet& row, const Columns& columns);
    // Besides the User columns: "orderIndex" gives index, "groupRole" extData and "nick" extData1.
    static std::shared_ptr<XJUser> user(const XJSqlResultSet& row, const Columns& columns);
    // The same read with the columns' readers looked up once, for a query of many rows.
    using UserReader = std::function<std::shared_ptr<XJUser>(const XJSqlResultSet&)>;
    static UserReader userReader(const Columns& columns);
    static std::shared_ptr<XJGroup> group(const XJSqlResultSet& row, const Columns& columns);
    static std::shared_ptr<XJOrganize> organize(const XJSqlResultSet& row);
    static std::shared_ptr<XJRelation> relation(const XJSqlResultSet& row, const Columns& columns);
    static std::shared_ptr<XJAttach> attach(const XJSqlResultSet& row);
    static std::shared_ptr<XJRecent> recent(const XJSqlResultSet& row);
    static std::shared_ptr<XJExtend> extend(const XJSqlResultSet& row);
    static std::shared_ptr<XJColloect> collect(const XJSqlResultSet& row);
    static std::shared_ptr<XJApp> app(const XJSqlResultSet& row);
    static std::shared_ptr<XJFriendInvitation> friendInvitation(const XJSqlResultSet& row);

    // The column lists most reads share, in the order the statements select them.
    static const Columns& normalMsgColumns();       // the 21 Message columns, _ID first
    static const Columns& groupMsgColumns();        // the 20 GroupMSG columns, ID first
    static const Columns& commonUserColumns();      // the 16 text columns of every user read
    static const Columns& groupColumns();           // the 16 Group_ columns
};
