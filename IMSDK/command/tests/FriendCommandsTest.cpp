/*
 * Checks the friend and friend group commands: the bodies that requests write, the fields that
 * replies yield, the friend list document and the notices pushed by the server. Three golden
 * tables feed three parameterised tests, and each reply or notice row carries a lambda that picks
 * the parser and prints its fields as one string. Notices take an extra step: an envelope reads
 * the sub-type and hands over the command that the row's parser then reads. Many rows pin down
 * which ids and names are lower-cased, because this differs from command to command.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "IMSDK/command/XJRequestAUR.h"
#include "IMSDK/command/XJRequestCGR.h"
#include "IMSDK/command/XJRequestDLG.h"
#include "IMSDK/command/XJRequestFAIU.h"
#include "IMSDK/command/XJRequestFATB.h"
#include "IMSDK/command/XJRequestFIU.h"
#include "IMSDK/command/XJRequestFRMU.h"
#include "IMSDK/command/XJRequestGUL.h"
#include "IMSDK/command/XJRequestMVU.h"
#include "IMSDK/command/XJRequestRMU.h"
#include "IMSDK/command/XJRequestRNG.h"
#include "IMSDK/command/XJResponseGUL.h"
#include "IMSDK/command/XJResponseNTE_FAUI.h"
#include "IMSDK/command/XJResponseNTE_FMOV.h"
#include "IMSDK/command/XJResponseNTE_FNEG.h"
#include "IMSDK/command/XJResponseNTE_FNIVR.h"
#include "IMSDK/command/XJResponseNTE_FNIVU.h"
#include "IMSDK/command/XJResponseNTE_FNREM.h"
#include "IMSDK/command/XJResponseNTE_FPIVR.h"
#include "IMSDK/command/XJResponseNTE_FPIVU.h"
#include "IMSDK/command/XJResponseNTE_FREG.h"
#include "IMSDK/command/XJResponseNTE_FREM.h"
#include "IMSDK/command/XJResponseNTE_FRIG.h"
#include "IMSDK/command/XJResponseNTF.h"
#include "IMSDK/command/tests/CommandTestSupport.h"

using namespace commandtest;

namespace {

// The first line of each body holds the main values separated by spaces, and the props follow. A
// value set to an empty string still writes its line, while a value that is never set writes none.
const RequestCase kFriendRequests[] = {
    {"GUL",
     [] {
         auto p = std::make_shared<XJParamsGUL>();
         p->setNFlag("1");
         p->setSyncID("0");
         return XJRequest::make<XJRequestGUL>(p);
     },
     500, "1\nsyncid:0\n\n"},
    {"AUR into the default group",
     [] {
         auto p = std::make_shared<XJParamsAUR>();
         p->setUserIDs("u1;u2");
         // The empty id stands for the default group and must still appear as "groupid:".
         p->setGroupID("");
         return XJRequest::make<XJRequestAUR>(p);
     },
     501, "u1;u2\ngroupid:\n\n"},
    {"RMU",
     [] {
         auto p = std::make_shared<XJParamsRMU>();
         p->setUserIDs("u1");
         p->setGroupID("f1");
         return XJRequest::make<XJRequestRMU>(p);
     },
     502, "u1\ngroupid:f1\n\n"},
    {"CGR",
     [] {
         auto p = std::make_shared<XJParamsCGR>();
         // The space has to be escaped because spaces separate the values of the head line;
         // unescaped, the name would read as two values.
         p->setGroupName("Old Friends");
         return XJRequest::make<XJRequestCGR>(p);
     },
     503, "Old%20Friends\n\n"},
    {"RNG",
     [] {
         auto p = std::make_shared<XJParamsRNG>();
         p->setGroupID("f1");
         p->setGroupName("New");
         return XJRequest::make<XJRequestRNG>(p);
     },
     504, "f1 New\n\n"},
    {"DLG",
     [] {
         auto p = std::make_shared<XJParamsDLG>();
         p->setGroupID("f1");
         return XJRequest::make<XJRequestDLG>(p);
     },
     505, "f1\n\n"},
    {"MVU",
     [] {
         auto p = std::make_shared<XJParamsMVU>();
         p->setUserIDs("u1;u2");
         // Moving out of the default group writes an empty oldgroupid, and the line itself must
         // not be dropped.
         p->setGroupID("");
         p->setTheNewGroupID("f2");
         return XJRequest::make<XJRequestMVU>(p);
     },
     506, "u1;u2\noldgroupid:\nnewgroupid:f2\n\n"},
    {"FATB",
     [] {
         auto p = std::make_shared<XJParamsFATB>();
         p->setInvitedUserID("u1");
         p->setInvitedUserName("Ann");
         return XJRequest::make<XJRequestFATB>(p);
     },
     509, "u1 Ann\n\n"},
    {"FIU without description",
     [] {
         // The description is never set, so no desc line is expected, whereas the empty group id
         // does get its line.
         auto p = std::make_shared<XJParamsFIU>();
         p->setInviteID("I-1");
         p->setInviteUserID("u2");
         p->setInviteUserName("Bob");
         p->setGroupID("");
         return XJRequest::make<XJRequestFIU>(p);
     },
     507, "I-1 u2 Bob\ngroupid:\n\n"},
    {"FAIU refusing with an empty reason",
     [] {
         auto p = std::make_shared<XJParamsFAIU>();
         p->setInviteID("I-1");
         p->setUserID("u1");
         p->setUserName("Ann");
         p->setGroupID("f1");
         p->setInvitedGroupID("");
         p->setReplyStatus("1");
         // An empty reason is set on purpose and is written as "reason:", unlike a reason that was
         // never set.
         p->setReason("");
         return XJRequest::make<XJRequestFAIU>(p);
     },
     508, "I-1 u1 Ann\ngroupid:f1\ninvitedgroupid:\nreplystatus:1\nreason:\n\n"},
    {"FRMU",
     [] {
         auto p = std::make_shared<XJParamsFRMU>();
         p->setInvitedUserID("u2");
         p->setInvitedUserName("Bob");
         p->setGroupID("f1");
         return XJRequest::make<XJRequestFRMU>(p);
     },
     510, "u2 Bob\ngroupid:f1\n\n"},
};

class FriendRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(FriendRequestTest, WritesTheWireBody) {
    expectWritesItsBody(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Families, FriendRequestTest, ::testing::ValuesIn(kFriendRequests), CaseName());

// The expected strings show absent values as "-" and empty ones as nothing, so "ids=- " and "ids=
// " are different results.
const ReplyCase kFriendReplies[] = {
    {"AUR", "U1;;U2;\nnoexistid:x\ngroupid:F1\n\n", 0,
     [](auto r) {
         // Splitting "U1;;U2;" drops the empty parts and lower-cases the ids, which gives u1,u2.
         // The failed reply in the next row has no list at all.
         auto p = parse<XJResponseAUR>(r);
         return F("ids", p->userIDList()) + F("missing", p->noExistID()) + F("group", p->groupID());
     },
     "ids=u1,u2 missing=x group=f1 "},
    {"AUR failed", "3\n\n", 1, [](auto r) { return F("ids", parse<XJResponseAUR>(r)->userIDList()); }, "ids=- "},
    {"RMU without ids", "\ngroupid:F1\n\n", 0,
     [](auto r) {
         // A successful reply with an empty head line gives an empty list, not an absent one.
         auto p = parse<XJResponseRMU>(r);
         return F("ids", p->userIDList()) + F("group", p->groupID());
     },
     "ids= group=f1 "},
    {"CGR takes the name first", "Best%20Friends F7 d1\n\n", 0,
     [](auto r) {
         // The name is unescaped and also lower-cased here, so "Best%20Friends" reads as "best
         // friends". The rename reply below keeps the case of its name.
         auto g = parse<XJResponseCGR>(r)->friendGroup();
         return F("id", g->ID()) + F("name", g->name()) + F("date", g->createDate()) + F("type", g->type());
     },
     "id=f7 name=best friends date=d1 type=3 "},
    {"RNG keeps the name's case", "F7 New\n\n", 0,
     [](auto r) {
         auto p = parse<XJResponseRNG>(r);
         return F("id", p->groupID()) + F("name", p->groupName());
     },
     "id=f7 name=New "},
    {"DLG", "F7\n\n", 0, [](auto r) { return F("id", parse<XJResponseDLG>(r)->groupID()); }, "id=f7 "},
    {"MVU into the default group", "U1\n\n", 0,
     [](auto r) {
         // The reply names neither the old nor the new group, and both fall back to "default".
         auto p = parse<XJResponseMVU>(r);
         return F("ids", p->userIDList()) + F("from", p->groupID()) + F("to", p->theNewGroupID());
     },
     "ids=u1 from=default to=default "},
    {"FATB", "U1 Ann d1\n\n", 0,
     [](auto r) {
         // The invited id keeps its case here, unlike the user ids in the FIU and FAIU rows.
         auto p = parse<XJResponseFATB>(r);
         return F("id", p->invitedUserID()) + F("name", p->invitedUserName()) + F("date", p->operDate());
     },
     "id=U1 name=Ann date=d1 "},
    {"FIU", "I-1 U2 Bob\ngroupid:F1\ndesc:hi\n\n", 0,
     [](auto r) {
         // The head line has only three values, so the date stays absent. The user id is
         // lower-cased, but the group id keeps its case.
         auto p = parse<XJResponseFIU>(r);
         return F("invite", p->inviteID()) + F("user", p->inviteUserID()) + F("name", p->inviteUserName()) +
                F("date", p->operDate()) + F("group", p->groupID()) + F("desc", p->desc());
     },
     "invite=I-1 user=u2 name=Bob date=- group=F1 desc=hi "},
    {"FAIU", "I-1 U1 Ann d1\ninvitedgroupid:F2\nreplystatus:1\nreason:no\ngroupid:F9\n\n", 0,
     [](auto r) {
         // Both group props are present with different values, so a parser that took
         // invitedGroupID from groupid would show F9 instead of F2.
         auto p = parse<XJResponseFAIU>(r);
         return F("invite", p->inviteID()) + F("user", p->userID()) + F("name", p->userName()) + F("date", p->operDate()) +
                F("group", p->invitedGroupID()) + F("status", p->replyStatus()) + F("reason", p->reason());
     },
     "invite=I-1 user=u1 name=Ann date=d1 group=F2 status=1 reason=no "},
    {"FRMU keeps the id's case", "U2 Bob d1\n\n", 0,
     [](auto r) {
         auto p = parse<XJResponseFRMU>(r);
         return F("id", p->invitedUserID()) + F("name", p->invitedUserName()) + F("date", p->operDate());
     },
     "id=U2 name=Bob date=d1 "},
};

class FriendReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(FriendReplyTest, ReadsTheFields) {
    expectReadsItsFields(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Families, FriendReplyTest, ::testing::ValuesIn(kFriendReplies), CaseName());

// Groups are printed before relations, each in list order. The relation list is dereferenced only
// after the group list is known to exist, and a reply without a group list reads "none".
std::string friendList(const std::shared_ptr<XJResponse>& reply) {
    auto list = parse<XJResponseGUL>(reply);
    if (!list->groupList()) {
        return "none";
    }
    std::string text;
    for (const auto& g : *list->groupList()) {
        text += F("g", g->ID()) + F("name", g->name()) + F("date", g->createDate()) + F("type", g->type()) + "| ";
    }
    for (const auto& rel : *list->relationList()) {
        text += F("u", rel->userID()) + F("in", rel->parentID()) + F("type", rel->type()) + F("ssid", rel->ssid()) +
                F("ext", rel->extData()) + "| ";
    }
    return text;
}

TEST(FriendListTest, DefaultGroupHeadsTheList) {
    // The default group comes first even when the document is empty. Element names match in either
    // case, and group names are lower-cased. A relation whose s3 is empty or missing belongs to
    // the default group, and a missing s4 leaves the extra data absent. Elements outside <l> are
    // ignored, so only u3 survives from the last document.
    const struct {
        const char* document;
        const char* list;
    } cases[] = {
        {"<l/>", "g=default name=default date=- type=3 | "},
        {"<L><G s1=\"F1\" s2=\"Best\" s3=\"D1\"/><u s1=\"U1\" s3=\"F1\" s4=\"x\"/><U s1=\"u2\" s3=\"\"/></L>",
         "g=default name=default date=- type=3 | g=f1 name=best date=d1 type=3 | "
         "u=u1 in=f1 type=3 ssid= ext=x | u=u2 in=default type=3 ssid= ext=- | "},
        {"<r><g s1=\"early\"/><l/><u s1=\"u1\"/><l><u s1=\"u3\"/></l></r>",
         "g=default name=default date=- type=3 | u=u3 in=default type=3 ssid= ext=- | "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(friendList(receive(withContent("1 0\n", c.document), 500)), c.list) << c.document;
    }
    // A reply without any document gives no list, whereas an empty <l/> still gives the default
    // group.
    EXPECT_EQ(friendList(receive("1 0\n\n", 500)), "none");
    EXPECT_EQ(friendList(receive(withContent("1 0\n", "<l><g s1=\"f1\"/><u s1=\"u1\"></l>"), 500)), "none")
        << "a cut document is no list";
}

// The body starts with the sub-type. The first word of each description must equal it, because the
// test takes the expected sub-type from there.
const NoticeCase kFriendNotices[] = {
    {"AUI", "AUI U1;U2 Ann;Bob\ngroupID:F1\n\n",
     [](auto r) {
         // Ids and names are paired by position, U1 with Ann and U2 with Bob. The server id S1
         // isn't in the notice; it comes from the signed-in user.
         auto p = parse<XJResponseNTE_FAUI>(r);
         return F("ids", p->userIDs()) + F("names", p->userNames()) + F("group", p->groupID()) + users(p->userArray());
     },
     "ids=u1;u2 names=Ann;Bob group=f1 id=u1 name=Ann ssid=S1 | id=u2 name=Bob ssid=S1 | "},
    {"AUI with fewer names", "AUI a;b;c x;y\ngroupID:F1\n\n",
     [](auto r) {
         // Three ids against two names can't be paired, so no users are built at all, though the
         // id text is still available.
         auto p = parse<XJResponseNTE_FAUI>(r);
         return F("ids", p->userIDs()) + F("group", p->groupID()) + users(p->userArray());
     },
     "ids=a;b;c group=f1 "},
    {"REM", "REM U1;U2\ngroupid:F1\n\n",
     [](auto r) {
         auto p = parse<XJResponseNTE_FREM>(r);
         return F("ids", p->userIDs()) + F("group", p->groupID());
     },
     "ids=u1;u2 group=f1 "},
    {"NEG takes the name first", "NEG Best F7 d1\n\n",
     [](auto r) {
         // The name precedes the id here, while REG below has them the other way round. The name
         // keeps its case, unlike in the CGR reply.
         auto g = parse<XJResponseNTE_FNEG>(r)->friendGroup();
         return F("id", g->ID()) + F("name", g->name()) + F("date", g->createDate()) + F("type", g->type());
     },
     "id=f7 name=Best date=d1 type=3 "},
    {"REG takes the id first", "REG F7 Better\n\n",
     [](auto r) {
         auto g = parse<XJResponseNTE_FREG>(r)->friendGroup();
         return F("id", g->ID()) + F("name", g->name()) + F("type", g->type());
     },
     "id=f7 name=Better type=3 "},
    {"RIG", "RIG F7\n\n", [](auto r) { return F("id", parse<XJResponseNTE_FRIG>(r)->groupID()); }, "id=f7 "},
    {"MOV", "MOV a;;B\n\n",
     [](auto r) {
         // The empty part between the two semicolons is skipped, which leaves a and b. The notice
         // carries neither names nor groups, so the names are absent and both groups read
         // "default".
         auto p = parse<XJResponseNTE_FMOV>(r);
         return users(p->userList()) + F("from", p->groupID()) + F("to", p->theNewGroupID());
     },
     "id=a name=- ssid=S1 | id=b name=- ssid=S1 | from=default to=default "},
    {"NIVU", "NIVU I-1 U2 Bob d1\ngroupid:F1\ndesc:hi\nack:A1\n\n",
     [](auto r) {
         // The ack value keeps its case and is read from a prop; the PIVU row has no such line and
         // expects it to be absent.
         auto p = parse<XJResponseNTE_FNIVU>(r);
         return F("invite", p->invitedID()) + F("user", p->userID()) + F("name", p->userName()) + F("date", p->operDate()) +
                F("group", p->groupID()) + F("desc", p->desc()) + F("ack", p->ack());
     },
     "invite=I-1 user=u2 name=Bob date=d1 group=f1 desc=hi ack=A1 "},
    {"PIVU", "PIVU I-1 U2 Bob d1\ngroupid:F1\ndesc:hi\n\n",
     [](auto r) {
         auto p = parse<XJResponseNTE_FPIVU>(r);
         return F("invite", p->invitedID()) + F("user", p->inviteUserID()) + F("name", p->inviteUserName()) +
                F("group", p->groupID()) + F("ack", p->ack());
     },
     "invite=I-1 user=u2 name=Bob group=f1 ack=- "},
    {"NIVR without a reply status", "NIVR I-1 U2 Bob d1\ngroupid:F1\ninvitedgroupid:F2\nreason:ok\n\n",
     [](auto r) {
         // Without a replystatus prop the status reads as 0, not as absent.
         auto p = parse<XJResponseNTE_FNIVR>(r);
         return F("gid", p->gid()) + F("user", p->inviteUserID()) + F("group", p->groupID()) +
                F("invited", p->inviteGroupID()) + F("status", p->replyStatus()) + F("reason", p->reason());
     },
     "gid=I-1 user=u2 group=f1 invited=f2 status=0 reason=ok "},
    {"PIVR", "PIVR I-1 U2 Bob d1\ngroupid:F1\ninviteGroupID:F3\nreplystatus:1\n\n",
     [](auto r) {
         // This notice spells the group prop inviteGroupID, while NIVR uses invitedgroupid; each
         // parser has to find its own spelling.
         auto p = parse<XJResponseNTE_FPIVR>(r);
         return F("invite", p->invitedID()) + F("user", p->userID()) + F("invited", p->inviteGroupID()) +
                F("status", p->replyStatus());
     },
     "invite=I-1 user=u2 invited=f3 status=1 "},
    {"NREM", "NREM U2 Bob\n\n",
     [](auto r) {
         // Here the sub-type is read through the inner parser too, so the command that the
         // envelope hands over must still provide it.
         auto p = parse<XJResponseNTE_FNREM>(r);
         return F("name", p->notifyName()) + F("user", p->userID()) + F("userName", p->userName());
     },
     "name=NREM user=u2 userName=Bob "},
};

class FriendNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(FriendNoticeTest, ReadsTheNotice) {
    // Must come before the notice is parsed, because the users built from it take S1 from the
    // login info.
    signIn("me", "S1");
    const NoticeCase& c = GetParam();
    auto envelope = XJResponseNTF::initWithResponse(receive(c.body, 819));
    const std::string subType(c.family);
    // Cuts the description at its first space, so "AUI with fewer names" gives "AUI". For a
    // one-word description find returns npos and substr keeps the whole word.
    EXPECT_EQ(envelope->notifyName(), subType.substr(0, subType.find(' ')));
    EXPECT_EQ(c.read(envelope->resData()), c.fields);
}

INSTANTIATE_TEST_SUITE_P(SubTypes, FriendNoticeTest, ::testing::ValuesIn(kFriendNotices), CaseName());

TEST(FriendEnvelopeTest, FailedNoticeHasNoSubType) {
    // The body looks like a valid NIVU notice, but head status 1 must keep the sub-type and the
    // invite id from being read. The envelope still hands over a command that can be parsed.
    auto envelope = XJResponseNTF::initWithResponse(receive("NIVU I-1\n\n", 819, 1));
    EXPECT_EQ(envelope->notifyName(), std::nullopt);
    EXPECT_EQ(parse<XJResponseNTE_FNIVU>(envelope->resData())->invitedID(), std::nullopt);
}

}  // namespace
