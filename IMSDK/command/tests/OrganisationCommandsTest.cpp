/*
 * Checks the commands for units, users, presence, applications and extensions. Requests use a
 * table of builders and expected bodies, as plain text comparison is enough for them. Replies get
 * individual tests, because much of their data comes as an XML document in the content and the
 * interesting part is how that document is walked: which tags and keys count, where text is
 * attached, and what is left unset. The small printing helpers turn users into text, so that one
 * comparison covers several fields.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "IMSDK/command/XJRequestGAL.h"
#include "IMSDK/command/XJRequestGAO.h"
#include "IMSDK/command/XJRequestGOI.h"
#include "IMSDK/command/XJRequestGOM.h"
#include "IMSDK/command/XJRequestGOUI.h"
#include "IMSDK/command/XJRequestGUI.h"
#include "IMSDK/command/XJRequestMUBI.h"
#include "IMSDK/command/XJRequestSSB.h"
#include "IMSDK/command/XJRequestSUI.h"
#include "IMSDK/command/XJResponseGAL.h"
#include "IMSDK/command/XJResponseGAO.h"
#include "IMSDK/command/XJResponseGOM.h"
#include "IMSDK/command/XJResponseGOUI.h"
#include "IMSDK/command/XJResponseGUI.h"
#include "IMSDK/command/XJResponseNTE_EXTS.h"
#include "IMSDK/command/XJResponseNTE_GOUI.h"
#include "IMSDK/command/XJResponseNTE_NUSS.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_USERINFO.h"
#include "IMSDK/command/XJResponseSUI.h"
#include "IMSDK/command/tests/CommandTestSupport.h"

using namespace commandtest;

namespace {

// Rows hold a label, a builder, the command number and the exact body. The content length counts
// the content alone, without the newline that closes it.
const RequestCase kOrganisationRequests[] = {
    {"GAO with units",
     [] {
         // The units go out as content, and "d1;d2" gives a length of 5.
         auto p = std::make_shared<XJParamsGAO>();
         p->setNFlag("0");
         p->setSyncID("S7");
         p->setContent("d1;d2");
         return XJRequest::make<XJRequestGAO>(p);
     },
     200, "0\nsyncid:S7\ncontent-length:5\n\nd1;d2\n"},
    {"GAO without units has no content",
     [] {
         // Content that was never set leaves out the content-length line too. The sync id is
         // written even when it is "0".
         auto p = std::make_shared<XJParamsGAO>();
         p->setNFlag("0");
         p->setSyncID("0");
         return XJRequest::make<XJRequestGAO>(p);
     },
     200, "0\nsyncid:0\n\n"},
    {"GOM",
     [] {
         // The parent id and flag are positional, but the ssid goes on a property line.
         auto p = std::make_shared<XJParamsGOM>();
         p->setParentID("d1");
         p->setFlag("0");
         p->setSsid("s1");
         return XJRequest::make<XJRequestGOM>(p);
     },
     201, "d1 0\nssid:s1\n\n"},
    {"GOI",
     [] {
         auto p = std::make_shared<XJParamsGOI>();
         p->setOrgID("d1");
         return XJRequest::make<XJRequestGOI>(p);
     },
     202, "d1\n\n"},
    {"GOUI",
     [] {
         auto p = std::make_shared<XJParamsGOUI>();
         p->setOrgType("0");
         p->setFlag("0");
         p->setSyncid("S9");
         return XJRequest::make<XJRequestGOUI>(p);
     },
     203, "0 0\nsyncid:S9\n\n"},
    {"GUI sends no sync id",
     [] {
         // The sync id is set on purpose, to show that it does not reach the body.
         auto p = std::make_shared<XJParamsGUI>();
         p->setUserID("u1");
         p->setValueNames("ID,NAME");
         p->setFlag("1");
         p->setSyncID("0");
         return XJRequest::make<XJRequestGUI>(p);
     },
     205, "u1 ID,NAME 1\n\n"},
    {"SUI",
     [] {
         // The update document holds just the name, the one field set on the user. CDATA lets a
         // value contain markup characters. The length of 39 covers the whole document, including
         // the outer u element.
         XJUser user;
         user.setName("Ann");
         auto p = std::make_shared<XJParamsSUI>();
         p->setUserID("u1");
         p->setInfos(user.getUpdateInfos());
         return XJRequest::make<XJRequestSUI>(p);
     },
     206, "u1\ncontent-length:39\n\n<u><i s1=\"NAME\"><![CDATA[Ann]]></i></u>\n"},
    {"SSB",
     [] {
         auto p = std::make_shared<XJParamsSSB>();
         p->setContent("a;b;c");
         return XJRequest::make<XJRequestSSB>(p);
     },
     768, "\ncontent-length:5\n\na;b;c\n"},
    {"SSB of nobody", [] {
         // With nobody to subscribe to, the body shrinks to the empty parameter line and the blank
         // line.
         auto p = std::make_shared<XJParamsSSB>();
         p->setContent("");
         return XJRequest::make<XJRequestSSB>(p);
     }, 768, "\n\n"},
    {"MUBI",
     [] {
         // The badge is a number in the parameters and is written in decimal as the only value on
         // the line.
         auto p = std::make_shared<XJParamsMUBI>();
         p->setBadge(12);
         return XJRequest::make<XJRequestMUBI>(p);
     },
     904, "12\n\n"},
    {"GAL", [] { return XJRequest::make<XJRequestGAL>(std::make_shared<XJParamsGAL>()); }, 264, "\n\n"},
};

class OrganisationRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(OrganisationRequestTest, WritesTheWireBody) {
    expectWritesItsBody(GetParam());
}

// Binds the table to the test above; rows added to the table are picked up from here without
// further changes.
INSTANTIATE_TEST_SUITE_P(Families, OrganisationRequestTest, ::testing::ValuesIn(kOrganisationRequests), CaseName());

// Keeps an absent list apart from an empty one: the first gives "none", the second an empty text.
// The bar closes each user, so the number of users shows in the text as well.
std::string users(const std::optional<std::vector<std::shared_ptr<XJUser>>>& list) {
    if (!list) {
        return "none";
    }
    std::string text;
    for (const auto& u : *list) {
        text += F("id", u->ID()) + F("name", u->name()) + F("index", u->index()) + "| ";
    }
    return text;
}

// The unit is filled from the parameters even when the reply failed, so the error value 44 ends up
// as its id. A caller has to check isCorrect before using the unit. The parent comes from the
// orgpath property, and a missing index reads as 0.
TEST(OrganisationReplyTest, UnitReplyIsReadWhateverItsStatus) {
    auto org = parse<XJResponseGOI>(receive("D1 Sales 4\nssid:s1\norgpath:root\n\n", 202))->org();
    EXPECT_EQ(F("id", org->ID()) + F("name", org->name()) + F("index", org->index()) + F("ssid", org->ssid()) +
                  F("parent", org->parantID()),
              "id=D1 name=Sales index=4 ssid=s1 parent=root ");
    auto failed = parse<XJResponseGOI>(receive("44\n\n", 202, 1));
    EXPECT_FALSE(failed->isCorrect());
    EXPECT_EQ(failed->org()->ID(), "44");
    EXPECT_EQ(failed->org()->index(), 0);
}

// Units and users come from one document and are sorted by tag into two lists, with O accepted as
// well as o. A unit has its own id in s2, while a user has it in s1. Ids keep their case here.
TEST(OrganisationReplyTest, ChildrenReplyListsUnitsAndUsers) {
    auto children = parse<XJResponseGOM>(
        receive(withContent("D1\nSSID:s1\n", "<c><O s1=\"D1\" s2=\"D2\" s3=\"Ops\" s4=\"3\"/><u s1=\"U1\" s2=\"Ann\" s3=\"2\"/></c>"),
                201));
    EXPECT_EQ(children->parentID(), "D1");
    EXPECT_EQ(children->ssid(), "s1");
    ASSERT_TRUE(children->groupList());
    ASSERT_EQ(children->groupList()->size(), 1u);
    EXPECT_EQ(children->groupList()->front()->ID(), "D2");
    EXPECT_EQ(users(children->userList()), "id=U1 name=Ann index=2 | ");
    // Without content there is no document, so the lists are unset instead of empty and must be
    // tested before use.
    auto empty = parse<XJResponseGOM>(receive("D1\n\n", 201));
    EXPECT_FALSE(empty->groupList());
    EXPECT_FALSE(empty->userList());
}

// Sections decide where an entry goes: what is under ao fills the added lists, and the user under
// ro goes to the removed relations. A unit or user nested in ao also leaves a relation entry, so
// one added unit with one user gives two relations.
TEST(OrganisationReplyTest, TreeReplyGivesListsPerSection) {
    auto tree = parse<XJResponseGAO>(receive(
        withContent("1 S2\n", "<r><ao><o s1=\"R\" s2=\"D1\" s3=\"A\" s4=\"1\"><u s1=\"U1\" s2=\"Ann\" s3=\"2\"/></o></ao>"
                              "<ro><o s2=\"D1\"><u s1=\"U2\" s2=\"Bob\"/></o></ro></r>"),
        200));
    EXPECT_EQ(tree->flag(), "1");
    EXPECT_EQ(tree->syncID(), "S2");
    ASSERT_EQ(tree->addOrgList()->size(), 1u);
    EXPECT_EQ(tree->addOrgList()->front()->ID(), "D1");
    EXPECT_EQ(users(tree->addUserList()), "id=U1 name=Ann index=2 | ");
    ASSERT_EQ(tree->addRelation()->size(), 2u);  // the user's membership, then the unit's own entry
    EXPECT_EQ(tree->addRelation()->at(0)->userID(), "U1");
    // The unit's own entry has no user id, so code going through relations must expect it to be
    // unset.
    EXPECT_EQ(tree->addRelation()->at(1)->userID(), std::nullopt);
    // Bob has no s3, so his index falls back to 0.
    EXPECT_EQ(users(tree->delRelation()), "id=U2 name=Bob index=0 | ");
    // No section for changed units was sent, yet the list exists and is empty, unlike in the
    // children reply without content.
    EXPECT_TRUE(tree->modOrgList()->empty());
}

// User fields are numbered attributes, except s6, the note, which is an element. An s6 applies to
// the most recent user, even after that user's end tag, so the stray "late" replaces the note of
// u2. The notice lower-cases user ids.
TEST(OrganisationReplyTest, MemberNoticeReadsUsersAndNotes) {
    const std::string document =
        "<l><u s1=\"U1\" s2=\"Ann\" s3=\"ann\" s4=\"3\" s5=\"p.png\" s7=\"010\" s8=\"138\" s9=\"66\" s10=\"a@x\" s11=\"Dev\" "
        "s12=\"R1\" s13=\"A\" s14=\"Ann\" s15=\"F\" s16=\"1990\" s17=\"2\" s18=\"B\" s19=\"D1\" s20=\"5\"><s6>note one</s6></u>"
        "<u s1=\"u2\">\n  <s6>two</s6></u><s6>late</s6><u s1=\"u3\"><s6></s6></u></l>";
    auto notice = parse<XJResponseNTE_GOUI>(receive(withContent("0 1 S3\n", document), 816));
    EXPECT_EQ(F("orgType", notice->orgType()) + F("flag", notice->flag()) + F("syncId", notice->syncId()),
              "orgType=0 flag=1 syncId=S3 ");
    ASSERT_EQ(notice->userList()->size(), 3u);
    const XJUser& ann = *notice->userList()->at(0);
    EXPECT_EQ(F("id", ann.ID()) + F("login", ann.login()) + F("index", ann.index()) + F("pic", ann.pic()) +
                  F("office", ann.OPhone()) + F("mobile", ann.mobile()) + F("short", ann.shortNum()) +
                  F("mail", ann.email()) + F("job", ann.job()) + F("room", ann.roomNum()) + F("sp", ann.nameSP()) +
                  F("allsp", ann.nameAllSP()) + F("sex", ann.sex()) + F("birth", ann.birthday()) +
                  F("status", ann.userStatus()) + F("brand", ann.brandID()) + F("dept", ann.deptID()) +
                  F("level", ann.secLevel()) + F("note", ann.note()),
              "id=u1 login=ann index=3 pic=p.png office=010 mobile=138 short=66 mail=a@x job=Dev room=R1 sp=A allsp=Ann "
              "sex=F birth=1990 status=2 brand=B dept=D1 level=5 note=note one ");
    EXPECT_EQ(notice->userList()->at(1)->note(), "late");  // set again by the "s6" after its end
    EXPECT_EQ(notice->userList()->at(2)->note(), "");
    // An attribute that is missing from the document leaves its field unset.
    EXPECT_EQ(notice->userList()->at(2)->email(), std::nullopt);
}

// Text is collected from the user's start tag on, not from the start of s6, so the line break and
// indentation before the note become part of it.
TEST(OrganisationReplyTest, MemberNoticeNoteKeepsTheLayoutBeforeIt) {
    auto notice = parse<XJResponseNTE_GOUI>(
        receive(withContent("0 0 S\n", "<l><u s1=\"u2\">\n  <s6>two</s6></u></l>"), 816));
    EXPECT_EQ(notice->userList()->at(0)->note(), "\n  two");
    // An s6 ahead of the first user has nobody to belong to, and its text is not carried over to
    // the user that follows.
    auto early = parse<XJResponseNTE_GOUI>(receive(withContent("0 0 S\n", "<l><s6>x</s6><u s1=\"u1\"/></l>"), 816));
    EXPECT_EQ(early->userList()->at(0)->note(), std::nullopt);
    // Content is needed for the list to exist at all.
    EXPECT_FALSE(parse<XJResponseNTE_GOUI>(receive("0 0 S\n\n", 816))->userList());
}

// Reads the same kind of document as the notice but differs in two ways: the id keeps its case
// (U1), and the email in s10 is not picked up, though the mobile number in s8 is.
TEST(OrganisationReplyTest, MemberReplyKeepsIdsAndReadsTheFirstFields) {
    auto reply = parse<XJResponseGOUI>(
        receive(withContent("0 1 S\n", "<l><u s1=\"U1\" s2=\"Ann\" s4=\"2\" s8=\"138\" s10=\"a@x\"/></l>"), 203));
    ASSERT_EQ(reply->userList()->size(), 1u);
    EXPECT_EQ(reply->userList()->at(0)->ID(), "U1");
    EXPECT_EQ(reply->userList()->at(0)->mobile(), "138");
    EXPECT_EQ(reply->userList()->at(0)->email(), std::nullopt);
}

// Gives "none" for a missing user, so a null pointer can be compared like any other result.
std::string details(const std::shared_ptr<XJUser>& u) {
    if (!u) {
        return "none";
    }
    return F("id", u->ID()) + F("name", u->name()) + F("note", u->note()) + F("job", u->job()) + F("sp", u->nameSP()) +
           F("level", u->secLevel()) + F("status", u->userStatus());
}

TEST(UserDetailTest, EachDocumentReadsItsOwnKeys) {
    const std::string document = "<u><i s1=\"NAME\">Ann</i><i s1=\"NOTE\"><![CDATA[a<b]]></i><I s1=\"JOB\">Dev</I>"
                                 "<i s1=\"job\">x</i><i s1=\"FIRSTSPELL\">zs</i><i s1=\"SECLEVEL\">3</i>"
                                 "<i s1=\"STATUS\">2</i><i>orphan</i></u>";
    auto detail = parse<XJResponseGUI>(receive(withContent("U1001X ID,NAME 1 0\n", document), 205));
    EXPECT_EQ(details(detail->user()), "id=u1001x name=Ann note=a<b job=Dev sp=zs level=3 status=0 ");
    EXPECT_EQ(F("names", detail->valueNames()) + F("flag", detail->flag()) + F("sync", detail->syncID()),
              "names=ID,NAME flag=1 sync=0 ");
    auto change = parse<XJResponseSUI>(receive(withContent("U1\n", document), 206));
    EXPECT_EQ(details(change->user()), "id=u1 name=- note=a<b job=Dev sp=- level=- status=0 ");
    auto notice = parse<XJResponseNTE_PLATFORM_USERINFO>(receive(withContent("U1\nplatform:5\n", document), 807));
    EXPECT_EQ(details(notice->user()), "id=u1 name=- note=a<b job=Dev sp=- level=- status=2 ");
    EXPECT_EQ(notice->platform(), "5");
}

// The line break between the u and i start tags is collected along with the value, so a document
// laid out with whitespace yields values with that whitespace in front.
TEST(UserDetailTest, ValueHoldsAllTextSinceThePreviousEndTag) {
    auto detail = parse<XJResponseGUI>(receive(withContent("u1 N 1 0\n", "<u>\n<i s1=\"JOB\">Dev</i></u>"), 205));
    EXPECT_EQ(detail->user()->job(), "\nDev");
    // A status that is not a number reads as 0, the same as one that was not sent.
    auto status = parse<XJResponseNTE_PLATFORM_USERINFO>(
        receive(withContent("u1\n", "<u><i s1=\"STATUS\">x</i></u>"), 807));
    EXPECT_EQ(status->user()->userStatus(), 0);
    // Even without a document a successful reply has a user, carrying the id from the parameters
    // and nothing else.
    EXPECT_EQ(details(parse<XJResponseGUI>(receive("u1 N 1 0\n\n", 205))->user()),
              "id=u1 name=- note=- job=- sp=- level=- status=0 ");
    // A failed reply has no user, so its error value cannot be mistaken for an id.
    EXPECT_EQ(parse<XJResponseSUI>(receive("7\n\n", 206, 1))->user(), nullptr);
}

// The values are positional: status, user, ssid, name and platform. The user id is lower-cased,
// and the description comes from a property line.
TEST(PresenceNoticeTest, ReadsTheUserAndStatus) {
    auto notice = parse<XJResponseNTE_NUSS>(receive("2 U1 s1 Ann 4\nstatusdesc:away\n\n", 802));
    EXPECT_EQ(F("status", notice->status()) + F("user", notice->userID()) + F("ssid", notice->ssid()) +
                  F("name", notice->userName()) + F("platform", notice->platform()) + F("desc", notice->statusDesc()),
              "status=2 user=u1 ssid=s1 name=Ann platform=4 desc=away ");
    // Parameters missing from the end of the line leave their fields unset and do not make the
    // notice fail.
    auto partial = parse<XJResponseNTE_NUSS>(receive("1 u1\n\n", 802));
    EXPECT_EQ(F("ssid", partial->ssid()) + F("name", partial->userName()) + F("platform", partial->platform()),
              "ssid=- name=- platform=- ");
}

// Applications are found at different depths, one inside x and one directly under the root, and
// are listed in document order. The tag matches as A or a.
TEST(ApplicationListTest, ReadsApplicationsInDocumentOrder) {
    auto list = parse<XJResponseGAL>(receive(
        withContent("\n", "<r><x><A s1=\"1\" s2=\"Mail\" s3=\"i.png\" s6=\"http://m\" s9=\"2\" s10=\"mail\" s12=\"1\"/></x>"
                          "<a s1=\"2\" s12=\"false\"/></r>"),
        264));
    ASSERT_EQ(list->appList()->size(), 2u);
    const XJApp& mail = *list->appList()->at(0);
    EXPECT_EQ(F("id", mail.ID()) + F("name", mail.name()) + F("icon", mail.icon()) + F("url", mail.url()) +
                  F("index", mail.index()) + F("code", mail.code()) + F("shown", mail.showInChatList()),
              "id=1 name=Mail icon=i.png url=http://m index=2 code=mail shown=1 ");
    // A missing s9 gives index 0, and "false" in s12 keeps the application out of the chat list.
    EXPECT_EQ(list->appList()->at(1)->index(), 0);
    EXPECT_FALSE(list->appList()->at(1)->showInChatList());
    // A document without applications gives an empty list, whereas a failed reply gives no list.
    EXPECT_TRUE(parse<XJResponseGAL>(receive(withContent("\n", "<r/>"), 264))->appList()->empty());
    EXPECT_FALSE(parse<XJResponseGAL>(receive("3\n\n", 264, 1))->appList());
}

// The eight values are positional, and only the platform comes from a property line. The sender id
// keeps its case here, and the extension's own id stays unset because the notice does not carry
// it.
TEST(ExtensionNoticeTest, ReadsTheExtension) {
    auto notice = parse<XJResponseNTE_EXTS>(receive("s1 T1 ID1 Name 7 add U1 Ann\nplatform:4\n\n", 818));
    const XJExtend& e = *notice->extend();
    EXPECT_EQ(F("ssid", e.ssid()) + F("type", e.targetType()) + F("target", e.targetID()) + F("name", e.targetDispName()) +
                  F("notify", e.notifyType()) + F("op", e.operaType()) + F("sender", e.senderID()) +
                  F("senderName", e.senderName()) + F("platform", e.platform()) + F("id", e.ID()),
              "ssid=s1 type=T1 target=ID1 name=Name notify=7 op=add sender=U1 senderName=Ann platform=4 id=- ");
    // The line stops after the fifth value, which is not a number: the extension is still created,
    // with a notify type of 0.
    EXPECT_EQ(parse<XJResponseNTE_EXTS>(receive("s1 T1 ID1 Name x\n\n", 818))->extend()->notifyType(), 0);
}

}  // namespace
