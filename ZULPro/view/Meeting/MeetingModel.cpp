/*
 * Builds invitation records from received messaging commands, stores them through the
 * active-record layer and reads them back for the lists. The command's body is cut at ";" into
 * meeting id and password, and every other field is copied as it came, with an empty text for an
 * absent one. columns, toRow and fromRow describe the same fields under the same names, so a field
 * added to one has to be added to the other two. Dates stay text until meetingTimeText turns them
 * into something to show.
 */
#include "ZULPro/view/Meeting/MeetingModel.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "IMSDK/model/XJAVCmd.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "oskit/board/ActiveRecordQuery.h"
#include "oskit/foundation/TextPieces.h"

using oskit::board::ActiveRecordColumn;
using oskit::board::ActiveRecordRow;
using oskit::board::ActiveRecordType;

namespace {

ActiveRecordColumn textColumn(const char* name) { return {name, ActiveRecordType::text, false, false, false, std::string()}; }

// The default is spelled as a 64-bit zero, the type the model's own integer fields have.
ActiveRecordColumn integerColumn(const char* name)
{
    return {name, ActiveRecordType::integer, false, false, false, std::int64_t{0}};
}

}  // namespace

MeetingModel MeetingModel::createModelByAVCmd(const XJAVCmd& cmd)
{
    MeetingModel model;
    const std::string body = cmd.body().value_or("");
    model.guid = cmd.cmdGuid().value_or("");
    model.cmdName = cmd.cmdName().value_or("");
    const auto parts = oskit::TextPieces::split(body, ";");
    // front() needs at least one part, so this line relies on split returning one even for an
    // empty body. With "4711;012345" the id is "4711" and the password "012345"; a third part
    // would be ignored here.
    model.meetingID = parts.front();
    model.meetingPwd = parts.size() > 1 ? parts[1] : std::string();
    model.meetingDate = cmd.extData().value_or("");
    model.subject = cmd.subject().value_or("");
    model.receiveUsers = cmd.receivedID().value_or("");
    model.sendID = cmd.sendID().value_or("");
    model.sendName = cmd.sendName().value_or("");
    model.sendSSID = cmd.ssid().value_or("");
    model.receiveSSIDs = cmd.receivedSSIDs().value_or("");
    model.platform = cmd.platform();
    model.operDate = cmd.operDate().value_or("");
    // A model built from a command starts unread, so a caller that stores the user's own
    // invitation as read has to set the flag afterwards.
    model.isRead = 0;
    return model;
}

// "4711;012345" passes. "4711" and "4711;" fail for want of a password, "4711;01;x" for its third
// part, and an id of eleven digits for its length.
bool MeetingModel::isMeetingBody(const std::string& body)
{
    const auto parts = oskit::TextPieces::split(body, ";");
    if (parts.size() != 2) return false;
    const auto allOf = [](const std::string& text, std::size_t longest, int (*accepted)(int)) {
        // The character goes in as unsigned char because the ctype functions are undefined for
        // negative values, which bytes above 127 would give where char is signed.
        return !text.empty() && text.size() <= longest &&
               std::all_of(text.begin(), text.end(), [accepted](unsigned char c) { return accepted(c) != 0; });
    };
    return allOf(parts[0], 10, isdigit) && allOf(parts[1], 32, isalnum);
}

std::vector<std::shared_ptr<MeetingModel>> MeetingModel::storedInvitations(const std::string& cmdName)
{
    std::vector<std::shared_ptr<MeetingModel>> listed;
    if (!LoginModel::sharedInstance()->openUserLocalDatabase()) return listed;
    // All invitations are fetched in order and filtered below, so the filtered list keeps the
    // order. The date is a text column; numbers with equally many digits sort alike as text and as
    // numbers.
    const auto stored = oskit::board::ActiveRecordQuery<MeetingModel>().orderBy("meetingDate", true).fetch();
    for (const MeetingModel& invitation : stored.records) {
        if (invitation.cmdName == cmdName) listed.push_back(std::make_shared<MeetingModel>(invitation));
    }
    return listed;
}

std::string MeetingModel::meetingTimeText() const
{
    std::int64_t micros = 0;
    const auto [end, error] = std::from_chars(meetingDate.data(), meetingDate.data() + meetingDate.size(), micros);
    // Both tests are needed: from_chars reports empty or overflowing text as an error, but accepts
    // "17x" and merely stops at the "x". Only text consumed to its end counts as a number.
    if (error != std::errc() || end != meetingDate.data() + meetingDate.size()) return {};
    return ZODUtility::getDateTimeStringFromMilliSeconds_formart(micros / 1000, "yyyy-MM-dd HH:mm");
}

std::vector<ActiveRecordColumn> MeetingModel::columns() const
{
    // One row per invitation: the same command received twice is stored once.
    ActiveRecordColumn guidColumn = textColumn("guid");
    guidColumn.unique = true;
    return {{"uid", ActiveRecordType::integer, true, true, true, {}},
            guidColumn,
            textColumn("meetingID"),
            textColumn("meetingPwd"),
            textColumn("meetingDate"),
            textColumn("operDate"),
            textColumn("subject"),
            textColumn("receiveUsers"),
            textColumn("sendID"),
            textColumn("sendName"),
            textColumn("sendSSID"),
            textColumn("receiveSSIDs"),
            integerColumn("platform"),
            textColumn("cmdName"),
            integerColumn("isRead")};
}

// Values are keyed by name, so their order may differ from that of columns(). A model fresh from a
// command still carries uid 0.
ActiveRecordRow MeetingModel::toRow() const
{
    return {{"uid", uid},
            {"guid", guid},
            {"cmdName", cmdName},
            {"meetingID", meetingID},
            {"meetingPwd", meetingPwd},
            {"meetingDate", meetingDate},
            {"subject", subject},
            {"receiveUsers", receiveUsers},
            {"sendID", sendID},
            {"sendName", sendName},
            {"sendSSID", sendSSID},
            {"receiveSSIDs", receiveSSIDs},
            {"platform", platform},
            {"operDate", operDate},
            {"isRead", isRead}};
}

void MeetingModel::fromRow(const ActiveRecordRow& row)
{
    uid = integerOf(row, "uid");
    guid = textOf(row, "guid");
    cmdName = textOf(row, "cmdName");
    meetingID = textOf(row, "meetingID");
    meetingPwd = textOf(row, "meetingPwd");
    meetingDate = textOf(row, "meetingDate");
    subject = textOf(row, "subject");
    receiveUsers = textOf(row, "receiveUsers");
    sendID = textOf(row, "sendID");
    sendName = textOf(row, "sendName");
    sendSSID = textOf(row, "sendSSID");
    receiveSSIDs = textOf(row, "receiveSSIDs");
    platform = integerOf(row, "platform");
    operDate = textOf(row, "operDate");
    isRead = integerOf(row, "isRead");
}
