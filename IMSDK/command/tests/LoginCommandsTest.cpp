/*
 * Checks the sign-in, sign-out, password and related commands: the bodies their requests write and
 * the fields their replies give back. Both directions are tables run through the shared helpers,
 * with the login rows starting from one common set of parameters. A last test covers which values
 * must be present before a login counts as available.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "IMSDK/command/XJRequestCCL.h"
#include "IMSDK/command/XJRequestDTB.h"
#include "IMSDK/command/XJRequestLGN.h"
#include "IMSDK/command/XJRequestLGSC.h"
#include "IMSDK/command/XJRequestLSV.h"
#include "IMSDK/command/XJRequestMLGN.h"
#include "IMSDK/command/XJRequestOUT.h"
#include "IMSDK/command/XJRequestPWD.h"
#include "IMSDK/command/XJRequestSCL.h"
#include "IMSDK/command/XJRequestSLGN.h"
#include "IMSDK/command/XJRequestUSR.h"
#include "IMSDK/command/XJResponseNTE_OUT.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_USERPWD.h"
#include "IMSDK/command/tests/CommandTestSupport.h"

using namespace commandtest;

namespace {

// Returns a new object on each call, so a row can add values without affecting another. The client
// version is left unset, which makes isAvailable() false until a caller supplies it.
std::shared_ptr<XJParamsLGN> loginParams() {
    auto params = std::make_shared<XJParamsLGN>();
    params->setAccount("u1");
    params->setPassword("ENC");
    params->setPwdType("2");
    params->setSsid("corp");
    params->setPlatForm("4");
    params->setUpdatePlatForm("10");
    params->setLoginFlag("4096");
    // These three are empty, and the body still carries macaddr:, smscode: and smslogincode: with
    // nothing after the colon.
    params->setMacAddr("");
    params->setSmsCode("");
    params->setMsgCode("");
    return params;
}

// An unset client version leaves an empty slot, seen as two spaces in "4096  10". Without the slot
// the 10 would move from the eighth position to the seventh. Unset push and device values drop
// their lines, while idevpush is written as 0. CCL and OUT send an escaped newline, %0A, as their
// parameter, whereas SCL sends an empty line.
const RequestCase kLoginRequests[] = {
    {"LGN without device settings",
     [] { return XJRequest::make<XJRequestLGN>(loginParams()); }, 8,
     "u1 corp 4 ENC 2 4096  10\nmacaddr:\nidevpush:0\nsmscode:\nsmslogincode:\n\n"},
    {"LGN with device settings and codes",
     [] {
         // The version now fills the gap, and the push and device lines appear between macaddr and
         // smscode. Their order is part of the expectation.
         auto params = loginParams();
         params->setClientVer("3.2");
         params->setIPushID("tok");
         params->setIBundleID("app.id");
         params->setUserDevice("dev 1");
         params->setIDevPush(1);
         params->setSmsCode("1234");
         // The two codes are easy to swap: setSmsCode writes smscode, and setMsgCode writes
         // smslogincode.
         params->setMsgCode("99");
         return XJRequest::make<XJRequestLGN>(params);
     },
     8,
     "u1 corp 4 ENC 2 4096 3.2 10\nmacaddr:\nipushid:tok\nibundleid:app.id\nidevpush:1\nuserdevice:dev%201\n"
     "smscode:1234\nsmslogincode:99\n\n"},
    {"LGSC",
     [] {
         auto params = std::make_shared<XJParamsLGSC>();
         params->setSaasName("corp");
         params->setMobile("13800");
         return XJRequest::make<XJRequestLGSC>(params);
     },
     32, "corp 13800\n\n"},
    {"MLGN leaves address and port out",
     [] {
         // The address and the port are set so that the exact comparison would reveal them if they
         // reached the body.
         auto params = std::make_shared<XJParamMLGN>();
         params->setSaasName("corp");
         params->setIp("10.0.0.1");
         params->setPort(6061);
         params->setMobileNumber("13800");
         return XJRequest::make<XJRequestMLGN>(params);
     },
     35, "corp 13800\n\n"},
    {"SLGN",
     [] {
         auto params = std::make_shared<XJParamsSLGN>();
         params->setGuid("G-1");
         params->setSassName("corp");
         params->setPassword("ENC");
         return XJRequest::make<XJRequestSLGN>(params);
     },
     266, "G-1 corp ENC\n\n"},
    {"CCL", [] { return XJRequest::make<XJRequestCCL>(); }, 113, "%0A\n\n"},
    {"OUT", [] { return XJRequest::make<XJRequestOUT>(std::make_shared<XJParamsOUT>()); }, 11, "%0A\n\n"},
    {"PWD carries the passwords only as props",
     [] {
         auto params = std::make_shared<XJParamsPWD>();
         params->setEnType("2");
         params->setOldPwd("OLD");
         params->setPwd("NEW");
         return XJRequest::make<XJRequestPWD>(params);
     },
     209, "2\noldpwd:OLD\nnewpwd:NEW\n\n"},
    {"SCL", [] { return XJRequest::make<XJRequestSCL>(); }, 114, "\n\n"},
    {"DTB",
     [] {
         // The client version is set too, but the expected body has no place for it. The operation
         // type travels as a prop.
         auto params = std::make_shared<XJParamsDTB>();
         params->setOptName("opt");
         params->setSsid("corp");
         params->setPlantForm("4");
         params->setClientVer("3.2");
         params->setOpType("x");
         return XJRequest::make<XJRequestDTB>(params);
     },
     2, "opt corp 4\noptype:x\n\n"},
    {"LSV", [] { return XJRequest::make<XJRequestLSV>(); }, 0, "0\n\n"},
    {"USR takes its account from the caller",
     [] {
         // The 5 after the domain and the closing 0 are set by none of these assignments; the
         // request adds them. It shares command number 8 with LGN but has its own, shorter layout.
         XJRequestUSR::TestLogin login;
         login.account = "tester";
         login.domain = "corp";
         login.password = "pw";
         login.word = "w";
         login.firstFlag = 7;
         login.macAddr = "m";
         return XJRequest::make<XJRequestUSR>(login);
     },
     8, "tester corp 5 pw w 7 0\nmacaddr:m\n\n"},
};

class LoginRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(LoginRequestTest, WritesTheWireBody) {
    expectWritesItsBody(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Families, LoginRequestTest, ::testing::ValuesIn(kLoginRequests), CaseName());

// The number after the body is the result code, and the readers depend on it: the same text is
// read differently once it is not zero.
const ReplyCase kLoginReplies[] = {
    {"LGSC", "corp 13800 CODE\n\n", 0,
     [](auto r) {
         auto p = parse<XJResponseLGSC>(r);
         return F("saasName", p->saasName()) + F("mobile", p->mobile()) + F("smsCode", p->smsCode());
     },
     "saasName=corp mobile=13800 smsCode=CODE "},
    {"LGSC failed", "25\n\n", 1,
     [](auto r) {
         // On failure the first parameter is the error code, 25, and must not end up as the name
         // it would be on success.
         auto p = parse<XJResponseLGSC>(r);
         return F("error", p->errorCode()) + F("saasName", p->saasName()) + F("smsCode", p->smsCode());
     },
     "error=25 saasName=- smsCode=- "},
    {"MLGN", "4321\n\n", 0, [](auto r) { return F("msgCode", parse<XJResponseMLGN>(r)->msgCode()); },
     "msgCode=4321 "},
    {"PWD", "2\n\n", 0, [](auto r) { return F("enType", parse<XJResponsePWD>(r)->enType()); }, "enType=2 "},
    {"NTE_OUT", "4\ndesc:signed%20in%20elsewhere\n\n", 0,
     [](auto r) {
         auto p = parse<XJResponseNTE_OUT>(r);
         return F("platform", p->platform()) + F("desc", p->desc());
     },
     "platform=4 desc=signed in elsewhere "},
    {"NTE_OUT failed", "4\ndesc:x\n\n", 3,
     [](auto r) {
         // The body is well formed, but code 3 stops the reading, so the platform stays 0 and the
         // description unset.
         auto p = parse<XJResponseNTE_OUT>(r);
         return F("platform", p->platform()) + F("desc", p->desc());
     },
     "platform=0 desc=- "},
    {"NTE_PLATFORM_USERPWD", "abc\nPLATFORM:1\n\n", 0,
     [](auto r) {
         // The first parameter is the data, and the platform comes from a prop whose key is in
         // capitals.
         auto p = parse<XJResponseNTE_PLATFORM_USERPWD>(r);
         return F("enData", p->enData()) + F("platform", p->platform());
     },
     "enData=abc platform=1 "},
};

class LoginReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(LoginReplyTest, ReadsTheFields) {
    expectReadsItsFields(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Families, LoginReplyTest, ::testing::ValuesIn(kLoginReplies), CaseName());

// Steps through one object, so the order matters: the version is added first, and then emptying
// the account alone makes it unavailable again. An empty string therefore counts as missing.
TEST(LoginParamsTest, AvailabilityNamesTheRequiredValues) {
    auto params = loginParams();
    EXPECT_FALSE(params->isAvailable());  // no client version
    params->setClientVer("3.2");
    EXPECT_TRUE(params->isAvailable());
    params->setAccount("");
    EXPECT_FALSE(params->isAvailable());
    // A default-constructed object already passes, so for this type availability says nothing
    // about whether values were set.
    EXPECT_TRUE(XJParamMLGN().isAvailable());
}

}  // namespace
