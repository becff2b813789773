/*
 * Checks both directions of the group commands: the exact text a request puts on the wire, and the
 * values a typed response reads back out of a received body. Requests and replies have a table
 * each, and two parameterized suites pass the rows to shared helpers. Reply readers flatten a
 * parsed object into label=value text, so one string comparison covers many fields and depends on
 * the order in which they are printed. The group list reply is tested apart from the tables, with
 * its empty, failed and undecodable forms side by side.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "IMSDK/command/XJRequestGCT.h"
#include "IMSDK/command/XJRequestGDT.h"
#include "IMSDK/command/XJRequestGET.h"
#include "IMSDK/command/XJRequestGGI.h"
#include "IMSDK/command/XJRequestGGM.h"
#include "IMSDK/command/XJRequestGGMF.h"
#include "IMSDK/command/XJRequestGGN.h"
#include "IMSDK/command/XJRequestGIU.h"
#include "IMSDK/command/XJRequestGLT.h"
#include "IMSDK/command/XJRequestGLU.h"
#include "IMSDK/command/XJRequestGMF.h"
#include "IMSDK/command/XJRequestGRU.h"
#include "IMSDK/command/XJRequestGSM.h"
#include "IMSDK/command/XJRequestGSMF.h"
#include "IMSDK/command/XJRequestGSMN.h"
#include "IMSDK/command/XJRequestGSN.h"
#include "IMSDK/command/XJRequestGST.h"
#include "IMSDK/command/XJRequestGUO.h"
#include "IMSDK/command/XJRequestGUT.h"
#include "IMSDK/command/XJResponseGLT.h"
#include "IMSDK/command/XJResponseGLU.h"
#include "IMSDK/command/XJResponseNTE_PLATFORM_GSMF.h"
#include "IMSDK/command/tests/CommandTestSupport.h"

using namespace commandtest;

namespace {

// Arguments run id, name, ssid. Rows give several users the same ssid to exercise grouping, so
// swapping the last two arguments would change the groups as well as the names.
std::shared_ptr<XJUser> user(const std::string& id, const std::string& name, const std::string& ssid) {
    auto u = std::make_shared<XJUser>();
    u->setID(id);
    u->setName(name);
    u->setSsid(ssid);
    return u;
}

// A row holds a name, a factory, the command number and the exact body. Positional values come
// first, separated by spaces, then key:value lines, and a blank line ends the body. GLT has
// nothing to send, so its empty first line and the terminator leave just "\n\n". The factories are
// lambdas, so building the table creates no request.
const RequestCase kGroupRequests[] = {
    {"GLT", [] { return XJRequest::make<XJRequestGLT>(); }, 400, "\n\n"},
    {"GCT of a discussion",
     [] {
         // The ssids are numbered in order of first appearance: s1 becomes ssid1 and s2 becomes
         // ssid2. The first and third users share s1, so they are joined as u1;N1|u3;N3 although
         // u2 stands between them in the input. The display name keeps the input order instead.
         // The leading 2 and the usercount of 1000 are not set by this row; they come from the
         // creator and the request classes.
         XJGroupCreator creator;
         creator.createDiscussion();
         creator.setUsers({user("u1", "N1", "s1"), user("u2", "N2", "s2"), user("u3", "N3", "s1")});
         return XJRequest::make<XJRequestGCT>(XJParamsGCT::initWithGroupCreator(creator));
     },
     401,
     "2 N1、N2、N3\nusercount:1000\nssids:s1,s2\nssid1_userinfos:u1;N1|u3;N3\nssid2_userinfos:u2;N2\n\n"},
    {"GET",
     [] {
         // A space separates positional values, so the one inside the name must travel as %20.
         // Unescaped, "Team A" would read as two parameters.
         auto p = std::make_shared<XJParamsGET>();
         p->setGroupID("g1");
         p->setGroupName("Team A");
         return XJRequest::make<XJRequestGET>(p);
     },
     402, "g1 Team%20A\n\n"},
    {"GMF",
     [] {
         auto p = std::make_shared<XJParamsGMF>();
         p->setGroupID("g1");
         p->setNName("B");
         return XJRequest::make<XJRequestGMF>(p);
     },
     403, "g1 B\n\n"},
    {"GDT",
     [] {
         auto p = std::make_shared<XJParamsGDT>();
         p->setGroupID("g1");
         p->setGroupName("B");
         return XJRequest::make<XJRequestGDT>(p);
     },
     404, "g1 B\n\n"},
    {"GGI",
     [] {
         auto p = std::make_shared<XJParamsGGI>();
         p->setGroupID("g1");
         return XJRequest::make<XJRequestGGI>(p);
     },
     405, "g1\n\n"},
    {"GST never sends its disk space",
     [] {
         // All eight values are set, yet the expected body has no line for setDspace("10"). The
         // exact comparison is what proves the omission, since an extra line would make the
         // strings differ. The first four values are positional and the other three follow as
         // props.
         auto p = std::make_shared<XJParamsGST>();
         p->setGroupID("g1");
         p->setGroupName("B");
         p->setUserCount(200);
         p->setIndex(3);
         p->setDesc("d");
         p->setFlag(1);
         p->setViAce(2);
         p->setDspace("10");
         return XJRequest::make<XJRequestGST>(p);
     },
     406, "g1 B 200 3\ndesc:d\nflag:1\nviace:2\n\n"},
    {"GUO",
     [] {
         // Just the group id is positional here. The new owner's three values go out under their
         // own keys, so they do not depend on position.
         auto p = std::make_shared<XJParamsGUO>();
         p->setGroupID("g1");
         p->setOwID("u2");
         p->setOwSSID("s2");
         p->setOwName("Bob");
         return XJRequest::make<XJRequestGUO>(p);
     },
     407, "g1\nowid:u2\nowssid:s2\nowname:Bob\n\n"},
    {"GUT",
     [] {
         auto p = std::make_shared<XJParamsGUT>();
         p->setGroupID("g1");
         p->setPic("p.png");
         return XJRequest::make<XJRequestGUT>(p);
     },
     410, "g1\npic:p.png\n\n"},
    {"GSN",
     [] {
         // Prop values are escaped like positional ones: both spaces in the notice become %20.
         auto p = std::make_shared<XJParamsGSN>();
         p->setGroupID("g1");
         p->setNotice("meet at 9");
         return XJRequest::make<XJRequestGSN>(p);
     },
     413, "g1\nnotice:meet%20at%209\n\n"},
    {"GGN",
     [] {
         auto p = std::make_shared<XJParamsGGN>();
         p->setGroupID("g1");
         return XJRequest::make<XJRequestGGN>(p);
     },
     414, "g1\n\n"},
    {"GLU",
     [] {
         auto p = std::make_shared<XJParamsGLU>();
         p->setGroupID("g1");
         return XJRequest::make<XJRequestGLU>(p);
     },
     416, "g1\n\n"},
    {"GIU with names",
     [] {
         // Both users share s1, which yields one ssids entry and one userinfos line. Compare the
         // GRU row below, which has the same users but another entry format.
         auto p = std::make_shared<XJParamsGIU>();
         p->setGroupID("g1");
         p->setGroupName("T");
         p->setUserList(std::vector{user("u1", "N1", "s1"), user("u2", "N2", "s1")});
         return XJRequest::make<XJRequestGIU>(p);
     },
     417, "g1 T\nssids:s1\nssid1_userinfos:u1;N1|u2;N2\n\n"},
    {"GRU without names",
     [] {
         // The users carry names, but this command writes bare ids: u1|u2 where GIU writes
         // u1;N1|u2;N2. Setting the names here is what makes the difference visible.
         auto p = std::make_shared<XJParamsGRU>();
         p->setGroupID("g1");
         p->setGroupName("T");
         p->setUsers(std::vector{user("u1", "N1", "s1"), user("u2", "N2", "s1")});
         return XJRequest::make<XJRequestGRU>(p);
     },
     418, "g1 T\nssids:s1\nssid1_userinfos:u1|u2\n\n"},
    {"GGM",
     [] {
         auto p = std::make_shared<XJParamsGGM>();
         p->setGroupID("g1");
         return XJRequest::make<XJRequestGGM>(p);
     },
     408, "g1\n\n"},
    {"GSM",
     [] {
         // setUsers takes a list that is already joined, and its | separators reach the wire
         // unescaped.
         auto p = std::make_shared<XJParamsGSM>();
         p->setGroupID("g1");
         p->setBGroupRole("1");
         p->setUsers("u1|u2");
         return XJRequest::make<XJRequestGSM>(p);
     },
     409, "g1 1\nusers:u1|u2\n\n"},
    {"GSMN",
     [] {
         auto p = std::make_shared<XJParamsGSMN>();
         p->setGroupID("g1");
         p->setMemberID("u1");
         p->setNickName("Boss");
         return XJRequest::make<XJRequestGSMN>(p);
     },
     456, "g1 u1 Boss\n\n"},
    {"GSMF",
     [] {
         // With no positional values the first line is empty but still present, hence the newline
         // before data. The ; between group and flag is passed through as given.
         auto p = std::make_shared<XJParamsGSMF>();
         p->setData("g1;1");
         return XJRequest::make<XJRequestGSMF>(p);
     },
     411, "\ndata:g1;1\n\n"},
    {"GGMF",
     [] {
         auto p = std::make_shared<XJParamsGGMF>();
         p->setData("g1|g2|g3");
         return XJRequest::make<XJRequestGGMF>(p);
     },
     412, "\ndata:g1|g2|g3\n\n"},
};

// Holds no state of its own. Requests and replies need separate fixtures because a parameterized
// fixture is tied to one parameter type.
class GroupRequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(GroupRequestTest, WritesTheWireBody) {
    expectWritesItsBody(GetParam());
}

// GoogleTest requires parameter names that are unique in the suite and made of letters, digits and
// underscores. Row names contain spaces, so the suffix has to come from the CaseName() generator
// rather than from the raw text.
INSTANTIATE_TEST_SUITE_P(Families, GroupRequestTest, ::testing::ValuesIn(kGroupRequests), CaseName());

// Prints a group in a fixed order, with "none" for a null pointer. Expected strings in the reply
// table and in the list test both rely on this order, so adding or moving a field means updating
// them all. An unset text shows as "-" and an unset number as 0.
std::string group(const std::shared_ptr<XJGroup>& g) {
    if (!g) {
        return "none";
    }
    return F("id", g->ID()) + F("name", g->name()) + F("type", g->type()) + F("users", g->userCount()) +
           F("index", g->index()) + F("date", g->createDate()) + F("members", g->memberCount()) + F("desc", g->desc()) +
           F("pic", g->pic()) + F("note", g->note()) + F("tag", g->tag()) + F("flag", g->flag()) +
           F("owner", g->ownerID()) + F("ssid", g->ssid()) + F("ownerName", g->ownerName()) + F("ace", g->visiterAce());
}

// Keeps a missing map apart from an empty one: the first gives "none", the second an empty string.
// The malformed GGMF row relies on this, as a body without one usable entry must yield no map at
// all.
std::string flags(const std::optional<std::map<std::string, int64_t>>& map) {
    if (!map) {
        return "none";
    }
    std::string text;
    // std::map iterates in key order, so the text does not depend on the order of entries on the
    // wire. For G1;1|g2;0|bad|g3;1;x|g1;0 the ids are lower-cased, "bad" and the three-part g3
    // entry are dropped, and the later g1;0 replaces G1;1, giving "g1=0 g2=0 ".
    for (const auto& [id, flag] : *map) {
        text += id + "=" + std::to_string(flag) + " ";
    }
    return text;
}

// A row holds a name, the body, the result code, a reader and the text expected from it. Group ids
// arrive in any case and are read in lower case, so AB12 becomes ab12. Missing trailing parameters
// keep their defaults: GGI with four of them still yields a group, with index 0 and no date. A
// non-zero result code yields no group, so the 5 in the failed row is not taken for an id.
const ReplyCase kGroupReplies[] = {
    {"GCT", "2 Talk AB12 d1\n\n", 0, [](auto r) { return group(parse<XJResponseGCT>(r)->group()); },
     "id=ab12 name=Talk type=2 users=0 index=0 date=d1 members=0 desc=- pic=- note=- tag=- flag=0 owner=- ssid=- "
     "ownerName=- ace=0 "},
    {"GGI", "G1 Team 0 200 3 d1 12\ndesc:D\npic:p\nnote:n\ntag:t\nflag:1\nowid:U9\nowssid:S9\nowname:Zed\nviace:2\n\n", 0,
     [](auto r) { return group(parse<XJResponseGGI>(r)->group()); },
     "id=g1 name=Team type=0 users=200 index=3 date=d1 members=12 desc=D pic=p note=n tag=t flag=1 owner=u9 ssid=S9 "
     "ownerName=Zed ace=2 "},
    {"GGI with four params", "G1 Team 0 200\n\n", 0, [](auto r) { return group(parse<XJResponseGGI>(r)->group()); },
     "id=g1 name=Team type=0 users=200 index=0 date=- members=0 desc=- pic=- note=- tag=- flag=0 owner=- ssid=- "
     "ownerName=- ace=0 "},
    {"GGI failed", "5\n\n", 1, [](auto r) { return group(parse<XJResponseGGI>(r)->group()); }, "none"},
    {"GET", "G1 Team\n\n", 0,
     [](auto r) {
         auto p = parse<XJResponseGET>(r);
         return F("id", p->groupID()) + F("name", p->groupName());
     },
     "id=g1 name=Team "},
    {"GMF", "G1 New\n\n", 0,
     [](auto r) {
         auto p = parse<XJResponseGMF>(r);
         return F("id", p->groupID()) + F("name", p->nName());
     },
     "id=g1 name=New "},
    {"GDT", "G1\n\n", 0, [](auto r) { return F("id", parse<XJResponseGDT>(r)->groupID()); }, "id=g1 "},
    {"GST", "G1\n\n", 0, [](auto r) { return F("id", parse<XJResponseGST>(r)->groupID()); }, "id=g1 "},
    {"GUT", "G1\n\n", 0, [](auto r) { return F("id", parse<XJResponseGUT>(r)->groupID()); }, "id=g1 "},
    {"GUO", "G1 U2\n\n", 0,
     [](auto r) {
         auto p = parse<XJResponseGUO>(r);
         return F("id", p->groupID()) + F("owner", p->ownID());
     },
     "id=g1 owner=u2 "},
    {"GSN", "G1 N1 d1\n\n", 0,
     [](auto r) {
         // The group id is lower-cased, while the notice id keeps its capital N1.
         auto p = parse<XJResponseGSN>(r);
         return F("id", p->groupID()) + F("notice", p->noticeID()) + F("date", p->createDate());
     },
     "id=g1 notice=N1 date=d1 "},
    {"GGN", "G1 N1 U1 s1 Ann d1\nnotice:meet%20at%209\n\n", 0,
     [](auto r) {
         // The user id also stays as sent, U1, unlike the owner id in the GGI row. The notice text
         // is unescaped back to "meet at 9".
         auto n = parse<XJResponseGGN>(r)->notice();
         return F("group", n->groupID()) + F("id", n->ID()) + F("user", n->userID()) + F("ssid", n->ssid()) +
                F("name", n->userName()) + F("date", n->createDate()) + F("notice", n->notice());
     },
     "group=g1 id=N1 user=U1 ssid=s1 name=Ann date=d1 notice=meet at 9 "},
    {"GGN of a group without notice", "G1\nnotice:x\n\n", 0,
     [](auto r) {
         // A notice object still exists and knows its group, so it can be dereferenced. Its text
         // stays unset even though the body has notice:x, because no notice id came with it.
         auto n = parse<XJResponseGGN>(r)->notice();
         return F("group", n->groupID()) + F("id", n->ID()) + F("notice", n->notice());
     },
     "group=g1 id=- notice=- "},
    {"GIU", "G1 T\n\n", 0,
     [](auto r) {
         auto p = parse<XJResponseGIU>(r);
         return F("id", p->groupID()) + F("name", p->groupName());
     },
     "id=g1 name=T "},
    {"GRU", "G1 T\n\n", 0,
     [](auto r) {
         auto p = parse<XJResponseGRU>(r);
         return F("id", p->groupID()) + F("name", p->groupName());
     },
     "id=g1 name=T "},
    {"GGM", "G1\nusers:U1|U2\n\n", 0,
     [](auto r) {
         // The list is split at | and its ids are lower-cased. An empty users prop, as in the next
         // row, reads as no list ("-") and not as a list with one empty id.
         auto p = parse<XJResponseGGM>(r);
         return F("id", p->groupID()) + F("users", p->userIDList());
     },
     "id=g1 users=u1,u2 "},
    {"GGM without managers", "G1\nusers:\n\n", 0, [](auto r) { return F("users", parse<XJResponseGGM>(r)->userIDList()); },
     "users=- "},
    {"GSM", "G1 01\nusers:a||b\n\n", 0,
     [](auto r) {
         // The role text 01 reads as 1, so it is not compared as a plain "1". Splitting a||b keeps
         // the empty middle entry, which prints as a,,b.
         auto p = parse<XJResponseGSM>(r);
         return F("id", p->groupID()) + F("role", p->bGroupRole()) + F("users", p->userIDList());
     },
     "id=g1 role=1 users=a,,b "},
    {"GSM to ordinary members", "G1 no\n\n", 0,
     [](auto r) {
         // A role text that is not a number reads as 0, and the absent users prop leaves the list
         // unset.
         auto p = parse<XJResponseGSM>(r);
         return F("role", p->bGroupRole()) + F("users", p->userIDList());
     },
     "role=0 users=- "},
    {"GSMN", "G1 U1 Boss\n\n", 0,
     [](auto r) {
         auto p = parse<XJResponseGSMN>(r);
         return F("id", p->groupID()) + F("member", p->memberID()) + F("nick", p->nickName());
     },
     "id=g1 member=U1 nick=Boss "},
    {"GSMF is completed by the group manager", "g1;1\n\n", 0,
     [](auto r) {
         // Parsing leaves both fields at their defaults although the body carries g1;1. Code that
         // reads this response cannot take the group or the flag from it alone.
         auto p = parse<XJResponseGSMF>(r);
         return F("id", p->groupID()) + F("flag", p->hideFlag());
     },
     "id=- flag=0 "},
    {"GGMF", "\ndata:G1;1|g2;0|bad|g3;1;x|g1;0\n\n", 0,
     [](auto r) { return flags(parse<XJResponseGGMF>(r)->groupHideFlagDict()); }, "g1=0 g2=0 "},
    {"GGMF of malformed entries", "\ndata:bad|x;y;z\n\n", 0,
     [](auto r) { return flags(parse<XJResponseGGMF>(r)->groupHideFlagDict()); }, "none"},
    {"NTE_PLATFORM_GSMF", "d9\ndata:g5;2\nack:A\n\n", 0,
     [](auto r) {
         // The flag is kept as a number, so 2 survives instead of collapsing to 1. The entry
         // format matches the GGMF reply, which is why flags() serves both.
         auto p = parse<XJResponseNTE_PLATFORM_GSMF>(r);
         return F("date", p->operaDate()) + F("ack", p->ack()) + flags(p->groupHideFlagDict());
     },
     "date=d9 ack=A g5=2 "},
    {"GLU", withContent("G7\n", "<l><u s1=\"U1\" s2=\"S\" n5=\"3\" n4=\"1\" s3=\"Boss\"/><U s1=\"u2\"/></l>"), 0,
     [](auto r) {
         // The parent comes from the first parameter, G7 lower-cased, and the type 2 appears
         // nowhere in the document. In the first element n5 gives the index, n4 the role and s3
         // the nick. The second is written <U> and is still read, with defaults for what it lacks.
         std::string text;
         auto members = parse<XJResponseGLU>(r);
         // The parsed response is held in a local so that it outlives the loop over its list. This
         // body has a complete document, so the list can be dereferenced. Without content, or with
         // a document cut off after the first member, there is no list, and the finished member is
         // not salvaged.
         for (const auto& rel : *members->relationList()) {
             text += F("parent", rel->parentID()) + F("type", rel->type()) + F("user", rel->userID()) +
                     F("ssid", rel->ssid()) + F("index", rel->index()) + F("role", rel->extData()) +
                     F("nick", rel->extData1()) + "| ";
         }
         return text;
     },
     "parent=g7 type=2 user=u1 ssid=S index=3 role=1 nick=Boss | parent=g7 type=2 user=u2 ssid=- index=0 role=- nick=- | "},
    {"GLU without content", "G7\n\n", 0,
     [](auto r) { return std::string(parse<XJResponseGLU>(r)->relationList() ? "list" : "none"); }, "none"},
    {"GLU with a cut document", withContent("G7\n", "<l><u s1=\"u1\"/><u s1=\"u2\""), 0,
     [](auto r) { return std::string(parse<XJResponseGLU>(r)->relationList() ? "list" : "none"); }, "none"},
};

class GroupReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(GroupReplyTest, ReadsTheFields) {
    expectReadsItsFields(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Families, GroupReplyTest, ::testing::ValuesIn(kGroupReplies), CaseName());

// Separates no list ("none") from a list without groups (empty string), since the two mean
// different outcomes of the request.
std::string groupList(const std::shared_ptr<XJResponse>& reply) {
    auto list = parse<XJResponseGLT>(reply)->groupList();
    if (!list) {
        return "none";
    }
    std::string text;
    for (const auto& g : *list) {
        text += group(g) + "| ";
    }
    return text;
}

TEST(GroupListTest, ReadsGroupsWithTheirTexts) {
    // Mixes upper and lower case in element names, puts long texts in child elements and adds
    // stray text after the last child. The first group's tail text must show up in no field.
    const std::string document =
        "<r><G s1=\"G1\" s2=\"Team\" s4=\"U9\" s5=\"S9\" s6=\"Zed\" s7=\"p\" n3=\"1\" n10=\"500\" n11=\"2\" n12=\"1\" "
        "n13=\"4\" s17=\"d1\" n18=\"20\"><S14>note</S14><s15>desc</s15><s16>VIP</s16>tail</G>"
        "<g s1=\"g2\">\n<s16>T</s16></g></r>";
    // White space before a child counts as part of its text: the newline ahead of s16 in the
    // second group makes its tag "\nT". In the first group nothing precedes the child, so the tag
    // is plain VIP.
    EXPECT_EQ(groupList(receive(withContent("\n", document), 400)),
              "id=g1 name=Team type=1 users=500 index=4 date=d1 members=20 desc=desc pic=p note=note tag=VIP flag=2 "
              "owner=u9 ssid=S9 ownerName=Zed ace=1 | "
              "id=g2 name=- type=0 users=0 index=0 date=- members=0 desc=- pic=- note=- tag=\nT flag=0 owner=- ssid=- "
              "ownerName=- ace=0 | ");
    // A successful reply without content means zero groups, unlike GLU, where missing content
    // gives no list.
    EXPECT_EQ(groupList(receive("\n\n", 400)), "");
    EXPECT_EQ(groupList(receive("1\n\n", 400, 1)), "none");
    // The second g is never closed, and the complete g1 before it is dropped too.
    EXPECT_EQ(groupList(receive(withContent("\n", "<r><g s1=\"g1\"/><g s1=\"g2\"></r>"), 400)), "none")
        << "a cut document is no list";
    // datazip:1 announces compressed content. When it cannot be unpacked, the raw bytes are not
    // parsed instead and no list results.
    EXPECT_EQ(groupList(receive(withContent("\ndatazip:1\n", "not gzip"), 400)), "none");
}

}  // namespace
