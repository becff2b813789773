// The organisation manager: the sync over HTTP against a local web server, the command road and
// the replies and notices it stores.

#include "IMSDK/manager/XJOrgManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "IMSDK/manager/tests/OrgManagerTestSupport.h"
#include "IMSDK/model/XJApp.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/MainQueue.h"
#include "testing/LocalHttpServer.h"

using namespace managertest;

namespace {

// Posted to when no sync position is stored, or an empty one; the form then holds only the user's
// id.
const char* const WHOLE_TREE = "/imapp/depts";
// Posted to when a sync position is stored; the form carries it as cur_sync_id.
const char* const CHANGES = "/api/dept/op_record";

// Each test gets a fresh manager and a local server that stays unused until startServer() gives
// the login its address. Until then a sync takes the command road, which some tests rely on.
class OrgManagerTest : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        org->setProcessCmd(sender);
        org->setFacadeRequests(facade);
    }

    // Answers a sync post with a status and a body, and keeps the forms it was sent.
    void serve(const std::string& path, int status, const std::string& body)
    {
        // The handler outlives this call and runs on a server thread, so path, status and body are
        // captured by value and only the fixture is reached through this.
        server.routes().Post(path, [this, path, status, body](const httplib::Request& req, httplib::Response& res) {
            {
                // The test thread reads the same map in formSentTo(), so the write needs the lock;
                // the reply itself touches nothing shared.
                std::lock_guard lock(mutex);
                forms[path] = req.body;
            }
            res.status = status;
            res.set_content(body, "application/json");
        });
    }

    void startServer()
    {
        // The tests register their routes before calling this, so the first post already finds its
        // answer.
        server.start();
        login->setWebserver(server.baseUrl());
    }

    // Starts a sync and waits (bounded) until it has ended in the store or on the command road.
    void sync()
    {
        // Both counts are taken before the request, so a second sync() in one test waits for its
        // own end: with entireOrg already at 1, it waits for 2 or for a new command.
        const int told = listener->entireOrg;
        const std::size_t sent = sender->sent.size();
        org->getEntireOrg();
        // A failed ASSERT here leaves only sync(), not the test that called it; the checks after
        // the call still run.
        ASSERT_TRUE(sessiontest::pumpUntil([&] { return listener->entireOrg > told || sender->sent.size() > sent; }));
        // Finishes what is already queued without moving the clock on, so a delayed request for
        // the users stays pending for tests that check its timing.
        oskit::MainQueue::runUntilIdle();
    }

    std::string formSentTo(const std::string& path)
    {
        // A path that was never posted to gives an empty string, since operator[] adds the missing
        // entry.
        std::lock_guard lock(mutex);
        return forms[path];
    }

    static void storeUnit(const std::string& id, const std::string& parent)
    {
        // The unit's name is its id and its order is left alone, so names() shows an untouched
        // unit d1 as "d1:d1:0 ". A synced name or order then stands out.
        XJOrganize unit;
        unit.setID(id);
        unit.setParantID(parent);
        unit.setName(id);
        XJDataHelper::insertOrganize(unit);
    }

    static void storeMember(const std::string& userID, const std::string& unitID, int64_t order = 0)
    {
        // A member takes two records, the user and the relation that ties it to the unit. The
        // order goes into both, and the name is the id so that a name from a reply can be told
        // apart.
        XJUser user;
        user.setID(userID);
        user.setName(userID);
        user.setIndex(order);
        user.setDeptID(unitID);
        XJDataHelper::addUser(user);
        XJRelation relation;
        relation.setParentID(unitID);
        relation.setType(XJRelation::TYPE_ORG());
        relation.setUserID(userID);
        relation.setIndex(order);
        XJDataHelper::insertRelation(relation);
    }

    static std::string names(const XJDataHelper::List<XJOrganize>& units)
    {
        // Gives id:name:index for each unit in the order the store returned them, with "-" for an
        // absent text and a space after every entry, the last included. An empty list gives "".
        std::string text;
        for (const auto& unit : units)
            text += unit->ID().value_or("-") + ":" + unit->name().value_or("-") + ":" + std::to_string(unit->index()) + " ";
        return text;
    }

    static std::string names(const XJDataHelper::List<XJUser>& users)
    {
        // The same form without the index; tests that care about order read index() or use
        // inListedOrder().
        std::string text;
        for (const auto& user : users)
            text += user->ID().value_or("-") + ":" + user->name().value_or("-") + " ";
        return text;
    }

    // A unit's members as the contacts screen lists them: by their order within the unit.
    static std::string inListedOrder(XJDataHelper::List<XJUser> users)
    {
        // The list is taken by value, so sorting leaves the caller's alone. The stable sort keeps
        // members of equal order as the store returned them.
        std::stable_sort(users.begin(), users.end(),
                         [](const auto& a, const auto& b) { return a->index() < b->index(); });
        std::string text;
        for (const auto& user : users)
            text += user->ID().value_or("-") + " ";
        return text;
    }

    // Built with the listener of the base class, which is constructed before this member.
    std::shared_ptr<XJOrgManager> org = std::make_shared<XJOrgManager>(listener);
    testkit::LocalHttpServer server;
    // Guards forms, and the post counter of one test, between the server's threads and the test.
    std::mutex mutex;
    // The last form body per path; a later post to the same path replaces it.
    std::map<std::string, std::string> forms;
};

TEST_F(OrgManagerTest, TheWholeTreeIsStoredAndTheUsersAskedForAfterIt)
{
    // The reply mixes the shapes a field may take: order_id as text, number or null, users as null
    // or left out, ids in upper case. 18446744073709551615 is 2^64-1, beyond int64_t, and -1e300
    // is far below its range.
    serve(WHOLE_TREE, 200,
          R"({"sync_id":"7","data":[{"dept_id":"D1","name":"Sales","order_id":"2",)"
          R"("users":[{"userid":"Bob","name":"Bob Smith","order_id":3},{"userid":"cy","name":"Cy","order_id":"1"}],)"
          R"("sub_dept":[{"dept_id":"D2","name":"East","users":null,"order_id":null},)"
          R"({"dept_id":"D3","name":"Far","order_id":18446744073709551615},)"
          R"({"dept_id":"D4","name":"Farther","order_id":-1e300}]}]})");
    startServer();
    sync();

    EXPECT_EQ(formSentTo(WHOLE_TREE), "uid=u1");
    EXPECT_EQ(names(XJDataHelper::getOrgByParentID("")), "d1:Sales:2 ");
    const auto children = XJDataHelper::getOrgByParentID("d1");
    ASSERT_EQ(children.size(), 3u); // numbers out of any range are read, not thrown on
    EXPECT_EQ(names({children[0]}), "d2:East:0 ");
    // The last child sits behind both oversized numbers, so finding it shows that reading went on
    // past them. The orders they produce are not pinned down here.
    EXPECT_EQ(children[2]->ID(), "d4");
    const auto members = XJDataHelper::getUsersByParentID("d1");
    EXPECT_EQ(names(members), "bob:Bob Smith cy:Cy ");
    ASSERT_EQ(members.size(), 2u);
    // Bob's order came as the number 3 and Cy's as the text "1"; both end up as integers.
    EXPECT_EQ(members[0]->index(), 3);
    EXPECT_EQ(members[1]->index(), 1);
    EXPECT_EQ(XJOrgManager::orgSyncID("u1", "S1"), "7");
    EXPECT_EQ(listener->entireOrg, 1);
    EXPECT_FALSE(org->isUpdatingOrg());
    EXPECT_TRUE(sender->sent.empty());

    // The users are asked for 650 after the tree is stored, on the main queue's clock: at 649
    // nothing has gone out, and one step more sends exactly one request.
    oskit::MainQueue::advanceBy(649);
    EXPECT_EQ(facade->orgUsers, 0);
    oskit::MainQueue::advanceBy(1);
    EXPECT_EQ(facade->orgUsers, 1);
}

TEST_F(OrgManagerTest, ASecondRequestWhileOneIsPostedJoinsIt)
{
    int posts = 0;
    server.routes().Post(WHOLE_TREE, [&](const httplib::Request&, httplib::Response& res) {
        // The handler runs on a server thread, while the count is read at the end of the test.
        std::lock_guard lock(mutex);
        ++posts;
        res.set_content(R"({"data":[]})", "application/json");
    });
    startServer();
    // Both calls come before the queue is pumped, so the second finds the first still running.
    org->getEntireOrg();
    org->getEntireOrg();
    ASSERT_TRUE(sessiontest::pumpUntil([&] { return listener->entireOrg > 0; }));
    oskit::MainQueue::runUntilIdle();
    EXPECT_EQ(listener->entireOrg, 1);

    sync(); // once it has ended, a new request posts again
    std::lock_guard lock(mutex);
    // One post for the joined pair and one for the later sync() make 2; had the pair not been
    // joined, it would be 3.
    EXPECT_EQ(posts, 2);
}

// A reply without a tree was once taken for an empty organisation.
TEST_F(OrgManagerTest, AReplyWithoutATreeKeepsTheStoredOne)
{
    storeUnit("d1", "");
    storeMember("bob", "d1");
    serve(WHOLE_TREE, 200, R"({"sync_id":"9","error_code":0})");
    startServer();
    sync();

    EXPECT_EQ(names(XJDataHelper::getOrgByParentID("")), "d1:d1:0 ");
    EXPECT_EQ(names(XJDataHelper::getUsersByParentID("d1")), "bob:bob ");
    // The reply's sync_id of 9 is not kept, because it came with no tree. With no position stored,
    // the next sync asks for the whole tree again.
    EXPECT_EQ(XJOrgManager::orgSyncID("u1", "S1"), std::nullopt);
    EXPECT_EQ(listener->entireOrg, 1);
}

// The tree is read where it stands in the reply: a unit's own fields may follow its users, and the
// reply's members may follow its tree.
TEST_F(OrgManagerTest, TheTreeIsStoredWhateverTheOrderOfItsMembers)
{
    // The users and the sub-unit come before the dept_id they belong to, so they can only be tied
    // to d1 once the whole unit has been read. The name is given twice, and the later "Sales" wins
    // over "Old".
    serve(WHOLE_TREE, 200,
          R"({"data":[{"users":[{"order_id":2,"name":"Bob","userid":"BOB"}],"name":"Old",)"
          R"("sub_dept":[{"name":"East","dept_id":"D2"}],"dept_id":"D1","name":"Sales","order_id":1}],)"
          R"("sync_id":"7","error_code":0})");
    startServer();
    sync();

    EXPECT_EQ(names(XJDataHelper::getOrgByParentID("")), "d1:Sales:1 ");
    EXPECT_EQ(names(XJDataHelper::getOrgByParentID("d1")), "d2:East:0 ");
    EXPECT_EQ(names(XJDataHelper::getUsersByParentID("d1")), "bob:Bob ");
    EXPECT_EQ(XJOrgManager::orgSyncID("u1", "S1"), "7");
    EXPECT_EQ(listener->entireOrg, 1);
}

// Fifty units of ten members each, the reply left open after them.
std::string openTree()
{
    std::string tree = R"({"sync_id":"9","data":[)";
    for (int unit = 0; unit < 50; ++unit) {
        // Members are numbered through the whole tree: member 4 of unit 3 is 3 * 10 + 4, so n34.
        // Every unit ends with a comma, so a caller must append one more unit and the closing
        // brackets to get a full reply.
        tree += R"({"dept_id":"N)" + std::to_string(unit) + R"(","users":[)";
        for (int member = 0; member < 10; ++member)
            tree += std::string(member ? "," : "") + R"({"userid":"n)" + std::to_string(unit * 10 + member) + R"("})";
        tree += "]},";
    }
    return tree;
}

// The body is a std::string because the replies are put together at run time; the name becomes the
// end of the test's name.
struct BrokenTree {
    const char* name;
    std::string body;
};

class BrokenTreeTest : public OrgManagerTest, public ::testing::WithParamInterface<BrokenTree> {};

// A reply found broken or refused only after much of its tree changes nothing.
TEST_P(BrokenTreeTest, LeavesTheStoredOneAndTakesTheCommandRoad)
{
    // A stored unit with one member shows whether a failed reply has wiped or replaced anything.
    storeUnit("d1", "");
    storeMember("bob", "d1");
    serve(WHOLE_TREE, 200, GetParam().body);
    startServer();
    sync();

    EXPECT_EQ(names(XJDataHelper::getOrgByParentID("")), "d1:d1:0 ");
    EXPECT_EQ(names(XJDataHelper::getUsersByParentID("d1")), "bob:bob ");
    // Unit N0 opens the broken tree and is complete long before the fault, so it would be in the
    // store if units were written as they are read.
    EXPECT_EQ(names(XJDataHelper::getUsersByParentID("n0")), "");
    // The sync_id of 9 stands ahead of the tree in these replies and must still be dropped with
    // it.
    EXPECT_EQ(XJOrgManager::orgSyncID("u1", "S1"), std::nullopt);
    EXPECT_EQ(sender->withCode(XJCmdCode::CMD_GAO()).size(), 1u);
    // The listener is told once the organisation is stored; here the command has only been sent.
    EXPECT_EQ(listener->entireOrg, 0);
}

// Two thirds of the text leaves some thirty complete units before the cut. 1e999 is too large for
// a double, and the refusal comes as an error_code behind a complete tree, so each fault shows
// only after much has been read.
INSTANTIATE_TEST_SUITE_P(
    Replies, BrokenTreeTest,
    ::testing::Values(BrokenTree{"CutInTheMiddle", openTree().substr(0, openTree().size() * 2 / 3)},
                      BrokenTree{"ANumberOutOfRangeNearTheEnd",
                                 openTree() + R"({"dept_id":"late","users":[{"userid":"x","order_id":1e999}]}]})"},
                      BrokenTree{"RefusedAfterTheTree", openTree() + R"({"dept_id":"last"}],"error_code":1})"},
                      // Well-formed JSON, but an integer of 400 digits is beyond what the reader takes.
                      BrokenTree{"AnOrderBeyondAnyNumberNearTheEnd",
                                 openTree() + R"({"dept_id":"late","order_id":)" + std::string(400, '9') + "}]}"}),
    [](const auto& info) { return std::string(info.param.name); });

// One web server answer and the road it should lead to. The stored sync position also decides
// which of the two paths is posted to.
struct RoadCase {
    const char* name;
    const char* storedSyncID; // nullptr: none stored
    int status;
    const char* body;
    bool commandRoad;
};

class OrgRoadTest : public OrgManagerTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(OrgRoadTest, AWebServerThatCannotServeLeadsToTheCommandRoad)
{
    const RoadCase& road = GetParam();
    if (road.storedSyncID)
        XJOrgManager::setOrgSyncID("u1", "S1", std::string(road.storedSyncID));
    // Only the path this case should use gets a route, so the served cases would fail if the
    // manager posted to the other one.
    serve(road.storedSyncID ? CHANGES : WHOLE_TREE, road.status, road.body);
    startServer();
    sync();

    EXPECT_EQ(sender->withCode(XJCmdCode::CMD_GAO()).size(), road.commandRoad ? 1u : 0u);
    // On the command road the download still counts as running, because the command has not been
    // answered. Over HTTP it has ended by now and the listener has been told once.
    EXPECT_EQ(org->isUpdatingOrg(), road.commandRoad);
    EXPECT_EQ(listener->entireOrg, road.commandRoad ? 0 : 1);
}

// An error page counts as a failure by its status even when its body reads as success. The refused
// changes use error_code 2, because error_code 1 there leads to a whole download over HTTP instead
// of the command road.
INSTANTIATE_TEST_SUITE_P(
    Answers, OrgRoadTest,
    ::testing::Values(RoadCase{"TreeRefused", nullptr, 200, R"({"error_code":1,"data":[]})", true},
                      RoadCase{"TreeNotFound", nullptr, 404, R"({"error_code":0,"data":[]})", true},
                      RoadCase{"TreeErrorPage", nullptr, 200, "<html>maintenance</html>", true},
                      RoadCase{"TreeServed", nullptr, 200, R"({"data":[]})", false},
                      RoadCase{"ChangesRefused", "5", 200, R"({"error_code":2})", true},
                      RoadCase{"ChangesErrorPage", "5", 500, R"({"error_code":0})", true},
                      RoadCase{"ChangesServed", "5", 200, R"({"error_code":0,"data":{}})", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrgManagerTest, WithoutAWebServerTheCommandRoadSendsTheStoredUnits)
{
    storeUnit("d1", "");
    storeUnit("d2", "d1");
    XJOrgManager::setOrgSyncID("u1", "S1", std::string()); // stored but empty: a whole download
    sync();

    const auto gao = sender->withCode(XJCmdCode::CMD_GAO());
    ASSERT_EQ(gao.size(), 1u);
    // The empty stored position goes out as "0", just as when none is stored, and the stored unit
    // ids follow as content joined by semicolons.
    EXPECT_EQ(gao[0]->getParam(0), "0");
    EXPECT_EQ(gao[0]->getProp("syncid"), "0");
    EXPECT_EQ(gao[0]->getContent(), "d1;d2");
    EXPECT_TRUE(org->isUpdatingOrg());

    // No answer: the download no longer counts as running.
    EXPECT_TRUE(org->process(gao[0]));
    EXPECT_FALSE(org->isUpdatingOrg());
}

TEST_F(OrgManagerTest, ChangesThatCannotBeGivenRestartTheWholeDownload)
{
    XJOrgManager::setOrgSyncID("u1", "S1", std::string("5"));
    // For a changes post, error_code 1 makes the manager ask for the whole tree, so both paths
    // need a route.
    serve(CHANGES, 200, R"({"error_code":1})");
    serve(WHOLE_TREE, 200, R"({"sync_id":"8","data":[{"dept_id":"d9","name":"New"}]})");
    startServer();
    sync();
    // sync() also returns when a command goes out; this makes sure the restarted download ended in
    // the store.
    ASSERT_TRUE(sessiontest::pumpUntil([&] { return listener->entireOrg > 0; }));

    EXPECT_EQ(formSentTo(CHANGES), "cur_sync_id=5&uid=u1");
    EXPECT_EQ(names(XJDataHelper::getOrgByParentID("")), "d9:New:0 ");
    // The new tree's position replaces the 5 that the server could not continue from.
    EXPECT_EQ(XJOrgManager::orgSyncID("u1", "S1"), "8");
    EXPECT_TRUE(sender->sent.empty());
}

TEST_F(OrgManagerTest, ChangesAreAppliedByTheirMethod)
{
    storeUnit("d1", "");
    storeUnit("d2", "d1");
    storeMember("bob", "d1");
    storeMember("cy", "d2");
    storeMember("dee", "d1");
    XJOrgManager::setOrgSyncID("u1", "S1", std::string("5"));
    // Methods are matched whatever their case, and the unknown "rename" is passed over, so d1
    // keeps "Sales HQ". The sync_id comes as a number here and is stored as the text "6".
    serve(CHANGES, 200,
          R"({"sync_id":6,"data":{"dept_op":[)"
          R"({"method":"Add","dept_id":"D3","parent_id":"D1","name":"West","order_id":"4"},)"
          R"({"method":"UPDATE","dept_id":"d1","parent_id":"","name":"Sales HQ"},)"
          R"({"method":"remove","dept_id":"D2"},)"
          R"({"method":"rename","dept_id":"d1","name":"ignored"}],)"
          R"("user_dept_op":[)"
          R"({"method":"add","user_id":"Eve","name":"Eve Doe","dept_id":"D3","order_id":1},)"
          R"({"method":"update","user_id":"dee","name":"Dee Ray","dept_id":"d1","order_id":2},)"
          R"({"method":"REMOVE","user_id":"bob","dept_id":"d1"}]}})");
    startServer();
    sync();

    EXPECT_EQ(names(XJDataHelper::getOrgByParentID("")), "d1:Sales HQ:0 ");
    // Removing d2 and adding d3 with the order "4" leaves d3 as the only child of d1.
    EXPECT_EQ(names(XJDataHelper::getOrgByParentID("d1")), "d3:West:4 ");
    EXPECT_EQ(names(XJDataHelper::getUsersByParentID("d3")), "eve:Eve Doe ");
    EXPECT_EQ(names(XJDataHelper::getUsersByParentID("d1")), "dee:Dee Ray ");
    EXPECT_EQ(names(XJDataHelper::getUsersByParentID("d2")), "");  // the removed unit's members
    EXPECT_NE(XJDataHelper::getUserByID("bob"), nullptr);           // a removed member stays a user
    EXPECT_EQ(XJOrgManager::orgSyncID("u1", "S1"), "6");
    EXPECT_EQ(listener->entireOrg, 1);
}

// The same move arrives by two roads, which must leave the same list behind.
struct MemberMove {
    const char* name;
    bool byNotice; // or by the reply to a changes post
};

class MemberMoveTest : public OrgManagerTest, public ::testing::WithParamInterface<MemberMove> {
protected:
    // Moves dee to the front of unit d1.
    void moveDeeFirst()
    {
        // In the notice the o element names the unit by s2, and the u element gives the member in
        // s1 and its new order in s2. No server is needed, as process() takes the message
        // directly.
        if (GetParam().byNotice) {
            const std::string notice = R"(<r><ui><o s2="d1"><u s1="dee" s2="0"/></o></ui></r>)";
            EXPECT_TRUE(org->process(receive(withContent("0 S2\n", notice), XJCmdCode::CMD_NTE_GAO())));
            return;
        }
        // A stored position makes the sync ask for changes; without one it would post for the
        // whole tree, which has no route here.
        XJOrgManager::setOrgSyncID("u1", "S1", std::string("5"));
        serve(CHANGES, 200,
              R"({"sync_id":"6","data":{"user_dept_op":[)"
              R"({"method":"update","user_id":"dee","name":"dee","dept_id":"d1","order_id":0}]}})");
        startServer();
        sync();
    }
};

// A member moved within the unit takes its new place in the unit's list.
TEST_P(MemberMoveTest, TheMovedMemberTakesItsNewPlaceInTheUnitsList)
{
    // With orders 1 and 2 the list reads bob, dee. The move gives dee order 0, and 0 < 1 puts it
    // first.
    storeUnit("d1", "");
    storeMember("bob", "d1", 1);
    storeMember("dee", "d1", 2);
    ASSERT_EQ(inListedOrder(XJDataHelper::getUsersByParentID("d1")), "bob dee ");

    moveDeeFirst();

    EXPECT_EQ(inListedOrder(XJDataHelper::getUsersByParentID("d1")), "dee bob ");
    EXPECT_EQ(listener->entireOrg, 1);
}

INSTANTIATE_TEST_SUITE_P(Roads, MemberMoveTest,
                         ::testing::Values(MemberMove{"ByTheChangesReply", false}, MemberMove{"ByTheNotice", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A notice without a sync position leaves none stored: the next download starts from the
// beginning instead of from a position the server may no longer match.
TEST_F(OrgManagerTest, NoticesWithoutASyncPositionMakeTheNextDownloadStartOver)
{
    // Written straight into the defaults, so there is an old user position that the notice has to
    // clear; if it stayed, the request below would carry "3" instead of "0".
    oskit::UserDefaults::standard()->setString("imsdk_orgUsersyncId_u1_S1", "3");
    EXPECT_TRUE(org->process(
        receive(withContent("0 0\n", R"(<l><u s1="u1" s2="Ann"/></l>)"), XJCmdCode::CMD_NTE_GOUI())));
    org->getOrgAllUserInfo("0");
    const auto goui = sender->withCode(XJCmdCode::CMD_GOUI());
    ASSERT_EQ(goui.size(), 1u);
    EXPECT_EQ(goui[0]->getProp("syncid"), "0");

    XJOrgManager::setOrgSyncID("u1", "S1", std::string("3"));
    // The first line holds a single field, where "1 S2" in the next test carries a position as its
    // second. The stored 3 must therefore go, although the unit itself is still taken in.
    EXPECT_TRUE(org->process(receive(withContent("0\n", R"(<r><ao><o s1="" s2="D1" s3="Ops"/></ao></r>)"),
                                     XJCmdCode::CMD_NTE_GAO())));
    sync(); // no web server: the command road
    const auto gao = sender->withCode(XJCmdCode::CMD_GAO());
    ASSERT_EQ(gao.size(), 1u);
    EXPECT_EQ(gao[0]->getProp("syncid"), "0");
}

TEST_F(OrgManagerTest, TheOrganisationNoticeKeepsItsSyncPositions)
{
    oskit::UserDefaults::standard()->setString("imsdk_orgUsersyncId_u1_S1", "3");
    // The second field of the first line, S2, is the organisation's new position. The ids D1 and
    // U1 are stored in lower case, as they are from a web reply.
    auto notice = receive(withContent("1 S2\n", "<r><ao><o s1=\"\" s2=\"D1\" s3=\"Ops\" s4=\"1\">"
                                                "<u s1=\"U1\" s2=\"Ann\" s3=\"2\"/></o></ao></r>"),
                          XJCmdCode::CMD_NTE_GAO());
    // Called before the notice, so that the later isUpdatingOrg() check concerns a download that
    // was asked for.
    org->getEntireOrg_Old();
    EXPECT_TRUE(org->process(notice));

    EXPECT_EQ(names(XJDataHelper::getOrgByParentID("")), "d1:Ops:1 ");
    EXPECT_EQ(XJOrgManager::orgSyncID("u1", "S1"), "S2");
    EXPECT_EQ(XJOrgManager::userSyncID("u1", "S1"), std::nullopt); // a whole organisation: users again
    EXPECT_EQ(listener->entireOrg, 1);
    EXPECT_FALSE(org->isUpdatingOrg());
    // The users follow a notice after the same 650 delay as after a web reply.
    oskit::MainQueue::advanceBy(650);
    EXPECT_EQ(facade->orgUsers, 1);
}

TEST_F(OrgManagerTest, TheUserNoticeFindsTheLoginUserWhateverItsCase)
{
    // The login id differs from the listed u1 only by case. It counts as found, so no CMD_GUI goes
    // out, and the position is read back under the login's own spelling.
    login->setUserID("U1");
    EXPECT_TRUE(org->process(receive(withContent("0 0 S3\n", "<l><u s1=\"u1\" s2=\"Ann\"/><u s1=\"u2\" s2=\"Bo\"/></l>"),
                                     XJCmdCode::CMD_NTE_GOUI())));
    EXPECT_TRUE(sender->withCode(XJCmdCode::CMD_GUI()).empty());
    EXPECT_EQ(XJOrgManager::userSyncID("U1", "S1"), "S3");
    EXPECT_EQ(listener->orgUsers, 1);

    // Now the list lacks the login user, so one CMD_GUI asks for u9. Its record in the store
    // cannot come from the list, which names only u2.
    login->setUserID("u9");
    EXPECT_TRUE(org->process(receive(withContent("0 0 S4\n", "<l><u s1=\"u2\" s2=\"Bo\"/></l>"),
                                     XJCmdCode::CMD_NTE_GOUI())));
    const auto gui = sender->withCode(XJCmdCode::CMD_GUI());
    ASSERT_EQ(gui.size(), 1u);
    EXPECT_EQ(gui[0]->getParam(0), "u9");
    ASSERT_NE(XJDataHelper::getUserByID("u9"), nullptr);
    EXPECT_EQ(XJDataHelper::getUserByID("u9")->name(), "Ann");
}

// The user list is written for good: it is still there when the store is opened again at the
// next start.
TEST_F(OrgManagerTest, TheUserListOutlastsARestart)
{
    // Stores u2 under the name "u2" first, so the "Bo" read at the end can only have come from the
    // notice.
    storeMember("u2", "d1");
    EXPECT_TRUE(org->process(receive(withContent("0 0 S3\n", R"(<l><u s1="u1" s2="Ann"/><u s1="u2" s2="Bo"/></l>)"),
                                     XJCmdCode::CMD_NTE_GOUI())));
    // Opens the account's store again, so the name is read from what was written and not from
    // anything held for the earlier opening.
    ASSERT_TRUE(XJDataHelper::setDbName((oskit::AppFolders::documents() / "ann@S1.db").string()));
    EXPECT_EQ(XJDataHelper::getUserByID("u2")->name(), "Bo");
}

// A profile edited on the phone goes to the company with only the fields that changed.
TEST_F(OrgManagerTest, AnEditedProfileIsSentWithItsChangedFields)
{
    // Only the id and the mobile number are set. The content must then hold a MOBILE entry and no
    // NAME at all, while the id travels as the command's first parameter.
    auto edited = std::make_shared<XJUser>();
    edited->setID("u1");
    edited->setMobile("555");
    org->setUserInfo(edited);
    const auto sui = sender->withCode(XJCmdCode::CMD_SUI());
    ASSERT_EQ(sui.size(), 1u);
    EXPECT_EQ(sui[0]->getParam(0), "u1");
    const std::string fields = sui[0]->getContent().value_or("");
    EXPECT_NE(fields.find(R"(<i s1="MOBILE">)"), std::string::npos) << fields;
    EXPECT_NE(fields.find("555"), std::string::npos) << fields;
    EXPECT_EQ(fields.find("NAME"), std::string::npos) << fields;
}

TEST_F(OrgManagerTest, ARefusedApplicationListLeavesTheStoredOne)
{
    const std::string list = withContent("\n", "<r><a s1=\"1\" s2=\"Mail\"/><a s1=\"2\" s2=\"Wiki\"/></r>");
    EXPECT_TRUE(org->process(receive(list, XJCmdCode::CMD_GAL())));
    ASSERT_EQ(XJDataHelper::getAppList().size(), 2u);

    // The 1 passed to receive() marks the reply as refused. Its empty list must not be taken for
    // an account without applications.
    EXPECT_TRUE(org->process(receive("3\n\n", XJCmdCode::CMD_GAL(), 1)));
    EXPECT_EQ(XJDataHelper::getAppList().size(), 2u);

    // An accepted list replaces the stored one and is not added to it: two entries become one.
    EXPECT_TRUE(org->process(receive(withContent("\n", "<r><a s1=\"3\" s2=\"Chat\"/></r>"), XJCmdCode::CMD_GAL())));
    ASSERT_EQ(XJDataHelper::getAppList().size(), 1u);
    EXPECT_EQ(XJDataHelper::getAppList()[0]->name(), "Chat");
    // The listener is told after each of the three replies, the refused one included.
    EXPECT_EQ(listener->apps, 3);
}

} // namespace
