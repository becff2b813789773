/*
 * Finds the text for a conference result code by a linear search through a constant table. Each
 * row pairs a packed 64-bit code with a string and a flag telling whether that string is a key or
 * finished text. Keys are not resolved here: the flag is passed on, and the caller has to look the
 * key up before showing it.
 */
#include "DEVoviVIRER/src/conf/ui/vc/alert/ConfLeaveReasonTexts.h"

namespace leave_reason_table {

// Puts the category in the upper 32 bits, so Code(3, 210) is 3 * 4294967296 + 210 = 12884902098.
// The number must be non-negative and below 2^32, or the OR would change the category bits.
constexpr int64_t Code(int64_t category, int64_t code) { return (category << 32) | code; }

// Plain pointers to literals let the whole table be a compile-time constant. A wrong isKitKey
// would have a key shown as text or a text looked up as a key.
struct Row {
  int64_t code;
  const char* text;
  bool isKitKey;
};

// Result codes: category 1 local causes, 2 the site's web service, 3 the conference server.
constexpr Row kRows[] = {
    {Code(1, 6), "web_error_kick_out_by_host", true},
    {Code(3, 233), "web_error_kick_out_by_host", true},
    {Code(2, 50004), "身份校验失败", true},
    {Code(2, 50008), "web_error_join_error", true},
    {Code(2, 50009), "web_error_conference_ended", true},
    {Code(2, 50011), "web_error_conference_ended", true},
    {Code(2, 50303), "web_error_conference_ended", true},
    {Code(2, 50010), "web_error_conference_no_exist", true},
    {Code(2, 50101), "该用户已被锁定", true},
    {Code(2, 50102), "web_error_create_no_authority", true},
    {Code(2, 50103), "conference_create_num_is_full", true},
    {Code(2, 50301), "conference_create_already_in_one", true},
    {Code(2, 50302), "当前站点不允许匿名用户加入会议", true},
    {Code(2, 50304), "web_error_conference_locked", true},
    {Code(2, 50305), "web_error_conference_unopened", true},
    {Code(2, 50306), "web_error_site_user_count_overflow", true},
    {Code(2, 50307), "web_error_conference_user_count_overflow", true},
    {Code(2, 50308), "web_error_incorrect_passwd", true},
    {Code(3, 203), "sdemp_error_duplicate_uid", true},
    {Code(3, 235), "sdemp_error_duplicate_uid", true},
    {Code(3, 205), "超过服务器限制最大会议数", false},
    {Code(3, 206), "超过服务器限制最大在线人数", false},
    {Code(3, 207), "本地时间与服务器时间不一致", false},
    {Code(3, 208), "版本号不匹配", false},
    {Code(3, 209), "您未连接上服务器，请重新进入该会议再试一次", false},
    {Code(3, 211), "您未连接上服务器，请重新进入该会议再试一次", false},
    {Code(3, 212), "您未连接上服务器，请重新进入该会议再试一次", false},
    {Code(3, 231), "您未连接上服务器，请重新进入该会议再试一次", false},
    {Code(3, 232), "您未连接上服务器，请重新进入该会议再试一次", false},
    {Code(3, 210), "对不起，该会议已经关闭或已经删除！", false},
    {Code(3, 226), "服务器认证失败1", false},
    {Code(3, 227), "服务器认证失败2", false},
    {Code(3, 228), "用户认证失败1", false},
    {Code(3, 229), "用户认证失败2", false},
    {Code(3, 230), "数据库连接失败", false},
    {Code(3, 234), "当前会议用户数超过会议最大同时在线用户人数", false},
    {Code(3, 40022), "当前会议用户数超过会议最大同时在线用户人数", false},
    {Code(3, 40020), "该会议不存在", false},
    {Code(3, 40021), "当前同时会议数超过站点最大同时会议数", false},
    {Code(3, 40024), "sdemp_error_meeting_is_closed", true},
    {Code(3, 40030), "sdemp_error_meeting_is_closed", true},
    {Code(3, 40025), "当前站点设置了会议必须主持人先加入才能开启", false},
    {Code(3, 40026), "参与者不能在规定的时间之外提前加入会议", false},
    {Code(3, 40027), "当前加入会议关键字不存在！", false},
    {Code(3, 40028), "当前会议旁听用户数超过会议最大同时在线旁听用户人数！", false},
    {Code(3, 40029), "当前站点旁听用户数超过站点最大同时参会旁听用户人数！", false},
};

}  // namespace leave_reason_table

ConfLeaveReasonText ConfLeaveReasonTextFor(int64_t reason) {
  using namespace leave_reason_table;
  // The first match wins, so a second row for the same code would never be reached.
  for (const Row& row : kRows)
    if (row.code == reason) return {row.text, row.isKitKey};
  // Code(3, 204), for example, has no row and ends here, so the caller gets a non-empty text for
  // every code.
  return {"web_error_conn_broken_try_again", true};
}
