// The recent-conversation list.
#include "IMSDK/databases/XJDataHelper.h"

#include "IMSDK/databases/XJAnnouncementSource.h"
#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJProvider.h"
#include "IMSDK/databases/XJRecordReader.h"
#include "IMSDK/databases/XJSqlText.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/TextCase.h"

using P = XJProvider;
using F = XJSqlText;
using Text = std::optional<std::string>;

namespace {

// These fixed keys stand in the ID column where other rows hold a user or group id, so all mass
// sends share one row in the list. The same goes for the meeting, broadcast and invitation keys.
const std::string massSendKey = "groupsend_id";
const std::string meetingKey = "avmeeting_id";
// The spelling is part of the stored data. Changing it would start a second row beside the one
// already saved under this key.
const std::string broadcastKey = "boradcast_id";
const std::string invitationKey = "friendinvited_id";
// Serves both as the text a command's body is compared with and as the subject stored in its
// place.
const std::string shake = "::Shake";

// Every insert into the recent list goes through here. A row that clashes on a unique key is
// replaced as a whole, not merged, so all five values must be passed each time. The texts share
// one type, so the compiler will not notice two that are swapped.
void writeRow(const char* tag, const Text& key, const Text& type, const Text& name, const Text& date,
              const Text& content)
{
    XJDataAccess::update(tag,
                         F::format("insert OR replace into %@(%@, %@, %@, %@, %@) values(?, ?, ?, ?, ?)",
                                   {P::Recent_Table_Name(), P::Recent_Col_ID(), P::Recent_Col_TYPE(),
                                    P::Recent_Col_NAME(), P::Recent_Col_DATE(), P::Recent_Col_CONTENT()}),
                         {key, type, name, date, content});
}

// A row already showing a later message keeps it.
bool newerThanRow(const Text& key, const Text& date)
{
    const auto row = XJDataHelper::getRecentByID(key);
    if (!row)
        return true;
    // The dates are compared as numbers, since as text "9" would sort after "10". An equal date
    // counts as newer: with 200 in the row, a message dated 200 overwrites it and one dated 150
    // does not.
    return oskit::NumberText::longLongValue(row->date().value_or("")) <=
           oskit::NumberText::longLongValue(date.value_or(""));
}

// The time in microseconds, cut down to the whole second: 12345678 becomes 12 and is returned as
// "12000000". The unit stays microseconds although the fraction is gone.
std::string now()
{
    const int64_t seconds = oskit::Clock::current()->wallMicros() / 1000000;
    return std::to_string(seconds * 1000000);
}

} // namespace

XJDataHelper::List<XJRecent> XJDataHelper::getRecents()
{
    return XJDataAccess::readList<XJRecent>(
        F::format("select %@, %@, %@, %@, %@ from %@ order by %@ desc",
                  {P::Recent_Col_ID(), P::Recent_Col_NAME(), P::Recent_Col_TYPE(), P::Recent_Col_DATE(),
                   P::Recent_Col_CONTENT(), P::Recent_Table_Name(), P::Recent_Col_DATE()}),
        {}, &XJRecordReader::recent);
}

// Null covers both a missing row and a failed query. The callers that test for an existing row
// therefore go on to write when the read fails.
std::shared_ptr<XJRecent> XJDataHelper::getRecentByID(const Text& recentID)
{
    auto rows = XJDataAccess::query(F::format("select %@, %@, %@, %@, %@ from %@ where %@ = ?",
                                              {P::Recent_Col_ID(), P::Recent_Col_NAME(), P::Recent_Col_TYPE(),
                                               P::Recent_Col_DATE(), P::Recent_Col_CONTENT(), P::Recent_Table_Name(),
                                               P::Recent_Col_ID()}),
                                    {recentID});
    if (!rows || !rows->next())
        return nullptr;
    return XJRecordReader::recent(*rows);
}

// Chooses the conversation a message belongs to and puts the message on that row. It may change
// the caller's message: commands, and announcements without an application, become ordinary
// messages. With needCheckTime false the row is overwritten whatever its date.
void XJDataHelper::updateRecentByNomalMsg_needCheckTime(XJNormalMsg& msg, bool needCheckTime)
{
    static const char* tag = "+[XJDataHelper updateRecentByNomalMsg:needCheckTime:]";
    // This keeps the type the message came in with and steers the branches. The writes ask
    // msg.type() again, so they store the type after any change made here.
    const std::string type = msg.type().value_or("");
    // A command is listed as an ordinary message. If its body is the shake text in any letter
    // case, the subject becomes the constant's exact spelling, and that subject ends up as the
    // row's content.
    if (type == XJMessage::MSGTYPE_CMD()) {
        msg.setType(XJMessage::MSGTYPE_MSG());
        if (msg.body() && oskit::TextCase::equalsIgnoringAsciiCase(*msg.body(), shake))
            msg.setSubject(shake);
    } else if (type == XJMessage::MSGTYPE_AFFICHE()) {
        // An announcement its application did not send is its sender's own message.
        if (const auto key = XJAnnouncementSource::applicationOf(msg)) {
            // The row is keyed by the application and not by the sender, and it shows the message
            // body as its name.
            if (!needCheckTime || newerThanRow(key, msg.date()))
                writeRow(tag, key, msg.type(), msg.body(), msg.date(), msg.subject());
            return;
        }
        // From here the announcement is handled like a message between two people, so it falls
        // through to the partner logic below.
        msg.setType(XJMessage::MSGTYPE_MSG());
    } else if (type == XJMessage::MSGTYPE_MSEND()) {
        // Mass sends are filed under the shared key with the sender's name, so a later one takes
        // the place of the one before.
        if (!needCheckTime || newerThanRow(massSendKey, msg.date()))
            writeRow(tag, massSendKey, msg.type(), msg.fromName(), msg.date(), msg.subject());
        return;
    }
    // The conversation is named after the other side: the sender for an incoming message, the
    // receivers for an outgoing one. Both directions therefore meet on the same row.
    const bool incoming = msg.comingType() == XJMessage::MSGCOMING_IN();
    const Text& partner = incoming ? msg.fromID() : msg.receivers();
    const Text& partnerName = incoming ? msg.fromName() : msg.recNames();
    if (!needCheckTime || newerThanRow(partner, msg.date()))
        writeRow(tag, oskit::TextCase::lowercaseIfPresent(partner), msg.type(), partnerName, msg.date(), msg.subject());
}

// The row takes the group type whatever type the message itself has, because getRecentsGroupInfos
// finds groups by that type.
void XJDataHelper::updateRecentByGroupMsg_needCheckTime(const XJGroupMsg& msg, bool needCheckTime)
{
    if (!needCheckTime || newerThanRow(msg.groupID(), msg.date()))
        writeRow("+[XJDataHelper updateRecentByGroupMsg:needCheckTime:]", msg.groupID(), XJMessage::MSGTYPE_GROUP(),
                 msg.groupName(), msg.date(), msg.subject());
}

// Meetings and live broadcasts each have one shared row, overwritten without a date check, so the
// command handled last is the one shown. The subject serves as both name and content.
void XJDataHelper::updateRecentByMeetCmd(const XJAVCmd& cmd)
{
    static const char* tag = "+[XJDataHelper updateRecentByMeetCmd:]";
    // A command without a name becomes an empty string, matches neither case and is only logged.
    const std::string name = cmd.cmdName().value_or("");
    if (name == "MeetReq")
        writeRow(tag, meetingKey, XJMessage::MSGTYPE_MEETING(), cmd.subject(), cmd.operDate(), cmd.subject());
    else if (name == "LiveMeetReq")
        writeRow(tag, broadcastKey, XJMessage::MSGTYPE_BROADCAST(), cmd.subject(), cmd.operDate(), cmd.subject());
    else
        XJLog::w_andInfo(tag, "meeting command without a conversation: " + name);
}

// All invitations share one row, which shows the user and description of the one written last.
// There is no date check.
void XJDataHelper::updateRecentByInvitation(const XJFriendInvitation& invitation)
{
    writeRow("+[XJDataHelper updateRecentByInvitation:]", invitationKey, XJMessage::MSGTYPE_FRIENDINVITE(),
             invitation.userName(), invitation.operDate(), invitation.desc());
}

// Opens an empty conversation with blank content, dated now. Its key is lower-cased as for a
// normal message, so the next message with this user replaces the row.
void XJDataHelper::createRecentByUser(const XJUser& user)
{
    if (getRecentByID(user.ID()))
        return;
    writeRow("+[XJDataHelper createRecentByUser:]", oskit::TextCase::lowercaseIfPresent(user.ID()),
             XJMessage::MSGTYPE_MSG(), user.name(), now(), "");
}

// An existing row is left untouched, so its last message and date survive. The group id is stored
// as given, without changing its case.
void XJDataHelper::createRecentByGroup(const XJGroup& group)
{
    if (getRecentByID(group.ID()))
        return;
    writeRow("+[XJDataHelper createRecentByGroup:]", group.ID(), XJMessage::MSGTYPE_GROUP(), group.name(), now(),
             "");
}

// The row stays in the list with its id, name and type; only the date and content are blanked. Use
// deleteRecentByID to remove the conversation itself.
void XJDataHelper::clearRecentByID(const Text& recentID)
{
    XJDataAccess::update("+[XJDataHelper clearRecentByID:]",
                         F::format("update %@ set %@ = '',%@ = '' where %@ = ?",
                                   {P::Recent_Table_Name(), P::Recent_Col_DATE(), P::Recent_Col_CONTENT(),
                                    P::Recent_Col_ID()}),
                         {recentID});
}

void XJDataHelper::deleteRecentByID(const Text& recentID)
{
    XJDataAccess::update("+[XJDataHelper deleteRecentByID:]",
                         F::format("delete from %@ where %@=?", {P::Recent_Table_Name(), P::Recent_Col_ID()}),
                         {recentID});
}

// Fetches the users behind the list in one join instead of one lookup per row. Entries whose ID
// matches no user, such as the fixed keys, are left out of the map.
std::map<std::string, std::shared_ptr<XJUser>> XJDataHelper::getRecentsUserInfos()
{
    const std::string user = P::User_Table_Name();
    const std::string recent = P::Recent_Table_Name();
    XJRecordReader::Columns columns = {P::User_Col_ID(), P::User_Col_INDEX()};
    for (const auto& column : XJRecordReader::commonUserColumns())
        columns.push_back(column);
    std::map<std::string, std::shared_ptr<XJUser>> users;
    auto rows = XJDataAccess::query(
        F::format("SELECT %@.* FROM %@ inner join %@ on %@.id = %@.id and (%@.type == ? or %@.type == ?)",
                  {user, user, recent, user, recent, recent, recent}),
        {XJMessage::MSGTYPE_MSG(), XJMessage::MSGTYPE_MSEND()});
    // A failed query ends the loop before it starts and gives an empty map. Records without an id
    // are skipped, as they would have no key.
    while (rows && rows->next()) {
        auto record = XJRecordReader::user(*rows, columns);
        if (record->ID())
            users[*record->ID()] = record;
    }
    return users;
}

// The counterpart of getRecentsUserInfos for group rows, keyed by group id. A listed group that is
// missing from the group table has no entry, so callers must allow for that.
std::map<std::string, std::shared_ptr<XJGroup>> XJDataHelper::getRecentsGroupInfos()
{
    const std::string group = P::Groups_Table_Name();
    const std::string recent = P::Recent_Table_Name();
    XJRecordReader::Columns columns;
    // MEMBERCOUNT is not requested from the reader, so these records must not be relied on for a
    // member count.
    for (const auto& column : XJRecordReader::groupColumns())
        if (column != P::Groups_Col_MEMBERCOUNT())
            columns.push_back(column);
    std::map<std::string, std::shared_ptr<XJGroup>> groups;
    // The two id columns differ in name: the group table uses _ID and the recent table ID.
    auto rows = XJDataAccess::query(F::format("SELECT %@.* FROM %@ inner join %@ on %@._id = %@.id and %@.type == ?",
                                              {group, group, recent, group, recent, recent}),
                                    {XJMessage::MSGTYPE_GROUP()});
    while (rows && rows->next()) {
        auto record = XJRecordReader::group(*rows, columns);
        if (record->ID())
            groups[*record->ID()] = record;
    }
    return groups;
}
