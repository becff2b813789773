/*
 * Looks up a conference result code in a fixed table and hands back its log text and reason class.
 * The table is constant and the lookup keeps no state, so calls do not affect each other. Codes
 * are compared whole, category included, which means the same low half under another category is a
 * different entry or none.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfErrorMsgModule.h"

#include <algorithm>
#include <iterator>

namespace {

// One row of the table. The code needs 64 bits because the category sits above bit 31, and the
// text points at a string literal that lives as long as the program.
struct ConfErrorMsgEntry {
  int64_t code;
  int64_t reason;
  const char* text;
};

// Rows are written as complete codes in hexadecimal: 0x20000C354 is category 2 with 0xC354, or
// 50004, in the low half, the value errorCode(WEBS, 50004) gives. Mind the base when adding rows:
// 0x100000010 is APP code 16, not 10. The reason is 1 for the three APP codes ending in 04, 11 and
// 17, 2 for the SDEMP codes CB and EB, and 3 for the rest. The text prefix is part of the literal
// and not derived from the category, as 0x3000000E9 shows with its APP_ERRORCODE text.
constexpr ConfErrorMsgEntry kConfErrorMsgTable[] = {
    {0x100000001, 3, "APP_ERRORCODE,parameter error"},
    {0x100000002, 3, "APP_ERRORCODE,cancel join conference"},
    {0x100000003, 3, "APP_ERRORCODE,invalid parameter"},
    {0x100000004, 1, "APP_ERRORCODE,initiative exit conference"},
    {0x100000005, 3, "APP_ERRORCODE,cancal reconnect"},
    {0x100000006, 3, "APP_ERRORCODE,kicked out by host"},
    {0x100000007, 3, "APP_ERRORCODE,the app is be killed"},
    {0x100000008, 3, "APP_ERRORCODE,webs cancel reconnect"},
    {0x100000009, 3, "APP_ERRORCODE,im notify duplicate"},
    {0x100000010, 3, "APP_ERRORCODE,im notify im close"},
    {0x100000011, 1, "APP_ERRORCODE,3rd notify close conference"},
    {0x100000012, 3, "APP_ERRORCODE,none network,leave/close conference"},
    {0x100000013, 3, "APP_ERRORCODE,conference overtimed,leave/close conference"},
    {0x100000014, 3, "APP_ERRORCODE,switch to none wifi network,leave/close conference"},
    {0x100000017, 1, "APP_ERRORCODE,3rd notify leave conference"},
    {0x200002711, 3, "WEBS_ERRORCODE,connect error"},
    {0x200002712, 3, "WEBS_ERRORCODE,xml parse fail"},
    {0x200002713, 3, "WEBS_ERRORCODE,url error domain"},
    {0x200002714, 3, "WEBS_ERRORCODE,others"},
    {0x20000C354, 3, "WEBS_ERRORCODE,web join conference fail,user identity error"},
    {0x20000C358, 3, "WEBS_ERRORCODE,web join conference fail,params error"},
    {0x20000C359, 3, "WEBS_ERRORCODE,web join conference fail,conference is not exist or over"},
    {0x20000C35A, 3, "WEBS_ERRORCODE,web join conference fail,conference is not exist"},
    {0x20000C35B, 3, "WEBS_ERRORCODE,web join conference fail,conference is already over"},
    {0x20000C3B5, 3, "WEBS_ERRORCODE,create conference fail,user is locked"},
    {0x20000C3B6, 3, "WEBS_ERRORCODE,create conference fail,has no authority"},
    {0x20000C3B7, 3, "WEBS_ERRORCODE,create conference fail,conference attentants number is full"},
    {0x20000C47D, 3, "WEBS_ERRORCODE,creat conference fail,user has in conf"},
    {0x20000C47E, 3, "WEBS_ERRORCODE,web join conference fail,anonymous can't join"},
    {0x20000C47F, 3, "WEBS_ERRORCODE,join conference fail,conference ended"},
    {0x20000C480, 3, "WEBS_ERRORCODE,join conference fail,conference is locked"},
    {0x20000C481, 3, "WEBS_ERRORCODE,join conference fail,conference do not start"},
    {0x20000C482, 3, "WEBS_ERRORCODE,join conference fail,site user count is overflow"},
    {0x20000C483, 3, "WEBS_ERRORCODE,join conference fail,user count overflow"},
    {0x20000C484, 3, "WEBS_ERRORCODE,join conference fail,incorrect password"},
    {0x3000000C9, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,connect failed"},
    {0x3000000CA, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,host left meeting"},
    {0x3000000CB, 2, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,another user join in using duplicated uid"},
    {0x3000000CD, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,exceeds the maximum online meeting number the server limited"},
    {0x3000000CE, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,exceeds the maximum online client number the server limited"},
    {0x3000000CF, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,local time and server time difference too much"},
    {0x3000000D0, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,version number do not match"},
    {0x3000000D1, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,meeting time expire"},
    {0x3000000D2, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,meeting has been closed or deleted"},
    {0x3000000D3, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,configure error"},
    {0x3000000D4, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,no meeting server"},
    {0x3000000E0, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,not connected to the server"},
    {0x3000000E1, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,uncovered resource conflict"},
    {0x3000000E2, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,authenticating server failed 1"},
    {0x3000000E3, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,authenticating server failed 2"},
    {0x3000000E4, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,authenticating user failed 1"},
    {0x3000000E5, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,authenticating user failed 2"},
    {0x3000000E6, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,database connection failed"},
    {0x3000000E7, 3, "SDEMP_ERRORCODE_MSERVER_REQ_RESULT,no aio server"},
    {0x3000000E8, 3, "SDEMP_ERRORCODE_MSERVER_REQ_RESULT,time out"},
    {0x3000000E9, 3, "APP_ERRORCODE,kicked out by host"},
    {0x3000000EA, 3,
     "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,exceeds the maximum meanwhile online client number the meeting limited"},
    {0x3000000EB, 2, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,another user join in using duplicated uid"},
    {0x300009C54, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,conference does not exist"},
    {0x300009C55, 3,
     "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,exceeds the maximum meanwhile meeting number the site limited"},
    {0x300009C56, 3,
     "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,exceeds the maximum meanwhile online client number the meeting limited"},
    {0x300009C57, 3,
     "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,exceeds the maximum meanwhile online client number the site limited"},
    {0x300009C58, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,meeting is closed"},
    {0x300009C59, 3,
     "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,site has set that can join meeting only after host join"},
    {0x300009C5A, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,can not join before predetermined time"},
    {0x300009C5B, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,meeting has been locked"},
    {0x300009C5C, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,web max bystander number in meeting"},
    {0x300009C5D, 3, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,web max bystander number in site"},
};

}  // namespace

// Both outputs are written on every path, so callers need not preset them. The return value
// repeats the input and does not tell whether the code was found. Passing a bare site code such as
// 50004 without its category finds nothing.
int64_t ConfErrorMsgModule::errorCode_errorMSG_Reason(int64_t aCode, std::string& aText, int64_t& aReason) const {
  // A linear scan, so row order does not matter for finding a code. Should a code be entered
  // twice, the first row wins and the later one is never reached.
  const auto* entry = std::find_if(std::begin(kConfErrorMsgTable), std::end(kConfErrorMsgTable),
                                   [aCode](const ConfErrorMsgEntry& candidate) { return candidate.code == aCode; });
  if (entry == std::end(kConfErrorMsgTable)) {
    // Besides the text, nothing marks an unlisted code: REASON_OTHER is 3, the same class that
    // most rows carry. A caller that must tell the two apart has to look at the text or the code
    // itself.
    aText = "unknow error";
    aReason = REASON_OTHER;
  } else {
    // The assignment copies the literal into the caller's string, so the result does not depend on
    // the table.
    aText = entry->text;
    aReason = entry->reason;
  }
  return aCode;
}
