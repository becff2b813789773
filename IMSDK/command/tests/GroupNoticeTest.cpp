/*
 * Checks the group notices that arrive inside a common envelope whose first parameter names the
 * sub-type. A body is received under number 803 and wrapped in XJResponseNTG, which hands the same
 * response on to the class for that sub-type. Because the sub-type stays in the body, those
 * classes find the group id in the second position. Table rows cover the individual notices, and a
 * separate test covers the envelope itself, including a failed response.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "IMSDK/command/XJResponseNTE_GEGC.h"
#include "IMSDK/command/XJResponseNTE_GEGF.h"
#include "IMSDK/command/XJResponseNTE_GEGM.h"
#include "IMSDK/command/XJResponseNTE_GEGT.h"
#include "IMSDK/command/XJResponseNTE_GERA.h"
#include "IMSDK/command/XJResponseNTE_GEUA.h"
#include "IMSDK/command/XJResponseNTE_GNNN.h"
#include "IMSDK/command/XJResponseNTE_GNRA.h"
#include "IMSDK/command/XJResponseNTE_GNRO.h"
#include "IMSDK/command/XJResponseNTE_GNUA.h"
#include "IMSDK/command/XJResponseNTG.h"
#include "IMSDK/command/tests/CommandTestSupport.h"

using namespace commandtest;

namespace {

// Dereferences the group without a check, so it suits notices that are known to carry one; the
// failed case further down compares with nullptr instead. The field order differs from the printer
// used for command replies, so expected strings cannot be shared.
std::string noticedGroup(const std::shared_ptr<XJGroup>& g) {
    return F("id", g->ID()) + F("name", g->name()) + F("date", g->createDate()) + F("owner", g->ownerID()) +
           F("ssid", g->ssid()) + F("ownerName", g->ownerName()) + F("users", g->userCount()) +
           F("members", g->memberCount()) + F("type", g->type()) + F("desc", g->desc()) + F("pic", g->pic()) +
           F("note", g->note()) + F("flag", g->flag());
}

// EGC and NUA use positions for id, name, date, owner id, owner ssid, owner name, then one unread
// value (x), user count and member count. With seven parameters both counts stay 0. EGT has no
// date, so the owner follows the name directly, and its desc prop is left unread.
const NoticeCase kGroupNotices[] = {
    {"EGC", "EGC G1 Team d1 U9 S9 Zed x 500 20\ntype:1\ndesc:D\npic:p\nnote:n\nflag:3\n\n",
     [](auto r) { return noticedGroup(parse<XJResponseNTE_GEGC>(r)->group()); },
     "id=g1 name=Team date=d1 owner=u9 ssid=S9 ownerName=Zed users=500 members=20 type=1 desc=D pic=p note=n flag=3 "},
    {"EGC with seven params", "EGC G1 Team d1 U9 S9 Zed\n\n",
     [](auto r) { return noticedGroup(parse<XJResponseNTE_GEGC>(r)->group()); },
     "id=g1 name=Team date=d1 owner=u9 ssid=S9 ownerName=Zed users=0 members=0 type=0 desc=- pic=- note=- flag=0 "},
    {"NUA reads like EGC", "NUA G1 Team d1 U9 S9 Zed x 500 20\ntype:2\n\n",
     [](auto r) { return noticedGroup(parse<XJResponseNTE_GNUA>(r)->group()); },
     "id=g1 name=Team date=d1 owner=u9 ssid=S9 ownerName=Zed users=500 members=20 type=2 desc=- pic=- note=- flag=0 "},
    {"EGT ignores props", "EGT G1 Team U2 S2 Bob\ndesc:D\n\n",
     [](auto r) { return noticedGroup(parse<XJResponseNTE_GEGT>(r)->group()); },
     "id=g1 name=Team date=- owner=u2 ssid=S2 ownerName=Bob users=0 members=0 type=0 desc=- pic=- note=- flag=0 "},
    {"EGM", "EGM G1 Team d2\ntype:1\ndesc:D\nflag:1\nstatus:1\n\n",
     [](auto r) {
         // The date d2 belongs to the operation and is kept on the response, so the group's own
         // date remains unset. The status sits beside it and not in the group.
         auto p = parse<XJResponseNTE_GEGM>(r);
         return noticedGroup(p->group()) + F("opera", p->operaDate()) + F("status", p->status());
     },
     "id=g1 name=Team date=- owner=- ssid=- ownerName=- users=0 members=0 type=1 desc=D pic=- note=- flag=1 opera=d2 "
     "status=1 "},
    {"NRA", "NRA G1 Team d3\n\n",
     [](auto r) {
         auto p = parse<XJResponseNTE_GNRA>(r);
         return F("id", p->groupID()) + F("name", p->groupName()) + F("opera", p->operaDate());
     },
     "id=g1 name=Team opera=d3 "},
    {"EGF reads like NRA", "EGF G1 Team d3\n\n",
     [](auto r) {
         auto p = parse<XJResponseNTE_GEGF>(r);
         return F("id", p->groupID()) + F("name", p->groupName()) + F("opera", p->operaDate());
     },
     "id=g1 name=Team opera=d3 "},
    {"EUA", "EUA G1 Team d4\nssids:T1,T2\nssid1_userinfos:U1;Ann|U2;Bob|U4|U5;A;B\nssid2_userinfos:U3;Cy\n\n",
     [](auto r) {
         // The first name in ssids goes with ssid1_userinfos, the second with ssid2_userinfos, and
         // both are lower-cased. An entry needs exactly an id and a name: U4 and U5;A;B are
         // skipped. Without the ssids line nothing is read, even if a userinfos line is there.
         auto p = parse<XJResponseNTE_GEUA>(r);
         return F("id", p->groupID()) + F("opera", p->operaDate()) + users(p->userArray());
     },
     "id=g1 opera=d4 id=u1 name=Ann ssid=t1 | id=u2 name=Bob ssid=t1 | id=u3 name=Cy ssid=t2 | "},
    {"EUA with an empty list", "EUA G1 Team d4\nssids:T1\nssid1_userinfos:\n\n",
     [](auto r) { return users(parse<XJResponseNTE_GEUA>(r)->userArray()); }, ""},
    {"EUA without server ids", "EUA G1 Team d4\nssid1_userinfos:U1;Ann\n\n",
     [](auto r) { return users(parse<XJResponseNTE_GEUA>(r)->userArray()); }, ""},
    {"ERA takes every entry's id", "ERA G1 Team d4\nssids:T1\nssid1_userinfos:U1;Ann|U4|U5;A;B\n\n",
     [](auto r) {
         // Takes the part before the first ; and ignores the rest, so U4 and U5;A;B count here
         // while EUA skips them. Name, ssid and operation date stay unset although the body has
         // them. An empty list yields one user with an empty id, which callers must expect.
         auto p = parse<XJResponseNTE_GERA>(r);
         return F("opera", p->operaDate()) + users(p->userArray());
     },
     "opera=- id=u1 name=- ssid=- | id=u4 name=- ssid=- | id=u5 name=- ssid=- | "},
    {"ERA with an empty list", "ERA G1 Team d4\nssids:T1\nssid1_userinfos:\n\n",
     [](auto r) { return users(parse<XJResponseNTE_GERA>(r)->userArray()); }, "id= name=- ssid=- | "},
    {"NRO", "NRO G1 Team 1 d5\nUsers:A1|B2\n\n",
     [](auto r) {
         // The key is found although it is written with a capital U, and the ids are lower-cased.
         auto p = parse<XJResponseNTE_GNRO>(r);
         return F("id", p->groupID()) + F("role", p->bGroupRole()) + F("opera", p->operaDate()) + F("users", p->userArray());
     },
     "id=g1 role=1 opera=d5 users=a1,b2 "},
    {"NRO without users", "NRO G1 Team\n\n",
     [](auto r) {
         // Missing users give an empty list, printed as nothing, and not an unset one, which would
         // print "-".
         auto p = parse<XJResponseNTE_GNRO>(r);
         return F("role", p->bGroupRole()) + F("users", p->userArray());
     },
     "role=0 users= "},
    {"NNN", "NNN G1 Team U1 Boss d6 U9 Zed\n\n",
     [](auto r) {
         // Reads the sub-type from the notice itself. The group id is lower-cased, but the member
         // and operator ids keep their capitals.
         auto p = parse<XJResponseNTE_GNNN>(r);
         return F("name", p->notifyName()) + F("id", p->groupID()) + F("member", p->memberID()) +
                F("nick", p->memberNickName()) + F("date", p->operDate()) + F("oper", p->operID()) +
                F("operNick", p->operNickName());
     },
     "name=NNN id=g1 member=U1 nick=Boss date=d6 oper=U9 operNick=Zed "},
};

class GroupNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(GroupNoticeTest, ReadsTheNotice) {
    const NoticeCase& c = GetParam();
    std::shared_ptr<XJResponse> received = receive(c.body, 803);
    auto envelope = XJResponseNTG::initWithResponse(received);
    // Comparing shared pointers checks identity: the envelope must pass on the very object it was
    // given, not a copy.
    EXPECT_EQ(envelope->resData(), received);
    EXPECT_EQ(c.read(envelope->resData()), c.fields);
}

INSTANTIATE_TEST_SUITE_P(SubTypes, GroupNoticeTest, ::testing::ValuesIn(kGroupNotices), CaseName());

TEST(GroupEnvelopeTest, ReadsSubTypeAndGroup) {
    // The envelope normalizes by itself, before any sub-type class is involved: G1 becomes g1 and
    // %20 a space.
    auto envelope = XJResponseNTG::initWithResponse(receive("EGC G1 Team%20A\n\n", 803));
    EXPECT_EQ(F("type", envelope->notifyName()) + F("id", envelope->groupID()) + F("name", envelope->groupName()),
              "type=EGC id=g1 name=Team A ");
    // With result code 1 the envelope reads no sub-type, yet it still passes the response on. The
    // sub-type class then yields a null group, so callers have to check before using it.
    auto failed = XJResponseNTG::initWithResponse(receive("EGC G1\n\n", 803, 1));
    EXPECT_EQ(failed->notifyName(), std::nullopt);
    EXPECT_NE(failed->resData(), nullptr);
    EXPECT_EQ(parse<XJResponseNTE_GEGC>(failed->resData())->group(), nullptr);
}

}  // namespace
