/*
 * Checks the call commands in both directions. Request cases build params, make the request and
 * compare the written body with the expected text; notice cases feed a received body to a parser
 * and compare all its fields as one line. The remaining tests cover the replies to those requests
 * and a notice whose body may be compressed. Both tables drive parameterized tests, so a new case
 * is one more row.
 */
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "IMSDK/command/XJRequestAV.h"
#include "IMSDK/command/XJRequestAV_MEETING.h"
#include "IMSDK/command/XJRequestAV_SREQ.h"
#include "IMSDK/command/XJRequestAV_SRET.h"
#include "IMSDK/command/XJResponseNTE_AV.h"
#include "IMSDK/command/XJResponseNTE_AV_MEETING.h"
#include "IMSDK/command/XJResponseNTE_AV_PLATFORM_RET.h"
#include "IMSDK/command/XJResponseNTE_AV_SREQ.h"
#include "IMSDK/command/XJResponseNTE_AV_SRET.h"
#include "IMSDK/command/tests/CommandTestSupport.h"
#include "oskit/foundation/Gzip.h"

using namespace commandtest;

namespace {

// Each row holds a case name, a builder, the command number and the exact body. A body is a line
// of params split by spaces, then "name:value" lines, a blank line and the content.
const RequestCase kCallRequests[] = {
    {"AV_SREQ with an empty body still names its content type",
     [] {
         // No body is set, so no content-length line is written, yet the content type still is.
         auto p = std::make_shared<XJParamsAV_SREQ>();
         p->setCmdName("VideoReq");
         p->setCmdGuid("G1");
         p->setSsid("s2");
         p->setReceivedID("u2");
         p->setSubject("call");
         return XJRequest::make<XJRequestAV_SREQ>(p);
     },
     607, "VideoReq G1 s2 u2\nsubject:call\ncontent-type:Text/Text\n\n"},
    {"AV_SRET busy",
     [] {
         // The platform 4 and the return code 2 close the param line, and the length 3 counts
         // "m;p".
         auto p = std::make_shared<XJParamsAV_SRET>();
         p->setCmdName("AudioReq");
         p->setCmdGuid("G1");
         p->setSsid("s1");
         p->setReceivedID("u1");
         p->setPlatform(4);
         p->setReturnCode(2);
         p->setReason("busy");
         p->setBody("m;p");
         return XJRequest::make<XJRequestAV_SRET>(p);
     },
     608, "AudioReq G1 s1 u1 4 2\nreason:busy\ncontent-type:Text/Text\ncontent-length:3\n\nm;p\n"},
    {"AV_SRET accepted has no reason",
     [] {
         // The guid, session and receiver are unset but keep their places, hence the four spaces
         // before "0 1"; the 0 is the unset platform.
         auto p = std::make_shared<XJParamsAV_SRET>();
         p->setCmdName("AudioReq");
         p->setReturnCode(1);
         return XJRequest::make<XJRequestAV_SRET>(p);
     },
     608, "AudioReq    0 1\ncontent-type:Text/Text\n\n"},
    {"AV_MEETING for three invitees",
     [] {
         auto p = std::make_shared<XJParamsAV_MEETING>();
         p->setCmdName("MeetReq");
         p->setCmdGuid("G2");
         // The session, id, name and device lists run in parallel, one entry per invitee, so the
         // first two invitees share the session "s1".
         p->setReceiveSsids("s1;s1;s2");
         p->setReceiveIDs("a;b;c");
         p->setReceiveNames("A;B;C");
         p->setDeviceType("3;3;3");
         p->setSubject("Weekly");
         p->setExtData("1765699200000000");
         // These six characters give the content-length of 6.
         p->setBody("123;pw");
         return XJRequest::make<XJRequestAV_MEETING>(p);
     },
     609,
     "MeetReq G2 s1;s1;s2 a;b;c A;B;C\ndevicetype:3;3;3\nsubject:Weekly\nextdata:1765699200000000\n"
     "content-type:Text/Text\ncontent-length:6\n\n123;pw\n"},
    {"AV",
     [] {
         // This command has no params: its body opens with an empty line, and even the user and
         // session travel as props.
         auto p = std::make_shared<XJParamsAV>();
         p->setUser("u2");
         p->setSsid("s2");
         p->setPlatform("4");
         p->setBody("x");
         return XJRequest::make<XJRequestAV>(p);
     },
     129, "\nuser:u2\nssid:s2\nplatform:4\ncontent-length:1\n\nx\n"},
};

class CallRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(CallRequestTest, WritesTheWireBody) {
    expectWritesItsBody(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Families, CallRequestTest, ::testing::ValuesIn(kCallRequests), CaseName());

// Flattens a command to "name=value" pairs, with "-" for an absent text, so that one comparison
// covers every field and a failure shows them all.
std::string describe(const std::shared_ptr<XJAVCmd>& c) {
    // The failed cases expect this, since their parsers create no command.
    if (!c) {
        return "none";
    }
    return F("name", c->cmdName()) + F("guid", c->cmdGuid()) + F("ssid", c->ssid()) + F("send", c->sendID()) +
           F("sendName", c->sendName()) + F("platform", c->platform()) + F("oper", c->operDate()) +
           F("ret", c->returnCode()) + F("subject", c->subject()) + F("reason", c->reason()) + F("ext", c->extData()) +
           F("recv", c->receivedID()) + F("body", c->body());
}

struct CallNoticeCase {
    const char* family;
    const char* body;
    // 0 marks a successful command and 1 a failed one.
    int8_t status;
    // Picks the parser and its getter, because the meeting notice gives its command through
    // meetCmd and the others through AVCmd.
    std::function<std::shared_ptr<XJAVCmd>(const std::shared_ptr<XJResponse>&)> read;
    const char* fields;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CallNoticeCase; it prints the family instead of raw bytes.
void PrintTo(const CallNoticeCase& c, std::ostream* os) { *os << c.family; }

// Sender ids come out lowercased, "U1" as "u1". A param that is missing or not a number gives 0 in
// a numeric field: the platform "x" reads as 0, and a return notice with seven params has the
// return code 0. A missing text stays absent, as the date does after six params.
const CallNoticeCase kCallNotices[] = {
    {"NTE_AV_SREQ", "VideoReq G1 s1 U1 Ann 4 17656\nsubject:call\ncontent-length:3\n\nm;p\n", 0,
     [](auto r) { return parse<XJResponseNTE_AV_SREQ>(r)->AVCmd(); },
     "name=VideoReq guid=G1 ssid=s1 send=u1 sendName=Ann platform=4 oper=17656 ret=0 subject=call reason=- ext=- "
     "recv=- body=m;p "},
    {"NTE_AV_SREQ without a platform", "AudioEnd G1 s1 u1 Ann x\n\n", 0,
     [](auto r) { return parse<XJResponseNTE_AV_SREQ>(r)->AVCmd(); },
     "name=AudioEnd guid=G1 ssid=s1 send=u1 sendName=Ann platform=0 oper=- ret=0 subject=- reason=- ext=- recv=- "
     "body=- "},
    {"NTE_AV_SRET", "AudioReq G1 s2 u2 Bob 5 17657 2\nreason:busy\n\n", 0,
     [](auto r) { return parse<XJResponseNTE_AV_SRET>(r)->AVCmd(); },
     "name=AudioReq guid=G1 ssid=s2 send=u2 sendName=Bob platform=5 oper=17657 ret=2 subject=- reason=busy ext=- "
     "recv=- body=- "},
    {"NTE_AV_SRET with seven params", "AudioReq G1 s2 u2 Bob 5 17657\n\n", 0,
     [](auto r) { return parse<XJResponseNTE_AV_SRET>(r)->AVCmd(); },
     "name=AudioReq guid=G1 ssid=s2 send=u2 sendName=Bob platform=5 oper=17657 ret=0 subject=- reason=- ext=- "
     "recv=- body=- "},
    {"NTE_AV_PLATFORM_RET", "VideoReq G1 1 17658 0\nreason:no\n\n", 0,
     [](auto r) { return parse<XJResponseNTE_AV_PLATFORM_RET>(r)->AVCmd(); },
     "name=VideoReq guid=G1 ssid=- send=- sendName=- platform=1 oper=17658 ret=0 subject=- reason=no ext=- recv=- "
     "body=- "},
    {"NTE_AV_MEETING", "MeetReq G2 s1 U1 Ann 2 17659\nextData:1765\nreceive-users:a;x@s1|b@s2\nsubject:W\n\n", 0,
     [](auto r) { return parse<XJResponseNTE_AV_MEETING>(r)->meetCmd(); },
     "name=MeetReq guid=G2 ssid=s1 send=u1 sendName=Ann platform=2 oper=17659 ret=0 subject=W reason=- ext=1765 "
     "recv=a;x@s1|b@s2 body=- "},
    {"NTE_AV_SREQ failed", "8\n\n", 1, [](auto r) { return parse<XJResponseNTE_AV_SREQ>(r)->AVCmd(); },
     "none"},
    {"NTE_AV_MEETING failed", "8\n\n", 1,
     [](auto r) { return parse<XJResponseNTE_AV_MEETING>(r)->meetCmd(); }, "none"},
};

class CallNoticeTest : public ::testing::TestWithParam<CallNoticeCase> {};

TEST_P(CallNoticeTest, ReadsTheCommand) {
    const CallNoticeCase& c = GetParam();
    // The zero is the command number; the parser is chosen by the row, not by that number.
    EXPECT_EQ(describe(c.read(receive(c.body, 0, c.status))), c.fields);
}

INSTANTIATE_TEST_SUITE_P(Families, CallNoticeTest, ::testing::ValuesIn(kCallNotices), CaseName());

// Each reply repeats the command name and guid of its request and adds a date, which the meeting
// reply keeps as operDate and the other two as createDate.
TEST(CallReplyTest, RepliesNameTheCommand) {
    auto sreq = parse<XJResponseAV_SREQ>(receive("VideoReq G1 d1\n\n", 607));
    EXPECT_EQ(F("n", sreq->cmdName()) + F("g", sreq->cmdGuid()) + F("d", sreq->createDate()), "n=VideoReq g=G1 d=d1 ");
    auto sret = parse<XJResponseAV_SRET>(receive("AudioReq G1 d2\n\n", 608));
    EXPECT_EQ(F("n", sret->cmdName()) + F("g", sret->cmdGuid()) + F("d", sret->createDate()), "n=AudioReq g=G1 d=d2 ");
    auto meeting = parse<XJResponseAV_MEETING>(receive("MeetReq G2 d3\n\n", 609));
    EXPECT_EQ(F("n", meeting->cmdName()) + F("g", meeting->cmdGuid()) + F("d", meeting->operDate()), "n=MeetReq g=G2 d=d3 ");
    // With status 1 the "9" must not be taken for a command name.
    auto failed = parse<XJResponseAV_SREQ>(receive("9\n\n", 607, 1));
    EXPECT_EQ(failed->cmdName(), std::nullopt);
}

TEST(CallReplyTest, FreeCommandNoticeInflatesItsBody) {
    std::string zipped = oskit::Gzip::compress("inflated body");
    // The length is that of the compressed bytes, not of the text, and the datazip prop is what
    // asks for unpacking.
    auto zippedNotice = parse<XJResponseNTE_AV>(receive(
        "\nuser:u2\nssid:s2\nplatform:4\ndatazip:1\ncontent-length:" + std::to_string(zipped.size()) + "\n\n" + zipped + "\n",
        830));
    EXPECT_EQ(F("user", zippedNotice->user()) + F("ssid", zippedNotice->ssid()) + F("platform", zippedNotice->platform()) +
                  F("body", zippedNotice->body()),
              "user=u2 ssid=s2 platform=4 body=inflated body ");
    // Without that prop the five bytes pass through unchanged.
    auto plain = parse<XJResponseNTE_AV>(receive("\nuser:u2\ncontent-length:5\n\nplain\n", 830));
    EXPECT_EQ(plain->body(), "plain");
}

}  // namespace
