/*
 * Checks message commands in both directions: requests against the exact body they write, and
 * replies and notices against the fields read from a body. Both halves are tables. A request row
 * holds a label, a function that builds the request, its command number and the expected body; a
 * reply row holds a label, a body, a status, a function that parses it and prints its fields as
 * text, and the expected text. One parameterized test runs over each table through the shared
 * support functions, so a new command normally needs just a new row. A separate test covers
 * requests holding on to their parameter objects.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "IMSDK/command/XJRequestACK.h"
#include "IMSDK/command/XJRequestCMSG.h"
#include "IMSDK/command/XJRequestGACK.h"
#include "IMSDK/command/XJRequestGCMSG.h"
#include "IMSDK/command/XJRequestGMSG.h"
#include "IMSDK/command/XJRequestGRM.h"
#include "IMSDK/command/XJRequestGSR.h"
#include "IMSDK/command/XJRequestMSG.h"
#include "IMSDK/command/XJRequestOLF.h"
#include "IMSDK/command/XJRequestRCM.h"
#include "IMSDK/command/XJRequestRCMSG.h"
#include "IMSDK/command/XJRequestSMR.h"
#include "IMSDK/command/XJRequestUDM.h"
#include "IMSDK/command/XJResponseNTE_GMSG.h"
#include "IMSDK/command/XJResponseNTE_MSG.h"
#include "IMSDK/command/XJResponseNTE_OPM.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_GOPM.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_OPM.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_RCMSG.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_SCMSG.h"
#include "IMSDK/command/XJResponseNTE_UDM.h"
#include "IMSDK/command/tests/CommandTestSupport.h"

using namespace commandtest;

namespace {

// A body starts with a line of space-separated parameters, followed by key:value lines and a blank
// line. If there is content, a content-length line precedes the blank line and a newline closes
// the content. A command with no parameters, such as OLF, is therefore just two newlines: the
// empty parameter line and the blank line.
const RequestCase kMessageRequests[] = {
    {"MSG",
     [] {
         // The subject is encoded, since it sits on a property line, but the content is sent as it
         // is. The length of 8 counts "hi there" without the closing newline. The attachment count
         // has no line of its own in the body.
         auto p = std::make_shared<XJParamsMSG>();
         p->setRecvID("u2@s1");
         p->setRecvName("Bob");
         p->setSubject("hi there");
         p->setMsgID("M1");
         p->setMsgFlag("131072");
         p->setMsgType("0");
         p->setContentType("Text/Text");
         p->setAttachCount("3");
         p->setContent("hi there");
         return XJRequest::make<XJRequestMSG>(p);
     },
     601,
     "u2@s1 Bob\nsubject:hi%20there\nmsgid:M1\nmsgflag:131072\nmsgtype:0\ncontent-type:Text/Text\n"
     "content-length:8\n\nhi there\n"},
    {"RCM",
     [] {
         // The date is the third parameter, so its space must be written as %20; a bare space
         // would split it into two parameters.
         auto p = std::make_shared<XJParamsRCM>();
         p->setMsgID("M1");
         p->setFlag("0");
         p->setSendDate("2026-12-14 08:00");
         p->setDataPath("/d");
         return XJRequest::make<XJRequestRCM>(p);
     },
     602, "M1 0 2026-12-14%2008:00\ndatapath:/d\n\n"},
    {"ACK without ackParam keeps two params",
     [] {
         // The unset second parameter still gets its separator, which is why the expected line
         // ends in a space after A7.
         auto p = std::make_shared<XJParamsACK>();
         p->setAck("A7");
         return XJRequest::make<XJRequestACK>(p);
     },
     604, "A7 \n\n"},
    {"SMR",
     [] {
         // The sender's date travels as the third parameter, while the sender, subject and type
         // follow as property lines.
         auto p = std::make_shared<XJParamsSMR>();
         p->setMsgID("M1");
         p->setFlag("0");
         p->setSenderDate("d1");
         p->setSender("u2");
         p->setSubject("s");
         p->setMsgType("0");
         return XJRequest::make<XJRequestSMR>(p);
     },
     603, "M1 0 d1\nsenderid:u2\nsubject:s\nmsgtype:0\n\n"},
    {"OLF", [] { return XJRequest::make<XJRequestOLF>(std::make_shared<XJParamsOLF>()); }, 600, "\n\n"},
    {"UDM of a one-to-one message without attachments",
     [] {
         // The fguid and groupid lines are left out when those fields are not set, and the
         // parameter line stays empty because this command sends its values as properties.
         auto p = std::make_shared<XJParamsUDM>();
         p->setMsgID("M1");
         p->setDatapath("");
         p->setSenddate("d1");
         return XJRequest::make<XJRequestUDM>(p);
     },
     640, "\nmsgid:M1\nsenddate:d1\n\n"},
    {"UDM of a group message with attachments",
     [] {
         // The order of the lines is fixed by the request and not by the setters: msgid is set
         // second here but written fourth, after groupid and datapath.
         auto p = std::make_shared<XJParamsUDM>();
         p->setFguid("F1,F2");
         p->setMsgID("M1");
         p->setGroupID("g1");
         p->setDatapath("/p");
         p->setSenddate("d1");
         return XJRequest::make<XJRequestUDM>(p);
     },
     640, "\nfguid:F1,F2\ngroupid:g1\ndatapath:/p\nmsgid:M1\nsenddate:d1\n\n"},
    {"CMSG",
     [] {
         // The sender's id and name and the source name share the parameter line, in that order.
         auto p = std::make_shared<XJParamsCMSG>();
         p->setSenderID("u2");
         p->setSenderName("Bob");
         p->setSourceName("Team-Bob");
         p->setContentType("Text/Text");
         p->setContent("x");
         return XJRequest::make<XJRequestCMSG>(p);
     },
     610, "u2 Bob Team-Bob\ncontent-type:Text/Text\ncontent-length:1\n\nx\n"},
    {"GCMSG", [] { return XJRequest::make<XJRequestGCMSG>(std::make_shared<XJParamsGCMSG>()); }, 611, "\n\n"},
    {"RCMSG",
     [] {
         auto p = std::make_shared<XJParamsRCMSG>();
         p->setCollectID("C1");
         return XJRequest::make<XJRequestRCMSG>(p);
     },
     612, "C1\n\n"},
    {"GMSG without type or extension data",
     [] {
         // The fields left unset here produce no lines at all. The property order also differs
         // from MSG, with content-type ahead of subject, so the two bodies cannot share one
         // expected layout.
         auto p = std::make_shared<XJParamsGMSG>();
         p->setGroupID("g1");
         p->setMsgID("M1");
         p->setMsgFlag("0");
         p->setContentType("Text/Xtf");
         p->setSubject("s");
         p->setContent("<x/>");
         return XJRequest::make<XJRequestGMSG>(p);
     },
     419, "g1\nmsgid:M1\nmsgflag:0\ncontent-type:Text/Xtf\nsubject:s\ncontent-length:4\n\n<x/>\n"},
    {"GRM",
     [] {
         // The group id comes first on the parameter line, as in the other group requests GACK and
         // GSR.
         auto p = std::make_shared<XJParamsGRM>();
         p->setGroupID("g1");
         p->setMsgID("M1");
         p->setSendDate("d1");
         return XJRequest::make<XJRequestGRM>(p);
     },
     420, "g1 M1 d1\n\n"},
    {"GACK",
     [] {
         // With both ack values set the line holds three parameters; compare the ACK row, where
         // the second value is missing.
         auto p = std::make_shared<XJParamsGACK>();
         p->setGroupID("g1");
         p->setAck("a");
         p->setAckParam("b");
         return XJRequest::make<XJRequestGACK>(p);
     },
     449, "g1 a b\n\n"},
    {"GSR",
     [] {
         // Like SMR with the group id in front, but the third parameter is the flag and there is
         // neither a date nor a msgtype line.
         auto p = std::make_shared<XJParamsGSR>();
         p->setGroupID("g1");
         p->setMsgID("M1");
         p->setFlag("0");
         p->setSenderID("u2");
         p->setSubject("s");
         return XJRequest::make<XJRequestGSR>(p);
     },
     448, "g1 M1 0\nsenderid:u2\nsubject:s\n\n"},
};

// An empty fixture is enough: the base class supplies the current row through GetParam.
class MessageRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(MessageRequestTest, WritesTheWireBody) {
    expectWritesItsBody(GetParam());
}

// Without this the parameterized test would have no rows to run. CaseName derives the test names
// from the rows, so labels should stay distinct within a table.
INSTANTIATE_TEST_SUITE_P(Families, MessageRequestTest, ::testing::ValuesIn(kMessageRequests), CaseName());

// Comparing shared pointers compares addresses, so a request that copied its parameters would fail
// here even if the copy held equal values. That is also why most of the parameter objects can stay
// blank.
TEST(MessageRequestKeepTest, MessageRequestsKeepTheirParameters) {
    auto msg = std::make_shared<XJParamsMSG>();
    msg->setMsgID("M1");
    EXPECT_EQ(XJRequest::make<XJRequestMSG>(msg)->params(), msg);
    auto rcm = std::make_shared<XJParamsRCM>();
    EXPECT_EQ(XJRequest::make<XJRequestRCM>(rcm)->params(), rcm);
    auto gmsg = std::make_shared<XJParamsGMSG>();
    EXPECT_EQ(XJRequest::make<XJRequestGMSG>(gmsg)->params(), gmsg);
    auto grm = std::make_shared<XJParamsGRM>();
    EXPECT_EQ(XJRequest::make<XJRequestGRM>(grm)->params(), grm);
}

// Prints a message notice as one line of text, so that a mismatch shows the whole notice at once.
// A failed reply has no notice and gives "none". In the rows using this, an unset field prints as
// "-", the sender id keeps its case (U2), and isreaded:true prints as read=1.
std::string msgNte(const std::shared_ptr<XJResponse>& r) {
    auto n = parse<XJResponseNTE_MSG>(r)->msgNte();
    if (!n) {
        return "none";
    }
    return F("id", n->msgID()) + F("sender", n->senderID()) + F("ssid", n->ssid()) + F("name", n->senderName()) +
           F("date", n->senderDate()) + F("subject", n->subject()) + F("flag", n->msgFlag()) + F("type", n->msgType()) +
           F("source", n->sourceMsgID()) + F("ext", n->msgExtType()) + F("folder", n->folderName()) +
           F("path", n->dataPath()) + F("ack", n->ack()) + F("ackParam", n->ackParam()) + F("read", n->isReaded());
}

// The group counterpart of msgNte. Here the group id is lower-cased (G1 to g1) while the sender id
// keeps its case. A notice with just three parameters is still accepted: the sender and later
// fields stay unset and read is 0. The msgtype line in the full row does not appear in this text.
std::string groupMsgNte(const std::shared_ptr<XJResponse>& r) {
    auto n = parse<XJResponseNTE_GMSG>(r)->msgNte();
    if (!n) {
        return "none";
    }
    return F("group", n->groupID()) + F("groupName", n->groupName()) + F("id", n->msgID()) + F("sender", n->senderID()) +
           F("ssid", n->ssid()) + F("name", n->senderName()) + F("date", n->senderDate()) + F("subject", n->subject()) +
           F("path", n->dataPath()) + F("ack", n->ack()) + F("ackParam", n->ackParam()) + F("read", n->isReaded());
}

// The number after the body is the status, where anything but 0 in these rows stands for a failed
// reply. Expected texts end in a space because F puts one after each field.
const ReplyCase kMessageReplies[] = {
    {"MSG", "M1 2026-12-14%2008:00\n\n", 0,
     [](auto r) {
         // The %20 in the date is decoded, giving back the space.
         auto p = parse<XJResponseMSG>(r);
         return F("msgID", p->msgID()) + F("sendDate", p->sendDate());
     },
     "msgID=M1 sendDate=2026-12-14 08:00 "},
    {"MSG failed", "17\n\n", 2,
     [](auto r) {
         // On failure the first value is the error code, so it must not turn up as the message id,
         // which stays unset.
         auto p = parse<XJResponseMSG>(r);
         return F("error", p->errorCode()) + F("msgID", p->msgID());
     },
     "error=17 msgID=- "},
    {"SMR reads even a failed reply", "5 NO\n\n", 1,
     [](auto r) {
         // This reply does not look at the status before reading, so the 5 of a failed reply lands
         // in the message id. Callers have to check for success before using the id.
         auto p = parse<XJResponseSMR>(r);
         return F("msgID", p->msgID()) + F("ok", p->ok()) + F("lastModify", p->lastModify());
     },
     "msgID=5 ok=NO lastModify=- "},
    {"SMR", "M1 OK\nlastmodify:d2\n\n", 0,
     [](auto r) {
         // The modification date comes from a property line, and is unset when that line is
         // missing, as in the row above.
         auto p = parse<XJResponseSMR>(r);
         return F("msgID", p->msgID()) + F("ok", p->ok()) + F("lastModify", p->lastModify());
     },
     "msgID=M1 ok=OK lastModify=d2 "},
    {"OLF", "12\n\n", 0, [](auto r) { return F("count", parse<XJResponseOLF>(r)->count()); }, "count=12 "},
    {"UDM", "1 d3\n\n", 0,
     [](auto r) {
         // The reply itself names no message, so the message id stays unset after parsing.
         auto p = parse<XJResponseUDM>(r);
         return F("status", p->status()) + F("operDate", p->operDate()) + F("msgID", p->msgID());
     },
     "status=1 operDate=d3 msgID=- "},
    {"NTE_MSG", "M1 U2 s1 Bob d1\nsubject:s\nmsgflag:0\nmsgtype:1\nsourcemsgid:M0\nmsgexttype:e\nfoldername:f\n"
     "datapath:/p\nack:A1\nackparam:P1\nisreaded:true\n\n", 0, msgNte,
     "id=M1 sender=U2 ssid=s1 name=Bob date=d1 subject=s flag=0 type=1 source=M0 ext=e folder=f path=/p ack=A1 "
     "ackParam=P1 read=1 "},
    {"NTE_MSG unread", "M1 u2\nisReaded:0\n\n", 0, msgNte,
     "id=M1 sender=u2 ssid=- name=- date=- subject=- flag=- type=- source=- ext=- folder=- path=- ack=- ackParam=- "
     "read=0 "},
    {"NTE_MSG failed", "9\n\n", 1, msgNte, "none"},
    {"NTE_OPM", "M1 U2 s1 Bob\nSUBJECT:s\nOPENDATE:d4\nack:A2\n\n", 0,
     [](auto r) {
         // Property names match in either case: SUBJECT and OPENDATE are found just like ack. The
         // receiver's id is lower-cased, unlike the sender's id in NTE_MSG.
         auto p = parse<XJResponseNTE_OPM>(r);
         return F("msgID", p->msgID()) + F("recvID", p->recvID()) + F("recvSsid", p->recvSsid()) +
                F("recvName", p->recvName()) + F("subject", p->subject()) + F("openDate", p->openDate()) + F("ack", p->ack());
     },
     "msgID=M1 recvID=u2 recvSsid=s1 recvName=Bob subject=s openDate=d4 ack=A2 "},
    {"NTE_PLATFORM_OPM", "M1 1\nsubject:s\nopendate:d4\nack:A3\n\n", 0,
     [](auto r) {
         // The second parameter is the platform here, where NTE_OPM has the receiver's id.
         auto p = parse<XJResponseNTE_PLATFORM_OPM>(r);
         return F("msgID", p->msgID()) + F("platform", p->platform()) + F("subject", p->subject()) +
                F("opendate", p->opendate()) + F("ack", p->ack());
     },
     "msgID=M1 platform=1 subject=s opendate=d4 ack=A3 "},
    {"NTE_UDM", "s1 U2 d5\nfguid:F1\nmsgid:M1\ngroupid:G1\nplatform:5\n\n", 0,
     [](auto r) {
         // The site id comes before the sender in this notice. Both the sender and the group id
         // are lower-cased, but the message id M1 is left alone.
         auto p = parse<XJResponseNTE_UDM>(r);
         return F("ssid", p->ssid()) + F("sender", p->senderID()) + F("operDate", p->operDate()) + F("fguid", p->fguid()) +
                F("msgID", p->msgID()) + F("groupID", p->groupID()) + F("platform", p->platform());
     },
     "ssid=s1 sender=u2 operDate=d5 fguid=F1 msgID=M1 groupID=g1 platform=5 "},
    {"CMSG", "C1 d6\n\n", 0,
     [](auto r) {
         auto p = parse<XJResponseCMSG>(r);
         return F("collectID", p->collectID()) + F("createDate", p->createDate());
     },
     "collectID=C1 createDate=d6 "},
    {"RCMSG", "0\n\n", 0,
     [](auto r) {
         // The single value is the error code even when the status is 0, and the collect id is not
         // part of the reply.
         auto p = parse<XJResponseRCMSG>(r);
         return F("errCode", p->errCode()) + F("collectID", p->collectID());
     },
     "errCode=0 collectID=- "},
    {"NTE_PLATFORM_SCMSG", "C1 U2 Bob Team d6\ncontent-type:Text/Text\ncontent-length:5\n\nhello\n", 0,
     [](auto r) {
         // The content length of 5 covers "hello" and not the newline after it, so the content is
         // read back without that newline.
         auto p = parse<XJResponseNTE_PLATFORM_SCMSG>(r);
         return F("id", p->collectID()) + F("sendID", p->sendID()) + F("sendName", p->sendName()) + F("source", p->source()) +
                F("date", p->createDate()) + F("type", p->contentType()) + F("content", p->content());
     },
     "id=C1 sendID=u2 sendName=Bob source=Team date=d6 type=Text/Text content=hello "},
    {"NTE_PLATFORM_RCMSG", "C1 d7\n\n", 0,
     [](auto r) {
         auto p = parse<XJResponseNTE_PLATFORM_RCMSG>(r);
         return F("id", p->collectID()) + F("operaDate", p->operaDate());
     },
     "id=C1 operaDate=d7 "},
    {"NTE_GMSG", "G1 Team M1 U2 s1 Bob d1\nsubject:s\ndatapath:/p\nack:A\nackparam:P\nisreaded:1\nmsgtype:9\n\n", 0,
     groupMsgNte,
     "group=g1 groupName=Team id=M1 sender=U2 ssid=s1 name=Bob date=d1 subject=s path=/p ack=A ackParam=P read=1 "},
    {"NTE_GMSG with three params", "G1 Team M1\n\n", 0, groupMsgNte,
     "group=g1 groupName=Team id=M1 sender=- ssid=- name=- date=- subject=- path=- ack=- ackParam=- read=0 "},
    {"NTE_GMSG failed", "3\n\n", 1, groupMsgNte, "none"},
    {"GSR", "G1 M1 OK\n\n", 0,
     [](auto r) {
         // The group id is lower-cased, and a missing lastmodify line leaves its field unset.
         auto p = parse<XJResponseGSR>(r);
         return F("groupID", p->groupID()) + F("msgID", p->msgID()) + F("ok", p->ok()) + F("lastModify", p->lastModify());
     },
     "groupID=g1 msgID=M1 ok=OK lastModify=- "},
    {"NTE_PLATFORM_GOPM keeps the group id's case", "G1 Team M1 1\nsubject:s\nopendate:d\nack:A\nackparam:P\n\n", 0,
     [](auto r) {
         // Since GSR and NTE_GMSG turn G1 into g1, an id taken from this notice can differ in case
         // from the same group's id in those replies.
         auto p = parse<XJResponseNTE_PLATFORM_GOPM>(r);
         return F("groupID", p->groupID()) + F("groupName", p->groupName()) + F("msgID", p->msgID()) +
                F("platform", p->platform()) + F("subject", p->subject()) + F("opendate", p->opendate()) +
                F("ack", p->ack()) + F("ackParam", p->ackParam());
     },
     "groupID=G1 groupName=Team msgID=M1 platform=1 subject=s opendate=d ack=A ackParam=P "},
};

// A fixture of its own keeps the reply rows apart from the request rows, which have another row
// type.
class MessageReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(MessageReplyTest, ReadsTheFields) {
    expectReadsItsFields(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Families, MessageReplyTest, ::testing::ValuesIn(kMessageReplies), CaseName());

}  // namespace
