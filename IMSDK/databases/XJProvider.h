/*
 * Supplies the table and column names from which the data helper's SQL is put together. Each
 * function returns a fixed string and keeps no state, so calls can come in any order. The names
 * are spliced into the statement text at the %@ marks, while values are bound to question marks,
 * because SQL cannot bind an identifier. Several queries also write names out directly, such as
 * user.id, relation.type or b.ITEMINDEX, so changing a string here means searching the statements
 * as well.
 */
#pragma once

#include <string>

// The names of the account database's tables and columns. A constant's name and the column it
// names differ in places (Message_Col_FROMNAME is SENDERNAME): the column name is what counts.
class XJProvider {
public:
    // One-to-one messages. Group messages have a table of their own with a similar but not
    // identical set of columns, so constants of the two families must not be mixed.
    static std::string Message_Table_Name() { return "Message"; }
    static std::string Message_Col_ID() { return "_ID"; }
    // FROM and TO are reserved words in SQL, and with the underscore these columns can be used
    // without quoting. getNormalMsgCountByKeyword_andSelfUser writes _FROM and _TO directly in its
    // text.
    static std::string Message_Col_FROM() { return "_FROM"; }
    static std::string Message_Col_FROMNAME() { return "SENDERNAME"; }
    static std::string Message_Col_TO() { return "_TO"; }
    static std::string Message_Col_TONAME() { return "TONAME"; }
    static std::string Message_Col_TYPE() { return "TYPE"; }
    static std::string Message_Col_DATE() { return "DATE"; }
    static std::string Message_Col_STATUS() { return "STATUS"; }
    // The column the keyword search looks in. The search does not look at CONTENT or BODY.
    static std::string Message_Col_SUBJECT() { return "SUBJECT"; }
    static std::string Message_Col_SSID() { return "SSID"; }
    static std::string Message_Col_ISOPEN() { return "ISOPEN"; }
    static std::string Message_Col_FLAG() { return "FLAG"; }
    static std::string Message_Col_EXTTYPE() { return "EXTTYPE"; }
    static std::string Message_Col_OPENDATE() { return "OPENDATE"; }
    static std::string Message_Col_DATAPATH() { return "DATAPATH"; }
    static std::string Message_Col_EXTDATA() { return "EXTDATA"; }
    static std::string Message_Col_SOURCEMSGID() { return "SOURCEMSGID"; }
    static std::string Message_Col_CONTENTTYPE() { return "CONTENTTYPE"; }
    static std::string Message_Col_ATTACHMENTS() { return "ATTACHMENTS"; }
    static std::string Message_Col_CONTENT() { return "CONTENT"; }
    static std::string Message_Col_BODY() { return "BODY"; }
    static std::string Message_Col_COMINGTYPE() { return "COMINGTYPE"; }
    // The group message family has no such constant, and none for SOURCEMSGID either.
    static std::string Message_Col_APPCODE() { return "APPCODE"; }

    static std::string GroupMSG_Table_Name() { return "GroupMSG"; }
    // No underscore here, unlike the Message table's _ID. Code that serves both tables has to be
    // given the id column along with the table, as appendByIds is.
    static std::string GroupMSG_Col_ID() { return "ID"; }
    // The sender's column is FROMID here and _FROM in Message.
    static std::string GroupMSG_Col_FROM() { return "FROMID"; }
    static std::string GroupMSG_Col_FROMNAME() { return "SENDERNAME"; }
    // Takes the place of the receiver column in Message: a group message is addressed to the
    // group. The search both filters and counts by it.
    static std::string GroupMSG_Col_GROUPID() { return "GROUPID"; }
    static std::string GroupMSG_Col_TYPE() { return "TYPE"; }
    static std::string GroupMSG_Col_MSGFLAG() { return "MSGFLAG"; }
    static std::string GroupMSG_Col_DATE() { return "DATE"; }
    static std::string GroupMSG_Col_STATUS() { return "STATUS"; }
    static std::string GroupMSG_Col_SUBJECT() { return "SUBJECT"; }
    static std::string GroupMSG_Col_SSID() { return "SSID"; }
    static std::string GroupMSG_Col_FLAG() { return "FLAG"; }
    static std::string GroupMSG_Col_ISOPEN() { return "ISOPEN"; }
    static std::string GroupMSG_Col_EXTTYPE() { return "EXTTYPE"; }
    static std::string GroupMSG_Col_EXTDATA() { return "EXTDATA"; }
    static std::string GroupMSG_Col_OPENDATE() { return "OPENDATE"; }
    static std::string GroupMSG_Col_DATAPATH() { return "DATAPATH"; }
    static std::string GroupMSG_Col_CONTENTTYPE() { return "CONTENTTYPE"; }
    static std::string GroupMSG_Col_ATTACHMENTS() { return "ATTACHMENTS"; }
    static std::string GroupMSG_Col_CONTENT() { return "CONTENT"; }
    static std::string GroupMSG_Col_BODY() { return "BODY"; }
    static std::string GroupMSG_Col_COMINGTYPE() { return "COMINGTYPE"; }

    // GROUP is a reserved word in SQL, so the trailing underscore is what allows the name to stand
    // unquoted in a statement.
    static std::string Groups_Table_Name() { return "Group_"; }
    // This is matched against the recent list's ID to find the groups shown there. That join
    // spells the column as _id in its own text.
    static std::string Groups_Col_ID() { return "_ID"; }
    static std::string Groups_Col_NAME() { return "NAME"; }
    static std::string Groups_Col_SSID() { return "SSID"; }
    static std::string Groups_Col_INDEX() { return "ITEMINDEX"; }
    static std::string Groups_Col_TYPE() { return "TYPE"; }
    static std::string Groups_Col_OWNERID() { return "OWNERID"; }
    static std::string Groups_Col_OWNERNAME() { return "OWNERNAME"; }
    static std::string Groups_Col_PIC() { return "PIC"; }
    static std::string Groups_Col_USERCOUNT() { return "USERCOUNT"; }
    // Separate from USERCOUNT. getRecentsGroupInfos removes this one from the columns it reads.
    static std::string Groups_Col_MEMBERCOUNT() { return "MEMBERCOUNT"; }
    static std::string Groups_Col_FLAG() { return "FLAG"; }
    static std::string Groups_Col_VISITERACE() { return "VISITERACE"; }
    static std::string Groups_Col_CREATEDATE() { return "CREATEDATE"; }
    static std::string Groups_Col_NOTE() { return "NOTE"; }
    // DESC is also the SQL word for descending order, so its position in a statement decides which
    // of the two is meant.
    static std::string Groups_Col_DESC() { return "DESC"; }
    static std::string Groups_Col_TAG() { return "TAG"; }

    static std::string Attach_Table_Name() { return "Attach"; }
    static std::string Attach_Col_ID() { return "ID"; }
    static std::string Attach_Col_NAME() { return "NAME"; }
    static std::string Attach_Col_SIZE() { return "SIZE"; }
    static std::string Attach_Col_HOST() { return "HOST"; }
    // Refers to a row in either Message or GroupMSG, so it has to be read together with MSGTYPE.
    // An id looked up in the wrong table finds nothing or an unrelated message.
    static std::string Attach_Col_MSGID() { return "MSGID"; }
    static std::string Attach_Col_MSGTYPE() { return "MSGTYPE"; }
    static std::string Attach_Col_STATUS() { return "STATUS"; }
    // The kind of attachment, such as file, folder, screenshot or video. It is not to be confused
    // with MSGTYPE, the kind of message the attachment belongs to.
    static std::string Attach_Col_TYPE() { return "TYPE"; }
    static std::string Attach_Col_PATH() { return "PATH"; }

    static std::string Recent_Table_Name() { return "Recent"; }
    // Holds different kinds of key: a user id in lower case, a group id, an application key or one
    // of the fixed keys for mass sends, meetings, broadcasts and invitations. TYPE has to be read
    // with it to know which table the id belongs to.
    static std::string Recent_Col_ID() { return "ID"; }
    static std::string Recent_Col_NAME() { return "NAME"; }
    static std::string Recent_Col_TYPE() { return "TYPE"; }
    // Passed in as text, and compared as a number when deciding whether a message is newer. New
    // empty conversations get whole seconds written in microseconds, and clearing a conversation
    // leaves an empty string.
    static std::string Recent_Col_DATE() { return "DATE"; }
    // Holds the subject of the last message or the description of an invitation, and is empty for
    // a new or cleared conversation.
    static std::string Recent_Col_CONTENT() { return "CONTENT"; }

    static std::string Organize_Table_Name() { return "Depart"; }
    static std::string Organize_Col_ID() { return "_ID"; }
    static std::string Organize_Col_NAME() { return "NAME"; }
    // The unit's index is called ORDERID, while the group, relation, user and app tables use
    // ITEMINDEX.
    static std::string Organize_Col_INDEX() { return "ORDERID"; }
    // The id of the unit above, which makes the table a tree. getOrgByParentID walks it one level
    // at a time.
    static std::string Organize_Col_PARENTID() { return "PARENTID"; }
    static std::string Organize_Col_STYLE() { return "STYLE"; }
    static std::string Organize_Col_SAASID() { return "SAASID"; }
    static std::string Organize_Col_DATE() { return "DATE"; }

    // Each row ties one user to one parent, so a user with several memberships has several rows.
    // Joins through this table can therefore return the same user more than once.
    static std::string Relation_Table_Name() { return "Relation"; }
    static std::string Relation_Col_ID() { return "_ID"; }
    static std::string Relation_Col_USERID() { return "USERID"; }
    // Tells what kind of parent the row points to, such as a unit or a friend group. Queries for
    // one kind filter on it so that the others stay out.
    static std::string Relation_Col_TYPE() { return "TYPE"; }
    // Holds a unit's id in the unit queries and a group's id in getUsersByGroupID.
    static std::string Relation_Col_PARENTID() { return "PARENTID"; }
    // The user's position under this parent, apart from the ITEMINDEX in the user's own row. Any
    // query that reads both needs an alias, which is why getUsersByParentID calls this one
    // orderIndex.
    static std::string Relation_Col_Index() { return "ITEMINDEX"; }
    // The mixed case does no harm, as SQL matches unquoted names without regard to case. For a
    // group membership this column is read as the user's role.
    static std::string Relation_Col_EXTDATA() { return "ExtData"; }
    static std::string Relation_Col_SAASID() { return "SAASID"; }
    // For a group membership this is read as the user's nickname in that group.
    static std::string Relation_Col_EXTDATA1() { return "EXTDATA1"; }
    static std::string Relation_Col_EXTDATA2() { return "EXTDATA2"; }

    static std::string User_Table_Name() { return "User"; }
    // Matched against USERID in the relation table and against ID in the recent list, so one user
    // id runs through all three tables.
    static std::string User_Col_ID() { return "ID"; }
    static std::string User_Col_INDEX() { return "ITEMINDEX"; }
    static std::string User_Col_SEX() { return "SEX"; }
    static std::string User_Col_PIC() { return "PIC"; }
    static std::string User_Col_JOB() { return "JOB"; }
    static std::string User_Col_NAME() { return "NAME"; }
    static std::string User_Col_NOTE() { return "NOTE"; }
    static std::string User_Col_EMAIL() { return "EMAIL"; }
    // A different column from USERSTATUS further down; the user queries that add a status column
    // to the common ones name USERSTATUS.
    static std::string User_Col_STATUS() { return "STATUS"; }
    // One of the four columns a user keyword search covers, with NAMEALLSP, NAME and MOBILE. The
    // search for friends uses the same four.
    static std::string User_Col_NAMESP() { return "NAMESP"; }
    static std::string User_Col_MOBILE() { return "MOBILE"; }
    static std::string User_Col_OPHONE() { return "OPHONE"; }
    static std::string User_Col_SAASID() { return "SAASID"; }
    static std::string User_Col_BIRTHDAY() { return "BIRTHDAY"; }
    static std::string User_Col_NAMEALLSP() { return "NAMEALLSP"; }
    static std::string User_Col_JOBNUMBER() { return "JOBNUMBER"; }
    static std::string User_Col_ROOMNUMBER() { return "ROOMNUMBER"; }
    static std::string User_Col_SHORTNUMBER() { return "SHORTNUMBER"; }
    static std::string User_Col_USERSTATUS() { return "USERSTATUS"; }
    static std::string User_Col_BRANDID() { return "BRANDID"; }
    static std::string User_Col_EXTDATA() { return "EXTDATA"; }
    static std::string User_Col_EXTDATA1() { return "EXTDATA1"; }
    static std::string User_Col_EXTDATA2() { return "EXTDATA2"; }
    // A field of the user's own row, independent of the memberships in the relation table.
    // getUserByID and the keyword search over all users name it explicitly, while getAllUsers does
    // not.
    static std::string User_Col_DEPTID() { return "DEPTID"; }
    // Named explicitly by getUsersByParentID, getUserByID and getUsersByKeyword_limit in addition
    // to the common columns.
    static std::string User_Col_SECLEVEL() { return "SECLEVEL"; }

    // The table name has a prefix that the constant's name lacks.
    static std::string Config_Table_Name() { return "IMConfig"; }
    static std::string Config_Col_ID() { return "_ID"; }
    static std::string Config_Col_NAME() { return "NAME"; }
    static std::string Config_Col_VALUE() { return "VALUE"; }
    static std::string Config_Col_EXTDATA() { return "EXTDATA"; }

    static std::string Extend_Table_Name() { return "Extend"; }
    static std::string Extend_Col_ID() { return "_ID"; }
    static std::string Extend_Col_SSID() { return "SSID"; }
    // The spelling with a second R, here and in TARGERID, belongs to the column name and must be
    // kept as it is. TARGETDISPNAME is spelled with a T, so one cannot be derived from the other.
    static std::string Extend_Col_TARGETTYPE() { return "TARGERTYPE"; }
    static std::string Extend_Col_TARGETID() { return "TARGERID"; }
    static std::string Extend_Col_TARGETDISPNAME() { return "TARGETDISPNAME"; }
    static std::string Extend_Col_NOTIFYTYPE() { return "NOTIFYTYPE"; }
    static std::string Extend_Col_OPERATYPE() { return "OPERATYPE"; }
    static std::string Extend_Col_SENDERID() { return "SENDERID"; }
    static std::string Extend_Col_SENDERNAME() { return "SENDERNAME"; }
    static std::string Extend_Col_PLATFORM() { return "PLATFORM"; }

    static std::string Collect_Table_Name() { return "Collect"; }
    static std::string Collect_Col_ID() { return "_ID"; }
    // The sender columns here are SENDID and SENDNAME, whereas the Extend table uses SENDERID and
    // SENDERNAME.
    static std::string Collect_Col_SENDID() { return "SENDID"; }
    static std::string Collect_Col_SENDNAME() { return "SENDNAME"; }
    static std::string Collect_Col_SOURCE() { return "SOURCE"; }
    static std::string Collect_Col_CONTENTTYPE() { return "CONTENTTYPE"; }
    static std::string Collect_Col_CONTENT() { return "CONTENT"; }
    static std::string Collect_Col_CREATEDATE() { return "CREATEDATE"; }

    static std::string FriendInvitation_Table_Name() { return "FriendInvitation"; }
    static std::string FriendInvitation_Col_ID() { return "ID"; }
    static std::string FriendInvitation_Col_USERID() { return "USERID"; }
    static std::string FriendInvitation_Col_USERNAME() { return "USERNAME"; }
    // This names SAASID, although the SSID constants of the message, group and extend tables name
    // a column that is really called SSID.
    static std::string FriendInvitation_Col_SSID() { return "SAASID"; }
    static std::string FriendInvitation_Col_GROUPID() { return "GROUPID"; }
    static std::string FriendInvitation_Col_DESC() { return "DESC"; }
    static std::string FriendInvitation_Col_STATUS() { return "STATUS"; }
    static std::string FriendInvitation_Col_REASON() { return "REASON"; }
    static std::string FriendInvitation_Col_DATE() { return "DATE"; }
    static std::string FriendInvitation_Col_DIRECTION() { return "DIRECTION"; }
    static std::string FriendInvitation_Col_ISREADED() { return "ISREADED"; }

    static std::string APP_Table_Name() { return "APP"; }
    static std::string APP_Col_ID() { return "ID"; }
    static std::string APP_Col_NAME() { return "NAME"; }
    static std::string APP_Col_ICON() { return "ICON"; }
    static std::string APP_Col_URL() { return "URL"; }
    static std::string APP_Col_APPCODE() { return "APPCODE"; }
    // The same column name as in the user, group and relation tables, so a join with one of them
    // has to qualify it with the table.
    static std::string APP_Col_INDEX() { return "ITEMINDEX"; }
    static std::string APP_Col_SHOWINCHATLIST() { return "SHOWINCHATLIST"; }
};
