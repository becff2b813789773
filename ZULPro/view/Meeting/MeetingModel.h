#pragma once
// A meeting or live-broadcast invitation received as a messaging command, stored in the signed-in
// user's own record database (opened by LoginModel::openUserLocalDatabase).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "oskit/board/ActiveRecord.h"

class XJAVCmd;

class MeetingModel : public oskit::board::ActiveRecord {
public:
    // The command's fields; meeting id and password are the first and second ";"-separated parts
    // of its body (empty when the body has fewer).
    static MeetingModel createModelByAVCmd(const XJAVCmd& cmd);
    // Whether an invitation body names a meeting: a decimal meeting id, ";" and a password of
    // letters and digits. Anything else never reaches a join command.
    static bool isMeetingBody(const std::string& body);

    // Every stored invitation of one list ("MeetReq" or "LiveMeetReq"), newest meeting date first;
    // empty when the user's record database cannot be opened.
    static std::vector<std::shared_ptr<MeetingModel>> storedInvitations(const std::string& cmdName);

    // The meeting date (microseconds since 1970 as text) as local "yyyy-MM-dd HH:mm"; empty when
    // the date is not a number.
    std::string meetingTimeText() const;

    std::string recordClassName() const override { return "MeetingModel"; }
    std::vector<oskit::board::ActiveRecordColumn> columns() const override;
    oskit::board::ActiveRecordRow toRow() const override;
    void fromRow(const oskit::board::ActiveRecordRow& row) override;

    std::int64_t uid = 0;
    std::string guid;
    std::string cmdName;  // "MeetReq" or "LiveMeetReq"
    std::string meetingID;
    std::string meetingPwd;
    std::string meetingDate;
    std::string subject;
    std::string receiveUsers;
    std::string sendID;
    std::string sendName;
    std::string sendSSID;
    std::string receiveSSIDs;
    std::int64_t platform = 0;
    std::string operDate;
    std::int64_t isRead = 0;
};
