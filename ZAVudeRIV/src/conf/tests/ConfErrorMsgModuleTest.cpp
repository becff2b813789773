// Result codes to the texts and reason classes of the conference log: exact matches only.
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfErrorMsgModule.h"

#include <gtest/gtest.h>

namespace conf_error_msg_test {

// One expectation: the combined code, the exact text and the reason class it must give.
struct Lookup {
  int64_t code;
  const char* text;
  int64_t reason;
};

// A combined code holds the category above the low 32 bits and the category's own code within
// them: 0x3000000C9 is category 3, code 201. Both parts must match, so 0xC9 alone is unknown, and
// so is code 1 under category 2, although it is known under category 1. Unknown codes get the
// fallback text and reason 3.
TEST(ConfErrorMsgModuleTest, CodesGiveTheirTextAndReasonAndNothingElseMatches) {
  const Lookup lookups[] = {
      {0x100000001, "APP_ERRORCODE,parameter error", 3},
      {0x100000004, "APP_ERRORCODE,initiative exit conference", 1},
      {0x100000011, "APP_ERRORCODE,3rd notify close conference", 1},
      {0x100000017, "APP_ERRORCODE,3rd notify leave conference", 1},
      // 0x10 is sixteen, not ten: ten is not a local code.
      {0x100000010, "APP_ERRORCODE,im notify im close", 3},
      {0x10000000A, "unknow error", 3},
      {0x100000015, "unknow error", 3},
      {0x200002711, "WEBS_ERRORCODE,connect error", 3},
      {0x20000C484, "WEBS_ERRORCODE,join conference fail,incorrect password", 3},
      {0x3000000C9, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,connect failed", 3},
      {0x3000000CB, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,another user join in using duplicated uid", 2},
      {0x3000000EB, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,another user join in using duplicated uid", 2},
      {0x3000000CC, "unknow error", 3},
      {0x300009C5D, "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,web max bystander number in site", 3},
      // A known code under another category, success, the bare low word and hostile values.
      {0x200000001, "unknow error", 3},
      {0x400000001, "unknow error", 3},
      {0xC9, "unknow error", 3},
      {0, "unknow error", 3},
      {-1, "unknow error", 3},
      {INT64_MIN, "unknow error", 3},
      {-0x100000001, "unknow error", 3},
  };
  const ConfErrorMsgModule module;
  for (const Lookup& lookup : lookups) {
    SCOPED_TRACE(lookup.code);
    // Neither preset is an expected result, so an output left unwritten fails, also for unknown
    // codes. The return value is the code passed in, known or not.
    std::string text = "left over";
    int64_t reason = 99;
    EXPECT_EQ(module.errorCode_errorMSG_Reason(lookup.code, text, reason), lookup.code);
    EXPECT_EQ(text, lookup.text);
    EXPECT_EQ(reason, lookup.reason);
  }
}

// Local code 6 and server code 233 describe the same event, so the server code also gives the text
// with the APP_ERRORCODE prefix, not one of its own category.
TEST(ConfErrorMsgModuleTest, TheKickOutIsOneTextAsLocalAndAsServerCode) {
  const ConfErrorMsgModule module;
  std::string local, server;
  int64_t localReason = 0, serverReason = 0;
  module.errorCode_errorMSG_Reason(ConfErrorMsgModule::errorCode(ConfErrorMsgModule::APP, 6), local, localReason);
  module.errorCode_errorMSG_Reason(ConfErrorMsgModule::errorCode(ConfErrorMsgModule::SDEMP, 233), server,
                                   serverReason);
  EXPECT_EQ(local, "APP_ERRORCODE,kicked out by host");
  EXPECT_EQ(server, local);
  EXPECT_EQ(serverReason, ConfErrorMsgModule::REASON_OTHER);
  // Category 3 times 2^32 is 12884901888, and adding 201 gives the value. A result of this size
  // needs 64-bit arithmetic; in 32 bits the category would be lost.
  EXPECT_EQ(ConfErrorMsgModule::errorCode(ConfErrorMsgModule::SDEMP, 201), 12884902089);
  // 50008 is 0xC358, placed below category 2.
  EXPECT_EQ(ConfErrorMsgModule::errorCode(ConfErrorMsgModule::WEBS, 50008), 0x20000C358);
}

}  // namespace conf_error_msg_test
